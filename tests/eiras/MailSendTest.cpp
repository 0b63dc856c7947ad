// Sends through a real SMTP server (aiosmtpd on a loopback port) and checks what arrived.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "eiras/EirasError.h"
#include "eiras/MailMerge.h"
#include "eiras/OfficeTransports.h"
#include "eiras/EirasCompany.h"

namespace yearend::eiras {
namespace {

namespace fs = std::filesystem;
using testing::ReceivedMessage;
using testing::RunProgram;
using testing::SinkOptions;
using testing::SmtpSink;

// A sink that rejects one recipient address. The error checks show the rejection as SMTP code 550.
SinkOptions Refusing(const std::string& address) {
  SinkOptions o;
  o.refuse = {address};
  return o;
}
// A sink that demands this login. When startTls is set, the sink also offers STARTTLS.
SinkOptions WithAuth(bool startTls) {
  SinkOptions o;
  o.authUser = "payroll";
  o.authPassword = "s3cret";
  o.startTls = startTls;
  return o;
}
// A sink that speaks TLS from the moment the connection opens, with no upgrade step.
SinkOptions ImplicitTls() {
  SinkOptions o;
  o.implicitTls = true;
  return o;
}

class MailSendTest : public EirasCompany {
 protected:
  // A sink that fails to start is recorded as a failure. The empty optional lets the caller return
  // early instead of dereferencing it.
  std::optional<SmtpSink> StartSink(const SinkOptions& options) {
    std::string why;
    auto sink = SmtpSink::Start(options, &why);
    if (!sink) ADD_FAILURE() << "SMTP sink: " << why;
    return sink;
  }
  // Saves the profile as changed and sends the employees' documents with a fresh mailer over a fresh SMTP
  // connection, as each click on "Send" does.
  SendSummary SendDocuments(const MailProfile& profile, const std::vector<std::string>& employees) {
    // The mailer is given only the database, so the edited profile reaches it only through the
    // saved row.
    MailProfileStore(company.db()).Save(profile);
    EirasMailer mailer(company.db(), session, ui, settings);
    // A new SmtpTransport on each call means a new connection, which
    // OneConnectionCarriesEveryMailOfTheRun relies on.
    SmtpTransport smtp;
    return mailer.SendDocuments(smtp, employees);
  }
  static bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  std::string PdfText(const fs::path& file, const std::string& password) {
    std::string text;
    // A fixed marker replaces the text when the password does not open the file, so a
    // wrong-password check compares a single string.
    if (RunProgram({"pdftotext", "-upw", password, file.string(), "-"}, &text) != 0) return "<does not open>";
    return text;
  }
};

TEST_F(MailSendTest, DocumentsArriveMergedAndEncryptedAndARefusedRecipientDoesNotStopTheOthers) {
  auto sink = StartSink(Refusing("refused@example.com"));
  if (!sink) return;
  Profile(sink->server());
  EirasMailer mailer(company.db(), session, ui, settings);
  std::vector<Recipient> listed = mailer.Recipients();
  // E004 has no address and is left out. The list starts with E/003.
  ASSERT_EQ(listed.size(), 3u);  // E004 has no address
  EXPECT_EQ(listed[0].empNo, "E/003");
  SmtpTransport smtp;
  // E002's address is rejected by the sink, yet the run is expected to carry on to E/003.
  SendSummary summary = mailer.SendDocuments(smtp, {"E001", "E002", "E/003"});

  const std::vector<ReceivedMessage> messages = sink->Messages();
  ASSERT_EQ(messages.size(), 2u);
  const ReceivedMessage& mary = messages[0];
  EXPECT_EQ(mary.mailFrom, "payroll@abc.example");
  EXPECT_EQ(mary.rcptTo, std::vector<std::string>{"mary@example.com"});
  EXPECT_EQ(mary.subject, "Your IR8A");
  EXPECT_TRUE(Contains(mary.from, "Payroll Office")) << mary.from;
  EXPECT_FALSE(mary.date.empty());
  EXPECT_FALSE(mary.messageId.empty());
  EXPECT_TRUE(Contains(mary.body, "Dear Ms Mary O'Neil (E001),")) << mary.body;
  // $DATEFORMAT$ is merged with today's date in its long form.
  EXPECT_TRUE(Contains(mary.body, LongDate(Date::Today()))) << mary.body;
  // No dollar sign may remain, which means no placeholder was left unmerged.
  EXPECT_FALSE(Contains(mary.body, "$")) << mary.body;
  ASSERT_EQ(mary.attachments.size(), 3u);
  EXPECT_EQ(mary.attachments[0].name, "E001IR8A.pdf");
  EXPECT_EQ(mary.attachments[1].name, "E001PAYHIST.pdf");
  // Attachments come in kind order (IR8A, pay history, Appendix 8B) with the suffixes IR8A,
  // PAYHIST and A8B.
  EXPECT_EQ(mary.attachments[2].name, "E001A8B.pdf");
  EXPECT_EQ(mary.attachments[0].type, "application/pdf");
  // Another employee's password must not open Mary's file, because each file is encrypted with its
  // own recipient's password.
  EXPECT_EQ(PdfText(mary.attachments[0].file, "33334444"), "<does not open>");
  EXPECT_TRUE(Contains(PdfText(mary.attachments[0].file, "11112222"), "IR8A of E001"));
  // The second attachment also requires a password, not only the first.
  EXPECT_EQ(RunProgram({"qpdf", "--requires-password", mary.attachments[1].file.string()}), 0);
  std::string info;
  RunProgram({"pdfinfo", "-upw", "11112222", mary.attachments[2].file.string()}, &info);
  EXPECT_TRUE(Contains(info, "AES-256")) << info;

  const ReceivedMessage& lim = messages[1];
  EXPECT_EQ(lim.rcptTo, std::vector<std::string>{"lim@example.com"});
  ASSERT_EQ(lim.attachments.size(), 2u);
  // The slash is gone from the file name, while the PDF text below keeps the code as "E/003".
  EXPECT_EQ(lim.attachments[0].name, "E003IR8A.pdf");
  EXPECT_TRUE(Contains(PdfText(lim.attachments[0].file, "55556666"), "IR8A of E/003"));

  // Only confirmed sends are listed; the refusal is reported with the address and counted.
  EXPECT_EQ(summary.sent, (std::vector<std::string>{"E/003", "E001"}));
  EXPECT_EQ(summary.failed, std::vector<std::string>{"E002"});
  // Completed stays true even though one recipient was refused.
  EXPECT_TRUE(summary.completed);
  const auto errors = ui.texts("error");
  ASSERT_EQ(errors.size(), 1u);
  // The error text carries the SMTP reply code and the refused address.
  EXPECT_TRUE(Contains(errors[0], "Error #550, ")) << errors[0];
  EXPECT_TRUE(Contains(errors[0], " Email# refused@example.com")) << errors[0];
  ASSERT_EQ(ui.shownReports.size(), 1u);
  // The report shown at the end is a Listing with one line per employee sent.
  const auto& listing = std::get<reports::Listing>(ui.shownReports[0].content);
  EXPECT_TRUE(Contains(listing.title, "successful send out employee listing"));
  ASSERT_EQ(listing.lines.size(), 2u);
  EXPECT_EQ(listing.lines[0].cells[0], "E/003");
  EXPECT_EQ(listing.lines[1].cells[0], "E001");
  // Exactly one warning is expected, and it names the failed employee.
  ASSERT_EQ(ui.texts("warning").size(), 1u);
  EXPECT_TRUE(Contains(ui.texts("warning")[0], "E002"));
  // Nothing was written to the work folder: documents are encrypted in memory.
  EXPECT_TRUE(!fs::exists(dataPath) || fs::is_empty(dataPath));
  EXPECT_EQ(settings.fileType, "PDF");
}

TEST_F(MailSendTest, PasswordMailsCarryThePasswordFile) {
  auto sink = StartSink({});
  if (!sink) return;
  Profile(sink->server());
  EirasMailer mailer(company.db(), session, ui, settings);
  SmtpTransport smtp;
  SendSummary summary = mailer.SendPasswords(smtp, {"E/003"});
  auto messages = sink->Messages();
  ASSERT_EQ(messages.size(), 1u);
  // A password mail takes its subject from DESC2 and its body from MEMO2. Its single attachment
  // holds MEMO3 merged for that employee.
  EXPECT_EQ(messages[0].subject, "Your IR8A password");
  EXPECT_TRUE(Contains(messages[0].body, "Dear Lim Bee Hoon,"));
  ASSERT_EQ(messages[0].attachments.size(), 1u);
  EXPECT_EQ(messages[0].attachments[0].name, "E0032009.txt");
  std::string file;
  RunProgram({"cat", messages[0].attachments[0].file.string()}, &file);
  EXPECT_EQ(file, "Password of E/003: 55556666");
  EXPECT_TRUE(ui.saw("Password Sending completed."));
  EXPECT_EQ(summary.sent, std::vector<std::string>{"E/003"});
}

TEST_F(MailSendTest, BlankPasswordAsksForDocumentsAndPasswords) {
  auto sink = StartSink({});
  if (!sink) return;
  Profile(sink->server());
  // Gives E001 a blank password so the blank-password question is asked.
  company.db().execute("UPDATE EMPLOYEE SET E_PASS='' WHERE EMP_NO='E001'");
  for (bool passwords : {false, true}) {
    ScriptedUi asked;
    // Answering No skips only E001, and E/003 is still mailed.
    asked.answers = {Answer::No};  // No: skip this employee, go on
    EirasMailer mailer(company.db(), session, asked, settings);
    SmtpTransport smtp;
    SendSummary summary = passwords ? mailer.SendPasswords(smtp, {"E001", "E/003"})
                                    : mailer.SendDocuments(smtp, {"E001", "E/003"});
    EXPECT_TRUE(asked.saw("Password for E001 is blank. Cancel Operation?"));
    EXPECT_EQ(summary.sent, std::vector<std::string>{"E/003"});
    ScriptedUi cancelling;
    // Answering Yes cancels the whole run, so nothing is sent, not even E/003.
    cancelling.answers = {Answer::Yes};  // Yes: cancel the rest
    EirasMailer second(company.db(), session, cancelling, settings);
    SmtpTransport smtp2;
    SendSummary none = passwords ? second.SendPasswords(smtp2, {"E001", "E/003"})
                                 : second.SendDocuments(smtp2, {"E001", "E/003"});
    EXPECT_TRUE(none.cancelled);
    EXPECT_TRUE(none.sent.empty());
  }
  // Each pass of the loop delivers one mail (E/003's), so two passes give two messages.
  EXPECT_EQ(sink->Messages().size(), 2u);
}

TEST_F(MailSendTest, WithoutTheQuestionABlankPasswordIsSkippedAndCounted) {
  auto sink = StartSink({});
  if (!sink) return;
  Profile(sink->server());
  company.db().execute("UPDATE EMPLOYEE SET E_PASS='' WHERE EMP_NO='E001'");
  EirasMailer mailer(company.db(), session, ui, settings);
  // With the question off, a blank password is skipped without asking and listed under skipped.
  mailer.askAtBlankPassword = false;
  SmtpTransport smtp;
  const SendSummary summary = mailer.SendDocuments(smtp, {"E001", "E002", "E/003"});
  EXPECT_TRUE(ui.texts("question").empty());
  EXPECT_TRUE(summary.completed);
  EXPECT_EQ(summary.sent, (std::vector<std::string>{"E/003", "E002"}));
  EXPECT_EQ(summary.skipped, std::vector<std::string>{"E001"});
  // Layout of the summary: counts of sent, failed, skipped with the codes, and not mailed.
  EXPECT_EQ(SummaryText(summary),
            "Sent: 2\nFailed: 0\nSkipped, no mail password: 1 (E001)\nNot mailed: 0\n");
  EXPECT_EQ(sink->Messages().size(), 2u);
}

TEST_F(MailSendTest, AStoppedRunStartedAgainMailsNobodyTwice) {
  auto sink = StartSink({});
  if (!sink) return;
  Profile(sink->server());
  {
    EirasMailer mailer(company.db(), session, ui, settings);
    // Ctrl-C while E002's mail goes out: it is finished and logged, the rest is left.
    mailer.onStatus = [](const std::string& status) {
      if (status == "Sending To Employee(E002)") RequestStop(SIGINT);
    };
    SmtpTransport smtp;
    const SendSummary stopped = mailer.SendDocuments(smtp, {"E001", "E002", "E/003"});
    // The stop request is made through a free function, so it is cleared before any later run.
    ClearStopRequest();
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.completed);
    EXPECT_EQ(stopped.sent, (std::vector<std::string>{"E001", "E002"}));
    EXPECT_EQ(stopped.notMailed, std::vector<std::string>{"E/003"});
    // AlreadyMailed answers from the log of what was sent, so it lists the two mailed before the
    // stop.
    EXPECT_EQ(mailer.AlreadyMailed({"E001", "E002", "E/003"}, false), (std::vector<std::string>{"E001", "E002"}));
  }
  EirasMailer again(company.db(), session, ui, settings);
  // onlyUnmailed makes the second run skip everyone already logged, so only E/003 goes out.
  again.onlyUnmailed = true;
  SmtpTransport smtp;
  const SendSummary rest = again.SendDocuments(smtp, {"E001", "E002", "E/003"});
  EXPECT_TRUE(rest.completed);
  EXPECT_EQ(rest.sent, std::vector<std::string>{"E/003"});
  std::map<std::string, int> received;
  for (const ReceivedMessage& m : sink->Messages())
    for (const std::string& to : m.rcptTo) ++received[to];
  // Across both runs each address receives exactly one mail. This sink does not refuse E002's
  // address.
  EXPECT_EQ(received, (std::map<std::string, int>{{"mary@example.com", 1}, {"refused@example.com", 1}, {"lim@example.com", 1}}));
  // The log holds all three document mails. LastMailed asked with true returns none.
  EXPECT_EQ(again.LastMailed(false).size(), 3u);
  EXPECT_TRUE(again.LastMailed(true).empty());
}

TEST_F(MailSendTest, AServerThatNeverGreetsEndsTheRunWithTheUnreachedNamed) {
  // A listener that takes connections and never says a word.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The listener never calls accept(), so connections wait in the backlog and never receive a
  // greeting.
  ASSERT_EQ(listen(listener, 8), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  MailProfile profile = Profile("127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
  // A one-second connect timeout keeps each unreachable attempt short.
  profile.set("SMTP_CONNECT_TIMEOUT", "1");
  MailProfileStore(company.db()).Save(profile);

  EirasMailer mailer(company.db(), session, ui, settings);
  EXPECT_EQ(mailer.SettingsFor(profile).connectTimeoutSeconds, 1);
  // Defaults read from an empty profile: 15 seconds to connect and 60 seconds per command.
  EXPECT_EQ(mailer.SettingsFor(MailProfile{}).connectTimeoutSeconds, 15);
  EXPECT_EQ(mailer.SettingsFor(MailProfile{}).commandTimeoutSeconds, 60);
  // After two unreachable attempts in a row the run ends. E001 and E002 count as failed, and E/003
  // is never tried.
  mailer.unreachableLimit = 2;
  SmtpTransport smtp;
  const SendSummary summary = mailer.SendDocuments(smtp, {"E001", "E002", "E/003"});
  close(listener);
  EXPECT_FALSE(summary.completed);
  EXPECT_TRUE(summary.sent.empty());
  EXPECT_EQ(summary.failed, (std::vector<std::string>{"E001", "E002"}));
  EXPECT_EQ(summary.notMailed, std::vector<std::string>{"E/003"});
  const std::vector<std::string> errors = ui.texts("error");
  ASSERT_FALSE(errors.empty());
  EXPECT_TRUE(Contains(errors.back(), "could not be reached 2 times in a row")) << errors.back();
  EXPECT_TRUE(Contains(errors.back(), "Not mailed: E/003.")) << errors.back();
  // Nothing reached the server, so nothing is logged as mailed.
  EXPECT_TRUE(mailer.LastMailed(false).empty());
}

TEST_F(MailSendTest, WithoutEncryptedPdfsABlankPasswordSendsOpenFilesThatKeepTheRestrictions) {
  auto sink = StartSink({});
  if (!sink) return;
  const MailProfile profile = Profile(sink->server());
  company.db().execute("UPDATE EMPLOYEE SET E_PASS='' WHERE EMP_NO='E001'");
  // When encrypted PDFs are off and the password is blank, the file still goes out encrypted. qpdf
  // exit status 3 means encrypted with no password needed.
  settings.encryptedPdf = false;
  SendDocuments(profile, {"E001"});
  auto messages = sink->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(RunProgram({"qpdf", "--requires-password", messages[0].attachments[0].file.string()}), 3);
}

TEST_F(MailSendTest, AFailedEncryptionNeverSendsTheUnencryptedFile) {
  auto sink = StartSink({});
  if (!sink) return;
  const MailProfile profile = Profile(sink->server());
  // A damaged IR8S for E001 cannot be encrypted. E001's whole mail is expected to fail while E/003
  // is still sent.
  DocumentStore(company.db()).Put("E001", "2009", DocumentKind::Ir8s, "MASTER", "damaged, not a PDF");
  SendSummary summary = SendDocuments(profile, {"E001", "E/003"});
  auto messages = sink->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rcptTo, std::vector<std::string>{"lim@example.com"});
  EXPECT_EQ(summary.failed, std::vector<std::string>{"E001"});
  ASSERT_FALSE(ui.texts("error").empty());
  EXPECT_TRUE(Contains(ui.texts("error")[0], "could not be encrypted"));
}

TEST_F(MailSendTest, LineBreaksInHeadersAreRefusedAndOtherSubjectsAreEncoded) {
  auto sink = StartSink({});
  if (!sink) return;
  MailProfile profile = Profile(sink->server());
  // A CR LF in the subject would start a new header. That mail must be refused before anything is
  // sent.
  profile.set("DESC1", "IR8A\r\nBcc: everyone@example.com");
  // A newline in E/003's stored address must make only that send fail.
  company.db().execute("UPDATE EMPLOYEE SET EMAIL_AC_NO='lim@example.com\nBcc: x@example.com' WHERE EMP_NO='E/003'");
  {
    SendSummary summary = SendDocuments(profile, {"E001"});
    EXPECT_TRUE(summary.sent.empty());
    EXPECT_TRUE(ui.saw("The subject holds a line break."));
  }
  // A non-ASCII subject must arrive intact, sent as a UTF-8 base64 encoded word ("=?UTF-8?B?").
  profile.set("DESC1", "Ihre Formulare für 2009 – IR8A");
  SendSummary summary = SendDocuments(profile, {"E/003", "E001"});
  EXPECT_EQ(summary.failed, std::vector<std::string>{"E/003"});
  auto messages = sink->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rcptTo, std::vector<std::string>{"mary@example.com"});
  EXPECT_EQ(messages[0].subject, "Ihre Formulare für 2009 – IR8A");
  EXPECT_TRUE(Contains(messages[0].rawSubject, "=?UTF-8?B?")) << messages[0].rawSubject;
}

TEST_F(MailSendTest, LoginOnlyWhenRequiredAndNeverInTheClearUnlessAllowed) {
  auto sink = StartSink(WithAuth(false));
  if (!sink) return;
  MailProfile profile = Profile(sink->server());
  SecretBox box;
  // SetSecret seals the password with the box into the profile's PWD field.
  SetSecret(profile, "PWD", "s3cret", box);
  profile.set("LOGIN_REQUIRED", "TRUE");
  profile.set("SMTP_SECURITY", "NONE");
  {
    // A required login over a connection with no TLS is refused before any mail reaches the sink.
    SendSummary refused = SendDocuments(profile, {"E001"});
    EXPECT_TRUE(refused.sent.empty());
    ASSERT_FALSE(ui.texts("error").empty());
    EXPECT_TRUE(Contains(ui.texts("error")[0], "unencrypted connection")) << ui.texts("error")[0];
    EXPECT_TRUE(sink->Messages().empty());
  }
  // PLAIN_AUTH=TRUE allows the login without TLS.
  profile.set("PLAIN_AUTH", "TRUE");  // the loopback test allows it
  EXPECT_EQ(SendDocuments(profile, {"E001"}).sent, std::vector<std::string>{"E001"});
  auto messages = sink->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].authLogin, "payroll");
  // A wrong password is a failed send, not a success.
  SetSecret(profile, "PWD", "wrong", box);
  EXPECT_TRUE(SendDocuments(profile, {"E001"}).sent.empty());
  EXPECT_EQ(sink->Messages().size(), 1u);
}

TEST_F(MailSendTest, LoginNotRequiredSendsWithoutAuthentication) {
  auto sink = StartSink({});
  if (!sink) return;
  SendDocuments(Profile(sink->server()), {"E001"});
  ASSERT_EQ(sink->Messages().size(), 1u);
  // No AUTH was attempted, so the sink records an empty login.
  EXPECT_EQ(sink->Messages()[0].authLogin, "");
}

TEST_F(MailSendTest, StartTlsWithATestCertificateCarriesTheLogin) {
  auto sink = StartSink(WithAuth(true));
  if (!sink) return;
  MailProfile profile = Profile(sink->server());
  SecretBox box;
  SetSecret(profile, "PWD", "s3cret", box);
  profile.set("LOGIN_REQUIRED", "TRUE");
  profile.set("SMTP_SECURITY", "AUTO");  // a login needs STARTTLS
  // SMTP_CAFILE makes the client trust the sink's test certificate during the STARTTLS upgrade.
  profile.set("SMTP_CAFILE", sink->certificate().string());
  EXPECT_EQ(SendDocuments(profile, {"E001"}).sent, std::vector<std::string>{"E001"});
  auto messages = sink->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].tls);
  EXPECT_EQ(messages[0].authLogin, "payroll");
  // Without trusting the certificate, nothing is sent.
  profile.set("SMTP_CAFILE", "");
  EXPECT_TRUE(SendDocuments(profile, {"E001"}).sent.empty());
  EXPECT_EQ(sink->Messages().size(), 1u);
}

TEST_F(MailSendTest, OneConnectionCarriesEveryMailOfTheRun) {
  auto sink = StartSink(WithAuth(true));
  if (!sink) return;
  MailProfile profile = Profile(sink->server());
  SecretBox box;
  SetSecret(profile, "PWD", "s3cret", box);
  profile.set("LOGIN_REQUIRED", "TRUE");
  profile.set("SMTP_SECURITY", "STARTTLS");
  profile.set("SMTP_CAFILE", sink->certificate().string());
  EXPECT_EQ(SendDocuments(profile, {"E001", "E/003"}).sent, (std::vector<std::string>{"E/003", "E001"}));
  EXPECT_EQ(SendDocuments(profile, {"E001"}).sent, std::vector<std::string>{"E001"});
  auto messages = sink->Messages();
  ASSERT_EQ(messages.size(), 3u);
  for (const ReceivedMessage& message : messages) {
    EXPECT_TRUE(message.tls);
    EXPECT_EQ(message.authLogin, "payroll");
  }
  // clientPort identifies the TCP connection each message arrived on.
  EXPECT_NE(messages[0].clientPort, 0);
  EXPECT_EQ(messages[1].clientPort, messages[0].clientPort)
      << "the second mail of a run on the first's connection";
  EXPECT_NE(messages[2].clientPort, messages[0].clientPort) << "a new run opens its own connection";
}

TEST_F(MailSendTest, ImplicitTls) {
  auto sink = StartSink(ImplicitTls());
  if (!sink) return;
  MailProfile profile = Profile("smtps://" + sink->server());
  profile.set("SMTP_SECURITY", "");
  profile.set("SMTP_CAFILE", sink->certificate().string());
  EXPECT_EQ(SendDocuments(profile, {"E001"}).sent, std::vector<std::string>{"E001"});
  ASSERT_EQ(sink->Messages().size(), 1u);
  EXPECT_TRUE(sink->Messages()[0].tls);
}

TEST_F(MailSendTest, ProfileGapsStopBeforeAnything) {
  EirasMailer mailer(company.db(), session, ui, settings);
  SmtpTransport smtp;
  mailer.SendDocuments(smtp, {});
  // The checks are expected in this order: an empty selection, no profile, no data path, then an
  // unknown employee.
  EXPECT_TRUE(ui.saw("No employee has been selected."));
  mailer.SendDocuments(smtp, {"E001"});
  EXPECT_TRUE(ui.saw("Please define user profile."));
  MailProfile profile = Profile("127.0.0.1:1");
  profile.set("DATAPATH", "");
  MailProfileStore(company.db()).Save(profile);
  mailer.SendDocuments(smtp, {"E001"});
  EXPECT_TRUE(ui.saw("Please define DATA PATH in user profile."));
  profile = Profile("127.0.0.1:1");
  mailer.SendDocuments(smtp, {"E999"});
  EXPECT_TRUE(ui.saw("Employee E999 can not located, execution aborted !"));
}

TEST_F(MailSendTest, ExchangeKeepsItsStatesAndMessages) {
  auto sink = StartSink({});
  if (!sink) return;
  MailProfile profile = Profile(sink->server());
  // PROTOCAL "0" makes TransportFor return an ExchangeTransport. This transport still delivers to
  // the sink at IP.
  profile.set("PROTOCAL", "0");
  MailProfileStore(company.db()).Save(profile);
  EirasMailer mailer(company.db(), session, ui, settings);
  auto transport = EirasMailer::TransportFor(profile);
  auto* exchange = dynamic_cast<ExchangeTransport*>(transport.get());
  ASSERT_NE(exchange, nullptr);
  exchange->Login(mailer.SettingsFor(profile), ui);
  EXPECT_EQ(exchange->status(), "MS Exchange Connection Established");
  // A second Login on an open session only reports that it is already established.
  exchange->Login(mailer.SettingsFor(profile), ui);
  EXPECT_TRUE(ui.saw("MS Exchanges server connection already established."));

  company.db().execute("UPDATE EMPLOYEE SET EMAIL_AC_NO='' WHERE EMP_NO='E/003'");
  SendSummary summary = mailer.SendDocuments(*transport, {"E/003", "E001"});
  // E/003's blank address produces "Recipient To is missing!". The run continues and E001 is still
  // mailed.
  EXPECT_TRUE(ui.saw("Recipient To is missing!"));
  EXPECT_TRUE(ui.saw("IRAS Sending completed."));
  EXPECT_EQ(summary.sent, std::vector<std::string>{"E001"});
  EXPECT_EQ(sink->Messages().size(), 1u);

  exchange->Logoff(ui);
  EXPECT_EQ(exchange->status(), "MS Exchange Connection not connected.");
  // Logging off when no session is open reports that the session is not established.
  exchange->Logoff(ui);
  EXPECT_TRUE(ui.saw("User not logon into MS Exchange Server. MS Exchanges server connection not yet established."));
  // After an incomplete logon a send says so and then logs on.
  ScriptedUi fresh;
  // After an incomplete logon, the next send reports the session as established and still
  // delivers.
  exchange->SetIncompleteLogon();
  EirasMailer second(company.db(), session, fresh, settings);
  second.SendDocuments(*transport, {"E001"});
  EXPECT_TRUE(fresh.saw("MS Exchanges server connection already established."));
  EXPECT_EQ(sink->Messages().size(), 2u);
}

TEST_F(MailSendTest, ExchangeLogonFailureLeavesTheSessionUnset) {
  // Nothing listens on loopback port 1, so the Exchange logon fails.
  MailProfile profile = Profile("127.0.0.1:1");
  profile.set("PROTOCAL", "0");
  MailProfileStore(company.db()).Save(profile);
  EirasMailer mailer(company.db(), session, ui, settings);
  ExchangeTransport exchange;
  exchange.Login(mailer.SettingsFor(profile), ui);
  EXPECT_FALSE(exchange.hasSession());
  ASSERT_FALSE(ui.texts("error").empty());
  EXPECT_TRUE(Contains(ui.texts("error")[0], "The logon did not succeed"));
  // A send attempted after the failed logon ends with the configuration message.
  mailer.SendDocuments(exchange, {"E001"});
  EXPECT_TRUE(Contains(ui.texts("error").back(), "Please check MS Exchanges server configuration on your PC."));
}

TEST_F(MailSendTest, LotusNotesDeliversToItsOwnServer) {
  auto sink = StartSink({});
  if (!sink) return;
  // Lotus Notes delivers to LOTUS_SERVER_NAME, not to IP.
  MailProfile profile = Profile("127.0.0.1:1");  // the SMTP server is not used
  profile.set("PROTOCAL", "1");
  profile.set("LOTUS_SERVER_NAME", sink->server());
  MailProfileStore(company.db()).Save(profile);
  EirasMailer mailer(company.db(), session, ui, settings);
  auto transport = EirasMailer::TransportFor(profile);
  ASSERT_NE(dynamic_cast<LotusNotesTransport*>(transport.get()), nullptr);
  EXPECT_EQ(mailer.SendPasswords(*transport, {"E001"}).sent, std::vector<std::string>{"E001"});
  ASSERT_EQ(sink->Messages().size(), 1u);
  EXPECT_EQ(sink->Messages()[0].subject, "Your IR8A password");
  // Pointing the Lotus server at port 1 makes the send fail with the Lotus configuration message.
  profile.set("LOTUS_SERVER_NAME", "127.0.0.1:1");
  MailProfileStore(company.db()).Save(profile);
  mailer.SendPasswords(*transport, {"E001"});
  EXPECT_TRUE(Contains(ui.texts("error").back(), "Please check Lotus Notes configuration on your PC."));
}

TEST_F(MailSendTest, RecipientsFollowTheSavedQueryAndNeverCarryThePassword) {
  company.insert("QUERYHD", {{"CODE", "FIN"}, {"DESCRIPTION", "Finance"}});
  // The saved FIN query keeps rows whose DEPARTMENT_CODE is FIN, which are E001 and E/003.
  company.queryLine("QUERY", "FIN", 1, "DEPARTMENT_CODE", "=", "FIN");
  EirasMailer mailer(company.db(), session, ui, settings);
  mailer.RefreshQuery("FIN");
  // Ordered by EMP_NAME, Lim comes before Mary.
  auto listed = mailer.Recipients("EMP_NAME");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].empNo, "E/003");  // Lim before Mary
  EXPECT_EQ(listed[1].empNo, "E001");
  mailer.RefreshQuery("ALL");
  auto all = mailer.Recipients();
  // SelectByQuery filters a recipient list by a saved query. "ALL" keeps all three recipients.
  EXPECT_EQ(mailer.SelectByQuery("FIN", all), (std::vector<std::string>{"E/003", "E001"}));
  EXPECT_EQ(mailer.SelectByQuery("ALL", all).size(), 3u);
  mailer.year = "2010";
  // Recipients come only from stored documents of the chosen year, and none exist for 2010.
  EXPECT_TRUE(mailer.Recipients().empty());  // no stored document of 2010
}

TEST_F(MailSendTest, GeneratedPasswordsReplaceEveryPassword) {
  EirasMailer mailer(company.db(), session, ui, settings);
  ui.answers = {Answer::No};
  // Answering No leaves every password unchanged.
  EXPECT_FALSE(mailer.GeneratePasswords());
  EXPECT_EQ(company.db().scalar("SELECT E_PASS FROM EMPLOYEE WHERE EMP_NO='E001'").asText(), "11112222");
  // The second call is expected to go ahead and replace every password.
  EXPECT_TRUE(mailer.GeneratePasswords());
  data::Statement s = company.db().prepare("SELECT E_PASS FROM EMPLOYEE");
  std::set<std::string> passwords;
  while (s.step()) {
    const std::string p = s.column(0).asText();
    EXPECT_EQ(p.size(), 8u);
    passwords.insert(p);
  }
  // All four employees, including E004 with no address, get distinct eight-character passwords,
  // and none keeps its old one.
  EXPECT_EQ(passwords.size(), 4u);
  EXPECT_FALSE(passwords.count("11112222"));
}

}  // namespace
}  // namespace yearend::eiras
