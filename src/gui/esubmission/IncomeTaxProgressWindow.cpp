// The progress form of the Income Tax Format run.
#include "gui/esubmission/IncomeTaxProgressWindow.h"

namespace yearend::gui {

IncomeTaxProgressWindow::IncomeTaxProgressWindow(data::Database& db, const app::Session& session, Ui& ui,
                                                 esubmission::Preparation preparation, CountSink counts,
                                                 QWidget* parent)
    : GeneratorProgressForm("TFormGenIRASTxt", std::move(counts), parent) {
  SetRun(std::make_unique<esubmission::IncomeTaxRun>(db, session, ui, *this, std::move(preparation)));
}

}  // namespace yearend::gui
