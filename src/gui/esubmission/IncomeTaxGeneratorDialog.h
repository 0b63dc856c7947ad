// IncomeTaxGeneratorDialog: "IRAS Generator - Income Tax Format": the five file paths, the run's options and
// the counts of the last run.
#pragma once

#include "gui/esubmission/GeneratorDialog.h"

namespace yearend::gui {

class IncomeTaxGeneratorDialog : public GeneratorDialog {
  Q_OBJECT

 public:
  IncomeTaxGeneratorDialog(data::Database& db, const app::Session& session, Ui& ui,
                           QWidget* parent = nullptr);
};

}  // namespace yearend::gui
