// An SMTP server for tests: aiosmtpd on a loopback port, started by the test under Debian's Python, that
// writes every message it accepts (envelope, decoded headers, body and attachments) into a folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace yearend::testing {

struct SinkOptions {
  std::string authUser, authPassword;  // AUTH offered and required when set
  bool startTls = false;               // STARTTLS with a certificate made now by openssl, required
  bool implicitTls = false;            // TLS from the first byte
  std::vector<std::string> refuse;     // recipients answered with 550
};

struct ReceivedAttachment {
  std::string name, type;
  std::filesystem::path file;
};

struct ReceivedMessage {
  std::string mailFrom;
  std::vector<std::string> rcptTo;
  std::string authLogin;  // empty without AUTH
  bool tls = false;
  std::string from, to, subject, rawSubject, date, messageId;
  std::string body;
  std::vector<ReceivedAttachment> attachments;
  int clientPort = 0;  // the sender's end of the connection the message came over
};

class SmtpSink {
 public:
  // Returns nullopt with the reason in *why when aiosmtpd or openssl is missing.
  static std::optional<SmtpSink> Start(const SinkOptions& options, std::string* why);
  SmtpSink(SmtpSink&& other) noexcept;
  ~SmtpSink();

  int port() const { return port_; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& certificate() const { return certificate_; }
  // The messages received so far, in order of arrival.
  std::vector<ReceivedMessage> Messages() const;

 private:
  SmtpSink() = default;
  int pid_ = -1;
  int stdinFd_ = -1;
  int port_ = 0;
  std::filesystem::path folder_;
  std::filesystem::path certificate_;
};

// Runs a program without a shell; returns its exit status and standard output.
int RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr);

}  // namespace yearend::testing
