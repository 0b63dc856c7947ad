// Parsing the command line, and the installation commands (companies, init).
#include "cli/Commands.h"

#include <cstdio>
#include <iostream>

#include "app/Installation.h"
#include "cli/CommandRegistry.h"
#include "common/NearestName.h"

namespace yearend::cli {

std::string UsageText() {
  std::string text =
      "usage: yearend [--base DIR] [--company CODE] [--user ID] [--print-date DD/MM/YYYY] [--query CODE] [--yes] "
      "COMMAND ...\n"
      "\n"
      "The password is read from YEAREND_PASSWORD, or asked on the terminal.\n"
      "Exit status: 0 the job ran, 2 usage error, 3 login refused, 4 stopped by the user (outputs as they\n"
      "were), 1 any other failure (outputs as they were).\n"
      "\n"
      "commands:\n";
  for (const auto* command : AllCommands()) text += "  " + command->usage + "\n";
  return text;
}

std::string VersionText() { return std::string("yearend ") + YEAREND_VERSION + "\n"; }

UsageError UnknownCommand(const std::string& name) {
  std::vector<std::string> names;
  for (const auto* command : AllCommands()) names.push_back(command->name);
  std::string nearest = NearestName(name, names);
  return UsageError("Unknown command " + name + "." + (nearest.empty() ? "" : " Did you mean " + nearest + "?"));
}

namespace {

UsageError UnknownOption(const std::string& option) {
  static const std::vector<std::string> options{"--base",  "--company", "--user",   "--print-date",
                                                "--query", "--yes",     "--help",   "--version"};
  std::string nearest = NearestName(option, options);
  return UsageError("Unknown option " + option + "." + (nearest.empty() ? "" : " Did you mean " + nearest + "?"));
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  int i = 1;
  auto value = [&](const std::string& option) {
    if (i + 1 >= argc) throw UsageError("Option " + option + " needs a value.");
    return std::string(argv[++i]);
  };
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--base") {
      line.options.base = value(arg);
    } else if (arg == "--company") {
      line.options.company = value(arg);
    } else if (arg == "--user") {
      line.options.user = value(arg);
    } else if (arg == "--print-date") {
      line.options.printDate = value(arg);
    } else if (arg == "--query") {
      line.options.query = value(arg);
    } else if (arg == "--yes") {
      line.options.yes = true;
    } else if (arg == "--help" || arg == "-h") {
      line.options.help = true;
      return line;
    } else if (arg == "--version") {
      line.options.version = true;
      return line;
    } else if (arg.rfind("--", 0) == 0) {
      throw UnknownOption(arg);
    } else {
      break;
    }
  }
  if (i >= argc) throw UsageError("No command given.");
  line.command = argv[i++];
  for (; i < argc; ++i) line.arguments.emplace_back(argv[i]);
  return line;
}

namespace {

int Companies(CommandContext& context) {
  ArgumentReader(context).finish();
  app::CompanyList list(context.settings);
  for (const auto& c : list.companies())
    std::printf("%-8s  %-40s  %8ld\n", c.code.c_str(), c.name.c_str(), c.totalStaff);
  std::printf("Total Staff: %ld\n", list.totalStaff());
  return 0;
}

int Init(CommandContext& context) {
  ArgumentReader arguments(context);
  std::optional<std::string> server = arguments.option("--server");
  std::vector<std::string> names = arguments.positionals();
  arguments.finish();
  if (names.size() != 2) throw UsageError("The command init takes CODE and NAME.");
  try {
    app::CheckCompanyCode(names[0]);
  } catch (const app::InstallationError& e) {
    throw UsageError(e.what());
  }
  if (server) {
    data::ServerAddress address = data::ParseServerAddress(*server);
    app::InitServerCompany(context.settings, names[0], names[1], address);
    std::cerr << "Company " << names[0] << " created on the " << address.describe() << '\n';
    return 0;
  }
  app::InitCompany(context.settings, names[0], names[1]);
  std::cerr << "Company " << names[0] << " created in "
            << app::CompanyDbPath(context.settings.BaseDir, names[0], context.settings.UseDictionary).string()
            << '\n';
  return 0;
}

int Help(CommandContext& context) {
  ArgumentReader(context).finish();
  std::fputs(UsageText().c_str(), stdout);
  return 0;
}

const bool registeredHelp = RegisterCommand({"help", "help   list the commands (also --help)", Help});
const bool registeredCompanies =
    RegisterCommand({"companies", "companies   list the companies of the installation with their staff", Companies});
const bool registeredInit =
    RegisterCommand({"init",
                     "init CODE NAME [--server URL]   create the installation files and an empty company (in an "
                     "empty server database with --server)",
                     Init});

}  // namespace

}  // namespace yearend::cli
