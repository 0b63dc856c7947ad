// Navigation buttons over a list.
#include "gui/common/RecordNavigation.h"

#include <QBoxLayout>
#include <QPushButton>

namespace yearend::gui {

RecordNavigation AddRecordNavigation(QBoxLayout* row, QWidget* parent, std::function<int()> current,
                                     std::function<int()> count, std::function<void(int)> moveTo) {
  RecordNavigation buttons{new QPushButton("First", parent), new QPushButton("Prior", parent),
                           new QPushButton("Next", parent), new QPushButton("Last", parent)};
  for (QPushButton* b : {buttons.first, buttons.prior, buttons.next, buttons.last}) row->addWidget(b);
  QObject::connect(buttons.first, &QPushButton::clicked, parent, [moveTo] { moveTo(0); });
  QObject::connect(buttons.prior, &QPushButton::clicked, parent,
                   [current, moveTo] { moveTo(current() - 1); });
  QObject::connect(buttons.next, &QPushButton::clicked, parent, [current, moveTo] { moveTo(current() + 1); });
  QObject::connect(buttons.last, &QPushButton::clicked, parent, [count, moveTo] { moveTo(count() - 1); });
  return buttons;
}

}  // namespace yearend::gui
