// IR8AR rows: field lists and statements.
#include "yearend/ir8a/Ir8arRow.h"

namespace yearend::ir8a {

namespace {

#define YEAREND_MONEY(name) \
  Ir8arRow::MoneyField { #name, &Ir8arRow::name }
#define YEAREND_TEXT(name) \
  Ir8arRow::TextField { #name, &Ir8arRow::name }

// Built once: the preparation reads and writes a row per employee.
const std::string& ColumnList() {
  static const std::string columns = [] {
    std::string list = "USERID, EMPCODE, TYPE";
    for (const auto& [name, member] : Ir8arRow::MoneyFields()) list += std::string(", ") + name;
    for (const auto& [name, member] : Ir8arRow::TextFields()) list += std::string(", ") + name;
    return list;
  }();
  return columns;
}

int ColumnCount() { return 3 + static_cast<int>(Ir8arRow::MoneyFields().size() + Ir8arRow::TextFields().size()); }

const std::string& FindSql() {
  static const std::string sql =
      "SELECT rowid, " + ColumnList() + " FROM IR8AR WHERE USERID = ?1 AND EMPCODE = ?2 AND TYPE = ?3";
  return sql;
}

const std::string& UpdateSql() {
  static const std::string sql = [] {
    std::string assignments = "USERID = ?1, EMPCODE = ?2, TYPE = ?3";
    int position = 4;
    for (const auto& [name, member] : Ir8arRow::MoneyFields())
      assignments += std::string(", ") + name + " = ?" + std::to_string(position++);
    for (const auto& [name, member] : Ir8arRow::TextFields())
      assignments += std::string(", ") + name + " = ?" + std::to_string(position++);
    return "UPDATE IR8AR SET " + assignments + " WHERE rowid = ?" + std::to_string(position);
  }();
  return sql;
}

Ir8arRow Read(const data::Statement& s) {
  Ir8arRow row;
  row.rowId = s.column(0).asInteger();
  row.USERID = s.column(1).asText();
  row.EMPCODE = s.column(2).asText();
  row.TYPE = s.column(3).asText();
  int column = 4;
  for (const auto& [name, member] : Ir8arRow::MoneyFields()) row.*member = s.column(column++).asMoney();
  for (const auto& [name, member] : Ir8arRow::TextFields()) row.*member = s.column(column++).asText();
  return row;
}

}  // namespace

const std::vector<Ir8arRow::MoneyField>& Ir8arRow::MoneyFields() {
  static const std::vector<MoneyField> fields = {YEAREND_MONEY(BONUS),
                                                 YEAREND_MONEY(GROSSWAGE),
                                                 YEAREND_MONEY(ENTERAMT),
                                                 YEAREND_MONEY(TRANSAMT),
                                                 YEAREND_MONEY(OTHERAMT),
                                                 YEAREND_MONEY(FUNDAMT),
                                                 YEAREND_MONEY(NSPAMT),
                                                 YEAREND_MONEY(GRATUITYAMT),
                                                 YEAREND_MONEY(RETIREAMT),
                                                 YEAREND_MONEY(PENSIONAMT),
                                                 YEAREND_MONEY(COMMISSIONAMT),
                                                 YEAREND_MONEY(TOTAL),
                                                 YEAREND_MONEY(VALUEINKIND),
                                                 YEAREND_MONEY(DIRECTORFEE),
                                                 YEAREND_MONEY(VARIANCE),
                                                 YEAREND_MONEY(CPFEE),
                                                 YEAREND_MONEY(FOOD),
                                                 YEAREND_MONEY(PAYMENT_IN_LIEU),
                                                 YEAREND_MONEY(LEAVEPAY),
                                                 YEAREND_MONEY(VOLEMPEE),
                                                 YEAREND_MONEY(VOLEMPER),
                                                 YEAREND_MONEY(PROFIT),
                                                 YEAREND_MONEY(MOSQ),
                                                 YEAREND_MONEY(GRATUITY1),
                                                 YEAREND_MONEY(GRATUITY2),
                                                 YEAREND_MONEY(GRATUITY3),
                                                 YEAREND_MONEY(GRATUITY4),
                                                 YEAREND_MONEY(GRATUITY5),
                                                 YEAREND_MONEY(OTHER_FUND),
                                                 YEAREND_MONEY(PROFIT_BEFORE_2003),
                                                 YEAREND_MONEY(PROFIT_AFTER_2003)};
  return fields;
}

const std::vector<Ir8arRow::TextField>& Ir8arRow::TextFields() {
  static const std::vector<TextField> fields = {
      YEAREND_TEXT(ISSINDA), YEAREND_TEXT(ISCDAC),  YEAREND_TEXT(ISMOSQ),   YEAREND_TEXT(ISEUCF),
      YEAREND_TEXT(ISCOMC),  YEAREND_TEXT(PAIDCPF), YEAREND_TEXT(BATCH_IND)};
  return fields;
}

#undef YEAREND_MONEY
#undef YEAREND_TEXT

std::optional<Ir8arRow> Ir8arStore::Find(const std::string& empCode, const std::string& type) {
  if (postedSinceEmptied_ && !postedSinceEmptied_->count({empCode, type})) return std::nullopt;
  if (auto held = heldIds_.find({empCode, type}); held != heldIds_.end())
    return held_[static_cast<std::size_t>(-held->second - 1)];
  data::Statement& s = db_.cached(FindSql());
  s.bind(1, userId_).bind(2, empCode).bind(3, type);
  std::optional<Ir8arRow> row;
  if (s.step()) row = Read(s);
  s.reset();
  return row;
}

Ir8arRow Ir8arStore::NewRow(const std::string& empCode, const std::string& type) const {
  Ir8arRow row;
  row.USERID = userId_;
  row.EMPCODE = empCode;
  row.TYPE = type;
  return row;
}

void Ir8arStore::Post(Ir8arRow& row) {
  if (postedSinceEmptied_) postedSinceEmptied_->emplace(row.EMPCODE, row.TYPE);
  const auto& money = Ir8arRow::MoneyFields();
  const auto& texts = Ir8arRow::TextFields();
  if (row.rowId == 0) {
    row.rowId = -static_cast<std::int64_t>(held_.size()) - 1;
    held_.emplace_back(row);
    heldIds_.emplace(std::pair{row.EMPCODE, row.TYPE}, row.rowId);
    return;
  }
  if (row.rowId < 0) {
    Unhold(row.rowId) = row;
    heldIds_.emplace(std::pair{row.EMPCODE, row.TYPE}, row.rowId);
    return;
  }
  data::Statement& s = db_.cached(UpdateSql());
  s.bind(1, row.USERID).bind(2, row.EMPCODE).bind(3, row.TYPE);
  int position = 4;
  for (const auto& [name, member] : money) s.bind(position++, data::Value(row.*member));
  for (const auto& [name, member] : texts) s.bind(position++, row.*member);
  s.bind(ColumnCount() + 1, data::Value(static_cast<long long>(row.rowId)));
  s.execute();
}

std::optional<Ir8arRow>& Ir8arStore::Unhold(std::int64_t rowId) {
  std::optional<Ir8arRow>& held = held_[static_cast<std::size_t>(-rowId - 1)];
  auto key = heldIds_.find({held->EMPCODE, held->TYPE});
  if (key != heldIds_.end() && key->second == rowId) heldIds_.erase(key);
  return held;
}

void Ir8arStore::Remove(const Ir8arRow& row) {
  if (row.rowId < 0) {
    Unhold(row.rowId).reset();
    return;
  }
  data::Statement& s = db_.cached("DELETE FROM IR8AR WHERE rowid = ?1");
  s.bind(1, data::Value(static_cast<long long>(row.rowId)));
  s.execute();
}

void Ir8arStore::Send() {
  if (held_.empty()) return;
  // A run posts a row per employee: on a server, a statement each would be a round trip each.
  const auto& money = Ir8arRow::MoneyFields();
  const auto& texts = Ir8arRow::TextFields();
  if (!appender_) {
    std::vector<std::string> columns{"USERID", "EMPCODE", "TYPE"};
    for (const auto& [name, member] : money) columns.emplace_back(name);
    for (const auto& [name, member] : texts) columns.emplace_back(name);
    appender_.emplace(db_.appender("IR8AR", columns));
  }
  std::vector<data::Value> values;
  values.reserve(static_cast<std::size_t>(ColumnCount()));
  for (const std::optional<Ir8arRow>& row : held_) {
    if (!row) continue;
    values.clear();
    values.insert(values.end(),
                  {data::Value(row->USERID), data::Value(row->EMPCODE), data::Value(row->TYPE)});
    for (const auto& [name, member] : money) values.emplace_back((*row).*member);
    for (const auto& [name, member] : texts) values.emplace_back((*row).*member);
    appender_->add(values);
  }
  held_.clear();
  heldIds_.clear();
  appender_->finish();
}

std::vector<Ir8arRow> Ir8arStore::All() {
  Send();
  data::Statement s = db_.prepare("SELECT rowid, " + ColumnList() +
                                  " FROM IR8AR WHERE USERID = :USERID ORDER BY EMPCODE, TYPE");
  s.bind("USERID", userId_);
  std::vector<Ir8arRow> rows;
  while (s.step()) rows.push_back(Read(s));
  return rows;
}

void Ir8arStore::DeleteAll() {
  held_.clear();
  heldIds_.clear();
  db_.execute("DELETE FROM Ir8ar WHERE USERID=:USERID", {{"USERID", userId_}});
  postedSinceEmptied_.emplace();
}

}  // namespace yearend::ir8a
