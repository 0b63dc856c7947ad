// The Crimson Logic Format dialog.
#include "gui/esubmission/TFormGenerate.h"

#include "esubmission/CrimsonRun.h"
#include "gui/esubmission/TForm2.h"

namespace yearend::gui {

TFormGenerate::TFormGenerate(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : GeneratorDialog(
          db, session, ui,
          {"TFormGenerate", "IRAS Generator - Crimson Logic Format", "CRIMSON", "Edit2", "Edit3", "Edit4",
           esubmission::CrimsonFolder(session), esubmission::DefaultCrimsonPaths(session)},
          [this](esubmission::Preparation preparation, GeneratorProgressForm::CountSink counts) {
            return std::make_unique<TForm2>(db_, session_, ui_, std::move(preparation), std::move(counts),
                                            this);
          },
          parent) {}

}  // namespace yearend::gui
