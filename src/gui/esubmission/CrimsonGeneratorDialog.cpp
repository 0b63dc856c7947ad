// The Crimson Logic Format dialog.
#include "gui/esubmission/CrimsonGeneratorDialog.h"

#include "esubmission/CrimsonRun.h"
#include "gui/esubmission/CrimsonProgressWindow.h"

namespace yearend::gui {

CrimsonGeneratorDialog::CrimsonGeneratorDialog(data::Database& db, const app::Session& session, Ui& ui,
                                               QWidget* parent)
    : GeneratorDialog(
          db, session, ui,
          {"TFormGenerate", "IRAS Generator - Crimson Logic Format", "CRIMSON", "Edit2", "Edit3", "Edit4",
           esubmission::CrimsonFolder(session), esubmission::DefaultCrimsonPaths(session)},
          [this](esubmission::Preparation preparation, GeneratorProgressForm::CountSink counts) {
            return std::make_unique<CrimsonProgressWindow>(db_, session_, ui_, std::move(preparation),
                                                           std::move(counts), this);
          },
          parent) {}

}  // namespace yearend::gui
