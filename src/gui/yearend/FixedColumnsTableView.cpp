// Fixed columns: a second view over the same model and selection lies on top of the first columns.
#include "gui/yearend/FixedColumnsTableView.h"

#include <QHeaderView>
#include <QScrollBar>

namespace yearend::gui {

// The overlay is a child view that takes no focus and has no scroll bars of its own, so keys and
// scrolling stay with the main view; it stays hidden until some columns are fixed.
FixedColumnsTableView::FixedColumnsTableView(QWidget* parent)
    : QTableView(parent), fixedView_(new QTableView(this)) {
  fixedView_->setFocusPolicy(Qt::NoFocus);
  fixedView_->verticalHeader()->hide();
  fixedView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixedView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixedView_->setVerticalScrollMode(ScrollPerPixel);
  fixedView_->setFrameShape(QFrame::NoFrame);
  fixedView_->hide();
  // The main view's vertical scroll position drives the overlay so its rows line up with the rows
  // beneath.
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fixedView_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  // Width changes are copied to the overlay only for fixed columns; the overlay's own width is
  // then recomputed, because FixedWidth sums the main view's widths.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (column < fixed_) fixedView_->setColumnWidth(column, size);
    UpdateGeometry();
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int row, int, int size) { fixedView_->setRowHeight(row, size); });
}

// Both views share the model, the selection model and the delegate, so a selection or edit in
// either shows in both; the fixed count is re-applied because the new model may have a different
// number of columns.
void FixedColumnsTableView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  fixedView_->setModel(model);
  fixedView_->setSelectionModel(selectionModel());
  fixedView_->setItemDelegate(itemDelegate());
  setFixedColumns(fixed_);
}

void FixedColumnsTableView::setFixedColumns(int count) {
  // The count is clamped to the model's columns; for example, 5 with a 3-column model gives 3, and
  // with no model it is 0.
  fixed_ = model() ? std::clamp(count, 0, model()->columnCount()) : 0;
  if (!model()) return;
  // The overlay shows only columns below fixed_, each as wide as in the main view.
  for (int c = 0; c < model()->columnCount(); ++c) {
    fixedView_->setColumnHidden(c, c >= fixed_);
    if (c < fixed_) fixedView_->setColumnWidth(c, columnWidth(c));
  }
  fixedView_->setVisible(fixed_ > 0);
  UpdateGeometry();
}

int FixedColumnsTableView::FixedWidth() const {
  int width = 0;
  for (int c = 0; c < fixed_; ++c) width += columnWidth(c);
  return width;
}

void FixedColumnsTableView::UpdateGeometry() {
  fixedView_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  // Placed just right of the row header and inside the frame, covering the header and the viewport
  // height; its header height is matched so row tops align.
  fixedView_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), FixedWidth(),
                          viewport()->height() + horizontalHeader()->height());
  fixedView_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  fixedView_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FixedColumnsTableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  UpdateGeometry();
}

// When moving left lands on a cell whose left edge lies under the overlay, the view scrolls back
// by the overlap; for example, a cell at x 40 with fixed width 120 gives a shift of -80.
QModelIndex FixedColumnsTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
  // Moving left under the fixed columns brings the hidden part back into view.
  if (cursorAction == MoveLeft && current.column() >= fixed_ &&
      visualRect(current).topLeft().x() < FixedWidth()) {
    const int shift = visualRect(current).topLeft().x() - FixedWidth();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
  }
  return current;
}

void FixedColumnsTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // Fixed columns are always in sight on the overlay, so only scrollable columns move the main
  // view.
  if (index.column() >= fixed_) QTableView::scrollTo(index, hint);
}

}  // namespace yearend::gui
