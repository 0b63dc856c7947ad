// The record imports: Appendix 8A values from a CSV file and furniture units and days from a workbook.
#include <cstdio>

#include "cli/CommandRegistry.h"
#include "records/RecordImports.h"

namespace yearend::cli {
namespace {

template <typename Import>
int RunImport(CommandContext& context, Import import) {
  ArgumentReader arguments(context);
  const std::vector<std::string> files = arguments.positionals();
  arguments.finish();
  if (files.size() != 1) throw UsageError("Give exactly one file to import.");

  app::CompanySession company = context.OpenCompany();
  records::AdditionalEmployeeRecord record(company.db(), company.session(), context.ui);
  record.RebuildEmployeeList(false);
  records::ImportResult result;
  try {
    result = import(record, records::ImportFileName(files.front()));
  } catch (const records::ImportError& refused) {
    context.ui.Error(refused.what());
    return 1;
  }
  std::printf("Lines: %d\nStored: %d\nFailed: %d\n", result.lines, result.stored, result.failed);
  // Refused lines were listed as they were met; the exit status tells a script.
  return result.failed > 0 ? 1 : 0;
}

int ImportBenefits(CommandContext& context) { return RunImport(context, records::ImportBenefitsCsv); }
int ImportFurniture(CommandContext& context) { return RunImport(context, records::ImportFurnitureWorkbook); }

const bool registeredBenefits =
    RegisterCommand({"import-benefits",
                     "import-benefits FILE.csv   import Appendix 8A values, one employee a line",
                     ImportBenefits,
                     {{"", "importing Appendix 8A values"}}});
const bool registeredFurniture =
    RegisterCommand({"import-furniture",
                     "import-furniture FILE.xls|FILE.xlsx   import furniture units and days of the employees",
                     ImportFurniture,
                     {{"", "importing furniture values"}}});

}  // namespace
}  // namespace yearend::cli
