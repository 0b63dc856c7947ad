// The forms and actions the main window's commands start, by action name; a command whose action is not
// registered is shown disabled, so nothing pretends to work.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/CommandMap.h"
#include "app/CompanySession.h"
#include "app/MainWindow.h"
#include "common/Ui.h"

class QWidget;

namespace yearend::gui {

struct FormContext {
  app::CompanySession& company;
  app::MainWindow& window;
  Ui& ui;
  QWidget* parent;
  const app::Command& command;
};

using FormAction = std::function<void(FormContext&)>;

// Every form of the desktop program, registered in one place (forms in static libraries cannot register
// themselves: the linker would drop them).
const std::map<std::string, FormAction>& Forms();

}  // namespace yearend::gui
