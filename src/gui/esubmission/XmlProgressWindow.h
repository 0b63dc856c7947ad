// XmlProgressWindow: the "Progress Indicator" of the XML format's run.
#pragma once

#include "esubmission/XmlRun.h"
#include "gui/esubmission/GeneratorProgressForm.h"

namespace yearend::gui {

class XmlProgressWindow : public GeneratorProgressForm {
  Q_OBJECT

 public:
  // Creating the form creates the generator: its year checks, and the user's error rows are cleared.
  XmlProgressWindow(data::Database& db, const app::Session& session, Ui& ui,
                    esubmission::Preparation preparation, CountSink counts, QWidget* parent = nullptr);
};

}  // namespace yearend::gui
