// Raw printing: a job of the print system, or the bytes written to the printer's device.
#include "reports/RawPrint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/platform/RawPrintJob.h"
#include "reports/Report.h"

namespace yearend::reports {

void PrintRaw(const std::string& printer, const std::string& fallback, const std::string& docName,
              const std::string& bytes) {
  if (const std::optional<int> error = platform::SendRawPrintJob(printer, fallback, docName, bytes))
    throw ReportError("error " + std::to_string(*error));
}

std::filesystem::path PrinterDevice(const std::string& printer) {
  const std::string uri = platform::PrinterDeviceUri(printer);
  const std::size_t colon = uri.find(':');
  if (colon == std::string::npos) return {};
  const std::string scheme = uri.substr(0, colon);
  if (scheme != "parallel" && scheme != "serial" && scheme != "usb" && scheme != "file") return {};
  std::string path = uri.substr(colon + 1);
  while (path.rfind("//", 0) == 0) path.erase(0, 1);
  const std::size_t query = path.find('?');
  if (query != std::string::npos) path.erase(query);
  if (path.empty() || path[0] != '/') return {};
  return path;
}

void WriteToDevice(const std::filesystem::path& device, const std::string& bytes) {
  // A device is written in place: it cannot be replaced by a finished file as documents are.
  std::FILE* port = std::fopen(device.c_str(), "wb");
  if (!port) throw ReportError("Cannot open the printer port " + device.string() + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), port) == bytes.size();
  const bool closed = std::fclose(port) == 0;
  if (!written || !closed) throw ReportError("The printer port " + device.string() + " did not take the print.");
}

}  // namespace yearend::reports
