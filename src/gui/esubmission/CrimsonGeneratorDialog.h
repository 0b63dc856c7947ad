// CrimsonGeneratorDialog: "IRAS Generator - Crimson Logic Format": the five file paths, the run's options
// (the "Name of CPF Fund" is read by this format) and the counts of the last run.
#pragma once

#include "gui/esubmission/GeneratorDialog.h"

namespace yearend::gui {

class CrimsonGeneratorDialog : public GeneratorDialog {
  Q_OBJECT

 public:
  CrimsonGeneratorDialog(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);
};

}  // namespace yearend::gui
