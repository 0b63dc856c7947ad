// Texts a form shows cut off, measured with the font the widget draws them in: a caption clipped to
// "Entertainmen", a header "UM_SHARE_AC", an address "kelvin.e0000…". Each finding names the widget and
// the text, so a failing check says what to mend.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>

namespace textfit {

// Room a cell's text may take: the style's margins on both sides.
inline int CellMargins(const QWidget* view) {
  return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// Text wider than this may stay cut in a column the user can widen (a remark of a hundred characters).
constexpr int kWidenable = 420;

inline QString Plain(QString text) {
  text.remove(QRegularExpression("&(?!&)"));  // mnemonics draw no character
  return text;
}

inline QString Where(const QWidget* w) {
  QString path = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_")) {
      path = p->objectName() + "/" + path;
      break;
    }
  return path;
}

// Whether text fits a box of the given width and height, on one line or wrapped.
inline bool Fits(const QFontMetrics& metrics, const QString& text, int width, int height, bool wrap) {
  if (!wrap) {
    int widest = 0;
    for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest <= width && metrics.lineSpacing() * static_cast<int>(text.count('\n') + 1) <= height + 2;
  }
  const QRect needed = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
  return needed.width() <= width && needed.height() <= height + 2;
}

// The headers and cells of a grid.
inline void CheckGrid(const QTableView* view, QStringList& cut) {
  const QAbstractItemModel* model = view->model();
  if (!model) return;
  const QHeaderView* header = view->horizontalHeader();
  const QFontMetrics headerMetrics(header->font());
  for (int c = 0; c < model->columnCount(); ++c) {
    if (header->isSectionHidden(c) || !header->isVisible()) continue;
    const QString title = model->headerData(c, Qt::Horizontal).toString();
    if (title.isEmpty()) continue;
    if (header->sectionSizeHint(c) > header->sectionSize(c) + 1 ||
        headerMetrics.lineSpacing() * static_cast<int>(title.count('\n') + 1) > header->height())
      cut << Where(view) + " header: " + title;
  }
  const QFontMetrics metrics(view->font());
  for (int r = 0; r < model->rowCount(); ++r) {
    if (view->isRowHidden(r)) continue;
    for (int c = 0; c < model->columnCount(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const int width = view->columnWidth(c) - CellMargins(view);
      const bool widenable = header->sectionResizeMode(c) == QHeaderView::Interactive &&
                             metrics.horizontalAdvance(text) > kWidenable;
      if (!widenable &&
          !Fits(metrics, text, width, view->rowHeight(r), view->wordWrap() && text.contains(' ')))
        cut << Where(view) + " cell (" + QString::number(r) + ", " + QString::number(c) + "): " + text;
    }
  }
}

// Every visible caption, label, button, tab and grid under root, as the window is now laid out.
inline QStringList CutTexts(const QWidget* root) {
  QStringList cut;
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root)) continue;
    const QFontMetrics metrics(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
          Qt::mightBeRichText(label->text()))
        continue;
      const QString text = Plain(label->text());
      const QRect box = label->contentsRect();
      if (label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) continue;  // a status line
      if (!Fits(metrics, text, box.width(), box.height(), label->wordWrap()))
        cut << Where(w) + " label: " + label->text();
    } else if (const auto* push = qobject_cast<const QPushButton*>(w)) {
      // A push button's hint has a minimum width of its own; its text needs its width and the margins.
      if (push->text().isEmpty()) continue;
      int widest = 0;
      for (const QString& line : Plain(push->text()).split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
      const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
      const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
      if (push->width() < push->sizeHint().width() && widest + icon + 2 * margin > push->width())
        cut << Where(w) + " button: " + push->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      if (button->sizeHint().width() > button->width() + 1) cut << Where(w) + " button: " + button->text();
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
      if (!box->title().isEmpty() && metrics.horizontalAdvance(Plain(box->title())) + 16 > box->width())
        cut << Where(w) + " group: " + box->title();
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i) &&
            metrics.horizontalAdvance(Plain(tabs->tabText(i))) + 8 > tabs->tabRect(i).width())
          cut << Where(w) + " tab: " + tabs->tabText(i);
    } else if (const auto* grid = qobject_cast<const QTableView*>(w)) {
      CheckGrid(grid, cut);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      if (combo->isEditable() || combo->currentText().isEmpty()) continue;
      QStyleOptionComboBox option;
      option.initFrom(combo);
      const QRect field =
          combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
      if (combo->width() < combo->sizeHint().width() &&
          metrics.horizontalAdvance(combo->currentText()) > field.width())
        cut << Where(w) + " choice: " + combo->currentText();
    }
  }
  return cut;
}

}  // namespace textfit
