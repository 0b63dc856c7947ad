// QtPrinters: the system printer list as the login needs it (count and default printer).
#pragma once

#include "app/Login.h"

namespace yearend::gui {

class QtPrinters : public app::Printers {
 public:
  int count() const override;
  int defaultIndex() const override;
};

}  // namespace yearend::gui
