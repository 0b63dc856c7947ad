// The Exchange and Lotus Notes transports. Their client libraries do not exist here, and both servers
// accept SMTP submission, so each keeps its own states, call order and messages and delivers through SMTP
// to the server the profile names.
#pragma once

#include <string>

#include "eiras/MailTransport.h"

namespace yearend::eiras {

class ExchangeTransport : public MailTransport {
 public:
  std::string ConfigurationMessage() const override {
    return "Please check MS Exchanges server configuration on your PC.";
  }
  // "Login to MS Exchange": says "MS Exchanges server connection already established." when a session or
  // a store exists, else logs on.
  void Login(const TransportSettings& settings, Ui& ui);
  // "Log off MS Exchange Server".
  void Logoff(Ui& ui);
  bool BeginSend(const TransportSettings& settings, Ui& ui) override;
  void EndSend(Ui& ui) override;
  SendResult Send() override;

  bool hasSession() const { return session_; }
  const std::string& status() const { return status_; }

  // For tests: a logon that got its session but not its store.
  void SetIncompleteLogon() {
    session_ = true;
    store_ = false;
  }

 private:
  void Logon(const TransportSettings& settings, Ui& ui);
  Ui* ui_ = nullptr;
  bool session_ = false;
  bool store_ = false;
  std::string status_ = "MS Exchange Connection not connected.";
};

class LotusNotesTransport : public MailTransport {
 public:
  std::string ConfigurationMessage() const override { return "Please check Lotus Notes configuration on your PC."; }
  // Initialises the session (user name and password) and opens the mail database on the server: here, the
  // server LOTUS_SERVER_NAME must answer. Throws EirasError when it does not.
  bool BeginSend(const TransportSettings& settings, Ui& ui) override;
  SendResult Send() override;
};

// Wraps a text at the given width on blanks (the logon messages are shown 42 characters wide).
std::string WrapText(const std::string& text, size_t width);

}  // namespace yearend::eiras
