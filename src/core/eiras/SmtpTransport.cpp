// SMTP over libcurl: plain, STARTTLS or implicit TLS; AUTH only when a login is required; the message built
// with libcurl's MIME interface, with the Date: and Message-ID: headers libcurl does not add.
#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>

#include "common/TextUtils.h"
#include "eiras/MailTransport.h"
#include "eiras/SecureRandom.h"

namespace yearend::eiras {

// The sender goes into both the message and the transport settings; the password is kept only in
// the settings, for the login.
void MailTransport::SetSender(const std::string& name, const std::string& address, const std::string& password) {
  message_.senderName = name;
  message_.senderAddress = address;
  settings_.senderName = name;
  settings_.senderAddress = address;
  settings_.password = password;
}

void MailTransport::SetServer(const std::string& server, bool loginRequired) {
  settings_.server = server;
  settings_.loginRequired = loginRequired;
}

namespace {
using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
}  // namespace

// libcurl keeps the connection of a handle open after a transfer and uses it again for the next one on the
// same handle when it is still alive, else it connects anew.
class SmtpConnection {
 public:
  // Starts empty; DeliverSmtp creates the handle on its first send through this connection and
  // keeps it afterwards.
  Easy handle{nullptr, curl_easy_cleanup};
};

// Created on first use and kept for the transport's lifetime, so successive sends share one
// libcurl handle and its open connection.
SmtpConnection& MailTransport::Connection() {
  if (!connection_) connection_ = std::make_shared<SmtpConnection>();
  return *connection_;
}

namespace {

// curl_global_init must run once per process before any handle is made; call_once also makes
// concurrent first calls wait for it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Tabs count too, since every byte below 0x20 is rejected; one CR or LF in a header would let text
// start a new header line.
bool HasLineBreakOrControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

bool IsAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// Plain base64 with '=' padding and no line breaks, for encoded words. With 2 bytes the loop does
// not run (0 + 2 < 2 is false), and the second branch emits three characters and one '='.
std::string MimeBase64(const std::string& bytes) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    unsigned v = (unsigned char)bytes[i] << 16;
    out += {table[v >> 18], table[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
  }
  return out;
}

// "Sun, 13 Dec 2009 10:15:00 +0800"
std::string DateHeader() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &local);
  return text;
}

std::string Domain(const std::string& address) {
  size_t at = address.rfind('@');
  return at == std::string::npos ? "localhost" : address.substr(at + 1);
}

struct Endpoint {
  std::string url;
  curl_usessl useSsl = CURLUSESSL_NONE;
  bool encrypted = false;  // the login is sure to go over TLS
};

Endpoint EndpointFor(const TransportSettings& s) {
  std::string server = TrimSpaces(s.server);
  std::string security = UpperCase(TrimSpaces(s.security));
  bool implicitTls = security == "TLS";
  if (server.rfind("smtps://", 0) == 0) {
    implicitTls = true;
    server = server.substr(8);
  } else if (server.rfind("smtp://", 0) == 0) {
    server = server.substr(7);
  }
  while (!server.empty() && server.back() == '/') server.pop_back();
  Endpoint e;
  if (implicitTls) {
    e.url = "smtps://" + server;
    e.useSsl = CURLUSESSL_ALL;
    e.encrypted = true;
    return e;
  }
  e.url = "smtp://" + server;
  if (security == "NONE") {
    e.useSsl = CURLUSESSL_NONE;
  } else if (security == "STARTTLS" || (s.loginRequired && !s.allowPlainAuth)) {
    e.useSsl = CURLUSESSL_ALL;
    e.encrypted = true;
  } else {
    e.useSsl = CURLUSESSL_TRY;
  }
  return e;
}

// errors must stay alive until the transfer ends, since libcurl writes its message there.
void CommonOptions(CURL* curl, const TransportSettings& s, const Endpoint& e, char* errors) {
  curl_easy_setopt(curl, CURLOPT_URL, e.url.c_str());
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(e.useSsl));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
  // Without this, libcurl may use signals for timeouts, which does not suit sends made on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The connect phase of SMTP includes the greeting; a command left unanswered stalls the transfer.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::max(1, s.connectTimeoutSeconds)));
  // A transfer moving under 1 byte per second for the command timeout is aborted; this is how a
  // server that stops answering ends the send.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(1, s.commandTimeoutSeconds)));
  if (!s.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, s.caFile.c_str());
  if (s.loginRequired) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, s.loginName.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, s.password.c_str());
  }
}

// Empty means the login may go ahead; the message is returned, not thrown, and becomes the send's
// error text.
std::string LoginFault(const TransportSettings& s, const Endpoint& e) {
  if (s.loginRequired && !e.encrypted && !s.allowPlainAuth)
    return "The login to " + s.server +
           " would go over an unencrypted connection; use STARTTLS or TLS, or allow it in the user profile.";
  return {};
}

}  // namespace

// Accepts exactly one '@' that is neither first nor last, and rejects spaces, angle brackets,
// commas, semicolons, quotes and parentheses that would break the angle-bracketed SMTP commands or
// the To: list: "a@b" passes, "@b" and "a@b@c" fail.
bool IsMailAddress(const std::string& address) {
  if (address.empty() || HasLineBreakOrControl(address)) return false;
  size_t at = address.find('@');
  if (at == 0 || at == std::string::npos || at != address.rfind('@') || at + 1 >= address.size()) return false;
  for (char c : address)
    if (c == ' ' || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == '(' || c == ')') return false;
  return true;
}

// Each piece takes at most 45 bytes, 60 base64 characters, so an encoded word is 10 + 60 + 2 = 72
// characters, within the limit.
std::string EncodeHeaderText(const std::string& text) {
  if (IsAscii(text)) return text;
  // Encoded words hold at most 75 characters; split between whole UTF-8 characters.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    size_t take = 0;
    while (end < text.size()) {
      // A lead byte gives the character's length; continuation bytes and ASCII count as one byte
      // each.
      size_t len = 1;
      unsigned char c = static_cast<unsigned char>(text[end]);
      if (c >= 0xF0) len = 4;
      else if (c >= 0xE0) len = 3;
      else if (c >= 0xC0) len = 2;
      if (take + len > 45) break;
      take += len;
      end += len;
    }
    // Ensures the outer loop always advances by at least one byte.
    if (end == i) end = std::min(text.size(), i + 1);
    if (!out.empty()) out += " ";
    out += "=?UTF-8?B?" + MimeBase64(text.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

// Attachment names may not hold a double quote, since the name is written inside a quoted filename
// parameter; recipients are checked by the caller.
std::string HeaderFault(const MailMessage& m) {
  if (HasLineBreakOrControl(m.subject)) return "The subject holds a line break.";
  if (HasLineBreakOrControl(m.senderName)) return "The sender name holds a line break.";
  if (!IsMailAddress(m.senderAddress)) return "The sender address " + m.senderAddress + " is not valid.";
  for (const Attachment& a : m.attachments)
    if (HasLineBreakOrControl(a.fileName) || a.fileName.find('"') != std::string::npos)
      return "The attachment name " + a.fileName + " is not valid.";
  return {};
}

// Every check of the message and login is made before libcurl is touched, so an invalid message
// fails without a connection. With a null connection a handle local to this call is used and
// cleaned up at its end.
SendResult DeliverSmtp(const TransportSettings& s, const MailMessage& m,
                       const std::vector<std::string>& recipients, SmtpConnection* connection) {
  SendResult result;
  if (std::string fault = HeaderFault(m); !fault.empty()) {
    result.errorText = fault;
    return result;
  }
  if (recipients.empty()) {
    result.errorText = "No recipient address.";
    return result;
  }
  for (const std::string& r : recipients)
    if (!IsMailAddress(r)) {
      result.errorText = "The address " + r + " is not valid.";
      return result;
    }
  const Endpoint endpoint = EndpointFor(s);
  if (std::string fault = LoginFault(s, endpoint); !fault.empty()) {
    result.errorText = fault;
    return result;
  }
  GlobalInit();
  SmtpConnection single;
  Easy& curl = (connection ? *connection : single).handle;
  if (!curl) curl.reset(curl_easy_init());
  if (!curl) {
    result.errorText = "The mail library could not start.";
    return result;
  }
  char errors[CURL_ERROR_SIZE] = {0};
  CommonOptions(curl.get(), s, endpoint, errors);
  const std::string from = "<" + m.senderAddress + ">";
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcpt(nullptr, curl_slist_free_all);
  std::string toHeader;
  for (const std::string& r : recipients) {
    // curl_slist_append returns the list's new head; release and reset hand ownership of it back
    // to the smart pointer after each append.
    rcpt.reset(curl_slist_append(rcpt.release(), ("<" + r + ">").c_str()));
    toHeader += (toHeader.empty() ? "" : ", ") + r;
  }
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, rcpt.get());

  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  auto header = [&](const std::string& line) { headers.reset(curl_slist_append(headers.release(), line.c_str())); };
  // An empty sender name gives a bare address; otherwise an ASCII name is quoted with backslashes
  // before '"' and '\', so He said "Hi" becomes "He said \"Hi\"" <address>, and a non-ASCII name
  // becomes encoded words.
  std::string fromHeader = m.senderName.empty() ? m.senderAddress : "";
  if (fromHeader.empty()) {
    std::string name = m.senderName;
    if (IsAscii(name)) {
      std::string quoted;
      for (char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
      }
      name = "\"" + quoted + "\"";
    } else {
      name = EncodeHeaderText(name);
    }
    fromHeader = name + " <" + m.senderAddress + ">";
  }
  header("Date: " + DateHeader());
  // 16 random bytes give 32 hex digits before the sender's domain.
  header("Message-ID: <" + RandomHex(16) + "@" + Domain(m.senderAddress) + ">");
  header("From: " + fromHeader);
  header("To: " + toHeader);
  header("Subject: " + EncodeHeaderText(m.subject));
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());

  std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(curl.get()), curl_mime_free);
  std::string body;
  // Bare LF becomes CRLF and existing CRLF is kept: "a\nb\r\nc" becomes "a\r\nb\r\nc".
  for (size_t i = 0; i < m.body.size(); ++i) {
    if (m.body[i] == '\n' && (i == 0 || m.body[i - 1] != '\r')) body += '\r';
    body += m.body[i];
  }
  curl_mimepart* text = curl_mime_addpart(mime.get());
  curl_mime_data(text, body.data(), body.size());
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  for (const Attachment& a : m.attachments) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_data(part, a.bytes.data(), a.bytes.size());
    curl_mime_filename(part, a.fileName.c_str());
    curl_mime_type(part, a.mimeType.c_str());
    curl_mime_encoder(part, "base64");
  }
  curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
  // A kept handle forgets this message's options before the lists and buffers they point to go.
  struct Forget {
    CURL* handle;
    ~Forget() {
      if (handle) curl_easy_reset(handle);
    }
  } forget{connection ? curl.get() : nullptr};

  CURLcode code = curl_easy_perform(curl.get());
  long reply = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply);
  if (code == CURLE_OK) {
    result.ok = true;
    result.answer = std::to_string(reply);
    return result;
  }
  // The server's reply code is preferred; the libcurl code is reported only when no reply came.
  result.errorNumber = reply != 0 ? reply : static_cast<long>(code);
  result.errorText = errors[0] ? errors : curl_easy_strerror(code);
  // These codes mark a server that could not be reached or that dropped the connection, as opposed
  // to one that refused the message.
  result.unreachable = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
                       code == CURLE_OPERATION_TIMEDOUT || code == CURLE_GOT_NOTHING ||
                       code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR;
  return result;
}

// Connects, reads the greeting and sets up TLS as the endpoint asks, then stops; the login is
// switched off so no credentials are sent. The empty text means success.
std::string ProbeSmtp(const TransportSettings& s) {
  if (TrimSpaces(s.server).empty()) return "No mail server is named.";
  const Endpoint endpoint = EndpointFor(s);
  GlobalInit();
  Easy curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return "The mail library could not start.";
  char errors[CURL_ERROR_SIZE] = {0};
  TransportSettings noLogin = s;
  noLogin.loginRequired = false;
  CommonOptions(curl.get(), noLogin, endpoint, errors);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
  CURLcode code = curl_easy_perform(curl.get());
  if (code == CURLE_OK) return {};
  return errors[0] ? errors : curl_easy_strerror(code);
}

bool SmtpTransport::BeginSend(const TransportSettings& settings, Ui&) {
  // The component's state flag: a send already running in this screen ends the new one at once.
  if (busy_) return false;
  busy_ = true;
  settings_ = settings;
  return true;
}

SendResult SmtpTransport::Send() {
  // Sends to the message's single recipient over the transport's kept connection, with the
  // settings stored by BeginSend.
  return DeliverSmtp(settings_, message_, {message_.recipient}, &Connection());
}

}  // namespace yearend::eiras
