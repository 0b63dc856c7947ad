// The command map of the main window: every button and drop-down entry with its caption, the form or
// action it starts, and which entries are hidden until F9 shows them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/Ir8aReportMode.h"

namespace yearend::app {

struct Command {
  std::string caption;      // exact caption, "&" marks the accelerator
  std::string action;       // form objectName or action name, e.g. "TFormAllowCode", "QuerySelection"
  std::string formCaption;  // caption of the form it opens, or of the print dialog
  std::optional<Ir8aReportMode> reportMode;  // the IR8A Form Dialog entries' mode
  bool visible = true;
  bool separatorBefore = false;
  // What the entry changes of the data the office shares ("recomputing the CPF"); a view-only user may
  // not start it. Empty for the screens, which he may open, and for previews and prints.
  std::string changes;
  std::vector<Command> entries;  // a button's drop-down menu, or a submenu

  bool isMenu() const { return !entries.empty(); }
};

// The buttons in their order, each with its menu.
const std::vector<Command>& MainCommands();

// Entries that F9 makes visible.
inline constexpr const char* kF9Entries[] = {"Modify Bonus Record", "FORM E"};

// Finds an entry by caption anywhere in the map; nullptr when there is none.
const Command* FindCommand(const std::string& caption);

}  // namespace yearend::app
