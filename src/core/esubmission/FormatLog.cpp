// Format log and error log of the generation runs.
#include "esubmission/FormatLog.h"

namespace yearend::esubmission {

namespace {

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Length without leading and trailing blanks and control characters.
long ActualLength(std::string_view s) {
  std::size_t first = 0, last = s.size();
  while (first < last && IsTrimmed(s[first])) ++first;
  while (last > first && IsTrimmed(s[last - 1])) --last;
  return static_cast<long>(last - first);
}

}  // namespace

// Another officer's run meets the held table (waits, then is told who holds it) and never mixes rows in.
void FormatLog::Empty() { db_.emptyTable("IRASTXT"); }

void FormatLog::Append(FormatLogContext& context, std::string_view value, std::string_view result) {
  ++context.ITEM;
  if (!keep_) return;
  // The hot path of a run: several hundred rows per employee, appended in bulk (COPY on a server).
  if (!appender_)
    appender_.emplace(db_.appender(
        "IRASTXT", {"ITEM", "TYPE", "FILE", "EMPCODE", "VALUE", "FORMAT_RESULT", "TOTAL_LEN", "ACTUAL_LEN"}));
  // After take(), row_ holds an earlier row's values: they are dropped and the new ones made in place,
  // which costs half of assigning a new value over each old one.
  row_.clear();
  row_.reserve(8);
  row_.emplace_back(context.ITEM);
  row_.emplace_back(std::string_view(context.TYPE));
  row_.emplace_back(std::string_view(context.FILE));
  row_.emplace_back(std::string_view(context.EMPCODE));
  row_.emplace_back(value);
  row_.emplace_back(result);
  row_.emplace_back(static_cast<long>(result.size()));
  row_.emplace_back(ActualLength(result));
  appender_->take(row_);
  ++rows_;
}

void FormatLog::Finish() {
  if (appender_) appender_->finish();
}

void ErrorLog::Clear() { db_.execute("DELETE FROM ERRORLOG WHERE USERID=:USERID", {{"USERID", userId_}}); }

void ErrorLog::LogError(std::string_view message) {
  data::Statement& insert = db_.cached("INSERT INTO ERRORLOG (USERID, MSG) VALUES (?, ?)");
  insert.bind(1, userId_).bind(2, message);
  insert.execute();
  if (observer_) observer_(message);
}

std::vector<std::string> ErrorLog::Messages() const {
  data::Statement select = db_.prepare("SELECT MSG FROM ERRORLOG WHERE USERID=:USERID ORDER BY ID");
  select.bind("USERID", userId_);
  std::vector<std::string> messages;
  while (select.step()) messages.push_back(select.column(0).asText());
  return messages;
}

long long ErrorLog::LastId() const {
  return db_.scalar("SELECT COALESCE(MAX(ID), 0) FROM ERRORLOG WHERE USERID=:USERID", {{"USERID", userId_}})
      .asInteger();
}

void ErrorLog::DropAfter(long long id) {
  db_.execute("DELETE FROM ERRORLOG WHERE USERID=:USERID AND ID > :ID", {{"USERID", userId_}, {"ID", id}});
}

reports::Listing ErrorListing(const std::vector<std::string>& messages, const Date& today) {
  reports::Listing listing;
  listing.title = "VUVUVERA ERROR LISTING";
  listing.printDate = today;
  listing.page.paper = reports::PaperSize::A4;
  listing.page.orientation = reports::Orientation::Landscape;
  listing.columns = {{"Message", 270, reports::Align::Left}};
  // The listing has room for 255 characters of a message.
  for (const std::string& message : messages) listing.detail({message.substr(0, 255)});
  return listing;
}

}  // namespace yearend::esubmission
