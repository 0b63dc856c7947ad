// Drop-down cell editor for choice columns.
#include "gui/yearend/ChoiceDelegate.h"

#include <QComboBox>

namespace yearend::gui {

// The list of choices is copied into the delegate, so later changes to the caller's vector do not
// reach the editor.
ChoiceDelegate::ChoiceDelegate(std::vector<Choice> choices, QObject* parent)
    : QStyledItemDelegate(parent), choices_(std::move(choices)) {}

// Scans in list order and returns the text of the first choice whose value matches; an unmatched
// value is returned unchanged, so stray stored data still shows.
QString ChoiceDelegate::TextOf(const std::vector<Choice>& choices, const std::string& value) {
  for (const Choice& c : choices)
    if (c.value == value) return QString::fromStdString(c.text);
  return QString::fromStdString(value);
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
  auto* combo = new QComboBox(parent);
  // Each item shows a choice's text and carries its value as item data, which setEditorData later
  // finds with findData.
  for (const Choice& c : choices_)
    combo->addItem(QString::fromStdString(c.text), QString::fromStdString(c.value));
  // The choice is taken as soon as it is picked, as a lookup combo of the grid does.
  connect(combo, &QComboBox::activated, this, [this, combo] {
    // createEditor is const while commitData and closeEditor are non-const signals, hence the
    // const_cast; committing before closing lets setModelData read the combo while it still
    // exists.
    emit const_cast<ChoiceDelegate*>(this)->commitData(combo);
    emit const_cast<ChoiceDelegate*>(this)->closeEditor(combo);
  });
  return combo;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = static_cast<QComboBox*>(editor);
  // findData gives -1 for a value that is no choice, leaving the combo with nothing selected.
  combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString()));
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  auto* combo = static_cast<QComboBox*>(editor);
  // With no selection (index -1) nothing is written, so an unmatched stored value is kept rather
  // than replaced.
  if (combo->currentIndex() >= 0) model->setData(index, combo->currentData(), Qt::EditRole);
}

}  // namespace yearend::gui
