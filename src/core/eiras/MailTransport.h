// The mail transports behind one interface: the operations the mail screen asks of each (start a message,
// sender, server and login, subject, body, attachments, recipient, connect, send, disconnect), plus the
// steps before and after a whole send. SMTP, Exchange and Lotus Notes implement it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Ui.h"

namespace yearend::eiras {

struct Attachment {
  std::string fileName;  // the name the recipient sees
  std::string bytes;
  std::string mimeType = "application/pdf";
};

struct MailMessage {
  std::string senderName, senderAddress, recipient, subject, body;
  std::vector<Attachment> attachments;
};

struct SendResult {
  bool ok = false;
  long errorNumber = 0;  // the server's reply code, else the transport's own code
  std::string errorText;
  bool unreachable = false;  // the server never answered: no connection, no greeting, or it went silent
  std::string answer;        // the server's acceptance, as it gave it
};

// Connection settings of one send, from the mail profile.
struct TransportSettings {
  std::string server;         // host, host:port, smtp://host[:port] or smtps://host[:port]
  std::string security;       // AUTO (STARTTLS when offered; required for a login), STARTTLS, TLS, NONE
  std::string caFile;         // PEM certificates to trust; empty: the system's
  bool allowPlainAuth = false;  // a login may go over an unencrypted connection
  bool loginRequired = false;
  std::string loginName;
  std::string password;
  std::string senderName, senderAddress;
  // A server that does not connect and greet within the first, or answer a command within the second,
  // fails the message instead of holding the run.
  int connectTimeoutSeconds = 15;
  int commandTimeoutSeconds = 60;
};

// A connection to the SMTP server kept from one message to the next; a broken one is replaced at the next
// message.
class SmtpConnection;

class MailTransport {
 public:
  virtual ~MailTransport() = default;

  // Shown when an error escapes a send.
  virtual std::string ConfigurationMessage() const = 0;
  // Before the first message; false ends the send at once, without its closing steps.
  virtual bool BeginSend(const TransportSettings& settings, Ui& ui) = 0;
  // After the last message, before the closing listing.
  virtual void EndSend(Ui&) {}

  void StartMessage() { message_ = MailMessage{}; }
  void SetSender(const std::string& name, const std::string& address, const std::string& password);
  void SetServer(const std::string& server, bool loginRequired);
  void SetSubject(const std::string& subject) { message_.subject = subject; }
  void SetBody(const std::string& body) { message_.body = body; }
  const std::string& Body() const { return message_.body; }
  void AddAttachment(Attachment attachment) { message_.attachments.push_back(std::move(attachment)); }
  void SetRecipient(const std::string& address) { message_.recipient = address; }
  virtual void Connect() {}
  virtual SendResult Send() = 0;
  virtual void Disconnect() {}
  // Ends the server connection the messages of a send shared (the mail run calls it when the send ends).
  void CloseConnection() { connection_.reset(); }

 protected:
  // The connection for the next message: the one the previous message used, while the send goes on.
  SmtpConnection& Connection();

  MailMessage message_;
  TransportSettings settings_;

 private:
  std::shared_ptr<SmtpConnection> connection_;
};

// SMTP through libcurl: one connection for all the messages of a send.
class SmtpTransport : public MailTransport {
 public:
  std::string ConfigurationMessage() const override { return "Please check SMTP server configuration on your PC."; }
  bool BeginSend(const TransportSettings& settings, Ui& ui) override;
  void EndSend(Ui&) override { busy_ = false; }
  SendResult Send() override;

 private:
  bool busy_ = false;
};

// Delivers one message to the listed recipients over SMTP with the settings; never throws. With a
// connection, the server connection it holds is used again, or opened and kept for the next message.
SendResult DeliverSmtp(const TransportSettings& settings, const MailMessage& message,
                       const std::vector<std::string>& recipients, SmtpConnection* connection = nullptr);
// Opens (and closes) a connection to the server, with TLS when the settings ask for it; "" when it worked,
// else the reason.
std::string ProbeSmtp(const TransportSettings& settings);

// The checks on what goes into message headers: a line break or control character in an address, name or
// subject is refused (it would add headers); returns the fault, or "".
std::string HeaderFault(const MailMessage& message);
bool IsMailAddress(const std::string& address);
// RFC 2047 encoded word(s) when the text is not plain ASCII.
std::string EncodeHeaderText(const std::string& text);

}  // namespace yearend::eiras
