// System printers through Qt.
#include "gui/common/QtPrinters.h"

#include <QPrinterInfo>

namespace yearend::gui {

int QtPrinters::count() const { return static_cast<int>(QPrinterInfo::availablePrinters().size()); }

int QtPrinters::defaultIndex() const {
  QString name = QPrinterInfo::defaultPrinterName();
  if (name.isEmpty()) return -1;
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  for (qsizetype i = 0; i < printers.size(); ++i)
    if (printers[i].printerName() == name) return static_cast<int>(i);
  return -1;
}

}  // namespace yearend::gui
