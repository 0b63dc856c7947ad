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

void FormatLog::Empty() { db_.execute("DELETE FROM IRASTXT"); }

void FormatLog::Append(FormatLogContext& context, std::string_view value, std::string_view result) {
  ++context.ITEM;
  // The hot path of a run: several hundred rows per employee through one prepared statement.
  data::Statement& insert = db_.cached(
      "INSERT INTO IRASTXT (ITEM, TYPE, FILE, EMPCODE, VALUE, FORMAT_RESULT, TOTAL_LEN, ACTUAL_LEN) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, context.ITEM)
      .bind(2, context.TYPE)
      .bind(3, context.FILE)
      .bind(4, context.EMPCODE)
      .bind(5, value)
      .bind(6, result)
      .bind(7, static_cast<long>(result.size()))
      .bind(8, ActualLength(result));
  insert.execute();
  ++rows_;
}

void ErrorLog::Clear() { db_.execute("DELETE FROM ERRORLOG WHERE USERID=:USERID", {{"USERID", userId_}}); }

void ErrorLog::LogError(std::string_view message) {
  data::Statement& insert = db_.cached("INSERT INTO ERRORLOG (USERID, MSG) VALUES (?, ?)");
  insert.bind(1, userId_).bind(2, message);
  insert.execute();
}

std::vector<std::string> ErrorLog::Messages() const {
  data::Statement select = db_.prepare("SELECT MSG FROM ERRORLOG WHERE USERID=:USERID ORDER BY ID");
  select.bind("USERID", userId_);
  std::vector<std::string> messages;
  while (select.step()) messages.push_back(select.column(0).asText());
  return messages;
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
