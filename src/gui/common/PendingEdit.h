// A record being edited is never saved or dropped without a word: before a form closes or shows another
// record it asks "Save changes to E00010?" (Yes / No / Cancel).
#pragma once

#include <functional>
#include <string>

#include "common/Ui.h"

class QLineEdit;
class QString;
class QTableWidget;

namespace yearend::gui {

// Yes saves (a refused save, false or thrown, keeps the form where it is; a thrown refusal's message is
// shown), No drops the edit, Cancel keeps it. True when the form may go on.
bool SettlePendingEdit(Ui& ui, const std::string& record, const std::function<bool()>& save,
                       const std::function<void()>& drop);

// A refused value stays in its field, selected, with the focus back on it: the user's correction goes
// there, not into the field Tab had moved to. Marked modified, so leaving it again checks it again.
void KeepRefusedText(QLineEdit* edit, const QString& refused);

// The same for a grid: the refused cell becomes current again and opens for editing with its text
// selected, once the grid has finished the move that reported the refusal (Tab, Enter, a click).
void KeepRefusedCell(QTableWidget* grid, int row, int column);

// A grid column's caption on one line ("Ordinary~ Wages" shows as two), to name the field in a message.
QString ColumnCaption(const QTableWidget* grid, int column);

}  // namespace yearend::gui
