#include "gui/common/GridColumns.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace yearend::gui {

void FitColumnsToText(QTableView* grid, int maxWidth) {
  QHeaderView* header = grid->horizontalHeader();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column) || header->sectionResizeMode(column) != QHeaderView::Interactive)
      continue;
    // QTableView makes its override protected; the base class's public hint reaches it.
    const int wanted = std::max(header->sectionSizeHint(column),
                                static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column));
    const int width = std::max(header->sectionSize(column), std::min(wanted, std::max(maxWidth, 0)));
    if (width != header->sectionSize(column)) header->resizeSection(column, width);
  }
}

}  // namespace yearend::gui
