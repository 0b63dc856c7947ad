// The Income Tax Format dialog.
#include "gui/esubmission/IncomeTaxGeneratorDialog.h"

#include "gui/esubmission/IncomeTaxProgressWindow.h"

namespace yearend::gui {

IncomeTaxGeneratorDialog::IncomeTaxGeneratorDialog(data::Database& db, const app::Session& session, Ui& ui,
                                                   QWidget* parent)
    : GeneratorDialog(
          db, session, ui,
          {"TFormIRMenu", "IRAS Generator - Income Tax Format", "INCOMETAX", "edt8S", "edt8a", "edtSUPP",
           esubmission::IncomeTaxFolder(session), esubmission::DefaultIncomeTaxPaths(session)},
          [this](esubmission::Preparation preparation, GeneratorProgressForm::CountSink counts) {
            return std::make_unique<IncomeTaxProgressWindow>(db_, session_, ui_, std::move(preparation),
                                                             std::move(counts), this);
          },
          parent) {}

}  // namespace yearend::gui
