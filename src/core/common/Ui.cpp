// Defaults of the Ui service for Uis without report devices.
#include "common/Ui.h"

namespace yearend {

void Ui::ShowReport(const reports::Report&) { Warning("This program has no report preview; write the report to a PDF file instead."); }

void Ui::PrintReport(const reports::Report&, int) { Warning("This program cannot print; write the report to a PDF file instead."); }

}  // namespace yearend
