// MailScreen: the mail screen "Kavos Software : Mail E - IRAS": the recipient grid with its selection, saved
// queries, preview, the sends of the profile's transport, mail passwords and the screen's settings.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "eiras/MailRun.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace yearend::gui {

class MailScreen : public QDialog {
  Q_OBJECT

 public:
  // settingsFile: empty for the user's own dovuzedi.ini.
  MailScreen(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr,
             std::filesystem::path settingsFile = {});
  ~MailScreen() override;

  std::vector<QAction*> smtpActions, exchangeActions, lotusActions;

  eiras::EirasMailer& mailer() { return *mailer_; }
  // The chosen employees, in the order they were chosen.
  std::vector<std::string> ChosenCodes() const;
  void ChooseAll();
  void ClearChoice();
  // keepChoice: the employees chosen stay chosen (after a send that did not finish).
  void RefreshList(const std::string& sort = "EMP_NO", bool keepChoice = false);
  // Shows the pages and menu entries of the profile's transport only.
  void ShowTransport();
  // "Setting -> SMTP Server" and the status bar read and write the profile's server, which the sends use.
  std::string SmtpServer();
  void SetSmtpServer(const std::string& server);

 public slots:
  void SendDocuments();
  void SendPasswords();
  void RefreshQueryClick();
  void SelectByQueryClick();
  void PreviewClick();

 private:
  QMenuBar* menuBar = nullptr;
  QTabWidget* protocolPages = nullptr;
  QWidget* TabSMTP = nullptr;
  QWidget* TabExchange = nullptr;
  QWidget* TabLotus = nullptr;
  QTableWidget* recipientGrid = nullptr;
  QComboBox* cbQuery = nullptr;
  QPushButton* BtnRefreshQuery = nullptr;
  QPushButton* BtnSelectAll = nullptr;
  QPushButton* BtnClearSelection = nullptr;
  QPushButton* BtnPreview = nullptr;
  QLabel* StatusSend = nullptr;
  QLabel* StatusServer = nullptr;
  QLabel* StatusPeriod = nullptr;

  void SaveOnClose();
  void BuildMenus();
  void Send(bool passwords);
  void PaintChoice();

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  std::filesystem::path settingsFile_;
  eiras::MailSettings settings_;
  std::unique_ptr<eiras::EirasMailer> mailer_;
  std::unique_ptr<eiras::MailTransport> transport_;
  std::vector<eiras::Recipient> listed_;
  std::vector<std::string> chosenOrder_;
  std::unique_ptr<eiras::PrivateFolder> previewFolder_;
  std::string sort_ = "EMP_NO";
  std::string memoText_;
};

}  // namespace yearend::gui
