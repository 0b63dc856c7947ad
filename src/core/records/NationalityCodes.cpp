// Nationality code map.
#include "records/NationalityCodes.h"

#include "data/Query.h"

namespace yearend::records {

// Compares the payroll code exactly, case included, against a fixed table. For example, "MALA"
// gets the table's code and description, while "mala" or any unlisted code gets an empty code and
// description. The payroll code is kept as given in every case, and two payroll codes in the table
// may share one IRAS code.
NationalityMapping NationalityCodes::DefaultFor(const std::string& payrollCode) {
  struct Default {
    const char* payroll;
    const char* code;
    const char* description;
  };
  static const Default kDefaults[] = {
      {"SING", "301", "SINGAPORE"},  {"INDO", "303", "REP OF INDONESIA"},
      {"MALA", "304", "MALAYSIA"},   {"SPR", "300", "SINGAPORE PR"},
      {"PR", "300", "SINGAPORE PR"}, {"CHINESE", "336", "PEOPLES REPUBLIC OF CHINA"}};
  for (const Default& d : kDefaults)
    if (payrollCode == d.payroll) return {payrollCode, d.code, d.description};
  return {payrollCode, "", ""};
}

int NationalityCodes::AddMissingCodes() {
  // Picks each distinct, non-empty payroll nationality code that has no IR8ACODE row yet, sorted
  // by code, so repeated calls add nothing once every code is mapped.
  data::Query missing(db_,
                      "SELECT DISTINCT CODE FROM CODE WHERE CATEGORY = 'NAT' AND CODE <> '' AND CODE NOT IN "
                      "(SELECT NATIONAL_CODE FROM IR8ACODE) ORDER BY CODE");
  missing.open();
  // With nothing missing it returns 0 before a transaction is opened.
  if (missing.eof()) return 0;
  data::Transaction transaction(db_);
  int added = 0;
  for (; !missing.eof(); missing.next()) {
    // Each new row takes the table default, so a code outside the table is inserted with an empty
    // IRAS code and description for the user to pick later.
    const NationalityMapping row = DefaultFor(missing.field("CODE").asText());
    db_.execute("INSERT INTO IR8ACODE (NATIONAL_CODE, CODE, \"DESC\") VALUES (:NATIONAL_CODE, :CODE, :DESC)",
                {{"NATIONAL_CODE", row.payrollCode}, {"CODE", row.irasCode}, {"DESC", row.description}});
    ++added;
  }
  // The commit is reached only after every insert has run, so the count returned matches the rows
  // written.
  transaction.commit();
  return added;
}

std::vector<NationalityMapping> NationalityCodes::List() {
  data::Query q(db_, "SELECT NATIONAL_CODE, CODE, \"DESC\" FROM IR8ACODE ORDER BY NATIONAL_CODE");
  q.open();
  std::vector<NationalityMapping> rows;
  for (; !q.eof(); q.next())
    rows.push_back({q.field("NATIONAL_CODE").asText(), q.field("CODE").asText(), q.field("DESC").asText()});
  return rows;
}

std::vector<IrasNationality> NationalityCodes::IrasCodes() {
  data::Query q(db_, "SELECT IRAS_NAT_CODE, NATIONALITY, COUNTRY FROM IRAS_NAT_2007 ORDER BY IRAS_NAT_CODE");
  q.open();
  std::vector<IrasNationality> rows;
  for (; !q.eof(); q.next())
    rows.push_back(
        {q.field("IRAS_NAT_CODE").asText(), q.field("NATIONALITY").asText(), q.field("COUNTRY").asText()});
  return rows;
}

void NationalityCodes::Set(const std::string& payrollCode, const std::string& irasCode) {
  // A code counts as known when it is a payroll nationality code or already has a map row, so a
  // mapped code no longer in CODE can still be changed.
  const bool known =
      db_.scalar("SELECT COUNT(*) FROM CODE WHERE CATEGORY = 'NAT' AND CODE = :C", {{"C", payrollCode}})
              .asInteger() > 0 ||
      db_.scalar("SELECT COUNT(*) FROM IR8ACODE WHERE NATIONAL_CODE = :C", {{"C", payrollCode}}).asInteger() >
          0;
  if (!known) throw RecordError(payrollCode + " is not a nationality code of the payroll.");
  // When several IRAS rows share the code, ordering by rowid makes the one whose country is used
  // the same on every call.
  const data::Value country = db_.scalar(
      "SELECT COUNTRY FROM IRAS_NAT_2007 WHERE IRAS_NAT_CODE = :C ORDER BY rowid", {{"C", irasCode}});
  // Both checks run before the transaction, so a refused pick writes nothing.
  if (country.isNull()) throw RecordError(irasCode + " is not an IRAS nationality code.");
  data::Transaction transaction(db_);
  // Inserting only when absent and then updating gives new and existing codes one path; the update
  // always sets both CODE and the description.
  db_.execute(
      "INSERT INTO IR8ACODE (NATIONAL_CODE) SELECT :C WHERE NOT EXISTS "
      "(SELECT 1 FROM IR8ACODE WHERE NATIONAL_CODE = :C)",
      {{"C", payrollCode}});
  db_.execute("UPDATE IR8ACODE SET CODE = :CODE, \"DESC\" = :DESC WHERE NATIONAL_CODE = :C",
              {{"C", payrollCode}, {"CODE", irasCode}, {"DESC", country}});
  transaction.commit();
}

bool NationalityCodes::Remove(const std::string& payrollCode) {
  // A code without a map row is refused before the user is asked anything.
  if (db_.scalar("SELECT COUNT(*) FROM IR8ACODE WHERE NATIONAL_CODE = :C", {{"C", payrollCode}})
          .asInteger() == 0)
    throw RecordError(payrollCode + " has no IRAS code to delete.");
  // Any answer other than Yes leaves the row and returns false.
  if (ui_.AskDestructive("Delete record ?", "Confirm", Buttons::YesNo) != Answer::Yes) return false;
  db_.execute("DELETE FROM IR8ACODE WHERE NATIONAL_CODE = :C", {{"C", payrollCode}});
  return true;
}

}  // namespace yearend::records
