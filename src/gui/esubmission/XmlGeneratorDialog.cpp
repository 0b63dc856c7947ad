// The XML Format dialog.
#include "gui/esubmission/XmlGeneratorDialog.h"

#include "esubmission/XmlRun.h"
#include "gui/esubmission/XmlProgressWindow.h"

namespace yearend::gui {

XmlGeneratorDialog::XmlGeneratorDialog(data::Database& db, const app::Session& session, Ui& ui,
                                       QWidget* parent)
    : GeneratorDialog(
          db, session, ui,
          {"TFormXmlMenu", "IRAS Generator - XML Format", "XML", "edt8S", "edt8a", "edtSUPP",
           esubmission::XmlFolder(session),
           esubmission::XmlPaths(esubmission::XmlFolder(session), session.CompanyCode)},
          [this](esubmission::Preparation preparation, GeneratorProgressForm::CountSink counts) {
            return std::make_unique<XmlProgressWindow>(db_, session_, ui_, std::move(preparation),
                                                       std::move(counts), this);
          },
          parent) {}

}  // namespace yearend::gui
