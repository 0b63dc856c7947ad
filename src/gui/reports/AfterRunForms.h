// The IR8S form (mode 2) and the Appendix 8A form (mode 3) of the IR8A Form Dialog: the report each
// produces after the dialog's IR8A run, and the IR8S dialog's own check box.
#pragma once

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "gui/yearend/ir8a/Ir8aPrintDialog.h"

namespace yearend::gui {

// Gives the dialog of mode 2 or 3 its report; other modes are left as they are.
void AttachAfterRunForms(Ir8aPrintDialog& dialog, data::Database& db, const app::Session& session, Ui& ui);

}  // namespace yearend::gui
