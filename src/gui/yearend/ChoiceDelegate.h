// ChoiceDelegate: edits a grid cell with a drop-down of choices, showing a choice's text and storing its
// value (Qt::EditRole holds the value, Qt::DisplayRole the text).
#pragma once

#include <QStyledItemDelegate>
#include <vector>

#include "yearend/YearEndError.h"

namespace yearend::gui {

class ChoiceDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ChoiceDelegate(std::vector<Choice> choices, QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  // The text shown for a stored value: the value itself when it is no choice.
  static QString TextOf(const std::vector<Choice>& choices, const std::string& value);

 private:
  std::vector<Choice> choices_;
};

}  // namespace yearend::gui
