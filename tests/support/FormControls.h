// Finds a form's control by its objectName, as scripts and users know it; a missing or renamed control
// stops the test run at once instead of crashing on a null pointer further on.
#pragma once

#include <QObject>
#include <QtGlobal>

template <typename T>
T* Control(const QObject& form, const char* name) {
  T* found = form.findChild<T*>(QString::fromLatin1(name));
  if (!found)
    qFatal("%s has no %s named %s", qPrintable(form.objectName()), T::staticMetaObject.className(), name);
  return found;
}
