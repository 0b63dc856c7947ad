#include "gui/common/PendingEdit.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <exception>

namespace yearend::gui {

bool SettlePendingEdit(Ui& ui, const std::string& record, const std::function<bool()>& save,
                       const std::function<void()>& drop) {
  switch (ui.Ask("Save changes to " + record + "?", "Confirm", Buttons::YesNoCancel)) {
    case Answer::Yes:
      try {
        return save();
      } catch (const std::exception& refused) {
        ui.Error(refused.what());
        return false;
      }
    case Answer::No:
      drop();
      return true;
    case Answer::Ok:
    case Answer::Cancel:
      return false;
  }
  return false;
}

void KeepRefusedText(QLineEdit* edit, const QString& refused) {
  edit->setText(refused);
  edit->setModified(true);
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  // The focus change that reported the refusal may still be under way: take the focus back after it.
  QTimer::singleShot(0, edit, [field = QPointer<QLineEdit>(edit)] {
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  });
}

}  // namespace yearend::gui
