// The mail screen's sends, list and passwords.
#include "eiras/MailRun.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "app/EmployeeScope.h"
#include "app/QueryCondition.h"
#include "common/AtomicFile.h"
#include "common/TextUtils.h"
#include "common/platform/Files.h"
#include "eiras/DocumentStore.h"
#include "eiras/EirasError.h"
#include "eiras/OfficeTransports.h"
#include "eiras/PdfEncryption.h"
#include "eiras/SecureRandom.h"

namespace fs = std::filesystem;

namespace yearend::eiras {

namespace {

// "E00001, E00002": codes as the messages list them.
std::string CodeList(const std::vector<std::string>& codes) {
  std::string list;
  for (const std::string& c : codes) list += (list.empty() ? "" : ", ") + c;
  return list;
}

}  // namespace

PrivateFolder::PrivateFolder(const fs::path& parent) {
  fs::path base = parent.empty() ? fs::temp_directory_path() : parent;
  fs::create_directories(base);
  std::string pattern = (base / "yearend-XXXXXX").string();
  if (!platform::CreateUniqueFolder(pattern))
    throw EirasError("A private folder could not be made in " + base.string() + ".");
  path_ = pattern;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
}

PrivateFolder::~PrivateFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

EirasMailer::EirasMailer(data::Database& db, const app::Session& session, Ui& ui, MailSettings& settings)
    : year(session.PayYear), db_(db), session_(session), ui_(ui), settings_(settings) {}

void EirasMailer::Status(const std::string& text) {
  if (onStatus) onStatus(text);
}

void EirasMailer::RefreshQuery(const std::string& code) {
  const std::string c = TrimSpaces(code);
  savedCondition_ =
      c.empty() || UpperCase(c) == "ALL" ? std::string() : app::BuildQueryCondition(db_, "QUERY", c, session_.EditPeriod());
}

std::vector<Recipient> EirasMailer::Recipients(const std::string& sort) {
  static const std::set<std::string> columns{"EMP_NO", "EMP_NAME", "EMAIL_AC_NO", "DEPARTMENT_CODE"};
  const std::string order = columns.count(UpperCase(sort)) ? UpperCase(sort) : "EMP_NO";
  // The user's employees joined once, so the saved query, the profile and the access conditions apply to
  // both tables wherever they point; the mail password is not selected.
  const std::string sql =
      "select employee.email_ac_no, employee.department_code, employee.emp_name, employee.emp_no "
      "From \"employee.adt\" employee, \"empserv.adt\" empserv "
      "where empserv.emp_no=employee.emp_no and (empserv.USERID=:USERID) "
      "and employee.emp_no in (Select E_IRAS.empno from \"E_IRAS.adt\" E_IRAS where E_IRAS.year=:year) " +
      app::EmployeeScope(session_).WithQuery(savedCondition_).Condition() +
      " AND (employee.email_ac_no<>'') order by employee." + order;
  std::vector<Recipient> out;
  try {
    data::Statement s = db_.prepare(sql);
    s.bind("USERID", session_.UserId).bind("year", year);
    while (s.step())
      out.push_back({s.column(3).asText(), s.column(2).asText(), s.column(0).asText(), s.column(1).asText()});
  } catch (const data::DatabaseError&) {
    throw EirasError("Please correct Query expert formula. Error found in query selection : \n" + savedCondition_);
  }
  return out;
}

std::vector<std::string> EirasMailer::SelectByQuery(const std::string& code, const std::vector<Recipient>& listed) {
  // The same checked condition builder as the list, so a query line can never change the statement.
  const std::string c = TrimSpaces(code);
  const std::string condition =
      c.empty() || UpperCase(c) == "ALL" ? std::string(" ") : app::BuildQueryCondition(db_, "QUERY", c, session_.EditPeriod());
  data::Statement s = db_.prepare(
      "select employee.emp_no from \"employee.adt\" employee,\"empserv.adt\" empserv where (employee.emp_no = "
      "empSERV.emp_no and EMPSERV.USERID = :USERID)" +
      app::EmployeeScope(session_).WithQuery(condition).Condition());
  s.bind("USERID", session_.UserId);
  std::set<std::string> chosen;
  while (s.step()) chosen.insert(s.column(0).asText());
  std::vector<std::string> out;
  for (const Recipient& r : listed)
    if (chosen.count(r.empNo)) out.push_back(r.empNo);
  return out;
}

std::optional<MergeValues> EirasMailer::Employee(const std::string& empNo, std::string& email) {
  data::Statement s = db_.prepare(
      "SELECT EMP_NAME, EMP_NO, E_PASS, EMP_ALIAS, DEPARTMENT_CODE, SEX_TITLE, NEW_IC, ADDR1, ADDR2, ADDR3, "
      "POSTAL_CODE, EMAIL_AC_NO FROM EMPLOYEE WHERE EMP_NO=:EMP_NO");
  s.bind("EMP_NO", empNo);
  if (!s.step()) return std::nullopt;
  MergeValues v;
  v.name = s.column(0).asText();
  v.empNo = s.column(1).asText();
  v.mailPassword = s.column(2).asText();
  v.alias = s.column(3).asText();
  v.department = s.column(4).asText();
  v.genderTitle = s.column(5).asText();
  v.nric = s.column(6).asText();
  v.address1 = s.column(7).asText();
  v.address2 = s.column(8).asText();
  v.address3 = s.column(9).asText();
  v.postalCode = s.column(10).asText();
  email = TrimSpaces(s.column(11).asText());
  return v;
}

std::unique_ptr<MailTransport> EirasMailer::TransportFor(const MailProfile& profile) {
  switch (profile.protocol()) {
    case Protocol::Exchange:
      return std::make_unique<ExchangeTransport>();
    case Protocol::LotusNotes:
      return std::make_unique<LotusNotesTransport>();
    case Protocol::Smtp:
      break;
  }
  return std::make_unique<SmtpTransport>();
}

TransportSettings EirasMailer::SettingsFor(const MailProfile& profile) {
  TransportSettings t;
  SecretBox ownKey;
  SecretBox& box = secrets ? *secrets : ownKey;
  const bool lotus = profile.protocol() == Protocol::LotusNotes;
  t.server = TrimSpaces(profile.get(lotus ? "LOTUS_SERVER_NAME" : "IP"));
  t.security = profile.get("SMTP_SECURITY");
  t.caFile = TrimSpaces(profile.get("SMTP_CAFILE"));
  t.allowPlainAuth = UpperCase(TrimSpaces(profile.get("PLAIN_AUTH"))) == "TRUE";
  const std::string login = profile.get("LOGIN_REQUIRED");
  t.loginRequired = (login.empty() ? "FALSE" : login) == "TRUE";
  t.loginName = lotus ? profile.get("LOTUS_USER_NAME") : profile.get("USERID");
  if (smtpPassword && !lotus)
    t.password = *smtpPassword;
  else if (t.loginRequired)
    t.password = box.Open(profile.get(lotus ? "LOTUS_PASSWORD" : "PWD"));
  t.senderName = profile.get("NAME");
  t.senderAddress = TrimSpaces(profile.get("EMAIL"));
  auto seconds = [&](const char* field, int fallback) {
    const int value = std::atoi(TrimSpaces(profile.get(field)).c_str());
    return value > 0 ? value : fallback;
  };
  t.connectTimeoutSeconds = seconds("SMTP_CONNECT_TIMEOUT", t.connectTimeoutSeconds);
  t.commandTimeoutSeconds = seconds("SMTP_COMMAND_TIMEOUT", t.commandTimeoutSeconds);
  return t;
}

SendSummary EirasMailer::SendDocuments(MailTransport& transport, const std::vector<std::string>& chosen) {
  return Send(transport, chosen, false);
}

SendSummary EirasMailer::SendPasswords(MailTransport& transport, const std::vector<std::string>& chosen) {
  return Send(transport, chosen, true);
}

std::optional<EirasMailer::SendSetup> EirasMailer::LoadSendSetup(bool passwords, SendSummary& summary) {
  try {
    const std::optional<MailProfile> profile = MailProfileStore(db_).Load();
    CheckProfileForSending(profile);
    SendSetup setup{*profile, {}, {}};
    setup.settings = SettingsFor(setup.profile);
    setup.subject = passwords ? setup.profile.passwordSubject() : setup.profile.documentSubject();
    MailMessage probe;
    probe.subject = setup.subject;
    probe.senderName = setup.settings.senderName;
    probe.senderAddress = setup.settings.senderAddress;
    if (std::string fault = HeaderFault(probe); !fault.empty()) throw EirasError(fault);
    return setup;
  } catch (const EirasError& stop) {
    summary.reason = stop.what();
    ui_.Error(summary.reason);
    return std::nullopt;
  }
}

EirasMailer::ComposedMail EirasMailer::ComposeMail(MailTransport& transport, const SendSetup& setup,
                                                   DocumentStore& store, const std::string& code, bool passwords) {
  ComposedMail mail;
  transport.StartMessage();
  transport.SetSender(setup.settings.senderName, setup.settings.senderAddress, setup.settings.password);
  std::optional<MergeValues> employee = Employee(code, mail.email);
  if (!employee) {
    mail.state = ComposedMail::State::NoEmployee;
    return mail;
  }
  transport.SetBody(MergeTemplate(setup.profile.get(passwords ? "MEMO2" : "MEMO"), *employee));
  transport.SetSubject(setup.subject);
  Status("Sending To Employee(" + code + ")");
  if (employee->mailPassword.empty() && (passwords || settings_.encryptedPdf)) {
    const bool cancel = askAtBlankPassword && ui_.Ask("Password for " + code + " is blank. " + "Cancel Operation?",
                                                      "", Buttons::YesNo) == Answer::Yes;
    mail.state = cancel ? ComposedMail::State::Cancelled : ComposedMail::State::NoPassword;
    return mail;
  }
  if (passwords) {
    const std::string file = MergeTemplate(setup.profile.get("MEMO3"), *employee);
    transport.AddAttachment({CleanedCode(code) + year + ".txt", file, "text/plain; charset=UTF-8"});
    return mail;
  }
  // Rendered and encrypted in memory: no unencrypted document is ever written anywhere.
  for (const StoredDocument& document : store.Documents(code, year)) {
    try {
      const std::string name = AttachmentName(code, document.kind);
      transport.AddAttachment({name, EncryptPdf(document.bytes, employee->mailPassword)});
      mail.documents += (mail.documents.empty() ? "" : " ") + name;
    } catch (const EirasError& e) {
      ui_.Error("The documents of " + code + " could not be encrypted, so nothing was sent to " + code + ". " +
                e.what());
      mail.state = ComposedMail::State::NotEncrypted;
      return mail;
    }
  }
  return mail;
}

bool EirasMailer::MailEach(MailTransport& transport, const SendSetup& setup, const std::vector<std::string>& chosen,
                           bool passwords, SendSummary& summary, std::set<std::string>& sent) {
  // The codes from this one on were never tried: the run was stopped or the server was gone.
  auto leaveFrom = [&](std::size_t position) {
    summary.notMailed.assign(chosen.begin() + static_cast<std::ptrdiff_t>(position), chosen.end());
  };
  DocumentStore store(db_);
  int unreachableInARow = 0;
  for (std::size_t position = 0; position < chosen.size(); ++position) {
    const std::string& code = chosen[position];
    if (StopRequested()) {
      summary.cancelled = true;
      summary.reason = "The send was stopped before " + code + ".";
      leaveFrom(position);
      return true;
    }
    const ComposedMail mail = ComposeMail(transport, setup, store, code, passwords);
    switch (mail.state) {
      case ComposedMail::State::Ready: break;
      case ComposedMail::State::NoEmployee:
        summary.reason = "Employee " + code + " can not located, execution aborted !";
        ui_.Error(summary.reason);
        leaveFrom(position);
        return false;
      case ComposedMail::State::Cancelled:
        summary.cancelled = true;
        summary.reason = "Password for " + code + " is blank: the send was cancelled there.";
        leaveFrom(position);
        return true;
      case ComposedMail::State::NoPassword: summary.skipped.push_back(code); continue;
      case ComposedMail::State::NotEncrypted: summary.failed.push_back(code); continue;
    }
    transport.SetRecipient(mail.email);
    transport.SetServer(setup.settings.server, setup.settings.loginRequired);
    transport.Connect();
    SendResult result = transport.Send();
    transport.Disconnect();
    if (result.ok) {
      sent.insert(code);
      LogSent(code, passwords, mail.documents, mail.email, result.answer);
      unreachableInARow = 0;
      continue;
    }
    ui_.Error("Error #" + std::to_string(result.errorNumber) + ", " + result.errorText + " Email# " + mail.email);
    summary.failed.push_back(code);
    unreachableInARow = result.unreachable ? unreachableInARow + 1 : 0;
    if (unreachableInARow >= unreachableLimit) {
      leaveFrom(position + 1);
      summary.reason = "The mail server " + setup.settings.server + " could not be reached " +
                       std::to_string(unreachableInARow) + " times in a row, so the run stopped." +
                       (summary.notMailed.empty() ? std::string() : " Not mailed: " + CodeList(summary.notMailed) + ".");
      ui_.Error(summary.reason);
      return true;
    }
  }
  return true;
}

void EirasMailer::ReportSendEnd(const SendSummary& summary, bool passwords) {
  if (passwords)
    ui_.Information("Password Sending completed.");
  else
    ui_.ShowReport(SentListing(summary.sent, false));
  if (!summary.failed.empty())
    ui_.Warning(std::to_string(summary.failed.size()) + " of the selected employees could not be sent their " +
                (passwords ? "password" : "documents") + ": " + CodeList(summary.failed) + ".");
  if (!summary.skipped.empty())
    ui_.Warning(std::to_string(summary.skipped.size()) +
                " of the selected employees have no mail password, so nothing was sent to them: " +
                CodeList(summary.skipped) + ".");
  Status("Send Completed");
}

SendSummary EirasMailer::Send(MailTransport& transport, std::vector<std::string> chosen, bool passwords) {
  SendSummary summary;
  if (chosen.empty()) {
    summary.reason = "No employee has been selected.";
    ui_.Information(summary.reason);
    return summary;
  }
  const std::optional<SendSetup> setup = LoadSendSetup(passwords, summary);
  if (!setup) return summary;
  settings_.fileType = "PDF";
  settings_.dataPath = setup->profile.get("DATAPATH");

  data::RunLock lock(db_, data::RunLock::kMail, data::RunLock::Mode::Exclusive, "E-IRAS mail");
  if (onlyUnmailed) {
    const std::map<std::string, std::string> mailed = LastMailed(passwords);
    std::erase_if(chosen, [&](const std::string& code) { return mailed.count(code) > 0; });
    if (chosen.empty()) {
      ui_.Information("Every selected employee has already been mailed.");
      summary.completed = true;
      return summary;
    }
  }
  std::set<std::string> sent;
  try {
    // The one server connection of the whole send is closed however the send ends.
    struct CloseAtEnd {
      MailTransport& transport;
      ~CloseAtEnd() { transport.CloseConnection(); }
    } closeAtEnd{transport};
    if (!transport.BeginSend(setup->settings, ui_)) {
      summary.reason = "Another send of this screen is still under way.";
      ui_.Error(summary.reason);
      return summary;
    }
    const bool reachedTheEnd = MailEach(transport, *setup, chosen, passwords, summary, sent);
    transport.EndSend(ui_);
    if (!reachedTheEnd) {
      summary.sent.assign(sent.begin(), sent.end());
      return summary;
    }
  } catch (const std::exception& e) {
    summary.reason = e.what();
    ui_.Error(transport.ConfigurationMessage() + "\n" + e.what());
    transport.EndSend(ui_);
    summary.sent.assign(sent.begin(), sent.end());
    return summary;
  }

  summary.sent.assign(sent.begin(), sent.end());
  if (summary.cancelled || !summary.notMailed.empty()) return summary;
  summary.completed = true;
  ReportSendEnd(summary, passwords);
  return summary;
}

void EirasMailer::LogSent(const std::string& empNo, bool passwords, const std::string& documents,
                          const std::string& email, const std::string& answer) {
  const std::time_t now = std::time(nullptr);
  char when[20] = "";
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  db_.execute(
      "INSERT INTO EIRASSENT (EMPNO, YEAR, KIND, DOCUMENTS, RECIPIENT, SENT, USERID, ANSWER) VALUES (:EMPNO, "
      ":YEAR, :KIND, :DOCUMENTS, :RECIPIENT, :SENT, :USERID, :ANSWER)",
      {{"EMPNO", empNo},
       {"YEAR", year},
       {"KIND", passwords ? "P" : "D"},
       {"DOCUMENTS", documents},
       {"RECIPIENT", email},
       {"SENT", std::string(when)},
       {"USERID", session_.UserId},
       {"ANSWER", answer}});
}

std::vector<std::string> EirasMailer::AlreadyMailed(const std::vector<std::string>& codes, bool passwords) {
  const std::map<std::string, std::string> last = LastMailed(passwords);
  std::vector<std::string> mailed;
  for (const std::string& code : codes)
    if (last.count(code)) mailed.push_back(code);
  return mailed;
}

std::map<std::string, std::string> EirasMailer::LastMailed(bool passwords) {
  std::map<std::string, std::string> last;
  data::Statement s = db_.prepare(
      "SELECT EMPNO, MAX(SENT) FROM EIRASSENT WHERE YEAR = :YEAR AND KIND = :KIND GROUP BY EMPNO");
  s.bind("YEAR", year).bind("KIND", passwords ? "P" : "D");
  while (s.step()) last[s.column(0).asText()] = s.column(1).asText();
  return last;
}

std::string SummaryText(const SendSummary& summary) {
  auto counted = [](const char* what, const std::vector<std::string>& codes, bool named) {
    std::string text = std::string(what) + ": " + std::to_string(codes.size());
    if (named && !codes.empty()) {
      text += " (" + CodeList(codes) + ")";
    }
    return text + "\n";
  };
  return counted("Sent", summary.sent, false) + counted("Failed", summary.failed, true) +
         counted("Skipped, no mail password", summary.skipped, true) +
         counted("Not mailed", summary.notMailed, true);
}

bool EirasMailer::GeneratePasswords() {
  if (ui_.AskDestructive("It will overwrites all the passwords, Continue?", "", Buttons::YesNo) !=
      Answer::Yes)
    return false;
  // A user kept to some employees replaces their passwords only.
  const app::EmployeeScope scope = app::EmployeeScope(session_).WithQuery({});
  std::vector<std::string> codes;
  if (scope.Restricted()) {
    for (const std::string& code : scope.EmployeeNumbers(db_)) codes.push_back(code);
  } else {
    data::Statement all = db_.prepare("SELECT EMP_NO FROM EMPLOYEE");
    while (all.step()) codes.push_back(all.column(0).asText());
  }
  data::Transaction transaction(db_);
  data::Statement& update = db_.cached("UPDATE EMPLOYEE SET E_PASS=:E_PASS WHERE EMP_NO=:EMP_NO");
  for (const std::string& code : codes) {
    update.reset();
    update.bind("E_PASS", NewMailPassword()).bind("EMP_NO", code);
    update.execute();
  }
  transaction.commit();
  return true;
}

std::vector<EirasMailer::PasswordRow> EirasMailer::PasswordRows(const std::vector<Recipient>& listed) {
  // Exactly the employees the mail screen lists: a leaver of the tax year is mailed his forms with his
  // password, so his password is kept here too, however long ago he left.
  std::set<std::string> codes;
  for (const Recipient& r : listed) codes.insert(r.empNo);
  data::Statement s = db_.prepare("SELECT EMP_NO, EMP_NAME, E_PASS FROM EMPLOYEE ORDER BY EMP_NAME, EMP_NO");
  std::vector<PasswordRow> out;
  while (s.step()) {
    if (!codes.count(s.column(0).asText())) continue;
    out.push_back({s.column(0).asText(), s.column(1).asText(), s.column(2).asText()});
  }
  return out;
}

void EirasMailer::SetPassword(const std::string& empNo, const std::string& password) {
  db_.execute("UPDATE EMPLOYEE SET E_PASS=:E_PASS WHERE EMP_NO=:EMP_NO", {{"E_PASS", password}, {"EMP_NO", empNo}});
}

std::vector<fs::path> EirasMailer::WritePreview(const std::string& empNo, PrivateFolder& folder) {
  std::vector<fs::path> files;
  for (const StoredDocument& d : DocumentStore(db_).Documents(empNo, year)) {
    fs::path file = folder.path() / AttachmentName(empNo, d.kind);
    WriteFileAtomically(file, d.bytes);
    files.push_back(file);
  }
  return files;
}

reports::Report EirasMailer::SentListing(const std::vector<std::string>& sent, bool passwords) {
  reports::Listing listing;
  listing.companyName = session_.CompanyName;
  // The forms are of the year chosen, whatever month they are mailed in; everybody the server accepted is
  // listed, those who left during that year too.
  listing.title = std::string(passwords ? "Mail IRAS Password " : "Mail IRAS Form ") + "DEC " + year + " " +
                  "successful send out employee listing";
  listing.printDate = session_.PrintDate;
  listing.columns = {{"Employee No", 30}, {"Employee Name", 80}, {"Email Address", 70}};
  std::set<std::string> codes(sent.begin(), sent.end());
  data::Statement s = db_.prepare("SELECT EMP_NO, EMP_NAME, EMAIL_AC_NO FROM EMPLOYEE ORDER BY EMP_NO");
  while (s.step()) {
    if (!codes.count(s.column(0).asText())) continue;
    listing.detail({s.column(0).asText(), s.column(1).asText(), s.column(2).asText()});
  }
  return reports::Report{listing};
}

}  // namespace yearend::eiras
