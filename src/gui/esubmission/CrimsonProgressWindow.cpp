// The progress form of the Crimson Logic Format run.
#include "gui/esubmission/CrimsonProgressWindow.h"

namespace yearend::gui {

CrimsonProgressWindow::CrimsonProgressWindow(data::Database& db, const app::Session& session, Ui& ui,
                                             esubmission::Preparation preparation, CountSink counts,
                                             QWidget* parent)
    : GeneratorProgressForm("TForm2", std::move(counts), parent) {
  SetRun(std::make_unique<esubmission::CrimsonRun>(db, session, ui, *this, std::move(preparation)));
}

}  // namespace yearend::gui
