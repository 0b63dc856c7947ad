// Employee fund class: validation against FW_LEVY and saving held changes.
#include "yearend/FundClassSetup.h"

#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend {

// Reloads the rows and drops every held change, which is how CancelChanges discards unsaved edits.
FundClassSetup::FundClassSetup(data::Database& db, const app::Session& session, Ui& ui)
    : db_(db), session_(session), ui_(ui) {}

void FundClassSetup::Open() {
  rows_ = ActiveEmployees(db_, session_, true);
  pending_.clear();
}

std::vector<Choice> FundClassSetup::Classes() const {
  data::Query q(db_, "SELECT CLASS, MIN(\"DESC\") AS DESCRIPTION FROM FW_LEVY GROUP BY CLASS ORDER BY CLASS");
  q.open();
  std::vector<Choice> classes;
  for (; !q.eof(); q.next()) classes.push_back({q.field("DESCRIPTION").asText(), q.field("CLASS").asText()});
  return classes;
}

void FundClassSetup::SetCategory(int row, const std::string& category) {
  // A blank entry clears the class without a lookup; any other value must already exist as a CLASS
  // in FW_LEVY. The check runs before the row is touched, so a refused code leaves both the row
  // and the held changes as they were.
  const std::string value = TrimSpaces(category);
  if (!value.empty() &&
      db_.scalar("SELECT COUNT(*) FROM FW_LEVY WHERE CLASS = :CLASS", {{"CLASS", value}}).asInteger() == 0)
    throw YearEndError("Invalid Class Code !");
  YearEmployee& employee = rows_.at(static_cast<size_t>(row));
  employee.category = value;
  // Held changes are keyed by employee number, so editing the same employee twice keeps only the
  // last value.
  pending_[employee.empNo] = value;
}

void FundClassSetup::SaveChanges() {
  // All held updates go in one transaction. The held changes are cleared only after the commit, so
  // a failed save keeps them for another try.
  data::Transaction transaction(db_);
  for (const auto& [empNo, category] : pending_)
    db_.execute("UPDATE EMPLOYEE SET CATEGORY = :CATEGORY WHERE EMP_NO = :EMP_NO",
                {{"CATEGORY", category}, {"EMP_NO", empNo}});
  transaction.commit();
  pending_.clear();
}

void FundClassSetup::CancelChanges() { Open(); }

void FundClassSetup::Close() {
  // With nothing held, closing asks nothing.
  if (!hasPendingChanges()) return;
  if (ui_.Ask("Save changes ?", "", Buttons::YesNo) == Answer::Yes) {
    SaveChanges();
  } else {
    CancelChanges();
  }
}

}  // namespace yearend
