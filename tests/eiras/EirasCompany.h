// A company for the E-IRAS tests: three employees with mail passwords and stored documents, a mail profile
// pointing at a test SMTP server, and a private configuration folder for the key and the settings file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/ServiceRecords.h"
#include "app/Session.h"
#include "support/ScriptedUi.h"
#include "eiras/DocumentStore.h"
#include "eiras/Generation.h"
#include "eiras/MailProfile.h"
#include "eiras/MailRun.h"
#include "reports/Report.h"
#include "support/CompanyBuilder.h"
#include "support/SmtpSink.h"

namespace yearend::eiras {

// A small real PDF whose text names the employee.
inline std::string StatementPdf(const std::string& text) {
  // Renders a one-column listing whose title and single row are both the text, so pdftotext can
  // later find that text in the bytes.
  reports::Listing listing;
  listing.title = text;
  listing.columns = {{"Item", 40}};
  listing.detail({text});
  return RenderPdfBytes(reports::Report{listing});
}

class EirasCompany : public ::testing::Test {
 protected:
  EirasCompany() {
    config = company.base() / "config";
    // Overwrites XDG_CONFIG_HOME in this process so SecretBox and the settings file, used
    // in-process, work inside the per-test folder. The destructor removes it again.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    session.UserId = "MASTER";
    session.CompanyName = "ABC PTE LTD";
    // E001, E002 and E/003 have addresses, and E002's is the one a refusing sink rejects. E004 has
    // no address, so it is never a mail recipient.
    company.employee("E001", "2001-01-01",
                     {{"EMP_NAME", "Mary O'Neil"}, {"EMAIL_AC_NO", "mary@example.com"}, {"E_PASS", "11112222"},
                      {"SEX_TITLE", "Ms"}, {"DEPARTMENT_CODE", "FIN"}});
    company.employee("E002", "2001-01-01",
                     {{"EMP_NAME", "Tan Ah Kow"}, {"EMAIL_AC_NO", "refused@example.com"}, {"E_PASS", "33334444"},
                      {"SEX_TITLE", "Mr"}, {"DEPARTMENT_CODE", "OPS"}});
    // The slash in this code exercises the cleaning of attachment names.
    company.employee("E/003", "2001-01-01",
                     {{"EMP_NAME", "Lim Bee Hoon"}, {"EMAIL_AC_NO", "lim@example.com"}, {"E_PASS", "55556666"},
                      {"SEX_TITLE", "Mdm"}, {"DEPARTMENT_CODE", "FIN"}});
    company.employee("E004", "2001-01-01", {{"EMP_NAME", "No Mail"}, {"E_PASS", "77778888"}});
    // Runs after the employees exist and before any document is stored.
    app::PrepareServiceRecords(company.db(), session, ui);
    DocumentStore store(company.db());
    // Every employee gets an IR8A and a pay history for 2009. Only E001 also gets an Appendix 8B,
    // which makes nine rows in total.
    for (const char* code : {"E001", "E002", "E/003", "E004"}) {
      store.Put(code, "2009", DocumentKind::Ir8a, "MASTER", StatementPdf(std::string("IR8A of ") + code));
      store.Put(code, "2009", DocumentKind::PayHistory, "MASTER", StatementPdf(std::string("Pay history of ") + code));
    }
    store.Put("E001", "2009", DocumentKind::Appendix8b, "MASTER", StatementPdf("Appendix 8B of E001"));
  }
  // Removes the variable so later tests in the same process do not inherit this fixture's folder.
  ~EirasCompany() override { unsetenv("XDG_CONFIG_HOME"); }

  // A profile for the sink; templates with every kind of placeholder.
  MailProfile Profile(const std::string& server) {
    MailProfileStore store(company.db());
    std::optional<MailProfile> loaded = store.Load();
    // Reuses a saved profile when there is one, so repeated calls update that profile instead of
    // creating another.
    MailProfile p = loaded ? *loaded : store.Create();
    p.set("USERID", "payroll");
    p.set("NAME", "Payroll Office");
    p.set("IP", server);
    p.set("EMAIL", "payroll@abc.example");
    p.set("DATAPATH", dataPath.string());
    // MailSendTest shows that "0" and "1" select the Exchange and Lotus Notes transports. This
    // fixture stores "2".
    p.set("PROTOCAL", "2");
    p.set("DESC1", "Your IR8A");
    p.set("DESC2", "Your IR8A password");
    // MEMO is the body of the document mail, MEMO2 the body of the password mail, and MEMO3 the
    // text of the password file.
    p.set("MEMO", "Dear $GENDER_TITLE$ $EMPLOYEE_NAME$ ($EMPLOYEE_NO$),\nyour forms of $DATEFORMAT$ are attached.");
    p.set("MEMO2", "Dear $EMPLOYEE_NAME$,\nthe password of your forms is attached.");
    p.set("MEMO3", "Password of $EMPLOYEE_NO$: $MAIL_PASSWORD$");
    // With no login and no TLS, a plain loopback sink can take the mail.
    p.set("LOGIN_REQUIRED", "FALSE");
    p.set("SMTP_SECURITY", "NONE");
    store.Save(p);
    return p;
  }

  testing::CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;
  std::filesystem::path config;
  // MailSendTest checks that this work folder stays empty or absent after a send.
  std::filesystem::path dataPath = company.base() / "mailwork";
  MailSettings settings;
};

}  // namespace yearend::eiras
