// F4 on a grid deletes the record of its current row, as the grids of the code tables do.
#pragma once

#include <functional>
#include <string>

#include "common/Ui.h"

class QEvent;
class QObject;
class QTableWidget;

namespace yearend::gui {

// For a form's event filter: when the event is F4 pressed on the grid, removes the current row's record
// (removeKey gets the row's key, the text of keyColumn), shows a refusal as its message, refreshes the
// grid and returns true; any other event returns false.
bool DeleteRowOnF4(QObject* watched, QEvent* event, QTableWidget* grid, int keyColumn, Ui& ui,
                   const std::function<void(const std::string& key)>& removeKey,
                   const std::function<void()>& refresh);

}  // namespace yearend::gui
