// Grid columns wide enough for what they show: a caption or a value cut off ("kelvin.e0000…") cannot be
// checked by the officer.
#pragma once

class QTableView;

namespace yearend::gui {

// Widens every column to its caption and the text of its cells; never narrows one below its width now.
// A column wider than maxWidth is kept at maxWidth (the user can still widen it).
void FitColumnsToText(QTableView* grid, int maxWidth = 420);

}  // namespace yearend::gui
