// The engine-neutral part of the database layer: statements, the catalogue cache, transactions.
#include "data/Database.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "common/RunStop.h"
#include "common/Error.h"
#include "common/TextUtils.h"
#include "data/Engine.h"
#include "data/PostgresEngine.h"
#include "data/SqliteEngine.h"

namespace yearend::data {

// Catalogue keys and table lookups all pass through this: the name is trimmed, upper-cased, and
// loses one trailing ".ADT" or ".DB" only when something comes before it. Example: " payslip.adt "
// becomes "PAYSLIP", while ".DB" alone stays ".DB".
std::string CanonicalTableName(std::string_view name) {
  std::string n = UpperCase(TrimSpaces(name));
  for (std::string_view ext : {".ADT", ".DB"}) {
    if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0) {
      n.erase(n.size() - ext.size());  // resize here has GCC 12 warn of a huge memset once inlined
      break;
    }
  }
  return n;
}

// Quotes inside the name are doubled, so a"b becomes "a""b" once the outer quotes are added.
std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// ---- TableInfo

const FieldInfo* TableInfo::field(std::string_view n) const {
  // Returns the first field whose name matches without regard to case, or null when none does.
  for (const auto& f : fields)
    if (SameText(f.name, n)) return &f;
  return nullptr;
}

// Index names are tried across every index before any field list, so a name match wins. A field
// list is the index's fields joined by ";" with no blanks, as "EMPNO;YEAR".
const IndexLayout* TableInfo::index(std::string_view nameOrFields) const {
  for (const auto& i : indexes)
    if (SameText(i.name, nameOrFields)) return &i;
  for (const auto& i : indexes) {
    std::string joined;
    for (const auto& f : i.fields) joined += (joined.empty() ? "" : ";") + f;
    if (SameText(joined, nameOrFields)) return &i;
  }
  return nullptr;
}

// ---- Statement

Statement::Statement(std::unique_ptr<StatementEngine> engine, std::string sql)
    : engine_(std::move(engine)), sql_(std::move(sql)) {}

Statement::~Statement() = default;
Statement::Statement(Statement&& other) noexcept = default;
Statement& Statement::operator=(Statement&& other) noexcept = default;

Statement& Statement::bind(int position, const Value& value) {
  engine_->bind(position, value);
  return *this;
}

// The names are asked of the engine once, on first use, for positions 1 to the count; vector index
// i holds position i + 1.
const std::vector<std::string>& Statement::parameterNames() const {
  if (!namesRead_) {
    const int count = engine_->parameterCount();
    for (int i = 1; i <= count; ++i) parameterNames_.push_back(engine_->parameterName(i));
    namesRead_ = true;
  }
  return parameterNames_;
}

// Every position carrying the name is bound, so a name written twice in the SQL gets the value at
// both places. A name the statement lacks binds nothing and raises no error.
Statement& Statement::bind(std::string_view name, const Value& value) {
  const std::vector<std::string>& names = parameterNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) engine_->bind(static_cast<int>(i) + 1, value);
  return *this;
}

Statement& Statement::bindAll(const Params& params) {
  for (const auto& [name, value] : params) bind(name, value);
  return *this;
}

bool Statement::hasParameter(std::string_view name) const {
  for (const std::string& n : parameterNames())
    if (SameText(n, name)) return true;
  return false;
}

bool Statement::step() { return engine_->step(); }
void Statement::reset() { engine_->reset(); }

// Steps until no row is left, reads the changed-row count before the reset, then resets so the
// same statement can run again.
int Statement::execute() {
  while (step()) {
  }
  int changed = engine_->changes();
  engine_->reset();
  return changed;
}

int Statement::columnCount() const { return engine_->columnCount(); }
std::string Statement::columnName(int column) const { return engine_->columnName(column); }
Value Statement::column(int column) const { return engine_->column(column); }
void Statement::readRow(std::vector<Value>& row) const { engine_->readRow(row); }

// Returns -1 when no column matches; column(name) below turns that into a DatabaseError.
int Statement::columnIndex(std::string_view name) const {
  int count = columnCount();
  for (int i = 0; i < count; ++i)
    if (SameText(columnName(i), name)) return i;
  return -1;
}

Value Statement::column(std::string_view name) const {
  int i = columnIndex(name);
  if (i < 0) throw DatabaseError("Field not found: " + std::string(name));
  return column(i);
}

// ---- Appender

Appender::Appender(std::unique_ptr<BulkAppender> engine) : engine_(std::move(engine)) {}
// A moved-from appender has no engine and flushes nothing.
Appender::~Appender() {
  // Rows not finished are sent now; a failure here can only be reported by finish().
  try {
    if (engine_) engine_->flush();
  } catch (const std::exception&) {
  }
}
Appender::Appender(Appender&&) noexcept = default;
void Appender::add(const std::vector<Value>& row) { engine_->add(row); }
void Appender::take(std::vector<Value>& row) { engine_->take(row); }
// Unlike the destructor, this lets a failed flush's exception reach the caller.
void Appender::finish() { engine_->flush(); }

// ---- Updater

Updater::Updater(std::unique_ptr<BulkUpdater> engine) : engine_(std::move(engine)) {}
Updater::~Updater() {
  // As an appender's rows: values not finished are sent now, a failure reported only by finish().
  try {
    if (engine_) engine_->flush();
  } catch (const std::exception&) {
  }
}
Updater::Updater(Updater&&) noexcept = default;
void Updater::set(std::int64_t rowId, const std::vector<Value>& values) { engine_->set(rowId, values); }
void Updater::finish() { engine_->flush(); }

// ---- Database

Database Database::Open(const std::filesystem::path& path, Mode mode, ConnectionSettings settings) {
  // Only a file database keeps a path; Connect leaves path_ empty.
  Database db;
  db.engine_ = OpenSqlite(path, mode);
  db.path_ = path;
  db.settings_ = std::move(settings);
  return db;
}

Database Database::Connect(const ServerAddress& address, ConnectionSettings settings) {
  Database db;
  db.engine_ = ConnectPostgres(address, settings);
  db.settings_ = std::move(settings);
  return db;
}

Database::Database() = default;
Database::~Database() { close(); }

// The run locks held move with the connection that holds them.
Database::Database(Database&& other) noexcept
    : engine_(std::move(other.engine_)),
      path_(std::move(other.path_)),
      settings_(std::move(other.settings_)),
      catalogue_(std::move(other.catalogue_)),
      cache_(std::move(other.cache_)),
      user_(std::move(other.user_)),
      runLocks_(std::move(other.runLocks_)) {}

// This object's own connection is closed first, so its cached statements and catalogue go before
// the engine that made them.
Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    engine_ = std::move(other.engine_);
    path_ = std::move(other.path_);
    settings_ = std::move(other.settings_);
    catalogue_ = std::move(other.catalogue_);
    cache_ = std::move(other.cache_);
    user_ = std::move(other.user_);
    runLocks_ = std::move(other.runLocks_);
  }
  return *this;
}

// The statements are cleared before the engine is reset, because they were prepared on it; a
// second close changes nothing.
void Database::close() {
  cache_.clear();
  catalogue_.clear();
  engine_.reset();
}

bool Database::isServer() const { return engine_ && engine_->isServer(); }
std::string Database::describe() const { return engine_ ? engine_->describe() : std::string("no database"); }

Statement Database::prepare(std::string_view sql) {
  if (!engine_) throw DatabaseError("No company is open.");
  return Statement(engine_->prepare(sql), std::string(sql));
}

// The cache is keyed by the exact SQL text, so two spellings of one query are prepared twice. Each
// fetch resets the statement, so rows half-read by an earlier user do not carry over. The
// reference lasts until addMissingFields or close clears the cache.
Statement& Database::cached(std::string_view sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end())
    it = cache_.emplace(std::string(sql), std::make_unique<Statement>(prepare(sql))).first;
  it->second->reset();
  return *it->second;
}

int Database::execute(std::string_view sql, const Params& params) {
  Statement s = prepare(sql);
  s.bindAll(params);
  return s.execute();
}

// Returns the first column of the first row, or an empty Value when the query yields no row.
Value Database::scalar(std::string_view sql, const Params& params) {
  Statement s = prepare(sql);
  s.bindAll(params);
  return s.step() ? s.column(0) : Value();
}

void Database::begin() { engine_->begin(); }
void Database::commit() { engine_->commit(); }
// Does nothing outside a transaction, so Transaction's destructor may call it after a commit or
// after a failed begin.
void Database::rollback() {
  if (inTransaction()) engine_->rollback();
}
bool Database::inTransaction() const { return engine_ && engine_->inTransaction(); }

std::vector<std::string> Database::tableNames() { return engine_->tableNames(); }

// A found table's layout is cached. A missing table is not, so each later check asks the engine
// again and sees a table made since.
bool Database::hasTable(std::string_view name) {
  std::string canonical = CanonicalTableName(name);
  if (catalogue_.count(canonical)) return true;
  auto info = engine_->readTableInfo(canonical);
  if (!info) return false;
  catalogue_.emplace(canonical, std::move(*info));
  return true;
}

// The reference points into the catalogue. It is lost when that entry is erased by createTable or
// addMissingFields, or when the database closes.
const TableInfo& Database::tableInfo(std::string_view name) {
  std::string canonical = CanonicalTableName(name);
  if (auto it = catalogue_.find(canonical); it != catalogue_.end()) return it->second;
  auto info = engine_->readTableInfo(canonical);
  if (!info) throw DatabaseError("Table not found: " + std::string(name));
  return catalogue_.emplace(canonical, std::move(*info)).first->second;
}

bool Database::hasField(std::string_view table, std::string_view field) {
  return hasTable(table) && tableInfo(table).field(field) != nullptr;
}

// Returns at once when the table exists. Inside an open transaction the creation joins that
// transaction. The entry is erased so the next lookup reads the layout the engine made.
void Database::createTable(const TableLayout& layout) {
  if (hasTable(layout.name)) return;
  Transaction transaction(*this);
  engine_->createTable(layout);
  transaction.commit();
  catalogue_.erase(CanonicalTableName(layout.name));
}

// A missing table is created whole. Otherwise each layout field not yet in the table is added
// under the table's stored name, and the catalogue is dropped only once at the end.
void Database::addMissingFields(const TableLayout& layout) {
  if (!hasTable(layout.name)) return createTable(layout);
  bool added = false;
  for (const auto& f : layout.fields) {
    if (tableInfo(layout.name).field(f.name)) continue;
    engine_->addField(tableInfo(layout.name).name, f);
    added = true;
  }
  if (added) {
    cache_.clear();  // statements naming every column were prepared for the old shape
    catalogue_.erase(CanonicalTableName(layout.name));
  }
}

// The user also appears in the holder text of run locks.
void Database::setUser(const std::string& userId) {
  user_ = userId;
  engine_->setUser(userId);
}

// Run locks nest by name within one Database. A second request for a held name raises its depth
// instead of asking the engine: an exclusive hold takes a shared request, but a shared hold
// refuses an exclusive one.
void Database::lockRuns(const std::string& name, bool exclusive, const std::string& run) {
  if (!engine_) throw DatabaseError("No company is open.");
  auto held = runLocks_.find(name);
  if (held != runLocks_.end()) {
    // Inside a run that holds it: a shared hold nests in either, an exclusive one only in its like.
    if (exclusive && !held->second.exclusive)
      throw InternalFault("A run that shares the run lock cannot take it alone: " + run);
    ++held->second.depth;
    return;
  }
  const std::time_t now = std::time(nullptr);
  // Eight bytes hold "HH:MM" and its terminating zero.
  char since[8] = "";
  std::strftime(since, sizeof since, "%H:%M", std::localtime(&now));
  // The holder text tells other officers who they wait on. Example: run "Close year", user
  // OFFICER1, at 09:30 gives "Close year by OFFICER1 since 09:30".
  const std::string holder = run + (user_.empty() ? "" : " by " + user_) + " since " + since;
  // The engine is tried again every 100 ms, and a stop request ends the wait. With
  // runLockWaitSeconds at 0, the deadline has passed by the first refusal, so RunLockBusy comes at
  // once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings_.runLockWaitSeconds);
  while (!engine_->tryLockRuns(name, exclusive, holder)) {
    ThrowIfStopRequested();
    if (std::chrono::steady_clock::now() >= deadline) {
      std::string holders;
      for (const std::string& other : engine_->runLockHolders(name))
        holders += (holders.empty() ? "" : "; ") + other;
      throw RunLockBusy("The company is busy: " + (holders.empty() ? std::string("another officer's run") : holders) +
                        ". " + run + " waits for it to finish; please try again when it has.");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The lock is recorded only after the engine grants it, at depth 1.
  runLocks_[name] = {exclusive, 1};
}

// The engine's lock is released only when the last nested hold ends. A name not held is ignored,
// and after close only the count is dropped.
void Database::unlockRuns(const std::string& name) {
  auto held = runLocks_.find(name);
  if (held == runLocks_.end() || --held->second.depth > 0) return;
  runLocks_.erase(held);
  if (engine_) engine_->unlockRuns(name);
}

// The savepoint has one fixed name, and the constructor throws unless a transaction is open.
Savepoint::Savepoint(Database& db) : db_(db) {
  if (!db_.inTransaction()) throw InternalFault("A savepoint needs an open transaction.");
  db_.execute("SAVEPOINT yearend_part");
}

// An unreleased savepoint undoes the part's changes and is then released, which leaves the outer
// transaction open and usable. When the transaction has already ended, there is nothing to undo.
Savepoint::~Savepoint() {
  if (done_ || !db_.inTransaction()) return;
  try {
    db_.execute("ROLLBACK TO SAVEPOINT yearend_part");
    db_.execute("RELEASE SAVEPOINT yearend_part");
  } catch (const std::exception&) {
    // The transaction itself is rolled back by its owner then.
  }
}

// Keeps the part's changes in the transaction and stops the destructor from undoing them.
void Savepoint::release() {
  db_.execute("RELEASE SAVEPOINT yearend_part");
  done_ = true;
}

// The lock is taken here and given back in the destructor; nested RunLocks on one name share one
// engine hold.
RunLock::RunLock(Database& db, const char* name, Mode mode, const std::string& run) : db_(db), name_(name) {
  db_.lockRuns(name_, mode == Mode::Exclusive, run);
}

RunLock::~RunLock() {
  try {
    db_.unlockRuns(name_);
  } catch (const std::exception&) {
    // The lock ends with the connection anyway.
  }
}

// The engine gets the table's stored name, not the caller's spelling.
void Database::holdTable(std::string_view table) { engine_->holdTable(tableInfo(table).name); }

// When an outer transaction is open, this one joins it, so the hold and the deletion last until
// that transaction ends.
void Database::emptyTable(std::string_view table) {
  const std::string name = tableInfo(table).name;
  // Alone, the emptying holds the table for its own short transaction only.
  Transaction transaction(*this);
  engine_->holdTable(name);
  execute("DELETE FROM " + QuoteIdentifier(name));
  transaction.commit();
}

// Column names are matched without regard to case and replaced by their stored spellings. The
// first unknown name throws, naming the table and column, before the engine is asked.
Appender Database::appender(std::string_view table, const std::vector<std::string>& columns) {
  const TableInfo& info = tableInfo(table);
  std::vector<std::string> names;
  for (const auto& c : columns) {
    const FieldInfo* f = info.field(c);
    if (!f) throw DatabaseError("Field not found: " + info.name + "." + c);
    names.push_back(f->name);
  }
  return Appender(engine_->appender(info.name, names));
}

// Columns resolve here exactly as they do for appender.
Updater Database::updater(std::string_view table, const std::vector<std::string>& columns) {
  const TableInfo& info = tableInfo(table);
  std::vector<std::string> names;
  for (const auto& c : columns) {
    const FieldInfo* f = info.field(c);
    if (!f) throw DatabaseError("Field not found: " + info.name + "." + c);
    names.push_back(f->name);
  }
  return Updater(engine_->updater(info.name, names));
}

// Tables without an autoincrement field are left as they are.
void Database::resetAutoincrement(std::string_view table) {
  const TableInfo& info = tableInfo(table);
  if (!info.autoincrementField.empty()) engine_->resetAutoincrement(info.name, info.autoincrementField);
}

// ---- Transaction

Transaction::Transaction(Database& db) : db_(db) {
  // Nested use joins the outer transaction: only the outermost commits.
  if (db_.inTransaction()) {
    // Setting done_ here keeps this object from committing or rolling back; the outer owner
    // decides.
    done_ = true;
    return;
  }
  db_.begin();
}

// An uncommitted transaction is rolled back when its owner leaves scope, as on an exception.
Transaction::~Transaction() {
  if (!done_) db_.rollback();
}

void Transaction::commit() {
  if (done_) return;
  // A run the user stopped never lands, whatever loop it was in when the signal came.
  ThrowIfStopRequested();
  // This line is reached only when no stop was requested. Had the check thrown, done_ would stay
  // false and the destructor would roll back.
  db_.commit();
  done_ = true;
}

}  // namespace yearend::data
