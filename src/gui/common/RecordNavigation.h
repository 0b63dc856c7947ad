// The "First", "Prior", "Next" and "Last" buttons of a form that walks a list of rows or employees.
#pragma once

#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace yearend::gui {

struct RecordNavigation {
  QPushButton* first = nullptr;
  QPushButton* prior = nullptr;
  QPushButton* next = nullptr;
  QPushButton* last = nullptr;
};

// Adds the four buttons to the row. Each click asks moveTo for the position it leads to, from the current
// position and the count: the form clamps it to the list and shows that row.
RecordNavigation AddRecordNavigation(QBoxLayout* row, QWidget* parent, std::function<int()> current,
                                     std::function<int()> count, std::function<void(int)> moveTo);

}  // namespace yearend::gui
