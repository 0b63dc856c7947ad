// The print system's raw jobs: bytes a printer takes unchanged (its own control codes), and the device
// behind a printer.
#pragma once

#include <optional>
#include <string>

namespace yearend::platform {

// Sends the bytes as one raw job named docName to the printer (empty: the default printer, then the one
// named fallback). None when the job was taken; otherwise the print system's error number.
std::optional<int> SendRawPrintJob(const std::string& printer, const std::string& fallback,
                                   const std::string& docName, const std::string& bytes);

// The device URI the print system gives the printer (empty name: the default printer); empty when none.
std::string PrinterDeviceUri(const std::string& printer);

}  // namespace yearend::platform
