// The E-IRAS mail screen.
#include "gui/eiras/MailScreen.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/AtomicFile.h"
#include "common/TextUtils.h"
#include "eiras/DocumentStore.h"
#include "eiras/EirasError.h"
#include "eiras/OfficeTransports.h"
#include "gui/common/GridColumns.h"
#include "gui/eiras/MailPasswordsDialog.h"
#include "gui/eiras/MailProfileDialog.h"
#include "gui/reports/ReportPreview.h"

namespace fs = std::filesystem;

namespace yearend::gui {

namespace {
// By column of the grid; the last mail is sorted as the employees are.
const char* kSortFields[] = {"EMP_NO", "EMP_NO", "EMP_NAME", "EMAIL_AC_NO", "DEPARTMENT_CODE", "EMP_NO"};
}  // namespace

// Construction order matters: settings_ must be loaded before the mailer is built from it, the
// menus, tabs and status labels must exist before ShowTransport sets their visibility and text,
// and the grid must exist before RefreshList fills it.
MailScreen::MailScreen(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent,
                       fs::path settingsFile)
    : QDialog(parent), db_(db), session_(session), ui_(ui), settingsFile_(std::move(settingsFile)) {
  setObjectName("TForm1");
  setWindowTitle("Kavos Software : Mail E - IRAS");
  // An empty settings path means the default location from eiras::MailSettings.
  if (settingsFile_.empty()) settingsFile_ = eiras::MailSettings::DefaultPath();
  // Settings are loaded for the session's user, so two users sharing one file can keep separate
  // values.
  settings_ = eiras::MailSettings::Load(settingsFile_, session_.UserId);
  mailer_ = std::make_unique<eiras::EirasMailer>(db_, session_, ui_, settings_);

  BuildMenus();
  protocolPages = new QTabWidget(this);
  protocolPages->setObjectName("PageControl1");
  // Builds one tab with its own Send and Password buttons. All three tabs call the same two slots;
  // the transport chosen in ShowTransport decides which protocol a send uses.
  auto page = [this](const char* name, const char* caption, const char* sendName, const char* passName) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* send = new QPushButton("Send IRAS Form", w);
    send->setObjectName(sendName);
    auto* pass = new QPushButton("Send Password", w);
    pass->setObjectName(passName);
    connect(send, &QPushButton::clicked, this, &MailScreen::SendDocuments);
    connect(pass, &QPushButton::clicked, this, &MailScreen::SendPasswords);
    auto* l = new QHBoxLayout(w);
    l->addWidget(send);
    l->addWidget(pass);
    l->addStretch();
    protocolPages->addTab(w, caption);
    return w;
  };
  // The tabs are added in the order SMTP, Exchange, Lotus Notes, giving them indexes 0, 1 and 2.
  // ShowTransport relies on these indexes.
  TabSMTP = page("TabSMTP", "SMTP", "BtnSmtpSend", "BtnSmtpPassword");
  TabExchange = page("TabExchange", "MS Exchange", "BtnExchangeSend", "BtnExchangePassword");
  TabLotus = page("TabLotus", "Lotus Notes", "BtnLotusSend", "BtnLotusPassword");

  cbQuery = new QComboBox(this);
  cbQuery->setObjectName("wwDBLookupCombo1");
  // The item data is the bare query code, which RefreshQueryClick and SelectByQueryClick read
  // through currentData. The text shown is the code followed by its description.
  cbQuery->addItem("ALL", "ALL");
  data::Statement q = db_.prepare("SELECT CODE, DESCRIPTION FROM QUERYHD ORDER BY CODE");
  while (q.step()) {
    const QString code = QString::fromStdString(q.column(0).asText());
    // A stored query coded ALL is skipped so that it does not duplicate the built-in ALL entry
    // added above.
    if (code == "ALL") continue;
    cbQuery->addItem(code + "  " + QString::fromStdString(q.column(1).asText()), code);
  }
  BtnRefreshQuery = new QPushButton("Refresh Query", this);
  BtnRefreshQuery->setObjectName("BtnRefreshQuery");
  BtnSelectAll = new QPushButton("Select\n&All", this);
  BtnSelectAll->setObjectName("BtnSelectAll");
  BtnClearSelection = new QPushButton("Clea&r\nSelection", this);
  BtnClearSelection->setObjectName("BtnClearSelection");
  BtnPreview = new QPushButton("Preview", this);
  BtnPreview->setObjectName("BtnPreview");
  connect(BtnRefreshQuery, &QPushButton::clicked, this, &MailScreen::RefreshQueryClick);
  connect(BtnSelectAll, &QPushButton::clicked, this, &MailScreen::SelectByQueryClick);
  connect(BtnClearSelection, &QPushButton::clicked, this, &MailScreen::ClearChoice);
  connect(BtnPreview, &QPushButton::clicked, this, &MailScreen::PreviewClick);

  // There are six columns, matching the six entries of kSortFields, so any header index from 0 to
  // 5 is a valid sort field.
  recipientGrid = new QTableWidget(0, 6, this);
  recipientGrid->setObjectName("wwDBGrid1");
  recipientGrid->setHorizontalHeaderLabels(
      {"Send To?", "Employee No", "Employee Name", "Email Address", "Dept. Code", "Last Mailed"});
  recipientGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // With MultiSelection, each click toggles a row, and the set of selected rows is the set of
  // chosen recipients. Nothing in the grid is editable.
  recipientGrid->setSelectionMode(QAbstractItemView::MultiSelection);
  recipientGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  recipientGrid->setStyleSheet("QTableWidget::item:selected { background: yellow; color: black; }");
  recipientGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  recipientGrid->horizontalHeader()->setStretchLastSection(true);
  connect(recipientGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { RefreshList(kSortFields[column]); });
  connect(recipientGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction("Select All", this, &MailScreen::ChooseAll);
    menu.addAction("Unselect All", this, &MailScreen::ClearChoice);
    menu.exec(recipientGrid->viewport()->mapToGlobal(at));
  });
  // Each selection change, including the ones made in code by selectRow, clearSelection and
  // selectAll, goes through PaintChoice. This keeps chosenOrder_ and the "Send To?" marks in step
  // with the grid.
  connect(recipientGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { PaintChoice(); });
  auto* selectAll = new QShortcut(QKeySequence("Ctrl+A"), this);
  connect(selectAll, &QShortcut::activated, this, &MailScreen::ChooseAll);
  auto* clear = new QShortcut(QKeySequence("Ctrl+Q"), this);
  connect(clear, &QShortcut::activated, this, &MailScreen::ClearChoice);

  auto* status = new QStatusBar(this);
  StatusSend = new QLabel("Ready to send", this);
  StatusServer = new QLabel(this);
  StatusPeriod = new QLabel("Period: " + QString::fromStdString(session_.EditPeriod()), this);
  // The status bar's panels, named so that scripts and tests can read them.
  StatusSend->setObjectName("StatusSend");
  StatusServer->setObjectName("StatusServer");
  StatusPeriod->setObjectName("StatusPeriod");
  status->addWidget(StatusSend, 1);
  status->addWidget(StatusServer, 1);
  status->addWidget(StatusPeriod, 1);
  // Progress text from the mailer is shown in the first status panel.
  mailer_->onStatus = [this](const std::string& text) { StatusSend->setText(QString::fromStdString(text)); };

  auto* tools = new QHBoxLayout;
  tools->addWidget(new QLabel("Select Query", this));
  tools->addWidget(cbQuery, 1);
  tools->addWidget(BtnRefreshQuery);
  tools->addWidget(BtnSelectAll);
  tools->addWidget(BtnClearSelection);
  tools->addWidget(BtnPreview);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(protocolPages);
  layout->addLayout(tools);
  layout->addWidget(recipientGrid, 1);
  layout->addWidget(status);
  resize(820, 560);

  // If the memo file is missing, nothing is read and memoText_ stays empty.
  if (!settings_.tempDir.empty()) {
    std::ifstream memo(settings_.tempDir / "MPysMemo.txt");
    std::stringstream text;
    text << memo.rdbuf();
    memoText_ = text.str();
  }
  // However the screen closes (Exit, the close box, Esc), it keeps its settings and removes its previews.
  connect(this, &QDialog::finished, this, &MailScreen::SaveOnClose);
  // ShowTransport runs before the list is filled, so transport_ is set before any send button can
  // be used.
  ShowTransport();
  RefreshList();
}

MailScreen::~MailScreen() = default;

void MailScreen::BuildMenus() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("MainMenu1");
  QMenu* file = menuBar->addMenu("&File");
  // Generic helper that connects a menu entry to any callable and returns the action, so the
  // action can be stored in one of the per-protocol lists.
  auto add = [this](QMenu* menu, const char* caption, auto slot) {
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  smtpActions = {add(file, "IRAS By SMTP", [this] { SendDocuments(); }),
                 add(file, "Password By SMTP", [this] { SendPasswords(); })};
  // Reads the profile again on each login, so edits made in the profile dialog apply. With no
  // profile, an empty MailProfile is used.
  auto exchangeSettings = [this] {
    auto profile = eiras::MailProfileStore(db_).Load();
    return mailer_->SettingsFor(profile.value_or(eiras::MailProfile{}));
  };
  exchangeActions = {add(file, "IRAS By Exchange Server", [this] { SendDocuments(); }),
                     add(file, "Password By Exchange Server", [this] { SendPasswords(); }),
                     add(file, "Login to MS Exchange",
                         [this, exchangeSettings] {
                           // Login is offered only when the current transport is an Exchange one.
                           // The status panel shows the transport's status whether or not the
                           // login threw.
                           if (auto* e = dynamic_cast<eiras::ExchangeTransport*>(transport_.get())) {
                             try {
                               e->Login(exchangeSettings(), ui_);
                             } catch (const std::exception& error) {
                               ui_.Error(FailureText(error));
                             }
                             StatusSend->setText(QString::fromStdString(e->status()));
                           }
                         }),
                     add(file, "Log off MS Exchange Server", [this] {
                       if (auto* e = dynamic_cast<eiras::ExchangeTransport*>(transport_.get())) {
                         e->Logoff(ui_);
                         StatusSend->setText(QString::fromStdString(e->status()));
                       }
                     })};
  lotusActions = {add(file, "IRAS By Lotus Note", [this] { SendDocuments(); }),
                  add(file, "Password By Lotus Notes", [this] { SendPasswords(); })};
  file->addSeparator();
  add(file, "Exit", [this] { close(); });

  QMenu* setting = menuBar->addMenu("&Setting");
  add(setting, "SMTP Server", [this] {
    bool ok = false;
    QString s = QInputDialog::getText(this, "SMTP Server", "Enter your company SMTP Server",
                                      QLineEdit::Normal, QString::fromStdString(SmtpServer()), &ok);
    // The server is written to the profile, not just to the settings; see SetSmtpServer.
    if (ok) SetSmtpServer(s.trimmed().toStdString());
  });
  add(setting, "User Name", [this] {
    bool ok = false;
    QString s = QInputDialog::getText(this, "User Name", "Enter your name here : ", QLineEdit::Normal,
                                      QString::fromStdString(settings_.senderName), &ok);
    // Sender name and email live only in settings_ and reach the settings file when the screen
    // closes.
    if (ok) settings_.senderName = s.toStdString();
  });
  add(setting, "User Email", [this] {
    bool ok = false;
    QString s =
        QInputDialog::getText(this, "User Email", "Enter your email address here : ", QLineEdit::Normal,
                              QString::fromStdString(settings_.senderEmail), &ok);
    if (ok) settings_.senderEmail = s.toStdString();
  });
  add(setting, "Temporary Directory", [this] {
    bool ok = false;
    QString s = QInputDialog::getText(this, "Temporary Directory",
                                      "Enter a dir for processing files : ", QLineEdit::Normal,
                                      QString::fromStdString(settings_.tempDir.string()), &ok);
    // An empty answer: the private temporary folder.
    if (ok) settings_.tempDir = eiras::LocalFolder(s.toStdString());
  });
  add(setting, "User Profile", [this] {
    // After the profile dialog closes, ShowTransport reads the profile again, because its protocol
    // or server may have changed.
    MailProfileDialog profile(db_, ui_, this);
    profile.exec();
    ShowTransport();
  });
  add(setting, "Edit Mail Message", [this] {
    bool ok = false;
    QString s =
        QInputDialog::getMultiLineText(this, "Mail Message", "", QString::fromStdString(memoText_), &ok);
    if (ok) memoText_ = s.toStdString();
  });
  setting->addSeparator();
  add(setting, "Generate password for all employees", [this] { mailer_->GeneratePasswords(); });
  add(setting, "Mail Password", [this] {
    // The password grid works on the employees listed at this moment.
    MailPasswordsDialog grid(*mailer_, listed_, this);
    grid.exec();
  });
}

// A profile, when present, takes precedence: its IP field with spaces trimmed is returned even if
// that is empty. settings_.smtpServer is used only when no profile exists.
std::string MailScreen::SmtpServer() {
  const std::optional<eiras::MailProfile> profile = eiras::MailProfileStore(db_).Load();
  return profile ? TrimSpaces(profile->get("IP")) : settings_.smtpServer;
}

// Without a profile, or if the value fails CheckProfileValue, nothing is saved and settings_ is
// left unchanged. settings_ and the status bar are updated only after the profile save succeeds.
void MailScreen::SetSmtpServer(const std::string& server) {
  try {
    std::optional<eiras::MailProfile> profile = eiras::MailProfileStore(db_).Load();
    if (!profile) throw eiras::EirasError("Please define user profile.");
    eiras::CheckProfileValue("IP", server);
    profile->set("IP", server);
    eiras::MailProfileStore(db_).Save(*profile);
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
    return;
  }
  settings_.smtpServer = server;
  ShowTransport();
}

void MailScreen::ShowTransport() {
  // The profile's server is the one the sends use, so it is the one shown.
  StatusServer->setText("Server:" + QString::fromStdString(SmtpServer()));
  auto profile = eiras::MailProfileStore(db_).Load();
  // With no profile, the screen behaves as SMTP.
  const eiras::Protocol protocol = profile ? profile->protocol() : eiras::Protocol::Smtp;
  // An Exchange transport is kept while the protocol stays Exchange, so whatever Login set on it
  // survives a trip through the profile dialog. Any other case builds a new transport from the
  // profile, or from an empty profile.
  const bool keepExchange = dynamic_cast<eiras::ExchangeTransport*>(transport_.get()) != nullptr &&
                            protocol == eiras::Protocol::Exchange;
  if (!keepExchange) transport_ = eiras::EirasMailer::TransportFor(profile.value_or(eiras::MailProfile{}));
  protocolPages->setTabVisible(0, protocol == eiras::Protocol::Smtp);
  protocolPages->setTabVisible(1, protocol == eiras::Protocol::Exchange);
  protocolPages->setTabVisible(2, protocol == eiras::Protocol::LotusNotes);
  // Any protocol other than SMTP or Exchange shows the Lotus Notes page, index 2.
  protocolPages->setCurrentIndex(protocol == eiras::Protocol::Smtp       ? 0
                                 : protocol == eiras::Protocol::Exchange ? 1
                                                                         : 2);
  for (QAction* a : smtpActions) a->setVisible(protocol == eiras::Protocol::Smtp);
  for (QAction* a : exchangeActions) a->setVisible(protocol == eiras::Protocol::Exchange);
  for (QAction* a : lotusActions) a->setVisible(protocol == eiras::Protocol::LotusNotes);
}

// Only EirasError from Recipients is caught here; it empties the list. A failure from LastMailed
// only leaves the Last Mailed column blank.
void MailScreen::RefreshList(const std::string& sort, bool keepChoice) {
  sort_ = sort;
  try {
    listed_ = mailer_->Recipients(sort_);
  } catch (const eiras::EirasError& e) {
    ui_.Error(e.what());
    listed_.clear();
  }
  std::map<std::string, std::string> lastMailed;
  try {
    lastMailed = mailer_->LastMailed(false);
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
  // The previous order is copied first because clearSelection below runs PaintChoice, which
  // empties chosenOrder_.
  const std::vector<std::string> kept = keepChoice ? chosenOrder_ : std::vector<std::string>{};
  chosenOrder_.clear();
  // The selection is cleared before the row count changes, so PaintChoice never sees old row
  // numbers against the new listed_.
  recipientGrid->clearSelection();
  recipientGrid->setRowCount(static_cast<int>(listed_.size()));
  for (int r = 0; r < static_cast<int>(listed_.size()); ++r) {
    const auto& rec = listed_[static_cast<size_t>(r)];
    const auto mailed = lastMailed.find(rec.empNo);
    // Column 0 starts blank; PaintChoice writes "Yes" into it for selected rows.
    const QString cells[] = {"",
                             QString::fromStdString(rec.empNo),
                             QString::fromStdString(rec.name),
                             QString::fromStdString(rec.email),
                             QString::fromStdString(rec.department),
                             mailed == lastMailed.end() ? QString() : QString::fromStdString(mailed->second)};
    for (int c = 0; c < 6; ++c) recipientGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  FitColumnsToText(recipientGrid);
  // Chosen again in the order they were first chosen, as far as they are still listed.
  for (const std::string& code : kept)
    for (int r = 0; r < static_cast<int>(listed_.size()); ++r)
      if (listed_[static_cast<size_t>(r)].empNo == code) recipientGrid->selectRow(r);
}

// Builds the new order in two passes. Codes already in chosenOrder_ that are still selected keep
// their place; newly selected codes follow in grid row order. Example: chosenOrder_ {E3}, and the
// selection is row 0 (E1) and row 2 (E3), giving {E3, E1}. Deselected codes drop out.
void MailScreen::PaintChoice() {
  std::set<int> rows;
  for (const QModelIndex& i : recipientGrid->selectionModel()->selectedRows()) rows.insert(i.row());
  std::vector<std::string> order;
  for (const std::string& code : chosenOrder_)
    for (int r : rows)
      if (listed_[static_cast<size_t>(r)].empNo == code) order.push_back(code);
  for (int r : rows) {
    const std::string& code = listed_[static_cast<size_t>(r)].empNo;
    if (std::find(order.begin(), order.end(), code) == order.end()) order.push_back(code);
  }
  chosenOrder_ = order;
  for (int r = 0; r < recipientGrid->rowCount(); ++r)
    if (auto* item = recipientGrid->item(r, 0)) item->setText(rows.count(r) ? "Yes" : "");
}

// Returns a copy, so a send is not affected by selection changes during the run.
std::vector<std::string> MailScreen::ChosenCodes() const { return chosenOrder_; }

// Selecting everything at once makes PaintChoice append the rows in grid order.
void MailScreen::ChooseAll() { recipientGrid->selectAll(); }

void MailScreen::ClearChoice() { recipientGrid->clearSelection(); }

// The sort is kept, but the choice is cleared, since keepChoice defaults to false.
void MailScreen::RefreshQueryClick() {
  try {
    mailer_->RefreshQuery(cbQuery->currentData().toString().toStdString());
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
    return;
  }
  RefreshList(sort_);
}

// Replaces the current choice with the listed employees whose codes the query returns; codes that
// are not listed are ignored. Because clearSelection empties chosenOrder_ first, the new order
// follows the grid rows.
void MailScreen::SelectByQueryClick() {
  std::vector<std::string> codes;
  try {
    codes = mailer_->SelectByQuery(cbQuery->currentData().toString().toStdString(), listed_);
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
    return;
  }
  std::set<std::string> wanted(codes.begin(), codes.end());
  recipientGrid->clearSelection();
  for (int r = 0; r < static_cast<int>(listed_.size()); ++r)
    if (wanted.count(listed_[static_cast<size_t>(r)].empNo)) recipientGrid->selectRow(r);
}

void MailScreen::Send(bool passwords) {
  const std::vector<std::string> chosen = ChosenCodes();
  eiras::SendSummary summary;
  try {
    // Whichever protocol the profile names, the send uses transport_ as set by ShowTransport.
    summary =
        passwords ? mailer_->SendPasswords(*transport_, chosen) : mailer_->SendDocuments(*transport_, chosen);
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));  // another officer's mail run of the company, or the database
    return;
  }
  // The notice appears only when something was chosen and the run did not complete. It says
  // whether the user stopped the run, adds the reason if one was given, and ends with the summary
  // text.
  if (!summary.completed && !chosen.empty())
    ui_.Information((summary.cancelled ? "The send was stopped.\n" : "The send did not finish.\n") +
                    (summary.reason.empty() ? std::string() : summary.reason + "\n") +
                    eiras::SummaryText(summary));
  // A send that did not finish leaves the choice as it was, for the retry.
  RefreshList(sort_, !summary.completed);
  if (summary.completed) StatusSend->setText("Send Completed");
}

void MailScreen::SendDocuments() { Send(false); }

void MailScreen::SendPasswords() { Send(true); }

void MailScreen::PreviewClick() {
  // Previews the current row, the one with focus, not the chosen rows. Without a current row
  // nothing happens.
  const int row = recipientGrid->currentRow();
  if (row < 0 || row >= static_cast<int>(listed_.size())) return;
  const std::string code = listed_[static_cast<size_t>(row)].empNo;
  try {
    if (!settings_.pdfReader.empty()) {
      // Unencrypted copies live only in a private folder, removed when the screen closes.
      if (!previewFolder_) previewFolder_ = std::make_unique<eiras::PrivateFolder>(settings_.tempDir);
      bool opened = true;
      for (const fs::path& file : mailer_->WritePreview(code, *previewFolder_))
        opened = QProcess::startDetached(QString::fromStdString(settings_.pdfReader),
                                         {QString::fromStdString(file.string())}) &&
                 opened;
      if (opened) return;
    }
    // The program's own preview needs no viewer on the desktop, which may have none.
    for (const eiras::StoredDocument& d : eiras::DocumentStore(db_).Documents(code, mailer_->year)) {
      ReportPreview preview(QByteArray::fromStdString(d.bytes),
                            QString::fromStdString(eiras::AttachmentName(code, d.kind)), this);
      preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
      preview.exec();
    }
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

void MailScreen::SaveOnClose() {
  try {
    // The memo is written only when a temporary directory is set and the text is not empty; an
    // empty memo leaves any earlier file as it was.
    if (!settings_.tempDir.empty() && !memoText_.empty())
      WriteFileAtomically(settings_.tempDir / "MPysMemo.txt", memoText_);
    settings_.Save(settingsFile_);
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
  // This sits outside the try, so the preview folder is released even when saving the memo or the
  // settings fails.
  previewFolder_.reset();
}

}  // namespace yearend::gui
