// Company opening sequence.
#include "app/CompanySession.h"

#include "app/SubmissionLandings.h"
#include "data/Query.h"

namespace yearend::app {

CompanySession::CompanySession(const InstallationSettings& settings, const std::string& companyCode, Ui& ui)
    : settings_(settings), ui_(ui), db_(OpenCompany(settings, companyCode)) {
  session_.CompanyCode = companyCode;
  session_.BaseDir = settings.BaseDir;
  session_.UseDictionary = settings.UseDictionary;
  if (auto entry = FindCompany(settings, companyCode))
    session_.CompanyDbPath = entry->onServer() ? std::filesystem::path() : CompanyDbPath(settings, *entry);
  else
    session_.CompanyDbPath = CompanyDbPath(settings.BaseDir, companyCode, settings.UseDictionary);
  session_.TempDir = ResolveTempDir();
  // Quietly: the main window says so when it is shown, and the command line when it opens.
  session_.CompanyName = FindCompanyName(db_, session_.PayYear).value_or("");
}

std::optional<std::string> FindCompanyName(data::Database& db, const std::string& payYear) {
  data::Query q(db, "SELECT COMPANY FROM PAYPARA1 WHERE YEAR = :YEAR");
  q.param("YEAR", payYear);
  q.open();
  if (q.eof()) return std::nullopt;
  return q.field("COMPANY").asText();
}

ServiceRecordResult CompanySession::AfterLogin() {
  if (!HasYearEndAccess(db_, session_.UserId)) {
    ui_.Error(kNoAccessMessage);
    throw LoginRefused(kNoAccessMessage);
  }
  db_.setUser(session_.UserId);
  // A generation run killed while its files were put in place left a journal: its set is completed (or
  // rolled back) before anyone reads or writes those files.
  try {
    RecoverSubmissionLandings(db_);
  } catch (const std::exception& e) {
    ui_.Warning(std::string("The files of an interrupted generation run could not be put in place: ") +
                e.what());
  }
  return PrepareServiceRecords(db_, session_, ui_);
}

CompanySession CompanySession::Open(const InstallationSettings& settings, const OpenCompanyRequest& request, Ui& ui,
                                    const Printers& printers) {
  CompanySession company(settings, request.companyCode, ui);
  if (!FindCompanyName(company.db_, company.session_.PayYear))
    ui.Error(CompanyYearMissingMessage(company.session_.PayYear));
  LoginDialog login(company.db_, company.session_, ui, company.settings_, printers);
  if (login.Login(request.userId, request.password) != LoginDialog::Outcome::LoggedIn)
    throw LoginRefused("Login refused for " + request.userId + ".");
  company.session_.PrintDate = request.printDate;
  company.session_.PrinterIndex = -1;  // the main window starts on the default printer
  company.session_.QueryName = "ALL";
  company.AfterLogin();
  return company;
}

}  // namespace yearend::app
