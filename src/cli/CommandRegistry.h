// Commands register themselves here, each group in its own file, so adding a command touches one file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/CompanySession.h"
#include "app/Installation.h"
#include "cli/Commands.h"
#include "common/Ui.h"

namespace yearend::cli {

// The command as its own reading of the arguments understood it. What a command changes is decided from
// this, never from argument positions, so no word order slips a change past the view-only check.
struct ParsedCommand {
  std::optional<std::string> action;  // the first word that is neither an option nor an option's value
  std::set<std::string> options;      // the options and flags given
  bool complete = false;              // every argument was read
};

struct CommandContext {
  const CommandLine& line;
  const app::InstallationSettings& settings;
  Ui& ui;
  ParsedCommand parsed = {};

  // Opens --company as --user (password from YEAREND_PASSWORD or the terminal), logs in, prepares the
  // service records and applies --query when given. Throws LoginRefused or UsageError, and
  // app::ViewOnlyRefused when the user may only view and the command would change shared data.
  app::CompanySession OpenCompany() const;
};

struct CommandDefinition {
  std::string name;
  std::string usage;  // "recalc-cpf [--recalc-wages] ...   what it does"
  std::function<int(CommandContext&)> run;
  // What the command changes of the data the office shares, refused to a view-only user before anything
  // runs: each entry is an action (the command's first word that is not an option), an option ("--set")
  // or "" for the whole command, with the words of the refusal ("recomputing the CPF").
  std::vector<std::pair<std::string, std::string>> changes = {};
};

// The change a parsed command would make, by its command's declaration; empty when it only reads. A
// command that declares changes must have read all its arguments first (a fault of the program otherwise).
std::string ChangeOf(const CommandDefinition& definition, const ParsedCommand& parsed);

// The folder whose KAVOS.ini is read: --base, else the program folder (app::ProgramDirectory).
std::filesystem::path ProgramDirectory(const GlobalOptions& options);

// The server password libpq's own sources lack, asked on the terminal without echo; nullopt without one.
// A secret from the environment variable, or asked on the terminal without echo.
std::string ReadSecret(const char* variable, const std::string& prompt);
std::optional<std::string> AskServerPassword(const std::string& server, const std::string& user);

// For static registration: `static const bool registered = RegisterCommand({...});`
bool RegisterCommand(CommandDefinition definition);
const CommandDefinition* FindCommand(std::string_view name);
std::vector<const CommandDefinition*> AllCommands();

// Reads a command's own arguments: flags, options with values, positionals; anything unknown left at
// finish() is a usage error. What it reads is noted in the context's ParsedCommand.
class ArgumentReader {
 public:
  explicit ArgumentReader(CommandContext& context) : ArgumentReader(context, context.line.arguments) {}
  // The arguments after a word the command read itself (its action or format).
  ArgumentReader(CommandContext& context, std::vector<std::string> arguments)
      : rest_(std::move(arguments)), parsed_(&context.parsed) {}
  bool flag(std::string_view name);
  std::optional<std::string> option(std::string_view name);
  std::optional<int> intOption(std::string_view name);
  // The positionals left, after every flag and option was read.
  std::vector<std::string> positionals();
  void finish();

 private:
  std::vector<std::string> rest_;
  ParsedCommand* parsed_;
};

}  // namespace yearend::cli
