// yearend-gui: the desktop program, starting on the company list.
#include <QApplication>
#include <QCommandLineParser>
#include <QInputDialog>
#include <QLineEdit>
#include <exception>
#include <filesystem>

#include "app/Installation.h"
#include "gui/app/TFormCompany.h"
#include "gui/common/QtUi.h"

int main(int argc, char** argv) {
  using namespace yearend;
  QApplication app(argc, argv);
  QApplication::setApplicationName("yearend-gui");
  QApplication::setApplicationVersion(YEAREND_VERSION);
  // The start form ends the program itself: windows hidden while a company is open must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  const QString title = QStringLiteral("Year End 2009 Version ") + YEAREND_VERSION;
  gui::QtUi ui(title);

  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption base("base", "Installation folder (default: the program folder).", "DIR");
  parser.addOption(base);
  parser.process(app);

  try {
    std::filesystem::path programDir =
        parser.isSet(base) ? std::filesystem::absolute(parser.value(base).toStdString())
                           : std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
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
    gui::TFormCompany form(title, settings, ui);
    QObject::connect(&form, &QDialog::finished, &app, &QCoreApplication::quit);
    form.show();
    return app.exec();
  } catch (const std::exception& e) {
    ui.Error(e.what());
    return 1;
  }
}
