// Navigational table access on either engine: the row ids of the current index order are held in memory
// and each row is read by id, so lookups are binary searches and walking costs one point query a row.
#include "data/Table.h"

#include <algorithm>
#include <functional>

#include "common/TextUtils.h"

namespace yearend::data {

Table::Table(Database& db, std::string_view name) : db_(db), info_(&db.tableInfo(name)) { refresh(); }

void Table::setIndex(std::string_view nameOrFields) {
  keySql_.clear();
  if (nameOrFields.empty()) {
    indexFields_.clear();
  } else if (const IndexLayout* index = info_->index(nameOrFields)) {
    indexFields_ = index->fields;
  } else {
    // A field list without a stored index still orders correctly, only slower.
    indexFields_.clear();
    std::string list(nameOrFields);
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      std::string f = TrimSpaces(list.substr(start, end - start));
      if (!info_->field(f)) throw DatabaseError("Index not found: " + std::string(nameOrFields) + " on " + name());
      indexFields_.push_back(info_->field(f)->name);
      start = end + 1;
    }
  }
  rangeFrom_.clear();
  rangeTo_.clear();
  refresh();
}

void Table::setRange(const std::vector<Value>& from, const std::vector<Value>& to) {
  if (from.size() > indexFields_.size() || to.size() > indexFields_.size())
    throw DatabaseError("Range has more fields than the index of " + name());
  rangeFrom_ = from;
  rangeTo_ = to;
  refresh();
}

void Table::cancelRange() {
  rangeFrom_.clear();
  rangeTo_.clear();
  refresh();
}

void Table::setWhere(std::string condition, Params params) {
  where_ = std::move(condition);
  whereParams_ = std::move(params);
  refresh();
}

void Table::setFilter(Filter filter) {
  filter_ = std::move(filter);
  first();
}

std::string Table::orderBy() const {
  std::string order = " ORDER BY ";
  for (const auto& f : indexFields_) order += QuoteIdentifier(f) + ", ";
  return order + "rowid";
}

namespace {
std::string Tuple(const std::vector<std::string>& fields, size_t count, std::string_view prefix) {
  std::string t = "(";
  for (size_t i = 0; i < count; ++i) {
    if (i) t += ", ";
    t += prefix.empty() ? QuoteIdentifier(fields[i]) : std::string(prefix) + std::to_string(i);
  }
  return t + ")";
}
}  // namespace

// The range and SQL conditions; parameters :F0.. and :T0.. carry the range bounds.
static std::string Conditions(const std::vector<std::string>& fields, const std::vector<Value>& from,
                              const std::vector<Value>& to, const std::string& where) {
  std::string sql;
  auto add = [&](const std::string& c) { sql += (sql.empty() ? " WHERE " : " AND ") + c; };
  if (!from.empty()) add(Tuple(fields, from.size(), "") + " >= " + Tuple(fields, from.size(), ":F"));
  if (!to.empty()) add(Tuple(fields, to.size(), "") + " <= " + Tuple(fields, to.size(), ":T"));
  if (!where.empty()) add("(" + where + ")");
  return sql;
}

static void BindRange(Statement& s, const std::vector<Value>& from, const std::vector<Value>& to,
                      const Params& params) {
  for (size_t i = 0; i < from.size(); ++i) s.bind("F" + std::to_string(i), from[i]);
  for (size_t i = 0; i < to.size(); ++i) s.bind("T" + std::to_string(i), to[i]);
  s.bindAll(params);
}

void Table::refresh() {
  if (state_ != State::Browse) cancel();
  rows_.clear();
  Statement s = db_.prepare("SELECT rowid FROM " + QuoteIdentifier(name()) +
                            Conditions(indexFields_, rangeFrom_, rangeTo_, where_) + orderBy());
  BindRange(s, rangeFrom_, rangeTo_, whereParams_);
  while (s.step()) rows_.push_back(s.column(0).asInteger());
  first();
}

bool Table::matchesRange(std::int64_t rowid) const {
  if (rangeFrom_.empty() && rangeTo_.empty() && where_.empty()) return true;
  std::string conditions = Conditions(indexFields_, rangeFrom_, rangeTo_, where_);
  Statement s = db_.prepare("SELECT 1 FROM " + QuoteIdentifier(name()) + conditions + " AND rowid = :ROW__ID");
  BindRange(s, rangeFrom_, rangeTo_, whereParams_);
  s.bind("ROW__ID", Value(static_cast<long long>(rowid)));
  return s.step();
}

std::vector<Value> Table::keyOf(std::int64_t rowid) const {
  std::vector<Value> key;
  if (indexFields_.empty()) return key;
  if (keySql_.empty()) {
    std::string columns;
    for (const auto& f : indexFields_) columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(f);
    keySql_ = "SELECT " + columns + " FROM " + QuoteIdentifier(name()) + " WHERE rowid = ?1";
  }
  Statement& s = db_.cached(keySql_);
  s.bind(1, Value(static_cast<long long>(rowid)));
  if (s.step())
    for (size_t i = 0; i < indexFields_.size(); ++i) key.push_back(s.column(static_cast<int>(i)));
  s.reset();
  return key;
}

int Table::compareKeys(const std::vector<Value>& a, const std::vector<Value>& b, size_t count) const {
  for (size_t i = 0; i < count && i < a.size() && i < b.size(); ++i)
    if (int c = a[i].compare(b[i])) return c;
  return 0;
}

size_t Table::firstNotBefore(const std::function<bool(size_t)>& before, std::optional<size_t> hint) const {
  // A walk in key order finds its row right after the last one: two key reads instead of a search.
  if (hint && *hint <= rows_.size() && (*hint == 0 || before(*hint - 1)) &&
      (*hint == rows_.size() || !before(*hint)))
    return *hint;
  size_t lo = 0, hi = rows_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (before(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

size_t Table::lowerBound(const std::vector<Value>& key, std::optional<size_t> hint) const {
  return firstNotBefore([&](size_t i) { return compareKeys(keyOf(rows_[i]), key, key.size()) < 0; }, hint);
}

void Table::load(size_t position) {
  position_ = position;
  current_ = rows_[position];
  if (rowSql_.empty()) {
    std::string columns;
    for (const auto& f : info_->fields) columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(f.name);
    rowSql_ = "SELECT " + columns + " FROM " + QuoteIdentifier(name()) + " WHERE rowid = ?1";
  }
  Statement& s = db_.cached(rowSql_);
  s.bind(1, Value(static_cast<long long>(current_)));
  values_.assign(info_->fields.size(), Value());
  if (s.step())
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = s.column(static_cast<int>(i));
  s.reset();
  eof_ = bof_ = false;
}

bool Table::passesFilter() { return !filter_ || filter_(*this); }

void Table::moveTo(size_t position, int direction) {
  size_t start = position_;
  bool hadRow = !rows_.empty() && !(eof_ && bof_);
  while (position < rows_.size()) {
    load(position);
    if (passesFilter()) return;
    if (direction < 0 && position == 0) break;
    position += direction;
  }
  // Ran off an end: stay on the row we came from, as a walk that reached its end does.
  if (hadRow && start < rows_.size()) {
    load(start);
  } else {
    values_.assign(info_->fields.size(), Value());
    current_ = 0;
  }
  if (direction > 0) eof_ = true;
  if (direction < 0) bof_ = true;
  if (!hadRow) eof_ = bof_ = true;
}

void Table::first() {
  if (state_ != State::Browse) cancel();
  eof_ = bof_ = true;
  if (rows_.empty()) {
    values_.assign(info_->fields.size(), Value());
    current_ = 0;
    return;
  }
  moveTo(0, +1);
  if (eof_) bof_ = true;
}

void Table::last() {
  if (state_ != State::Browse) cancel();
  eof_ = bof_ = true;
  if (rows_.empty()) return;
  moveTo(rows_.size() - 1, -1);
  if (bof_) eof_ = true;
}

void Table::next() {
  if (state_ != State::Browse) post();
  if (eof_ || rows_.empty()) {
    eof_ = true;
    return;
  }
  moveTo(position_ + 1, +1);
}

void Table::prior() {
  if (state_ != State::Browse) post();
  if (bof_ || rows_.empty() || position_ == 0) {
    bof_ = true;
    return;
  }
  moveTo(position_ - 1, -1);
}

bool Table::isEmpty() const { return rows_.empty(); }
int Table::recordCount() const { return static_cast<int>(rows_.size()); }

bool Table::findKey(const std::vector<Value>& key) {
  if (key.size() > indexFields_.size()) throw DatabaseError("Key has more fields than the index of " + name());
  size_t saved = position_;
  bool hadRow = !(eof_ && bof_) && current_ != 0;
  for (size_t position = lowerBound(key, hadRow ? std::optional<size_t>(position_ + 1) : std::nullopt);
       position < rows_.size(); ++position) {
    if (compareKeys(keyOf(rows_[position]), key, key.size()) != 0) break;
    load(position);
    if (passesFilter()) return true;
  }
  if (hadRow && saved < rows_.size()) load(saved);
  return false;
}

void Table::findNearest(const std::vector<Value>& key) {
  size_t position = lowerBound(key);
  if (position >= rows_.size()) {
    if (!rows_.empty()) load(rows_.size() - 1);
    eof_ = true;
    return;
  }
  moveTo(position, +1);
}

Value Table::field(std::string_view fieldName) const {
  for (size_t i = 0; i < info_->fields.size(); ++i)
    if (SameText(info_->fields[i].name, fieldName)) return i < values_.size() ? values_[i] : Value();
  throw DatabaseError("Field not found: " + name() + "." + std::string(fieldName));
}

namespace {
Value Coerce(const FieldInfo& f, const Value& v) {
  switch (f.type) {
    case FieldType::Character: {
      std::string text = RightTrimSpaces(v.asText());
      if (f.size > 0 && static_cast<int>(text.size()) > f.size) text = RightTrimSpaces(text.substr(0, f.size));
      return Value(text);
    }
    case FieldType::Money: return v.isNull() ? v : Value(v.asMoney());
    case FieldType::Double: return v.isNull() ? v : Value(v.asDouble());
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::Autoincrement: return v.isNull() ? v : Value(static_cast<long long>(v.asInteger()));
    case FieldType::Logical: return Value(v.asBool());
    case FieldType::Date: return Value(v.isText() ? v.asDate() : Date());
    default: return v;
  }
}

Value DefaultOf(const FieldInfo& f) {
  switch (f.type) {
    case FieldType::Character: return Value(std::string());
    case FieldType::Money:
    case FieldType::Double: return Value(0.0);
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::Logical: return Value(0);
    default: return Value();
  }
}
}  // namespace

void Table::set(std::string_view fieldName, const Value& value) {
  if (state_ == State::Browse) throw DatabaseError("Table " + name() + " is not in edit or insert mode");
  for (size_t i = 0; i < info_->fields.size(); ++i) {
    if (SameText(info_->fields[i].name, fieldName)) {
      values_[i] = Coerce(info_->fields[i], value);
      changed_[i] = true;
      return;
    }
  }
  throw DatabaseError("Field not found: " + name() + "." + std::string(fieldName));
}

void Table::append() {
  if (state_ != State::Browse) post();
  values_.clear();
  for (const auto& f : info_->fields) values_.push_back(DefaultOf(f));
  changed_.clear();
  state_ = State::Insert;
}

void Table::edit() {
  if (state_ != State::Browse) return;
  if (rows_.empty() || current_ == 0) throw DatabaseError("Table " + name() + " has no current row to edit");
  changed_.clear();
  state_ = State::Edit;
}

void Table::post() {
  if (state_ == State::Browse) return;
  std::string table = QuoteIdentifier(name());
  bool keyKept = false;  // an edit of other fields leaves the row where it is
  if (state_ == State::Insert) {
    std::string columns, values;
    std::vector<size_t> bound;
    for (size_t i = 0; i < info_->fields.size(); ++i) {
      const auto& f = info_->fields[i];
      if (f.type == FieldType::Autoincrement && values_[i].isNull()) continue;
      columns += (bound.empty() ? "" : ", ") + QuoteIdentifier(f.name);
      values += (bound.empty() ? "?" : ", ?");
      bound.push_back(i);
    }
    Statement& s =
        db_.cached("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ") RETURNING rowid");
    for (size_t k = 0; k < bound.size(); ++k) s.bind(static_cast<int>(k + 1), values_[bound[k]]);
    current_ = s.step() ? s.column(0).asInteger() : 0;
    s.reset();
  } else {
    if (changed_.empty()) {
      state_ = State::Browse;
      return;
    }
    std::string assignments;
    std::vector<size_t> bound;
    for (const auto& [i, yes] : changed_) {
      assignments += (bound.empty() ? "" : ", ") + QuoteIdentifier(info_->fields[i].name) + " = ?";
      bound.push_back(i);
    }
    // Ranges are on key fields; a filter may be on any field, so then the row is placed anew.
    const bool inPlace = where_.empty() && position_ < rows_.size() && rows_[position_] == current_;
    const std::vector<Value> oldKey = inPlace ? keyOf(current_) : std::vector<Value>();
    Statement& s = db_.cached("UPDATE " + table + " SET " + assignments + " WHERE rowid = ?");
    for (size_t k = 0; k < bound.size(); ++k) s.bind(static_cast<int>(k + 1), values_[bound[k]]);
    s.bind(static_cast<int>(bound.size() + 1), Value(static_cast<long long>(current_)));
    s.execute();
    keyKept = inPlace && compareKeys(keyOf(current_), oldKey, oldKey.size()) == 0;
    if (!keyKept) rows_.erase(std::remove(rows_.begin(), rows_.end(), current_), rows_.end());
  }
  state_ = State::Browse;
  changed_.clear();
  if (keyKept) {
    load(position_);
    return;
  }
  // Place the row where its key now sorts (after equal keys, by row id), if it still belongs here.
  if (matchesRange(current_)) {
    std::vector<Value> key = keyOf(current_);
    const size_t lo = firstNotBefore(
        [&](size_t i) {
          const int c = compareKeys(keyOf(rows_[i]), key, key.size());
          return c < 0 || (c == 0 && rows_[i] < current_);
        },
        position_ + 1);
    rows_.insert(rows_.begin() + static_cast<long>(lo), current_);
    load(lo);
  } else if (!rows_.empty()) {
    load(std::min(position_, rows_.size() - 1));
  } else {
    first();
  }
}

void Table::cancel() {
  State was = state_;
  state_ = State::Browse;
  changed_.clear();
  if (was != State::Browse && !rows_.empty() && position_ < rows_.size()) {
    load(position_);
  } else if (rows_.empty()) {
    values_.assign(info_->fields.size(), Value());
  }
}

void Table::remove() {
  if (state_ == State::Insert) {
    cancel();
    return;
  }
  state_ = State::Browse;
  if (rows_.empty() || current_ == 0) throw DatabaseError("Table " + name() + " has no current row to delete");
  Statement s = db_.prepare("DELETE FROM " + QuoteIdentifier(name()) + " WHERE rowid = ?");
  s.bind(1, Value(static_cast<long long>(current_)));
  s.execute();
  rows_.erase(rows_.begin() + static_cast<long>(position_));
  if (rows_.empty()) {
    first();
  } else {
    moveTo(std::min(position_, rows_.size() - 1), +1);
  }
}

void Table::emptyTable() {
  state_ = State::Browse;
  db_.emptyTable(name());
  rows_.clear();
  first();
}

RowBuffer::RowBuffer(const TableInfo& info) : info_(info) { clear(); }

void RowBuffer::clear() {
  values_.clear();
  for (const auto& f : info_.fields) values_.push_back(DefaultOf(f));
  set_.assign(info_.fields.size(), false);
}

std::size_t RowBuffer::index(std::string_view field) const {
  const FieldInfo* f = info_.field(field);
  if (!f) throw DatabaseError("Field not found: " + info_.name + "." + std::string(field));
  return static_cast<std::size_t>(f - info_.fields.data());
}

void RowBuffer::set(std::string_view field, const Value& value) {
  const std::size_t i = index(field);
  values_[i] = Coerce(info_.fields[i], value);
  set_[i] = true;
}

const Value& RowBuffer::field(std::string_view field) const { return values_[index(field)]; }

std::vector<std::string> RowBuffer::columns() const {
  std::vector<std::string> names;
  for (const auto& f : info_.fields) names.push_back(f.name);
  return names;
}

std::vector<std::string> RowBuffer::setColumns() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < set_.size(); ++i)
    if (set_[i]) names.push_back(info_.fields[i].name);
  return names;
}

std::vector<Value> RowBuffer::setValues() const {
  std::vector<Value> values;
  for (std::size_t i = 0; i < set_.size(); ++i)
    if (set_[i]) values.push_back(values_[i]);
  return values;
}

}  // namespace yearend::data
