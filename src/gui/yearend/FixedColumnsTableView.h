// FixedColumnsTableView: a table view whose first columns stay in place while the others scroll
// sideways, as the grids' "Fixed Col" setting asks.
#pragma once

#include <QTableView>

namespace yearend::gui {

class FixedColumnsTableView : public QTableView {
  Q_OBJECT

 public:
  explicit FixedColumnsTableView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  void setFixedColumns(int count);
  int fixedColumns() const { return fixed_; }
  QTableView* fixedView() const { return fixedView_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  void UpdateGeometry();
  int FixedWidth() const;

  QTableView* fixedView_;
  int fixed_ = 0;
};

}  // namespace yearend::gui
