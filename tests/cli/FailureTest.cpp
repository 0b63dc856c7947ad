// How the command line ends a command that did not finish: a refusal with its own text and its status, a
// fault of the program as an internal error with status 5.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/Failure.h"
#include "data/ValueRules.h"
#include "records/RecordError.h"

namespace yearend::cli {
namespace {

// Wraps a value as an exception_ptr, the form a catch block gets from std::current_exception, so
// each case reaches ReportFailure as a caught failure would.
template <typename E>
std::exception_ptr Thrown(E failure) {
  return std::make_exception_ptr(std::move(failure));
}

TEST(FailureTest, RefusalsKeepTheirStatusAndFaultsOfTheProgramSaySo) {
  struct Case {
    std::exception_ptr failure;
    int status;
    std::string shown;
  };
  // Refusals from data, records and the file system print with "Error: " and give 1, while
  // view-only and app login refusals print bare text. Both login refusals give 3, a stop 4, and
  // any other failure 5 with a request to report it. A thrown int, having no what(), gets a fixed
  // wording. The filesystem_error text is built from an identical error's what(), since the
  // library decides that wording.
  const Case cases[] = {
      {Thrown(data::ValueRefused("Amount: 'abc' is not a valid amount")), 1,
       "Error: Amount: 'abc' is not a valid amount\n"},
      {Thrown(records::ImportError("line 7 has 4 fields, the others 3")), 1,
       "Error: line 7 has 4 fields, the others 3\n"},
      {Thrown(std::filesystem::filesystem_error("cannot create directories", "/out",
                                                std::make_error_code(std::errc::permission_denied))),
       1, std::string("Error: ") +
              std::filesystem::filesystem_error("cannot create directories", "/out",
                                                std::make_error_code(std::errc::permission_denied))
                  .what() +
              "\n"},
      {Thrown(app::ViewOnlyRefused("User SALESHR may view only.")), 1, "User SALESHR may view only.\n"},
      {Thrown(app::LoginRefused("Invalid password")), 3, "Invalid password\n"},
      {Thrown(data::ServerLoginRefused("password refused")), 3, "Error: password refused\n"},
      {Thrown(RunStopped()), 4, std::string("Stopped: ") + RunStopped().what() + "\n"},
      {Thrown(InternalFault("Layout has no field named EMPNO")), 5,
       "Internal error: Layout has no field named EMPNO. Please report it with the log.\n"},
      {Thrown(std::out_of_range("vector::at")), 5,
       "Internal error: vector::at. Please report it with the log.\n"},
      {Thrown(42), 5, "Internal error: an exception of no known type. Please report it with the log.\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    // ReportFailure returns the status and writes the whole message to the given stream, which is
    // compared exactly.
    EXPECT_EQ(ReportFailure(c.failure, err), c.status) << c.shown;
    EXPECT_EQ(err.str(), c.shown);
  }
}

}  // namespace
}  // namespace yearend::cli
