// How a command that did not finish ends: its message on standard error and the exit status. A refusal
// (yearend::Error) is shown as it is; anything else is a fault of the program and says so.
#pragma once

#include <exception>
#include <ostream>

#include "app/AccessRights.h"
#include "app/CompanySession.h"
#include "common/Error.h"
#include "common/RunStop.h"
#include "data/Database.h"

namespace yearend::cli {

enum ExitStatus : int {
  kFailed = 1,
  kUsage = 2,
  kLoginRefused = 3,
  kStopped = 4,
  kInternalFault = 5,
};

// The status for a failure other than a wrong command line (which shows the usage text).
inline int ReportFailure(std::exception_ptr failure, std::ostream& err) {
  try {
    std::rethrow_exception(failure);
  } catch (const app::LoginRefused& e) {
    err << e.what() << '\n';
    return kLoginRefused;
  } catch (const data::ServerLoginRefused& e) {
    err << "Error: " << e.what() << '\n';
    return kLoginRefused;
  } catch (const RunStopped& e) {
    err << "Stopped: " << e.what() << '\n';
    return kStopped;
  } catch (const app::ViewOnlyRefused& e) {
    err << e.what() << '\n';
    return kFailed;
  } catch (const std::exception& e) {
    if (IsRefusal(e)) {
      err << "Error: " << e.what() << '\n';
      return kFailed;
    }
    err << FailureText(e) << '\n';
    return kInternalFault;
  } catch (...) {
    err << "Internal error: an exception of no known type. Please report it with the log.\n";
    return kInternalFault;
  }
}

}  // namespace yearend::cli
