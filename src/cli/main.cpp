// yearend: runs one year-end job on a company from the command line.
#include <QCoreApplication>
#include <iostream>

#include "app/ProgramFolder.h"
#include "cli/CommandRegistry.h"
#include "cli/Commands.h"
#include "cli/ConsoleUi.h"
#include "cli/Failure.h"

int main(int argc, char** argv) {
  using namespace yearend;
  try {
    QCoreApplication::setApplicationName(app::kApplicationName);
    cli::CommandLine line = cli::ParseCommandLine(argc, argv);
    if (line.options.help || line.options.version) {
      std::cout << (line.options.help ? cli::UsageText() : cli::VersionText());
      return 0;
    }
    ConsoleUi ui(line.options.yes);
    const cli::CommandDefinition* command = cli::FindCommand(line.command);
    if (!command) throw cli::UnknownCommand(line.command);
    app::InstallationSettings settings = app::ReadInstallationSettings(cli::ProgramDirectory(line.options));
    settings.connection.askServerPassword = cli::AskServerPassword;
    cli::CommandContext context{line, settings, ui};
    return command->run(context);
  } catch (const cli::UsageError& e) {
    std::cerr << e.what() << "\n\n" << cli::UsageText();
    return 2;
  } catch (...) {
    return cli::ReportFailure(std::current_exception(), std::cerr);
  }
}
