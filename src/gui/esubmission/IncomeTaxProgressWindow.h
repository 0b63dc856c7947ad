// IncomeTaxProgressWindow: the "Progress Indicator" of the Income Tax Format run.
#pragma once

#include "esubmission/IncomeTaxRun.h"
#include "gui/esubmission/GeneratorProgressForm.h"

namespace yearend::gui {

class IncomeTaxProgressWindow : public GeneratorProgressForm {
  Q_OBJECT

 public:
  // Creating the form creates the generator: its year checks, and the user's error rows are cleared.
  IncomeTaxProgressWindow(data::Database& db, const app::Session& session, Ui& ui,
                          esubmission::Preparation preparation, CountSink counts, QWidget* parent = nullptr);
};

}  // namespace yearend::gui
