// Forward reading of key-ordered rows.
#include "data/KeyedCursor.h"

#include "common/TextUtils.h"

namespace yearend::data {

KeyedCursor::KeyedCursor(Database& db, std::string sql, Params params, std::string_view keyColumn, Reading reading)
    : db_(db), sql_(std::move(sql)), params_(std::move(params)), keyName_(keyColumn), reading_(reading) {
  statement_.emplace(db_.prepare(sql_));
}

// A server knows a query's columns only once it has run it: they are taken from its first run with the
// cursor's own values, not from a run of its own.
void KeyedCursor::learnColumns() {
  if (keyColumn_ >= 0) return;
  columns_.clear();
  for (int i = 0; i < statement_->columnCount(); ++i) {
    columns_.push_back(statement_->columnName(i));
    if (keyColumn_ < 0 && SameText(columns_.back(), keyName_)) keyColumn_ = i;
  }
  if (keyColumn_ < 0) throw DatabaseError("Key column " + keyName_ + " is not in: " + sql_);
}

const std::vector<std::string>& KeyedCursor::columns() {
  if (keyColumn_ < 0) {
    if (!asked_) restart();
    learnColumns();
    served_ = false;  // the rows read ahead are no key's yet
  }
  return columns_;
}

void KeyedCursor::restart() {
  statement_->reset();
  statement_->bindAll(params_);
  asked_ = true;
  readNext();
}

void KeyedCursor::readNext() {
  pending_ = statement_->step();
  if (!pending_) return;
  learnColumns();
  statement_->readRow(pendingValues_);
  const Value& key = pendingValues_[static_cast<std::size_t>(keyColumn_)];
  if (key.isText()) {
    pendingKey_.assign(RightTrimmedView(std::get<std::string>(key.storage())));
  } else {
    pendingKey_ = RightTrimSpaces(key.asText());
  }
}

std::string KeyedCursor::KeyEnd(std::string_view key) { return RightTrimSpaces(key) + "!"; }

void KeyedCursor::readKey() {
  asked_ = true;
  ++generation_;
  count_ = 0;
  statement_->reset();
  statement_->bindAll(params_);
  statement_->bind("KEY", key_).bind("KEYEND", KeyEnd(key_));
  for (readNext(); pending_; readNext()) {
    if (pendingKey_ != key_) continue;  // a key with other characters below "!" after it
    if (count_ == rows_.size()) rows_.emplace_back();
    std::swap(rows_[count_++], pendingValues_);
  }
}

std::span<const KeyedCursor::Values> KeyedCursor::rowsOf(const std::string& askedKey) {
  const std::string key = RightTrimSpaces(askedKey);
  if (served_ && key == key_) return {rows_.data(), count_};
  served_ = true;
  if (reading_ == Reading::PerKey) {
    key_ = key;
    readKey();
    return {rows_.data(), count_};
  }
  if (!asked_ || key < key_) restart();
  key_ = key;
  ++generation_;
  count_ = 0;
  while (pending_ && pendingKey_ < key) readNext();
  while (pending_ && pendingKey_ == key) {
    if (count_ == rows_.size()) rows_.emplace_back();
    std::swap(rows_[count_++], pendingValues_);  // the slot's old storage takes the next row
    readNext();
  }
  return {rows_.data(), count_};
}

}  // namespace yearend::data
