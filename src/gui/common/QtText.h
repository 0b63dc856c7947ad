// Text from the core (UTF-8 std::string) as the widgets take it.
#pragma once

#include <QString>
#include <string>

namespace yearend::gui {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace yearend::gui
