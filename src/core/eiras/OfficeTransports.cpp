// Exchange and Lotus Notes over SMTP submission.
#include "eiras/OfficeTransports.h"

#include <sstream>
#include <vector>

#include "common/TextUtils.h"
#include "eiras/EirasError.h"

namespace yearend::eiras {

// Greedy wrapping: whitespace runs collapse to one blank, and a word longer than the width stands
// on its own line. At width 10, "did not succeed" gives "did not" then "succeed", since 7 + 1 + 7
// = 15 exceeds 10.
std::string WrapText(const std::string& text, size_t width) {
  std::istringstream words(text);
  std::string word, line, out;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += (out.empty() ? "" : "\n") + line;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
  return out;
}

void ExchangeTransport::Logon(const TransportSettings& settings, Ui& ui) {
  // The settings are kept even when the logon fails. A failure only shows an error and leaves both
  // flags unchanged, so callers must check them afterwards.
  settings_ = settings;
  // Initialising the subsystem needs a server to talk to.
  if (TrimSpaces(settings.server).empty()) {
    ui.Error("The MAPI Error!");
    return;
  }
  // The logon: the server must answer.
  if (std::string fault = ProbeSmtp(settings); !fault.empty()) {
    ui.Error(WrapText("The logon did not succeed", 42) + "\n" + fault);
    return;
  }
  session_ = true;
  // The default store is the server's submission service itself: found and opened with the session.
  store_ = true;
  status_ = "MS Exchange Connection Established";
}

void ExchangeTransport::Login(const TransportSettings& settings, Ui& ui) {
  // Either flag is enough to refuse, including a session without a store, which only BeginSend
  // repairs.
  if (session_ || store_) {
    ui.Information("MS Exchanges server connection already established.");
    return;
  }
  Logon(settings, ui);
}

void ExchangeTransport::Logoff(Ui& ui) {
  if (!session_) {
    ui.Information("User not logon into MS Exchange Server. MS Exchanges server connection not yet established.");
    return;
  }
  session_ = false;
  store_ = false;
  status_ = "MS Exchange Connection not connected.";
}

bool ExchangeTransport::BeginSend(const TransportSettings& settings, Ui& ui) {
  ui_ = &ui;
  // With both flags set, no logon is done and only the settings are taken. A half logon (session_
  // != store_) is cleared before logging on again. A logon that still fails throws instead of
  // returning false.
  if (!session_ || !store_) {
    if (session_ != store_) {
      ui.Information("MS Exchanges server connection already established.");
      session_ = store_ = false;
    }
    Logon(settings, ui);
    if (!session_ || !store_) throw EirasError("The logon did not succeed");
  }
  settings_ = settings;
  return true;
}

void ExchangeTransport::EndSend(Ui& ui) { ui.Information("IRAS Sending completed."); }

SendResult ExchangeTransport::Send() {
  SendResult result;
  // Subject and recipient are checked before any connection. A failure returns ok false with
  // errorNumber 0, shown only when BeginSend has set ui_.
  if (message_.subject.empty()) {
    result.errorText = "Subject is missing!";
    if (ui_) ui_->Error(result.errorText);
    return result;
  }
  if (TrimSpaces(message_.recipient).empty()) {
    result.errorText = "Recipient To is missing!";
    if (ui_) ui_->Error(result.errorText);
    return result;
  }
  std::vector<std::string> recipients;
  std::string list = message_.recipient;
  size_t start = 0;
  // Splits on ';' and drops blank pieces: "a@x; ;b@x;" gives {"a@x", "b@x"}. Running until start
  // passes the size also handles the last piece.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string one = TrimSpaces(list.substr(start, end - start));
    if (!one.empty()) recipients.push_back(one);
    start = end + 1;
  }
  return DeliverSmtp(settings_, message_, recipients, &Connection());
}

bool LotusNotesTransport::BeginSend(const TransportSettings& settings, Ui&) {
  settings_ = settings;
  // Every failure throws, so a call that returns always returns true.
  if (TrimSpaces(settings.server).empty()) throw EirasError("No Lotus server is named in the user profile.");
  if (std::string fault = ProbeSmtp(settings); !fault.empty()) throw EirasError(fault);
  return true;
}

SendResult LotusNotesTransport::Send() {
  // The rich-text body: every merged line followed by a new line.
  MailMessage message = message_;
  std::string body;
  std::istringstream lines(message.body);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    body += line + "\n";
  }
  message.body = body;
  // The recipient field goes as one address, with no splitting on ';' as in the Exchange
  // transport.
  return DeliverSmtp(settings_, message, {message.recipient}, &Connection());
}

}  // namespace yearend::eiras
