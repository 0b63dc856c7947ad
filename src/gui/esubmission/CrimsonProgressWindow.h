// CrimsonProgressWindow: the "Progress Indicator" of the Crimson Logic Format run.
#pragma once

#include "esubmission/CrimsonRun.h"
#include "gui/esubmission/GeneratorProgressForm.h"

namespace yearend::gui {

class CrimsonProgressWindow : public GeneratorProgressForm {
  Q_OBJECT

 public:
  // Creating the form creates the generator: its year checks, and the user's error rows are cleared.
  CrimsonProgressWindow(data::Database& db, const app::Session& session, Ui& ui,
                        esubmission::Preparation preparation, CountSink counts, QWidget* parent = nullptr);
};

}  // namespace yearend::gui
