// The mail screen's work without widgets: the recipient list and its selection, the sends of documents
// and passwords through a transport, mail passwords, preview files and the checking listing.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "eiras/MailMerge.h"
#include "eiras/MailProfile.h"
#include "eiras/MailSettings.h"
#include "eiras/MailTransport.h"
#include "reports/Report.h"

namespace yearend::eiras {

// One row of the recipient grid; the mail password is never part of it.
struct Recipient {
  std::string empNo, name, email, department;
};

struct SendSummary {
  std::vector<std::string> sent;       // codes the transport confirmed, sorted
  std::vector<std::string> failed;     // codes whose message was refused or could not be built
  std::vector<std::string> skipped;    // codes without a mail password: nothing was sent to them
  std::vector<std::string> notMailed;  // codes the run never reached: it was stopped or the server was gone
  bool completed = false;              // false: the send ended early without its closing steps
  bool cancelled = false;              // the user stopped it (at a blank password, or Ctrl-C)
  std::string reason;                  // why a send that did not finish ended, as the user was told
};

// "Sent: 3, Failed: 0, Skipped: 1 (E00004), Not mailed: 0": every count, and who was left out.
std::string SummaryText(const SendSummary& summary);

// A private folder (mode 0700) for unencrypted preview files, removed with everything in it.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::filesystem::path& parent = {});
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class DocumentStore;

class EirasMailer {
 public:
  EirasMailer(data::Database& db, const app::Session& session, Ui& ui, MailSettings& settings);

  std::string year;                           // the selected year; the pay year at start
  std::optional<std::string> smtpPassword;    // used instead of the profile's stored one when given
  std::function<void(const std::string&)> onStatus;  // status line ("Sending To Employee(E1)", ...)
  SecretBox* secrets = nullptr;               // the key of the stored passwords; the user's own by default
  // False: an employee without a mail password is skipped without the question that may stop the run.
  bool askAtBlankPassword = true;
  // Connection failures in a row after which the server is taken as gone and the run stops.
  int unreachableLimit = 3;
  // Leave out whoever the server already accepted this year's mail of the kind for (decided once the run
  // holds the company's mail lock, so two runs started together cannot both mail one employee).
  bool onlyUnmailed = false;

  // "Refresh Query": the saved query's condition for the list (empty code or "ALL": none).
  void RefreshQuery(const std::string& code);
  // The user's employees with a stored document of the year and an e-mail address; sort is one of the
  // grid's columns (EMP_NO, EMP_NAME, EMAIL_AC_NO, DEPARTMENT_CODE). Throws EirasError for a bad query.
  std::vector<Recipient> Recipients(const std::string& sort = "EMP_NO");
  // "Select" / "&All": the listed codes the saved query chooses (all of them for a query without lines).
  std::vector<std::string> SelectByQuery(const std::string& code, const std::vector<Recipient>& listed);

  // One mail run of the company at a time; each mail the server accepts is logged at once, so a run
  // stopped half-way and started again knows whom it reached.
  SendSummary SendDocuments(MailTransport& transport, const std::vector<std::string>& chosen);
  SendSummary SendPasswords(MailTransport& transport, const std::vector<std::string>& chosen);
  // The codes among these the server already accepted documents (or passwords) of the year for.
  std::vector<std::string> AlreadyMailed(const std::vector<std::string>& codes, bool passwords);
  // Each employee's last accepted mail of the year ("2026-12-13 14:02:11"), documents or passwords.
  std::map<std::string, std::string> LastMailed(bool passwords);

  // "Generate password for all employees": asks, then gives every employee a new 8-digit password.
  bool GeneratePasswords();
  // "Mail Password": the listed employees not terminated before this month, by name, with passwords.
  struct PasswordRow {
    std::string empNo, name, password;
  };
  std::vector<PasswordRow> PasswordRows(const std::vector<Recipient>& listed);
  void SetPassword(const std::string& empNo, const std::string& password);

  // "Preview": the employee's stored documents written unencrypted into the private folder.
  std::vector<std::filesystem::path> WritePreview(const std::string& empNo, PrivateFolder& folder);

  // "Mail IRAS Checking Report" of the codes sent.
  reports::Report SentListing(const std::vector<std::string>& sent, bool passwords);

  // The transport the profile's PROTOCAL names.
  static std::unique_ptr<MailTransport> TransportFor(const MailProfile& profile);
  // The send settings of the profile: server (Lotus: its own server), login, security, password.
  TransportSettings SettingsFor(const MailProfile& profile);

 private:
  // What a send needs from the mail profile, checked before anything is sent.
  struct SendSetup {
    MailProfile profile;
    TransportSettings settings;
    std::string subject;
  };
  // One employee's message as far as it was made before it goes to the server.
  struct ComposedMail {
    enum class State {
      Ready,         // every attachment is on it
      NoEmployee,    // the code is not in the company: the run ends
      Cancelled,     // no mail password, and the user cancelled the run
      NoPassword,    // no mail password: skipped
      NotEncrypted,  // a document could not be encrypted: failed
    };
    State state = State::Ready;
    std::string email;
    std::string documents;  // the attachment names, for the log
  };

  SendSummary Send(MailTransport& transport, std::vector<std::string> chosen, bool passwords);
  // The profile, its transport settings and the subject; none (the user told why) when it cannot send.
  std::optional<SendSetup> LoadSendSetup(bool passwords, SendSummary& summary);
  ComposedMail ComposeMail(MailTransport& transport, const SendSetup& setup, DocumentStore& store,
                           const std::string& code, bool passwords);
  // Mails the chosen in order until the end, a stop or a server gone; false when the run had to be
  // abandoned (an employee missing).
  bool MailEach(MailTransport& transport, const SendSetup& setup, const std::vector<std::string>& chosen,
                bool passwords, SendSummary& summary, std::set<std::string>& sent);
  // The closing messages of a send that reached its end.
  void ReportSendEnd(const SendSummary& summary, bool passwords);
  void Status(const std::string& text);
  std::optional<MergeValues> Employee(const std::string& empNo, std::string& email);
  void LogSent(const std::string& empNo, bool passwords, const std::string& documents, const std::string& email,
               const std::string& answer);

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  MailSettings& settings_;
  std::string savedCondition_;
};

}  // namespace yearend::eiras
