// The login dialog's logic: password checks with three tries, the built-in IDs, user rights and the
// session values a login sets (flags, printer, profile and access conditions).
#pragma once

#include <string>

#include "app/Installation.h"
#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"

namespace yearend::app {

// The system printer list as the login needs it.
class Printers {
 public:
  virtual ~Printers() = default;
  virtual int count() const = 0;
  virtual int defaultIndex() const = 0;  // -1 when there is no printer
};

class NoPrinters : public Printers {
 public:
  int count() const override { return 0; }
  int defaultIndex() const override { return -1; }
};

class LoginDialog {
 public:
  enum class Outcome { StayOpen, LoggedIn, LoggedOut };
  enum class Focus { None, UserId, Password };

  LoginDialog(data::Database& db, Session& session, Ui& ui, const InstallationSettings& settings,
              const Printers& printers);

  // Shown again: the counter starts at 1 and the print date at today.
  void Show();
  // The "&Login" button with the ID (upper-cased as the edit does) and the password as typed.
  Outcome Login(const std::string& id, const std::string& password);
  // The "&Logout" button.
  Outcome Logout();

  Focus focus() const { return focus_; }
  Date printDate;

 private:
  Outcome Close(const std::string& id, const std::string& password);
  std::string MasterPassword();

  data::Database& db_;
  Session& session_;
  Ui& ui_;
  const InstallationSettings& settings_;
  const Printers& printers_;
  int attempts_ = 1;
  Focus focus_ = Focus::None;
};

// The start form's check after a login: MASTER and SUPERMAS pass; anybody else needs PASSTBL
// (ID, "PayHistory1") with ACCESS true.
bool HasYearEndAccess(data::Database& db, const std::string& userId);
inline constexpr const char* kNoAccessMessage =
    "Sorry, you do not have access for VANTRA application.\r\nThe application will terminated.";

}  // namespace yearend::app
