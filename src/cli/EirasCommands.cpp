// The E-IRAS commands: generate the stored documents, list and clear the store, mail the documents or the
// passwords, give every employee a mail password; and the mail profile.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>

#include "app/EmployeeScope.h"
#include "app/MainWindow.h"
#include "cli/CommandRegistry.h"
#include "common/RunStop.h"
#include "common/TextUtils.h"
#include "eiras/DocumentStore.h"
#include "eiras/EirasError.h"
#include "eiras/Generation.h"
#include "eiras/MailProfile.h"
#include "eiras/MailRun.h"
#include "eiras/MailSettings.h"
#include "reports/PayHistoryBuild.h"
#include "yearend/YearEndError.h"

namespace yearend::cli {
namespace {

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string one = TrimSpaces(text.substr(start, end - start));
    if (!one.empty()) out.push_back(one);
    start = end + 1;
  }
  return out;
}

int Generate(CommandContext& context, ArgumentReader& arguments) {
  eiras::GenerationOptions options;
  options.from = arguments.option("--from");
  options.to = arguments.option("--to");
  options.year = arguments.option("--year").value_or("");
  options.keepFundCents = arguments.flag("--keep-fund-cents");
  const bool noResidence = arguments.flag("--no-residence");
  options.zeroSubmission = arguments.flag("--zero");
  options.supplementaryOnly = arguments.flag("--supplementary-only");
  options.fromPeriod = arguments.option("--period-from").value_or("");
  options.toPeriod = arguments.option("--period-to").value_or("");
  options.cycle = arguments.option("--cycle").value_or("");
  const std::vector<std::string> kinds = arguments.positionals();
  arguments.finish();
  if (kinds.size() != 1 || !eiras::KindFromCliName(kinds[0]))
    throw UsageError("eiras generate wants one of ir8a, ir8s, appendix-8a, appendix-8b, pay-history.");
  const eiras::DocumentKind kind = *eiras::KindFromCliName(kinds[0]);
  options.residenceAutoCompute = !noResidence;
  if (kind == eiras::DocumentKind::PayHistory) {
    reports::PayHistoryRequest request;
    request.fromPeriod = options.fromPeriod.empty() ? std::to_string(app::kPayYear) + "01" : options.fromPeriod;
    request.toPeriod = options.toPeriod.empty() ? std::to_string(app::kPayYear) + "12" : options.toPeriod;
    request.fromEmployee = options.from.value_or("");
    request.toEmployee = options.to.value_or("");
    try {
      reports::CheckPayHistoryRequest(request);
    } catch (const reports::PayHistoryError& refused) {
      context.ui.Error(refused.what());
      return 1;
    }
  }

  app::CompanySession company = context.OpenCompany();
  std::unique_ptr<eiras::DocumentProducer> producer =
      eiras::MakeDocumentProducer(kind, company.db(), company.session(), context.ui);
  if (!producer) {
    context.ui.Error(std::string(eiras::Info(kind).command) + ": the printed form of this document is not part of this build.");
    return 1;
  }
  try {
    eiras::GenerationResult result =
        eiras::RunGeneration(company.db(), company.session(), context.ui, *producer, options);
    context.ui.Information("Done");
    std::fputs(eiras::SummaryText(result).c_str(), stdout);
  } catch (const YearEndError& stop) {
    context.ui.Error(stop.what());
    return 1;
  }
  return 0;
}

int List(CommandContext& context, ArgumentReader& arguments) {
  arguments.finish();
  app::CompanySession company = context.OpenCompany();
  auto rows = eiras::DocumentStore(company.db()).List();
  // A user kept to some employees sees their documents only.
  const app::EmployeeScope scope = app::EmployeeScope(company.session()).WithQuery({});
  if (scope.Restricted()) {
    const std::set<std::string> codes = scope.EmployeeNumbers(company.db());
    std::erase_if(rows, [&](const eiras::StoredSummary& r) { return !codes.count(r.empNo); });
  }
  std::printf("%-15s %-4s %-4s %-12s %-8s %10s\n", "EMPNO", "YEAR", "TYPE", "DOCUMENT", "USERID", "BYTES");
  for (const auto& r : rows) {
    auto kind = eiras::KindFromType(r.type);
    std::printf("%-15s %-4s %-4s %-12s %-8s %10lld\n", r.empNo.c_str(), r.year.c_str(), r.type.c_str(),
                kind ? eiras::Info(*kind).document : "?", r.userId.c_str(), r.size);
  }
  std::printf("Documents: %zu\n", rows.size());
  return 0;
}

int Clear(CommandContext& context, ArgumentReader& arguments) {
  arguments.finish();
  app::CompanySession company = context.OpenCompany();
  app::MainWindow window(company.db(), company.session(), context.ui);
  return window.ClearAllEIrasRecords() ? 0 : 1;
}

int Passwords(CommandContext& context, ArgumentReader& arguments) {
  arguments.finish();
  app::CompanySession company = context.OpenCompany();
  eiras::MailSettings settings;
  eiras::EirasMailer mailer(company.db(), company.session(), context.ui, settings);
  return mailer.GeneratePasswords() ? 0 : 1;
}

int Mail(CommandContext& context, ArgumentReader& arguments) {
  std::vector<std::string> wanted;
  while (auto list = arguments.option("--employees"))
    for (const std::string& code : SplitList(*list)) wanted.push_back(code);
  const bool all = arguments.flag("--all");
  const bool passwords = arguments.flag("--passwords");
  const bool unsent = arguments.flag("--unsent");
  const std::optional<std::string> year = arguments.option("--year");
  const std::optional<std::string> sort = arguments.option("--sort");
  // Codes after the list (--employees E1,E2 E3) are employees too.
  for (const std::string& code : arguments.positionals()) wanted.push_back(code);
  arguments.finish();
  if (all == !wanted.empty()) throw UsageError("eiras mail wants --employees E1,E2 ... or --all.");

  app::CompanySession company = context.OpenCompany();
  const std::filesystem::path settingsFile = eiras::MailSettings::DefaultPath();
  eiras::MailSettings settings = eiras::MailSettings::Load(settingsFile, company.session().UserId);
  eiras::EirasMailer mailer(company.db(), company.session(), context.ui, settings);
  if (year) mailer.year = *year;
  if (const char* password = std::getenv("YEAREND_SMTP_PASSWORD")) mailer.smtpPassword = password;
  mailer.onStatus = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
  try {
    mailer.RefreshQuery(company.session().QueryName);
    const std::vector<eiras::Recipient> listed = mailer.Recipients(sort.value_or("EMP_NO"));
    std::vector<std::string> chosen;
    if (all) {
      for (const auto& r : listed) chosen.push_back(r.empNo);
    } else {
      std::set<std::string> known;
      for (const auto& r : listed) known.insert(r.empNo);
      for (const std::string& code : wanted) {
        if (!known.count(code)) {
          context.ui.Error("Employee " + code + " has no stored document of " + mailer.year +
                           " or no e-mail address, so there is nothing to send.");
          return 1;
        }
        chosen.push_back(code);
      }
    }
    // A run started again mails only those not reached yet, unless the user says to mail them again.
    mailer.onlyUnmailed = unsent;
    if (all && !unsent) {
      const std::size_t mailed = mailer.AlreadyMailed(chosen, passwords).size();
      if (mailed > 0)
        mailer.onlyUnmailed =
            context.ui.Ask(std::to_string(mailed) + (mailed == 1 ? " employee was" : " employees were") +
                               " already mailed; mail them again?",
                           "", Buttons::YesNo) != Answer::Yes;
    }
    // --yes agrees to questions; it never answers "Cancel Operation?" for the user.
    mailer.askAtBlankPassword = !context.line.options.yes;
    std::optional<eiras::MailProfile> profile = eiras::MailProfileStore(company.db()).Load();
    std::unique_ptr<eiras::MailTransport> transport =
        eiras::EirasMailer::TransportFor(profile.value_or(eiras::MailProfile{}));
    eiras::SendSummary summary = passwords ? mailer.SendPasswords(*transport, chosen)
                                           : mailer.SendDocuments(*transport, chosen);
    // What went out is said before anything else can fail or stop: mails sent cannot be taken back.
    std::fputs(eiras::SummaryText(summary).c_str(), stderr);
    if (summary.cancelled || StopRequested())
      throw RunStopped("The mail run was stopped: " + std::to_string(summary.sent.size()) +
                       " sent and logged, as the summary lists; the others were not mailed.");
    settings.Save(settingsFile);
    return summary.completed && summary.failed.empty() && summary.skipped.empty() ? 0 : 1;
  } catch (const eiras::EirasError& e) {
    context.ui.Error(e.what());
    return 1;
  }
}

int Eiras(CommandContext& context) {
  const std::vector<std::string>& args = context.line.arguments;
  if (args.empty()) throw UsageError("eiras wants generate, list, mail, passwords or clear.");
  const std::string sub = args.front();
  context.parsed.action = sub;
  ArgumentReader subArguments(context, std::vector<std::string>(args.begin() + 1, args.end()));
  if (sub == "generate") return Generate(context, subArguments);
  if (sub == "list") return List(context, subArguments);
  if (sub == "mail") return Mail(context, subArguments);
  if (sub == "passwords") return Passwords(context, subArguments);
  if (sub == "clear") return Clear(context, subArguments);
  throw UsageError("eiras wants generate, list, mail, passwords or clear, not " + sub + ".");
}

void PrintProfile(const eiras::MailProfile& profile) {
  for (const eiras::ProfileField& f : eiras::ProfileFields()) {
    std::string value = f.secret ? eiras::MaskedSecret(profile, f.name) : profile.get(f.name);
    std::string shown;
    for (char c : value) shown += c == '\n' ? std::string("\n    ") : c == '\r' ? std::string() : std::string(1, c);
    std::printf("%s: %s\n", f.name, shown.c_str());
  }
}

int Profile(CommandContext& context) {
  const std::vector<std::string>& args = context.line.arguments;
  if (args.empty() || (args.front() != "show" && args.front() != "set"))
    throw UsageError("profile wants show or set FIELD=VALUE ....");
  const bool set = args.front() == "set";
  std::vector<std::string> assignments(args.begin() + 1, args.end());
  if (!set && !assignments.empty()) throw UsageError("Unexpected argument " + assignments.front() + ".");
  // Every word after the action is a field: the action is the whole of what was parsed.
  context.parsed.action = args.front();
  context.parsed.complete = true;
  // Everything is checked before the company is opened, so a bad argument changes nothing.
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<std::string> secrets;
  for (const std::string& a : assignments) {
    size_t eq = a.find('=');
    const std::string name = UpperCase(TrimSpaces(a.substr(0, eq)));
    const eiras::ProfileField* field = eiras::FindProfileField(name);
    if (!field) throw UsageError("EMAILPROFILE has no field " + name + ".");
    if (field->secret) {
      if (eq != std::string::npos)
        throw UsageError(name + " is never given on the command line: write " + name +
                         " alone and it is read from " +
                         (name == "PWD" ? "YEAREND_SMTP_PASSWORD" : "YEAREND_LOTUS_PASSWORD") +
                         " or asked without echo.");
      secrets.push_back(field->name);
      continue;
    }
    if (eq == std::string::npos) throw UsageError("profile set wants FIELD=VALUE, not " + a + ".");
    std::string value = a.substr(eq + 1);
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
        unescaped += '\n';
        ++i;
      } else {
        unescaped += value[i];
      }
    }
    try {
      eiras::CheckProfileValue(field->name, unescaped);
    } catch (const eiras::EirasError& refused) {
      context.ui.Error(refused.what());
      return 1;
    }
    values.emplace_back(field->name, unescaped);
  }

  app::CompanySession company = context.OpenCompany();
  eiras::MailProfileStore store(company.db());
  std::optional<eiras::MailProfile> profile = store.Load();
  if (!set) {
    if (!profile) {
      context.ui.Information("Please define user profile.");
      return 1;
    }
    PrintProfile(*profile);
    return 0;
  }
  if (!profile) profile = store.Create();
  for (const auto& [name, value] : values) profile->set(name, value);
  eiras::SecretBox box;
  for (const std::string& name : secrets)
    eiras::SetSecret(*profile, name,
                     ReadSecret(name == "PWD" ? "YEAREND_SMTP_PASSWORD" : "YEAREND_LOTUS_PASSWORD",
                                name == "PWD" ? "SMTP Password: " : "Lotus Notes Password: "),
                     box);
  store.Save(*profile);
  PrintProfile(*profile);
  return 0;
}

const bool registeredEiras = RegisterCommand(
    {"eiras",
     "eiras generate ir8a|ir8s|appendix-8a|appendix-8b|pay-history [--from EMP] [--to EMP] [--year YYYY] "
     "[--keep-fund-cents] [--no-residence] [--zero] [--supplementary-only] [--period-from YYYYMM] "
     "[--period-to YYYYMM] [--cycle C] | eiras list | eiras mail "
     "[--employees E1,E2 ...|--all] [--unsent] [--passwords] [--year YYYY] | eiras passwords | eiras clear   the E-IRAS "
     "documents: generate, list, mail (SMTP password of the profile, or YEAREND_SMTP_PASSWORD), give every "
     "employee a new mail password, clear",
     Eiras,
     {{"generate", "storing E-IRAS documents"},
      {"mail", "mailing E-IRAS documents"},
      {"passwords", "replacing the mail passwords"},
      {"clear", "deleting the stored E-IRAS documents"}}});
const bool registeredProfile = RegisterCommand(
    {"profile",
     "profile show | profile set FIELD=VALUE ... [PWD] [LOTUS_PASSWORD]   the mail profile (EMAILPROFILE); "
     "a password is read from YEAREND_SMTP_PASSWORD / YEAREND_LOTUS_PASSWORD or asked without echo",
     Profile,
     {{"set", "changing the mail profile"}}});

}  // namespace
}  // namespace yearend::cli
