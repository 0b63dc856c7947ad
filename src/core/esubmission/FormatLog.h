// The two logs of a generation run: the format log IRASTXT (one row per field written, with the context
// the record builders set) and the user's error table ERRORLOG with its printed error listing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Date.h"
#include "data/Database.h"
#include "reports/Report.h"

namespace yearend::esubmission {

// Where the field being written belongs: set when a file is opened and at the start of every record.
struct FormatLogContext {
  int ITEM = 0;         // position of the field within its record, from 1
  std::string TYPE;     // "H" header, "D" detail, "T" trailer
  std::string FILE;     // file tag: "IR8A", "IR8S", "A8A", "A8B"
  std::string EMPCODE;  // empty in headers and trailers
};

class FormatLog {
 public:
  // keep false: the items are counted but no row is written (a format whose fields are not these records').
  explicit FormatLog(data::Database& db, bool keep = true) : db_(db), keep_(keep) {}

  // Deletes every row, so that the table holds the last run only.
  void Empty();
  // Appends one row for a field: ITEM is increased first, so the first field of a record is item 1.
  void Append(FormatLogContext& context, std::string_view value, std::string_view result);
  // Writes the rows still held for a bulk insert; a failure is thrown here, not lost at destruction.
  void Finish();
  long rowsWritten() const { return rows_; }

 private:
  data::Database& db_;
  bool keep_;
  std::optional<data::Appender> appender_;
  std::vector<data::Value> row_;  // reused from row to row
  long rows_ = 0;
};

// The messages of one user's run; they survive it until the next generator is created.
class ErrorLog {
 public:
  ErrorLog(data::Database& db, std::string userId) : db_(db), userId_(std::move(userId)) {}

  // "DELETE FROM ERRORLOG WHERE USERID=:USERID".
  void Clear();
  void LogError(std::string_view message);
  std::vector<std::string> Messages() const;
  // The number of the last message logged (0: none), and dropping those logged after it.
  long long LastId() const;
  void DropAfter(long long id);
  // Sees every message as it is logged (the validator lists them as findings of the record at hand).
  void Observe(std::function<void(std::string_view)> observer) { observer_ = std::move(observer); }
  const std::string& userId() const { return userId_; }

 private:
  data::Database& db_;
  std::string userId_;
  std::function<void(std::string_view)> observer_;
};

// "VUVUVERA ERROR LISTING": landscape A4, the date in the heading, one line per message of the user.
reports::Listing ErrorListing(const std::vector<std::string>& messages, const Date& today);

}  // namespace yearend::esubmission
