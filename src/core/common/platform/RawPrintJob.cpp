/*
 * Sends bytes through CUPS in four steps: create a job with the raw option, start its document,
 * write the bytes, and finish. A failing step cancels the job where one exists and returns
 * cupsLastError as the error number.
 */
#include "common/platform/RawPrintJob.h"

#include <cups/cups.h>

namespace yearend::platform {

namespace {
int PrintSystemErrorNumber() { return static_cast<int>(cupsLastError()); }
}  // namespace

std::optional<int> SendRawPrintJob(const std::string& printer, const std::string& fallback,
                                   const std::string& docName, const std::string& bytes) {
  std::string name = printer;
  if (name.empty()) {
    // An empty printer name falls back to the CUPS default printer, and failing that to fallback.
    const char* standard = cupsGetDefault();
    name = standard ? standard : fallback;
  }
  if (name.empty()) return PrintSystemErrorNumber();
  cups_option_t* options = nullptr;
  // The raw option asks CUPS to pass the bytes to the printer without filtering them.
  int count = cupsAddOption("raw", "true", 0, &options);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), docName.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job == 0) return PrintSystemErrorNumber();
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, docName.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return PrintSystemErrorNumber();
  }
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return PrintSystemErrorNumber();
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) != IPP_STATUS_OK) return PrintSystemErrorNumber();
  return std::nullopt;
}

std::string PrinterDeviceUri(const std::string& printer) {
  cups_dest_t* destinations = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
  // A null name makes cupsGetDest return the default destination. The URI is copied before the
  // destination list is freed.
  cups_dest_t* destination = cupsGetDest(printer.empty() ? nullptr : printer.c_str(), nullptr, count, destinations);
  std::string uri;
  if (destination) {
    const char* value = cupsGetOption("device-uri", destination->num_options, destination->options);
    if (value) uri = value;
  }
  cupsFreeDests(count, destinations);
  return uri;
}

}  // namespace yearend::platform
