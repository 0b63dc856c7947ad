// Command registry, shared company opening and argument reading.
#include "cli/CommandRegistry.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>

#include "app/AccessRights.h"
#include "app/EmployeeCount.h"
#include "app/MainWindow.h"
#include "app/ProgramFolder.h"
#include "common/TextUtils.h"
#include "common/platform/Terminal.h"

namespace yearend::cli {

namespace {

// A function-local static is constructed on first use, so registrations made during other files'
// static initialization find it ready. std::less<> lets find take a string_view without building a
// string.
std::map<std::string, CommandDefinition, std::less<>>& Registry() {
  static std::map<std::string, CommandDefinition, std::less<>> registry;
  return registry;
}

// The prompt and the closing newline go to standard error, keeping standard output for the
// command's own output; the newline ends the line the unechoed input leaves open.
std::string ReadHidden(const std::string& prompt) {
  std::cerr << prompt;
  std::string password = platform::ReadLineWithoutEcho();
  std::cerr << '\n';
  return password;
}

std::string ReadPassword() { return ReadSecret("YEAREND_PASSWORD", "Password: "); }

}  // namespace

// The environment variable wins, even when set but empty. Without it, non-terminal input raises a
// UsageError instead of waiting for a line that may never come.
std::string ReadSecret(const char* variable, const std::string& prompt) {
  if (const char* env = std::getenv(variable)) return env;
  if (!platform::InputIsTerminal()) throw UsageError(std::string("No password: set ") + variable + " or run on a terminal.");
  return ReadHidden(prompt);
}

// With no terminal this returns nothing rather than throwing, leaving the choice to the caller.
std::optional<std::string> AskServerPassword(const std::string& server, const std::string& user) {
  if (!platform::InputIsTerminal()) return std::nullopt;
  return ReadHidden("Password of " + user + " on the " + server + ": ");
}

std::filesystem::path ProgramDirectory(const GlobalOptions& options) { return app::ProgramDirectory(options.base); }

// A later definition with the same name replaces the earlier one. The name is copied before the
// definition is moved into the map. Returning true lets a static bool be initialized by the call.
bool RegisterCommand(CommandDefinition definition) {
  std::string name = definition.name;
  Registry()[name] = std::move(definition);
  return true;
}

const CommandDefinition* FindCommand(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

// Triggers are tried in order and the first match wins. An empty trigger matches at once, even
// before parsing ends. A trigger starting with "--" matches when that option was read, any other
// one when it equals the action. For {"--apply", X}: X if --apply was read, else an empty string,
// meaning no right is checked.
std::string ChangeOf(const CommandDefinition& definition, const ParsedCommand& parsed) {
  for (const auto& [trigger, what] : definition.changes) {
    if (trigger.empty()) return what;
    // Deciding before the command has read its words would be a guess.
    if (!parsed.complete)
      throw std::logic_error("The command " + definition.name +
                             " opened the company before reading its arguments.");
    if (trigger.rfind("--", 0) == 0 ? parsed.options.count(trigger) > 0 : parsed.action == trigger)
      return what;
  }
  return {};
}

std::vector<const CommandDefinition*> AllCommands() {
  std::vector<const CommandDefinition*> all;
  for (const auto& [name, definition] : Registry()) all.push_back(&definition);
  return all;
}

// Checks the company code, reads the password and print date, opens the company, then checks the
// change right before selecting any query.
app::CompanySession CommandContext::OpenCompany() const {
  if (line.options.company.empty()) throw UsageError("The command " + line.command + " needs --company CODE.");
  app::OpenCompanyRequest request;
  request.companyCode = line.options.company;
  request.userId = UpperCase(line.options.user);
  request.password = ReadPassword();
  if (!line.options.printDate.empty()) {
    auto date = Date::ParseDmy(line.options.printDate);
    if (!date) throw UsageError("--print-date wants DD/MM/YYYY, not " + line.options.printDate + ".");
    request.printDate = *date;
  }
  app::NoPrinters printers;
  app::CompanySession company = app::CompanySession::Open(settings, request, ui, printers);
  // Refused before the command touches anything; the service records the login prepared are the user's own.
  if (const CommandDefinition* definition = FindCommand(line.command)) {
    const std::string change = ChangeOf(*definition, parsed);
    if (!change.empty()) app::RequireChangeRight(company.session(), change);
  }
  if (!line.options.query.empty()) {
    app::MainWindow window(company.db(), company.session(), ui);
    window.SelectQuery(line.options.query);
  }
  return company;
}

// Only the first occurrence is removed. Recording the name lets ChangeOf match option triggers.
bool ArgumentReader::flag(std::string_view name) {
  auto it = std::find(rest_.begin(), rest_.end(), name);
  if (it == rest_.end()) return false;
  rest_.erase(it);
  parsed_->options.emplace(name);
  return true;
}

// The following word is taken as the value even if it starts with "--"; both words are removed.
std::optional<std::string> ArgumentReader::option(std::string_view name) {
  auto it = std::find(rest_.begin(), rest_.end(), name);
  if (it == rest_.end()) return std::nullopt;
  if (it + 1 == rest_.end()) throw UsageError("Option " + std::string(name) + " needs a value.");
  std::string value = *(it + 1);
  rest_.erase(it, it + 2);
  parsed_->options.emplace(name);
  return value;
}

// The whole text must be consumed: for "12x", stoi uses 2 of 3 characters, so a UsageError
// follows. Out-of-range or non-numeric text throws inside stoi and ends in the same error.
std::optional<int> ArgumentReader::intOption(std::string_view name) {
  auto text = option(name);
  if (!text) return std::nullopt;
  try {
    size_t used = 0;
    int value = std::stoi(*text, &used);
    if (used == text->size()) return value;
  } catch (const std::exception&) {
  }
  throw UsageError("Option " + std::string(name) + " wants a whole number, not " + *text + ".");
}

// Removes every word not starting with "--". Options must be read first, or their values are taken
// here: with ["--out", "dir", "run"], this returns ["dir", "run"]. The first positional becomes
// the action unless one is already set.
std::vector<std::string> ArgumentReader::positionals() {
  std::vector<std::string> out;
  for (auto it = rest_.begin(); it != rest_.end();) {
    if (it->rfind("--", 0) == 0) {
      ++it;
    } else {
      out.push_back(*it);
      it = rest_.erase(it);
    }
  }
  if (!parsed_->action) parsed_->action = out.empty() ? std::string() : out.front();
  return out;
}

// Any word still unread is an error. Setting complete is what lets ChangeOf test option and action
// triggers.
void ArgumentReader::finish() {
  if (!rest_.empty()) throw UsageError("Unexpected argument " + rest_.front() + ".");
  if (!parsed_->action) parsed_->action = std::string();
  parsed_->complete = true;
}

}  // namespace yearend::cli
