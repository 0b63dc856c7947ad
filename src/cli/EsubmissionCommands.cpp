// The generate and check commands: the e-Submission generation run and the IRAS file checker.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "cli/CommandRegistry.h"
#include "common/RunStop.h"
#include "common/AtomicFile.h"
#include "common/TextUtils.h"
#include "data/Table.h"
#include "esubmission/AmendmentListing.h"
#include "esubmission/CrimsonRun.h"
#include "esubmission/FileChecker.h"
#include "esubmission/IncomeTaxRun.h"
#include "esubmission/XmlRun.h"
#include "esubmission/XmlSchema.h"
#include "reports/ReportRenderer.h"

namespace yearend::cli {
namespace {

namespace fs = std::filesystem;
using esubmission::OutputFile;

// The progress form on a terminal: Ctrl-C asks to cancel; the count labels are printed after the run.
class ConsoleMonitor : public esubmission::RunMonitor {
 public:
  explicit ConsoleMonitor(Ui& ui) : ui_(ui) {}
  ~ConsoleMonitor() override {
    if (started_) ui_.ProgressClose();
  }
  void Attach(esubmission::GenerationRun& run) { run_ = &run; }

  void Status(std::string_view text) override { status_ = text; }
  void ProgressStart(int maximum) override {
    ui_.ProgressStart(maximum, status_);
    started_ = true;
  }
  void ProgressStep() override {
    if (!ui_.ProgressStep() && run_) run_->RequestCancel();
  }
  void Count(OutputFile file, std::string_view text) override { counts_[file] = text; }
  const std::map<OutputFile, std::string>& counts() const { return counts_; }

 private:
  Ui& ui_;
  esubmission::GenerationRun* run_ = nullptr;
  std::string status_;
  bool started_ = false;
  std::map<OutputFile, std::string> counts_;
};

// Records of a written file: one a CR LF, or one an employee's record element of an XML document.
long RecordCount(const fs::path& file) {
  if (file.extension() == ".xml") return esubmission::XmlRecordCount(file);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return 0;
  long records = 0;
  for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in))
    if (c == '\n') ++records;
  std::fclose(in);
  return records;
}

std::string OptionChoice(ArgumentReader& arguments, std::string_view option,
                         std::initializer_list<const char*> allowed, const char* fallback) {
  const std::optional<std::string> value = arguments.option(option);
  if (!value) return fallback;
  const std::string upper = UpperCase(*value);
  for (const char* choice : allowed)
    if (upper == choice) return upper;
  std::string list;
  for (const char* choice : allowed) list += std::string(list.empty() ? "" : " or ") + choice;
  throw UsageError("Option " + std::string(option) + " wants " + list + ", not " + *value + ".");
}

// The dialog ticks the supplement box when the year's parameters say a prior-year bonus was paid.
bool SupplementByDefault(data::Database& db, const app::Session& session) {
  data::Table ir8apara(db, "IR8APARA");
  ir8apara.setIndex("PRIMARY");
  return ir8apara.findKey({session.PayYear}) && ir8apara.field("PAID_1997_1998").asText() == "T";
}

// Every format: the same options and output; the Crimson Logic Format also reads the fund name.
int GenerateFiles(CommandContext& context, ArgumentReader& arguments, const std::string& format) {
  const bool crimson = format == "crimson";
  const std::string command = "generate " + format;
  const std::optional<std::string> out = arguments.option("--out");
  const bool supplementOn = arguments.flag("--supplement");
  const bool supplementOff = arguments.flag("--no-supplement");
  esubmission::GenerationOptions options;
  options.zeroSubmission = arguments.flag("--zero");
  options.residenceAutoCompute = !arguments.flag("--no-residence");
  options.batchIndicator = OptionChoice(arguments, "--batch", {"O", "A"}, "O");
  options.cpfFund = OptionChoice(arguments, "--cpf-fund", {"0", "1"}, "0");
  options.cpfFundText = options.cpfFund == "0" ? "CPF " : "Designated Pension/Provident Fund";
  const std::optional<std::string> listing = arguments.option("--listing");
  options.listingOnly = arguments.flag("--listing-only");
  arguments.finish();
  if (listing && options.batchIndicator != "A")
    throw UsageError("--listing goes with --batch A: it lists an amendment's differences.");
  if (options.listingOnly && !listing)
    throw UsageError("--listing-only goes with --batch A --listing FILE: it writes the listing alone.");
  if (!out) throw UsageError(command + " needs --out DIR, the folder for the five files.");
  if (supplementOn && supplementOff) throw UsageError("Choose one of --supplement and --no-supplement.");

  // A listing that could not be written after the run would leave the files and the ledger changed and the
  // listing missing: its folder is checked before anything runs.
  if (listing) {
    const fs::path folder = fs::absolute(*listing).parent_path();
    if (!fs::is_directory(folder) || ::access(folder.c_str(), W_OK) != 0) {
      context.ui.Error("The listing cannot be written: the folder " + folder.string() +
                       " does not exist or cannot be written to. Nothing was run.");
      return 1;
    }
  }

  app::CompanySession company = context.OpenCompany();
  const app::Session& session = company.session();
  options.supplement = supplementOn || (!supplementOff && SupplementByDefault(company.db(), session));
  options.paths = format == "xml" ? esubmission::XmlPaths(*out, session.CompanyCode)
                                  : esubmission::ChosenFolderPaths(crimson ? "CRIMSON" : "INCOMETAX", *out,
                                                                   session.CompanyCode);
  // An amendment never lands on the original's files: its own folder inside DIR unless DIR is one.
  if (options.batchIndicator == "A") options.paths = esubmission::AmendmentPaths(options.paths);
  fs::create_directories(options.paths.ir8a.parent_path());
  options.today = session.PrintDate;

  ConsoleMonitor monitor(context.ui);
  std::unique_ptr<esubmission::GenerationRun> run;
  if (crimson) {
    run = std::make_unique<esubmission::CrimsonRun>(company.db(), session, context.ui, monitor);
  } else if (format == "xml") {
    run = std::make_unique<esubmission::XmlRun>(company.db(), session, context.ui, monitor);
  } else {
    run = std::make_unique<esubmission::IncomeTaxRun>(company.db(), session, context.ui, monitor);
  }
  monitor.Attach(*run);
  const esubmission::RunResult result = run->Run(options);
  for (const auto& [file, label] : monitor.counts()) std::printf("%s\n", label.c_str());
  for (const fs::path& file : result.files)
    std::printf("Written: %s (%ld records)\n", file.string().c_str(), RecordCount(file));
  if (!result.completed) return 1;
  context.ui.Information(result.status);
  const std::string landed =
      result.files.empty()
          ? std::string("no file was written")
          : "the files are in place" +
                (result.submission != 0 ? " and recorded as submission " + std::to_string(result.submission)
                                        : std::string());
  if (result.submission != 0)
    context.ui.Information("Recorded in the submission ledger as submission " +
                           std::to_string(result.submission) + ".");
  if (listing) {
    const reports::Report report{
        esubmission::AmendmentListing(result.differences, session.CompanyName, session.PrintDate,
                                      result.particularChanges)};
    // Whatever stops the listing now, the run itself has landed: the message says so.
    try {
      if (listing->ends_with(".pdf") || listing->ends_with(".PDF"))
        reports::WritePdf(report, *listing);
      else
        reports::WriteText(report, *listing);
    } catch (const RunStopped&) {
      context.ui.Error("The listing was not written, as the run was stopped after it had finished: " +
                       landed + ". --listing-only writes the listing alone.");
      return 1;
    } catch (const std::exception& e) {
      context.ui.Error(std::string(e.what()) + "\nThe run itself had finished: " + landed +
                       ". --listing-only writes the listing alone.");
      return 1;
    }
  }
  // A stop that came while the files were put in place: they landed whole, the job ran to its end, and the
  // user is told so rather than that nothing changed.
  if (StopRequested()) context.ui.Warning("The run had finished when the stop came: " + landed + ".");

  // The listing is printed whenever the run logged a message, not only when it would be previewed.
  const std::vector<std::string> errors = run->Errors();
  if (!errors.empty() || result.errorListing) {
    std::fputs(
        reports::RenderText(reports::Report{esubmission::ErrorListing(errors, session.PrintDate)}).c_str(),
        stdout);
  } else {
    context.ui.Information("-- COMPLETED PROCESS --");
  }
  return 0;
}

int GenerateSubmission(CommandContext& context) {
  const std::vector<std::string>& all = context.line.arguments;
  if (all.empty() || all.front().starts_with("--"))
    throw UsageError("generate needs the format: income-tax, crimson or xml.");
  const std::string format = all.front();
  ArgumentReader options(context, std::vector<std::string>(all.begin() + 1, all.end()));
  if (format == "income-tax" || format == "crimson" || format == "xml")
    return GenerateFiles(context, options, format);
  throw UsageError("generate knows the formats income-tax, crimson and xml, not " + format + ".");
}

int Check(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::optional<std::string> line = arguments.option("--line");
  const std::optional<std::string> start = arguments.option("--start");
  const std::optional<std::string> end = arguments.option("--end");
  const std::vector<std::string> files = arguments.positionals();
  arguments.finish();
  if (files.size() != 1 || !line)
    throw UsageError("check needs FILE and --line N (--start and --end default to 0).");
  // A line number no file has is a mistyped command, not an empty result.
  long number = 0;
  const auto [last, error] = std::from_chars(line->data(), line->data() + line->size(), number);
  if (error == std::errc() && last == line->data() + line->size() && number < 1)
    throw UsageError("--line wants a line number from 1, not " + *line + ".");
  try {
    const esubmission::LineSlice slice =
        esubmission::CheckLine(files.front(), *line, start.value_or("0"), end.value_or("0"));
    std::printf("Result : %s\n", slice.text.c_str());
    std::printf("Record Length : %ld\n", slice.recordLength);
    if (const std::string place = esubmission::SegmentPlace(slice); !place.empty())
      std::printf("%s\n", place.c_str());
  } catch (const esubmission::CheckError& e) {
    context.ui.Error(e.what());
    return 1;
  }
  return 0;
}

// The schemas the XML format checks its documents with, as files (for xmllint, or to read them).
int WriteSchemas(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::optional<std::string> out = arguments.option("--out");
  arguments.finish();
  if (!out) throw UsageError("xml-schemas needs --out DIR, the folder for the schema files.");
  fs::create_directories(*out);
  for (const esubmission::XmlDocumentLayout* document : esubmission::XmlDocuments())
    for (const auto& [name, text] : esubmission::XmlSchemaFiles(*document)) {
      WriteFileAtomically(fs::path(*out) / name, text);
      std::printf("Written: %s\n", (fs::path(*out) / name).string().c_str());
    }
  return 0;
}

const bool registeredSchemas = RegisterCommand(
    {"xml-schemas",
     "xml-schemas --out DIR   write the schemas the XML documents are checked against (IR8A.xsd, IR8S.xsd, "
     "A8A.xsd, A8B.xsd and the files they import) into DIR",
     WriteSchemas});

const bool registeredGenerate = RegisterCommand(
    {"generate",
     "generate income-tax|crimson|xml --out DIR [--supplement|--no-supplement] [--zero] [--no-residence] "
     "[--batch O|A] [--cpf-fund 0|1] [--listing FILE [--listing-only]]   prepare the IR8A figures and write "
     "the five e-Submission files into DIR (income-tax: DIR/<code>_IR8A.txt, ...; crimson: "
     "DIR/<code>_IRAS_IR8A.txt, ...; xml: DIR/<code>_IR8A.xml, _IR8S.xml, _A8A.xml, _A8B.xml, "
     "_IR8ASUP.xml, each checked against its schema before any file lands), then print the counts and the "
     "error listing. Each run is recorded in "
     "the submission ledger; an amendment (--batch A) holds only the differences from the submitted "
     "batches, written into DIR/amendment (DIR itself when its name is amendment) and listed in FILE (PDF "
     "for .pdf, else text); with --listing-only the listing alone is written, no e-Submission file and no "
     "submission. A run that would write over or remove a file marked submitted is refused",
     GenerateSubmission,
     {{"", "writing the e-Submission files"}}});
const bool registeredCheck = RegisterCommand(
    {"check",
     "check FILE --line N --start S --end E   show characters S to E of line N of a file and its length "
     "(of a Crimson Logic file: of segment N, positions over the whole segment, and the file lines it takes)",
     Check});

}  // namespace
}  // namespace yearend::cli
