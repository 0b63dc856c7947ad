// A record being edited is never saved or dropped without a word: before a form closes or shows another
// record it asks "Save changes to E00010?" (Yes / No / Cancel).
#pragma once

#include <functional>
#include <string>

#include "common/Ui.h"

class QLineEdit;
class QString;

namespace yearend::gui {

// Yes saves (a refused save, false or thrown, keeps the form where it is; a thrown refusal's message is
// shown), No drops the edit, Cancel keeps it. True when the form may go on.
bool SettlePendingEdit(Ui& ui, const std::string& record, const std::function<bool()>& save,
                       const std::function<void()>& drop);

// A refused value stays in its field, selected, with the focus back on it: the user's correction goes
// there, not into the field Tab had moved to. Marked modified, so leaving it again checks it again.
void KeepRefusedText(QLineEdit* edit, const QString& refused);

}  // namespace yearend::gui
