// Login rules.
#include "app/Login.h"

#include "app/QueryCondition.h"
#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend::app {

namespace {

// Holds the one PASS row the login needs; found stays false when no row has the ID, and every
// other field then keeps its default.
struct PassRow {
  bool found = false;
  std::string password, query, printer;
  WageHiding hideWage = WageHiding::None;
  bool viewOnly = false;
};

// The comparison is exact, so only an upper-case "T" or "Q" with no spaces restricts wages; any
// other text, including an empty field, gives None.
WageHiding WageHidingOf(const std::string& letter) {
  if (letter == "T") return WageHiding::HiddenEmployees;
  if (letter == "Q") return WageHiding::AccessCondition;
  return WageHiding::None;
}

// VIEWDATA is trimmed and upper-cased, so " t" still means view-only, while HIDEWAGE goes to
// WageHidingOf untrimmed; PRINTER is trimmed so that a blank field reads as empty and Close then
// picks no printer.
PassRow FindPass(data::Database& db, const std::string& id) {
  data::Query q(db, "SELECT PASSWORD, HIDEWAGE, VIEWDATA, QUERY, PRINTER FROM PASS WHERE ID = :ID");
  q.param("ID", id);
  q.open();
  PassRow row;
  if (q.eof()) return row;
  row.found = true;
  row.password = q.field("PASSWORD").asText();
  row.hideWage = WageHidingOf(q.field("HIDEWAGE").asText());
  row.viewOnly = UpperCase(TrimSpaces(q.field("VIEWDATA").asText())) == "T";
  row.query = q.field("QUERY").asText();
  row.printer = TrimSpaces(q.field("PRINTER").asText());
  return row;
}

// ACCESS of PASSTBL (ID, menu): nullopt when the row is missing.
std::optional<bool> MenuAccess(data::Database& db, const std::string& id, std::string_view menu) {
  // A missing row (nullopt) is kept apart from a row whose ACCESS is false, because Close allows
  // the first and refuses the second.
  data::Query q(db, "SELECT ACCESS FROM PASSTBL WHERE ID = :ID AND MENU = :MENU");
  q.param("ID", id).param("MENU", std::string(menu));
  q.open();
  if (q.eof()) return std::nullopt;
  return q.field("ACCESS").asBool();
}

}  // namespace

LoginDialog::LoginDialog(data::Database& db, Session& session, Ui& ui, const InstallationSettings& settings,
                         const Printers& printers)
    : db_(db), session_(session), ui_(ui), settings_(settings), printers_(printers) {
  // Calling Show here sets the try counter and print date before the first Login.
  Show();
}

void LoginDialog::Show() {
  // Login tests the counter before raising it: calls one to three see 1, 2 and 3 and are checked,
  // and the fourth sees 4 and logs out.
  attempts_ = 1;
  focus_ = Focus::None;
  printDate = Date::Today();
}

std::string LoginDialog::MasterPassword() {
  data::Query q(db_, "SELECT MASTER FROM PAYPARA1 WHERE YEAR = :YEAR");
  q.param("YEAR", session_.PayYear);
  q.open();
  return q.eof() ? std::string() : q.field("MASTER").asText();
}

LoginDialog::Outcome LoginDialog::Login(const std::string& typedId, const std::string& password) {
  // The ID is cut to eight characters before upper-casing, so "supermasterx" becomes "SUPERMAS".
  std::string id = UpperCase(typedId.substr(0, 8));
  focus_ = Focus::None;
  if (attempts_ > 3) {
    // The dialog closes on the officer; he is told why rather than left guessing.
    ui_.Error("Three tries have failed, so the login closes. Choose the company again to log in.");
    return Logout();
  }
  ++attempts_;

  // A PASS row wins over the built-in IDs: a row with ID MASTER or SUPERMAS is checked against its
  // own password only, and a mismatch never falls through to the master or supervisor password.
  PassRow user = FindPass(db_, id);
  if (user.found) {
    if (user.password == password) return Close(id, password);
    ui_.Error("Invalid Pasword !");
    return Outcome::StayOpen;
  }
  // The MASTER password lives in the year's company parameters; a missing or empty one opens nothing.
  std::string master = MasterPassword();
  // Any ID other than MASTER or SUPERMAS without a PASS row ends at "Invalid ID !", and so does
  // MASTER when its password fails.
  if (id == "MASTER" && !master.empty() && password == master) return Close(id, password);
  if (id != "SUPERMAS") {
    ui_.Error("Invalid ID !");
    return Outcome::StayOpen;
  }
  if (password == settings_.supervisorPassword) return Close(id, password);
  return Outcome::StayOpen;  // a wrong SUPERMAS password gets no message
}

LoginDialog::Outcome LoginDialog::Logout() {
  focus_ = Focus::None;
  return Outcome::LoggedOut;
}

LoginDialog::Outcome LoginDialog::Close(const std::string& id, const std::string& password) {
  // PrinterIndex starts at -1, so a user with no PRINTER value leaves the session without a chosen
  // printer.
  session_.PrinterIndex = -1;
  std::string master = MasterPassword();
  // Close checks the ID again, and the built-in IDs get no wage hiding, no view-only flag and no
  // conditions.
  if (id == "SUPERMAS" || (id == "MASTER" && !master.empty() && password == master)) {
    session_.HideWage = WageHiding::None;
    session_.ViewOnly = false;
    session_.ProfileCondition.clear();
    session_.QueryCondition.clear();
    session_.AccessCondition.clear();
    session_.UserId = id;
    return Outcome::LoggedIn;
  }

  session_.AccessCondition.clear();
  PassRow user = FindPass(db_, id);
  if (!user.found) {
    ui_.Error("Unauthorized user");
    focus_ = Focus::UserId;
    return Outcome::StayOpen;
  }
  if (user.password != password) {
    ui_.Error("Invalid Password!");
    focus_ = Focus::Password;
    return Outcome::StayOpen;
  }
  // PayHistory1 decides when its row exists, else Processitem; when neither row exists the user is
  // let in.
  std::optional<bool> access = MenuAccess(db_, id, "PayHistory1");
  if (!access) access = MenuAccess(db_, id, "Processitem");
  if (access && !*access) {
    ui_.Error("Sorry, You do not have the access right to run the IRAS program!");
    return Outcome::StayOpen;
  }

  // Build both conditions before touching the session, so a refused line leaves it as it was.
  std::string profile, accessCondition;
  try {
    // The profile comes from PQUERY lines whose code is the user ID, and only when the user's
    // QUERY flag is "T"; the access condition comes from CQUERY for every user.
    if (UpperCase(TrimSpaces(user.query)) == "T") profile = BuildQueryCondition(db_, "PQUERY", id, session_.EditPeriod());
    accessCondition = BuildAccessCondition(db_, id, session_.EditPeriod());
  } catch (const QueryConditionError& e) {
    // A restriction that cannot be built safely must not be dropped: the user stays out.
    ui_.Error(e.what());
    return Outcome::StayOpen;
  }

  session_.HideWage = user.hideWage;
  session_.ViewOnly = user.viewOnly;
  // Clearing QueryCondition keeps a saved query chosen by the previous user from carrying over.
  session_.QueryCondition.clear();
  session_.UserId = id;
  session_.ProfileCondition = profile;
  if (!user.printer.empty()) {
    // atoi gives 0 for text that is not a number, so such a value picks the first printer when
    // there is one; an index out of range, such as 5 with three printers, falls back to the
    // default, which is -1 when there are none.
    int index = std::atoi(user.printer.c_str());
    session_.PrinterIndex = (index >= 0 && index < printers_.count()) ? index : printers_.defaultIndex();
  }
  session_.AccessCondition = accessCondition;
  return Outcome::LoggedIn;
}

// Unlike Close, a missing PayHistory1 row here means no access and Processitem is not asked; the
// ID is upper-cased but not cut to eight characters.
bool HasYearEndAccess(data::Database& db, const std::string& userId) {
  std::string id = UpperCase(userId);
  if (id == "MASTER" || id == "SUPERMAS") return true;
  return MenuAccess(db, id, "PayHistory1").value_or(false);
}

}  // namespace yearend::app
