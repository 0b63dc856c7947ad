// Forward reading of key-ordered rows.
#include "data/KeyedCursor.h"

#include "common/TextUtils.h"

namespace yearend::data {

KeyedCursor::KeyedCursor(Database& db, std::string sql, Params params, std::string_view keyColumn)
    : db_(db), sql_(std::move(sql)), params_(std::move(params)) {
  statement_.emplace(db_.prepare(sql_));
  for (int i = 0; i < statement_->columnCount(); ++i) {
    columns_.push_back(statement_->columnName(i));
    if (keyColumn_ < 0 && SameText(columns_.back(), keyColumn)) keyColumn_ = i;
  }
  if (keyColumn_ < 0) throw DatabaseError("Key column " + std::string(keyColumn) + " is not in: " + sql_);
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
  const int count = statement_->columnCount();
  pendingValues_.clear();
  pendingValues_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pendingValues_.push_back(statement_->column(i));
  pendingKey_ = RightTrimSpaces(pendingValues_[static_cast<std::size_t>(keyColumn_)].asText());
}

const std::vector<KeyedCursor::Values>& KeyedCursor::rowsOf(const std::string& askedKey) {
  const std::string key = RightTrimSpaces(askedKey);
  if (asked_ && key == key_) return rows_;
  if (!asked_ || key < key_) restart();
  key_ = key;
  ++generation_;
  rows_.clear();
  while (pending_ && pendingKey_ < key) readNext();
  while (pending_ && pendingKey_ == key) {
    rows_.push_back(std::move(pendingValues_));
    readNext();
  }
  return rows_;
}

}  // namespace yearend::data
