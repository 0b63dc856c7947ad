// The progress form of the XML format's run.
#include "gui/esubmission/XmlProgressWindow.h"

namespace yearend::gui {

XmlProgressWindow::XmlProgressWindow(data::Database& db, const app::Session& session, Ui& ui,
                                     esubmission::Preparation preparation, CountSink counts, QWidget* parent)
    : GeneratorProgressForm("TFormGenXml", std::move(counts), parent) {
  SetRun(std::make_unique<esubmission::XmlRun>(db, session, ui, *this, std::move(preparation)));
}

}  // namespace yearend::gui
