// Raw printing through CUPS.
#include "reports/RawPrint.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "reports/Report.h"

namespace yearend::reports {

namespace {

ReportError PrintSystemError() { return ReportError("error " + std::to_string(static_cast<int>(cupsLastError()))); }

}  // namespace

void PrintRaw(const std::string& printer, const std::string& fallback, const std::string& docName,
              const std::string& bytes) {
  std::string name = printer;
  if (name.empty()) {
    const char* standard = cupsGetDefault();
    name = standard ? standard : fallback;
  }
  if (name.empty()) throw PrintSystemError();
  cups_option_t* options = nullptr;
  int count = cupsAddOption("raw", "true", 0, &options);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), docName.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job == 0) throw PrintSystemError();
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, docName.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    throw PrintSystemError();
  }
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    throw PrintSystemError();
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) != IPP_STATUS_OK) throw PrintSystemError();
}

std::filesystem::path PrinterDevice(const std::string& printer) {
  cups_dest_t* destinations = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
  cups_dest_t* destination = cupsGetDest(printer.empty() ? nullptr : printer.c_str(), nullptr, count, destinations);
  std::string uri;
  if (destination) {
    const char* value = cupsGetOption("device-uri", destination->num_options, destination->options);
    if (value) uri = value;
  }
  cupsFreeDests(count, destinations);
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
