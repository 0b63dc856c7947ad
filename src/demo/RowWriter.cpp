// Prepared inserts for the demo tables.
#include "demo/RowWriter.h"

#include <stdexcept>

#include "common/TextUtils.h"

namespace yearend::demo {

namespace {

// Builds the statement with numbered placeholders, so for fields a and b the values part reads
// "?1, ?2". The numbers match the 1-based positions that insert() binds in the same order as the
// field list.
std::string InsertSql(const std::string& table, const std::vector<std::string>& fields) {
  std::string names, values;
  for (size_t i = 0; i < fields.size(); ++i) {
    names += (i ? ", " : "") + data::QuoteIdentifier(fields[i]);
    values += (i ? ", ?" : "?") + std::to_string(i + 1);
  }
  return "INSERT INTO " + data::QuoteIdentifier(table) + " (" + names + ") VALUES (" + values + ")";
}

// Takes the table's name from the database layout rather than the caller's spelling, so the SQL
// and the error messages use the layout's own name.
std::string TableName(data::Database& db, std::string_view table) { return db.tableInfo(table).name; }

}  // namespace

// table_ is declared before statement_, so it is already set when InsertSql reads it here;
// reordering those members would prepare the statement with an empty table name.
RowWriter::RowWriter(data::Database& db, std::string_view table, const std::vector<std::string>& fields)
    : table_(TableName(db, table)), statement_(db.prepare(InsertSql(table_, fields))) {
  const data::TableInfo& info = db.tableInfo(table_);
  for (const std::string& name : fields) {
    const data::FieldInfo* field = info.field(name);
    if (!field) throw std::logic_error("The demo writes a field the layout lacks: " + table_ + "." + name);
    // widths_ stays parallel to fields, one entry per placeholder, and insert() relies on this to
    // find each value's width.
    widths_.push_back(field->type == data::FieldType::Character ? field->size : 0);
  }
}

void RowWriter::insert(std::initializer_list<data::Value> values) {
  if (values.size() != widths_.size())
    throw std::logic_error("The demo gives " + std::to_string(values.size()) + " values for " +
                           std::to_string(widths_.size()) + " fields of " + table_);
  int position = 1;
  for (const data::Value& value : values) {
    int width = widths_[static_cast<size_t>(position - 1)];
    // Only over-long text is changed: with a width of 10 and a 14-character value, the first 10
    // characters are kept and then trailing spaces are trimmed, so the bound text can end up
    // shorter than 10. Numbers and texts that fit are bound unchanged.
    if (width > 0 && value.isText() && static_cast<int>(value.asText().size()) > width) {
      statement_.bind(position, RightTrimSpaces(value.asText().substr(0, static_cast<size_t>(width))));
    } else {
      statement_.bind(position, value);
    }
    ++position;
  }
  statement_.execute();
  // rows_ counts only the rows whose execute() returned.
  ++rows_;
}

}  // namespace yearend::demo
