// The eiras and profile commands as a user runs them, against a real SMTP server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "eiras/EirasCompany.h"
#include "eiras/EirasError.h"
#include "support/RunCommand.h"

namespace yearend::eiras {
namespace {

using testing::RunYearend;

class EirasCommandTest : public EirasCompany {
 protected:
  // Prepends the base folder, company and user flags to every command, then supplies the master
  // password and config folder through the environment. The child process therefore uses the same
  // key folder the in-process checks read. The env vector is taken by value, so the caller's
  // variables come first and these two are appended.
  testing::CommandResult Run(std::vector<std::string> arguments, std::vector<std::string> env = {}) {
    std::vector<std::string> all{"--base", company.base().string(), "--company", company.code(), "--user", "MASTER"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    env.push_back("YEAREND_PASSWORD=master");
    env.push_back("XDG_CONFIG_HOME=" + config.string());
    return RunYearend(all, env);
  }
};

TEST_F(EirasCommandTest, ProfilePasswordIsSealedMaskedAndNeverTakenFromTheCommandLine) {
  // A password given as PWD=value on the command line must be refused with status 2, and no
  // profile may be saved.
  auto refused = Run({"profile", "set", "IP=mail.example.com", "PWD=s3cret"});
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_FALSE(MailProfileStore(company.db()).Load().has_value());

  // A bare "PWD" makes the command read the password from YEAREND_SMTP_PASSWORD. The MEMO's
  // literal backslash-n is expected to be stored as a real newline, as checked below.
  auto set = Run({"profile", "set", "IP=mail.example.com", "NAME=Payroll Office", "MEMO=Dear $EMPLOYEE_NAME$,\\nhello",
                  "PWD"},
                 {"YEAREND_SMTP_PASSWORD=s3cret"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("PWD: ********"), std::string::npos) << set.out;
  EXPECT_EQ(set.out.find("s3cret"), std::string::npos);
  const std::string stored = company.db().scalar("SELECT PWD FROM EMAILPROFILE").asText();
  // rfind with start position 0 tests for a prefix: the stored value must begin with "enc1:".
  EXPECT_EQ(stored.rfind("enc1:", 0), 0u);
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  EXPECT_EQ(company.db().scalar("SELECT MEMO FROM EMAILPROFILE").asText(), "Dear $EMPLOYEE_NAME$,\nhello");
  SecretBox box;
  // A default SecretBox uses the key under the XDG_CONFIG_HOME set by the fixture, so it must
  // recover the plaintext.
  EXPECT_EQ(box.Open(stored), "s3cret");
  struct stat key {};
  ASSERT_EQ(stat((config / "yearend" / "mail.key").c_str(), &key), 0);
  // The key file must be readable and writable by its owner only (mode 0600).
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  // Another user's key cannot open it.
  SecretBox other(company.base() / "other.key");
  // A box built on a different key file must throw EirasError instead of returning any plaintext.
  EXPECT_THROW(other.Open(stored), EirasError);

  auto show = Run({"profile", "show"});
  EXPECT_NE(show.out.find("IP: mail.example.com"), std::string::npos);
  EXPECT_NE(show.out.find("PWD: ********"), std::string::npos);
  // An unknown profile field is a usage error, exit status 2.
  EXPECT_EQ(Run({"profile", "set", "NOSUCHFIELD=1"}).status, 2);
}

TEST_F(EirasCommandTest, ListMailAndClear) {
  std::string why;
  testing::SinkOptions options;
  // The sink rejects E002's address, so exactly one send fails.
  options.refuse = {"refused@example.com"};
  auto sink = testing::SmtpSink::Start(options, &why);
  ASSERT_TRUE(sink) << why;
  Profile(sink->server());

  auto list = Run({"eiras", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("E/003"), std::string::npos);
  // Nine is the number of rows the fixture stores: IR8A and pay history for four employees, plus
  // E001's Appendix 8B.
  EXPECT_NE(list.out.find("Documents: 9"), std::string::npos) << list.out;

  auto two = Run({"eiras", "mail", "--employees", "E001,E/003"});
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(sink->Messages().size(), 2u);
  EXPECT_NE(two.out.find("successful send out employee listing"), std::string::npos) << two.out;

  // Those already mailed are asked about; refused (no terminal), only the others are mailed.
  auto all = Run({"eiras", "mail", "--all"});
  // With no terminal, the re-mail question is answered no. E001 and E/003 are left out, only E002
  // is tried and refused, so the status is 1 and the message count stays at 2.
  EXPECT_EQ(all.status, 1);
  EXPECT_NE(all.err.find("2 employees were already mailed; mail them again?"), std::string::npos) << all.err;
  EXPECT_NE(all.err.find("Error #550"), std::string::npos) << all.err;
  EXPECT_NE(all.err.find("Sent: 0\nFailed: 1 (E002)\n"), std::string::npos) << all.err;
  EXPECT_EQ(sink->Messages().size(), 2u);

  // E004 has no mail address, so mailing only that employee ends with status 1.
  auto unknown = Run({"eiras", "mail", "--employees", "E004"});
  EXPECT_EQ(unknown.status, 1);
  // mail with neither --all nor --employees is a usage error.
  EXPECT_EQ(Run({"eiras", "mail"}).status, 2);

  auto passwords = Run({"eiras", "mail", "--employees", "E001", "--passwords"});
  EXPECT_EQ(passwords.status, 0) << passwords.err;
  ASSERT_EQ(sink->Messages().size(), 3u);
  // The password mail's attachment is named by the cleaned code plus the year, with a .txt
  // extension.
  EXPECT_EQ(sink->Messages()[2].attachments.at(0).name, "E0012009.txt");

  // The settings file is the user's own and holds no password.
  struct stat ini {};
  ASSERT_EQ(stat((config / "yearend" / "dovuzedi.ini").c_str(), &ini), 0);
  EXPECT_EQ(ini.st_mode & 0777, 0600u);

  // --yes answers the confirmation, and clear removes every stored document.
  EXPECT_EQ(Run({"--yes", "eiras", "clear"}).status, 0);
  EXPECT_NE(Run({"eiras", "list"}).out.find("Documents: 0"), std::string::npos);
}

// A mail run stopped half-way says what it did: the summary with who was not mailed, then how many went out,
// and every mail the server took is logged.
TEST_F(EirasCommandTest, AStoppedMailRunSaysWhatWasSent) {
  std::string why;
  auto sink = testing::SmtpSink::Start({}, &why);
  ASSERT_TRUE(sink) << why;
  Profile(sink->server());
  DocumentStore store(company.db());
  // Adds 150 more employees with IR8A documents so the run is still sending when the signal
  // arrives.
  for (int i = 100; i < 250; ++i) {
    const std::string code = "M0" + std::to_string(i);
    company.employee(
        code, "2001-01-01",
        {{"EMP_NAME", "Staff " + code}, {"EMAIL_AC_NO", code + "@example.com"}, {"E_PASS", "12345678"}});
    store.Put(code, "2009", DocumentKind::Ir8a, "MASTER", StatementPdf("IR8A of " + code));
  }
  // Service records are prepared again after adding employees, as the fixture does after its own.
  app::PrepareServiceRecords(company.db(), session, ui);
  std::vector<std::string> all{"--base",    company.base().string(),
                               "--company", company.code(),
                               "--user",    "MASTER",
                               "--yes",     "eiras",
                               "mail",      "--all"};
  // Runs the program in the background so the test can wait on the sink and then signal it.
  testing::RunningYearend run(all, {"YEAREND_PASSWORD=master", "XDG_CONFIG_HOME=" + config.string()});
  // SIGTERM is sent only after the sink holds at least two messages, so the run is stopped
  // part-way.
  ASSERT_TRUE(run.WaitFor([&] { return sink->Messages().size() >= 2; }));
  run.Signal(SIGTERM);
  const testing::CommandResult stopped = run.Wait();
  // Four is the exit status expected from a run stopped by a signal.
  ASSERT_EQ(stopped.status, 4) << stopped.err;
  // The sink's count after the program exits is the reference. The printed summary, the stop
  // message and the EIRASSENT rows must all agree with it.
  const std::size_t sent = sink->Messages().size();
  EXPECT_NE(stopped.err.find("Sent: " + std::to_string(sent) + "\n"), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("Not mailed: "), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("The mail run was stopped: " + std::to_string(sent) + " sent and logged"),
            std::string::npos)
      << stopped.err;
  // Mail has gone out, so the message must not claim that nothing was changed.
  EXPECT_EQ(stopped.err.find("nothing was changed"), std::string::npos) << stopped.err;
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM EIRASSENT").asInteger(), static_cast<long long>(sent));
}

}  // namespace
}  // namespace yearend::eiras
