// IR8AR rows: field lists and statements.
#include "yearend/ir8a/Ir8arRow.h"

#include "yearend/ir8a/Ir8aAmountTable.h"

namespace yearend::ir8a {

Money Ir8arRow::money(Ir8aAmount amount) const { return this->*EntryOf(amount).member; }

namespace {

// Built once: the preparation reads and writes a row per employee.
const std::string& RowColumns() {
  static const std::string columns = [] {
    std::string list = "USERID, EMPCODE, TYPE";
    list += ", " + ColumnList();
    for (const auto& [name, member] : Ir8arRow::TextFields()) list += std::string(", ") + name;
    return list;
  }();
  return columns;
}

int ColumnCount() { return 3 + static_cast<int>(kIr8aAmountCount + Ir8arRow::TextFields().size()); }

const std::string& FindSql() {
  static const std::string sql =
      "SELECT rowid, " + RowColumns() + " FROM IR8AR WHERE USERID = ?1 AND EMPCODE = ?2 AND TYPE = ?3";
  return sql;
}

const std::string& UpdateSql() {
  static const std::string sql = [] {
    std::string assignments = "USERID = ?1, EMPCODE = ?2, TYPE = ?3";
    int position = 4;
    for (const Ir8aAmountEntry& amount : Ir8aAmounts())
      assignments += std::string(", ") + amount.column + " = ?" + std::to_string(position++);
    for (const auto& [name, member] : Ir8arRow::TextFields())
      assignments += std::string(", ") + name + " = ?" + std::to_string(position++);
    return "UPDATE IR8AR SET " + assignments + " WHERE rowid = ?" + std::to_string(position);
  }();
  return sql;
}

Ir8arRow Read(const data::Statement& s) {
  Ir8arRow row;
  row.rowId = s.column(0).asInteger();
  row.userId = s.column(1).asText();
  row.empCode = s.column(2).asText();
  row.type = s.column(3).asText();
  int column = 4;
  for (const Ir8aAmountEntry& amount : Ir8aAmounts()) row.*amount.member = s.column(column++).asMoney();
  for (const auto& [name, member] : Ir8arRow::TextFields()) row.*member = s.column(column++).asText();
  return row;
}

}  // namespace

const std::vector<Ir8arRow::TextField>& Ir8arRow::TextFields() {
  static const std::vector<TextField> fields = {
      {"ISSINDA", &Ir8arRow::sindaMark}, {"ISCDAC", &Ir8arRow::cdacMark},  {"ISMOSQ", &Ir8arRow::mosqMark},
      {"ISEUCF", &Ir8arRow::eucfMark},   {"ISCOMC", &Ir8arRow::comcMark},  {"PAIDCPF", &Ir8arRow::paidCpf},
      {"BATCH_IND", &Ir8arRow::batch}};
  return fields;
}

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
  row.userId = userId_;
  row.empCode = empCode;
  row.type = type;
  return row;
}

void Ir8arStore::Post(Ir8arRow& row) {
  if (postedSinceEmptied_) postedSinceEmptied_->emplace(row.empCode, row.type);
  const auto& texts = Ir8arRow::TextFields();
  if (row.rowId == 0) {
    row.rowId = -static_cast<std::int64_t>(held_.size()) - 1;
    held_.emplace_back(row);
    heldIds_.emplace(std::pair{row.empCode, row.type}, row.rowId);
    return;
  }
  if (row.rowId < 0) {
    Unhold(row.rowId) = row;
    heldIds_.emplace(std::pair{row.empCode, row.type}, row.rowId);
    return;
  }
  data::Statement& s = db_.cached(UpdateSql());
  s.bind(1, row.userId).bind(2, row.empCode).bind(3, row.type);
  int position = 4;
  for (const Ir8aAmountEntry& amount : Ir8aAmounts()) s.bind(position++, data::Value(row.*amount.member));
  for (const auto& [name, member] : texts) s.bind(position++, row.*member);
  s.bind(ColumnCount() + 1, data::Value(static_cast<long long>(row.rowId)));
  s.execute();
}

std::optional<Ir8arRow>& Ir8arStore::Unhold(std::int64_t rowId) {
  std::optional<Ir8arRow>& held = held_[static_cast<std::size_t>(-rowId - 1)];
  auto key = heldIds_.find({held->empCode, held->type});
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
  const auto& texts = Ir8arRow::TextFields();
  if (!appender_) {
    std::vector<std::string> columns{"USERID", "EMPCODE", "TYPE"};
    for (const Ir8aAmountEntry& amount : Ir8aAmounts()) columns.emplace_back(amount.column);
    for (const auto& [name, member] : texts) columns.emplace_back(name);
    appender_.emplace(db_.appender("IR8AR", columns));
  }
  std::vector<data::Value> values;
  values.reserve(static_cast<std::size_t>(ColumnCount()));
  for (const std::optional<Ir8arRow>& row : held_) {
    if (!row) continue;
    values.clear();
    values.insert(values.end(),
                  {data::Value(row->userId), data::Value(row->empCode), data::Value(row->type)});
    for (const Ir8aAmountEntry& amount : Ir8aAmounts()) values.emplace_back((*row).*amount.member);
    for (const auto& [name, member] : texts) values.emplace_back((*row).*member);
    appender_->add(values);
  }
  held_.clear();
  heldIds_.clear();
  appender_->finish();
}

std::vector<Ir8arRow> Ir8arStore::All() {
  Send();
  data::Statement s = db_.prepare("SELECT rowid, " + RowColumns() +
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
