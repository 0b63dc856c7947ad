// XmlGeneratorDialog: "IRAS Generator - XML Format": the document paths, the run's options and the counts
// of the last run, as the Income Tax Format's dialog has them.
#pragma once

#include "gui/esubmission/GeneratorDialog.h"

namespace yearend::gui {

class XmlGeneratorDialog : public GeneratorDialog {
  Q_OBJECT

 public:
  XmlGeneratorDialog(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);
};

}  // namespace yearend::gui
