// The mail profile screen.
#include "gui/eiras/MailProfileDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "common/TextUtils.h"
#include "eiras/EirasError.h"

namespace yearend::gui {

namespace {
const char* kMergeFields[] = {"$DATEFORMAT$", "$EMPLOYEE_NO$",   "$GENDER_TITLE$", "$EMPLOYEE_NAME$",
                              "$ALIAS$",      "$MAIL_PASSWORD$", "$DEPARTMENT$",   "$NRIC$",
                              "$ADDRESS1$",   "$ADDRESS2$",      "$ADDRESS3$"};
}

MailProfileDialog::MailProfileDialog(data::Database& db, Ui& ui, QWidget* parent)
    : QDialog(parent), db_(db), ui_(ui) {
  setObjectName("TfrmUserProfile");
  setWindowTitle("Kavos Software : User Profile ");
  auto* heading = new QLabel("USER PROFILE", this);
  heading->setObjectName("Label1");
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  heading->setFont(bold);

  // The fields in two columns and the three messages side by side below them: the screen fits a laptop's
  // display with its buttons in sight.
  const std::vector<eiras::ProfileField>& fields = eiras::ProfileFields();
  const auto isMemo = [](const std::string& name) {
    return name == "MEMO" || name == "MEMO2" || name == "MEMO3";
  };
  const auto plainFields = std::count_if(fields.begin(), fields.end(),
                                         [&](const eiras::ProfileField& f) { return !isMemo(f.name); });
  auto* leftForm = new QFormLayout;
  auto* rightForm = new QFormLayout;
  auto* messages = new QGridLayout;
  int placed = 0;
  for (const eiras::ProfileField& f : fields) {
    const std::string name = f.name;
    QFormLayout* form = isMemo(name) ? nullptr : (placed++ < (plainFields + 1) / 2 ? leftForm : rightForm);
    if (isMemo(name)) {
      auto* memo = new QPlainTextEdit(this);
      memo->setObjectName(QString::fromStdString(name));
      memo->setFixedHeight(70);
      connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [this, memo] { lastMemo_ = memo; });
      memos[name] = memo;
      const int column = static_cast<int>(memos.size()) - 1;
      messages->addWidget(new QLabel(f.label, this), 0, column);
      messages->addWidget(memo, 1, column);
    } else if (name == "PROTOCAL") {
      protocol = new QComboBox(this);
      protocol->setObjectName("PROTOCAL");
      protocol->addItem("EXCHANGE SERVER", "0");
      protocol->addItem("LOTUS NOTES", "1");
      protocol->addItem("SMTP", "2");
      form->addRow(f.label, protocol);
    } else if (name == "LOGIN_REQUIRED") {
      loginRequired = new QCheckBox("Login Required", this);
      loginRequired->setObjectName("LOGIN_REQUIRED");
      form->addRow("", loginRequired);
    } else {
      auto* edit = new QLineEdit(this);
      edit->setObjectName(QString::fromStdString(name));
      if (f.secret) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setPlaceholderText("(unchanged)");
      }
      edits[name] = edit;
      if (name == "DATAPATH") {
        folderButton = new QPushButton("...", this);
        folderButton->setObjectName("SpeedButton1");
        connect(folderButton, &QPushButton::clicked, this, [this] {
          QString folder = QFileDialog::getExistingDirectory(this, "Data path", QDir::homePath());
          if (!folder.isEmpty()) edits["DATAPATH"]->setText(folder);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(folderButton);
        form->addRow(f.label, row);
      } else {
        form->addRow(f.label, edit);
      }
    }
  }
  mergeFields = new QListWidget(this);
  mergeFields->setObjectName("ListBox1");
  for (const char* f : kMergeFields) mergeFields->addItem(f);
  mergeFields->setMaximumWidth(160);
  connect(mergeFields, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { InsertMergeField(item->text()); });

  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  BtnNew = button("&New", "BtnNew");
  BtnEdit = button("&Edit", "BtnEdit");
  BtnSave = button("&Save", "BtnSave");
  BtnDelete = button("&Delete", "BtnDelete");
  BtnCancel = button("&Cancel", "BtnCancel");
  connect(BtnNew, &QPushButton::clicked, this, &MailProfileDialog::NewClick);
  connect(BtnEdit, &QPushButton::clicked, this, &MailProfileDialog::EditClick);
  connect(BtnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(BtnDelete, &QPushButton::clicked, this, &MailProfileDialog::DeleteClick);
  connect(BtnCancel, &QPushButton::clicked, this, &MailProfileDialog::CancelClick);

  BtnClose = button("&Close", "BtnClose");
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);

  auto* body = new QHBoxLayout;
  body->addLayout(leftForm, 1);
  body->addLayout(rightForm, 1);
  body->addWidget(mergeFields);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {BtnNew, BtnEdit, BtnSave, BtnDelete, BtnCancel}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(BtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(body);
  layout->addLayout(messages);
  layout->addLayout(buttons);
  Load();
}

void MailProfileDialog::Load() {
  profile_ = eiras::MailProfileStore(db_).Load();
  const eiras::MailProfile empty;
  const eiras::MailProfile& p = profile_ ? *profile_ : empty;
  for (auto& [name, edit] : edits) {
    const eiras::ProfileField* f = eiras::FindProfileField(name);
    edit->setText(f && f->secret ? QString() : QString::fromStdString(p.get(name)));
    if (f && f->secret) edit->setPlaceholderText(p.get(name).empty() ? "" : "(unchanged)");
  }
  for (auto& [name, memo] : memos) memo->setPlainText(QString::fromStdString(p.get(name)));
  const int index = protocol->findData(QString::fromStdString(p.get("PROTOCAL")));
  protocol->setCurrentIndex(index < 0 ? 2 : index);
  loginRequired->setChecked(p.get("LOGIN_REQUIRED") == "TRUE");
  SetEditing(false);
}

void MailProfileDialog::SetEditing(bool on) {
  editing_ = on;
  BtnSave->setEnabled(on);
  BtnCancel->setEnabled(on);
  BtnNew->setEnabled(!on);
  BtnEdit->setEnabled(!on && profile_.has_value());
  BtnDelete->setEnabled(!on && profile_.has_value());
  folderButton->setEnabled(on);
  loginRequired->setEnabled(on);
  mergeFields->setEnabled(on);
  protocol->setEnabled(on);
  for (auto& [name, edit] : edits) edit->setReadOnly(!on);
  for (auto& [name, memo] : memos) memo->setReadOnly(!on);
}

void MailProfileDialog::InsertMergeField(const QString& field) {
  if (!editing_) return;
  QPlainTextEdit* memo = lastMemo_ ? lastMemo_ : memos["MEMO"];
  memo->insertPlainText(field);
}

void MailProfileDialog::NewClick() {
  try {
    profile_ = eiras::MailProfileStore(db_).Create();
  } catch (const eiras::EirasError& e) {
    ui_.Information(e.what());
    return;
  }
  Load();
  SetEditing(true);
}

void MailProfileDialog::EditClick() {
  if (!profile_) return;
  SetEditing(true);
}

bool MailProfileDialog::SaveClick() {
  if (!editing_) return true;
  eiras::MailProfile p = profile_.value_or(eiras::MailProfile{});
  try {
    eiras::SecretBox box;
    for (auto& [name, edit] : edits) {
      const eiras::ProfileField* f = eiras::FindProfileField(name);
      if (f && f->secret) {
        // An empty masked field keeps the stored password.
        if (!edit->text().isEmpty()) eiras::SetSecret(p, name, edit->text().toStdString(), box);
      } else {
        p.set(name, edit->text().toStdString());
      }
    }
    for (auto& [name, memo] : memos) p.set(name, memo->toPlainText().toStdString());
    // A profile with nothing typed in (its choices and flags aside) would only fail later, at the first send.
    const std::set<std::string> choices{"PROTOCAL",   "LOGIN_REQUIRED",       "SMTP_SECURITY",
                                        "PLAIN_AUTH", "SMTP_CONNECT_TIMEOUT", "SMTP_COMMAND_TIMEOUT"};
    const bool blank = std::all_of(eiras::ProfileFields().begin(), eiras::ProfileFields().end(),
                                   [&](const eiras::ProfileField& f) {
                                     return choices.count(f.name) > 0 || TrimSpaces(p.get(f.name)).empty();
                                   });
    if (blank)
      throw eiras::EirasError(
          "The User Profile is blank, so it was not saved. Fill in at least the SMTP IP Address and the SMTP "
          "Email "
          "Address.");
    p.set("PROTOCAL", protocol->currentData().toString().toStdString());
    p.set("LOGIN_REQUIRED", loginRequired->isChecked() ? "TRUE" : "FALSE");
    for (const eiras::ProfileField& f : eiras::ProfileFields())
      if (!f.secret) eiras::CheckProfileValue(f.name, p.get(f.name));
    eiras::MailProfileStore(db_).Save(p);
  } catch (const eiras::EirasError& refused) {
    ui_.Error(refused.what());
    return false;
  } catch (const std::exception&) {
    ui_.Error("System could not saved transaction, Error found. ");
    return false;
  }
  Load();
  return true;
}

void MailProfileDialog::DeleteClick() {
  if (!profile_) return;
  if (ui_.AskDestructive("Are you sure want to delete this record ?", "", Buttons::YesNo) != Answer::Yes)
    return;
  eiras::MailProfileStore(db_).Delete();
  Load();
}

void MailProfileDialog::CancelClick() { Load(); }

void MailProfileDialog::closeEvent(QCloseEvent* event) {
  if (editing_) {
    ui_.Information("Data has not saved yet. System will save your last transaction.");
    if (!SaveClick()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

}  // namespace yearend::gui
