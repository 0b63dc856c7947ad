// yearend-gui: the desktop program, starting on the company list.
#include <QApplication>
#include <QCommandLineParser>
#include <QInputDialog>
#include <QLineEdit>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/Installation.h"
#include "app/ProgramFolder.h"
#include "gui/app/CompanyListForm.h"
#include "gui/common/QtUi.h"

int main(int argc, char** argv) {
  using namespace yearend;
  QApplication app(argc, argv);
  // Both programs share one name, so that they find the same installation in the user's data folder.
  QApplication::setApplicationName(app::kApplicationName);
  QApplication::setApplicationVersion(YEAREND_VERSION);
  QGuiApplication::setDesktopFileName("yearend-gui");
  // The start form ends the program itself: windows hidden while a company is open must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  const QString title = QStringLiteral("Year End 2009 Version ") + YEAREND_VERSION;
  gui::QtUi ui(title);

  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption version("version", "Displays version information.");
  parser.addOption(version);
  QCommandLineOption base("base",
                          "Installation folder (default: the program folder; for an installed program the "
                          "user's data folder).",
                          "DIR");
  parser.addOption(base);
  parser.process(app);
  if (parser.isSet(version)) {
    std::fputs(("yearend-gui " YEAREND_VERSION "\n"), stdout);
    return 0;
  }

  try {
    std::filesystem::path programDir = app::ProgramDirectory(parser.value(base).toStdString());
    app::InstallationSettings settings = app::ReadInstallationSettings(programDir);
    // A server password libpq's own sources (PGPASSFILE, ~/.pgpass, PGPASSWORD) lack is asked here.
    settings.connection.askServerPassword = [](const std::string& server,
                                               const std::string& user) -> std::optional<std::string> {
      bool ok = false;
      QString password = QInputDialog::getText(
          nullptr, QStringLiteral("Database server"),
          QString::fromStdString("Password of " + user + " on the " + server + ":"), QLineEdit::Password, {}, &ok);
      if (!ok) return std::nullopt;
      return password.toStdString();
    };
    gui::CompanyListForm form(title, settings, ui);
    QObject::connect(&form, &QDialog::finished, &app, &QCoreApplication::quit);
    form.show();
    return app.exec();
  } catch (const std::exception& e) {
    ui.Error(FailureText(e));
    return 1;
  }
}
