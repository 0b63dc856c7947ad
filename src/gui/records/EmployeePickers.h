// EmployeePickers: the two employee pickers (code and name, kept in step) and the four navigation
// buttons of the entry forms, over an EmployeeList.
#pragma once

#include <QString>
#include <QStyle>
#include <QWidget>
#include <functional>

#include "records/EmployeeList.h"

class QComboBox;
class QPushButton;

namespace yearend::gui {

// A navigation button showing the platform's media icon, as the entry forms have them.
QPushButton* NavigationButton(QStyle::StandardPixmap icon, const char* name, QWidget* parent);
// An employee picker: an editable list that takes no typed entry into its items.
QComboBox* EmployeePicker(const QString& name, int minimumWidth, QWidget* parent);

class EmployeePickers : public QWidget {
  Q_OBJECT

 public:
  EmployeePickers(records::EmployeeList& list, const QString& codeName, const QString& nameName,
                  QWidget* parent = nullptr);

  // Refills both pickers from the list and shows its current employee.
  void Refill();
  // Shows the list's current employee in both pickers.
  void ShowCurrent();
  QString typedCode() const;
  // Asked before a navigation button moves the list (a record being edited is settled first).
  std::function<bool()> beforeMove;

 signals:
  // A code picked or typed (it may not be in the list), or the list moved by a navigation button.
  void picked(const QString& code);
  void moved();

 private:
  QComboBox* code = nullptr;
  QComboBox* name = nullptr;
  QPushButton* first = nullptr;
  QPushButton* prior = nullptr;
  QPushButton* next = nullptr;
  QPushButton* last = nullptr;

  records::EmployeeList& list_;
  bool filling_ = false;
};

}  // namespace yearend::gui
