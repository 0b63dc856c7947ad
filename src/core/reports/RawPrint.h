// Raw printing for the DOS text print: bytes handed to the print system unchanged (Qt only prints pages it
// paints), or written straight to the printer's device.
#pragma once

#include <filesystem>
#include <string>

namespace yearend::reports {

// Starts a raw job named docName on the printer (empty: the default printer, then the printer named
// fallback) and sends the bytes. Throws ReportError("error " + the print system's error number) when the
// printer cannot be opened or refuses the job.
void PrintRaw(const std::string& printer, const std::string& fallback, const std::string& docName,
              const std::string& bytes);

// The device file behind a printer (the path of a "parallel:", "serial:", "usb:" or "file:" device URI);
// empty when the print system knows none.
std::filesystem::path PrinterDevice(const std::string& printer);

// Writes the bytes straight to a device; throws ReportError when it cannot be opened or written.
void WriteToDevice(const std::filesystem::path& device, const std::string& bytes);

}  // namespace yearend::reports
