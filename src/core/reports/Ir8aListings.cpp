// Listings over the IR8A figures.
#include "reports/Ir8aListings.h"

#include <iterator>
#include <optional>
#include <set>

#include "common/TextUtils.h"

namespace yearend::reports {

using ir8a::Ir8aAmount;

namespace {

std::string DateText(const Date& date) { return date.isNull() ? std::string() : date.dmy(); }

Listing Titled(const app::Session& session, std::string title) {
  Listing listing;
  listing.companyName = session.CompanyName;
  listing.title = std::move(title);
  listing.printDate = session.PrintDate;
  return listing;
}

// The total remuneration of FORM E is the IR8A's income without some of its items: the listing names them
// with their sums over the employees it lists, so that it reconciles with their IR8A forms.
void ReconcileWithIr8a(Listing& listing, data::Database& db, const ReportRows& rows,
                       const Ir8aReportData& data, Money remuneration) {
  const app::Session& session = data.session();
  std::set<std::string> listed;
  for (std::size_t i = 0; i < rows.size(); ++i) listed.insert(rows.row(i).text("EMP_NO"));
  const ReportRows current(
      db,
      "SELECT EMPCODE, " + ir8a::ColumnList() + " FROM IR8AR WHERE USERID = :USERID AND TYPE = 'C'",
      {{"USERID", session.UserId}});
  Money income, retirement, gains, benefits;
  std::size_t found = 0;
  for (std::size_t i = 0; i < current.size(); ++i) {
    const ReportRows::Row row = current.row(i);
    if (!listed.count(row.text("EMPCODE"))) continue;
    ++found;
    income += row.money(Ir8aAmount::Salary) + row.money(Ir8aAmount::Bonus) + row.money(Ir8aAmount::DirectorFees) + row.money(Ir8aAmount::Others);
    retirement += row.money(Ir8aAmount::Retirement);
    gains += row.money(Ir8aAmount::ShareGains);
    benefits += row.money(Ir8aAmount::BenefitsInKind);
  }
  // Every listed employee's row comes from his IR8A row; without them all there is nothing to compare.
  if (found != listed.size() || income == remuneration) return;
  const char* const picture = "#,#.#00";
  auto line = [&](const std::string& caption, Money amount) {
    listing.detail({"", "", "", caption, "", FormatPicture(amount, picture)});
  };
  listing.lines.push_back({ListingLine::Kind::Blank, {}, false});
  listing.text("TOTAL REMUNERATION leaves out these items of the IR8A forms of the employees listed:", true);
  line("IR8A income, items a) to d9)", income);
  if (!retirement.isZero()) line("less d5) Retirement benefits", retirement);
  if (!gains.isZero()) line("less d8) Gains from share options", gains);
  if (!benefits.isZero()) line("less d9) Benefits-in-kind", benefits);
  // d6) and the CPF excess after refunds (d7 against the excess before them), which the IR8A sums too.
  const Money others = income - retirement - gains - benefits - remuneration;
  if (!others.isZero()) line("less d6) and d7) after refunds", others);
  line("TOTAL REMUNERATION above", remuneration);
}

}  // namespace

namespace {

// How the employee CPF of the forms comes from the CPF deducted in the pay year: the forms count the CPF
// of a bonus paid in another year where the IR8A parameters say so and a linked record's CPF in the form
// it is linked into, and leave out refunds; what the pay history deducted from employees without a form
// of their own is shown beside it.
void CpfReconciliation(data::Database& db, const app::Session& session, const std::string& employees,
                       const data::Params& selectionParams, Money onForms, Listing& listing) {
  data::Params params = selectionParams;
  params.emplace_back("PERIOD1", session.PayYear + "01");
  params.emplace_back("PERIOD2", session.PayYear + "12");
  params.emplace_back("YEAR", session.PayYear);
  const std::string withForms = "SELECT DISTINCT EMPLOYEE.EMP_NO " + employees + " AND IR8AR.TYPE = 'C'";
  auto scalar = [&](const std::string& sql, const data::Params& with) {
    const ReportRows rows(db, sql, with);
    return rows.empty() ? Money() : rows.row(0).money("AMOUNT");
  };
  const std::string deducted = "SELECT -SUM(YTDEMPL.EMPLOYEECPF) AS AMOUNT FROM YTDEMPL WHERE YTDEMPL.PERIOD >= "
                               ":PERIOD1 AND YTDEMPL.PERIOD <= :PERIOD2 AND YTDEMPL.EMPCODE ";
  const Money paid = scalar(deducted + "IN (" + withForms + ")", params);
  const Money refunded = scalar("SELECT SUM(IRREFUND.EE_REFUND) AS AMOUNT FROM IRREFUND WHERE IRREFUND.YEAR1 = "
                                ":YEAR AND IRREFUND.EMPCODE IN (" + withForms + ")",
                                params);
  const Money others = scalar(deducted + "NOT IN (" + withForms + ") AND YTDEMPL.EMPCODE IN (SELECT EMP_NO FROM "
                                         "EMPSERV WHERE USERID = :USERID)",
                              params);
  auto amount = [](Money value) { return FormatPicture(value, "#,##0.00"); };
  listing.lines.push_back({ListingLine::Kind::Blank, {}, false});
  listing.text("ACTUAL EMPLOYEE CPF AND THE CPF DEDUCTED IN " + session.PayYear + " : -", true);
  listing.detail({"Employee CPF deducted in " + session.PayYear + " (pay history)", "", amount(paid)});
  listing.detail({"Less : CPF refunded to the employees (IR8S)", "", amount(-refunded)});
  listing.detail({"Add  : CPF of other years' bonuses, linked records", "(IR8A parameters, links)",
                  amount(onForms - paid + refunded)});
  listing.total({"ACTUAL EMPLOYEE CPF", "", amount(onForms)});
  if (!others.isZero())
    listing.detail({"Deducted in " + session.PayYear + " from employees without a form", "",
                    amount(others)});
}

}  // namespace

Listing GrandTotalListing(data::Database& db, const app::Session& session, const Ir8aSelection& selection) {
  SelectionOptions options;
  options.useLists = false;
  options.useRowTypes = false;
  const SelectionClauses clauses = BuildSelectionClauses(session, selection, options);
  const std::string employees =
      "FROM \"EMPLOYEE.ADT\" EMPLOYEE, \"EMPSERV.ADT\" EMPSERV, \"IR8AR.ADT\" IR8AR\n"
      "WHERE ( EMPLOYEE.EMP_NO = EMPSERV.EMP_NO )  AND ( IR8AR.EMPCODE = EMPLOYEE.EMP_NO )\n"
      "AND (EMPSERV.USERID=:USERID)\nAND (IR8AR.USERID=:USERID)\n" +
      clauses.where;
  std::string sql = "SELECT IR8AR.TYPE AS TYPE";
  for (const ir8a::Ir8aAmountEntry& amount : ir8a::Ir8aAmounts())
    sql += std::string(", SUM(IR8AR.") + amount.column + ") AS " + amount.column;
  sql += "\n" + employees + "\nGROUP BY IR8AR.TYPE";
  const ReportRows groups(db, sql, clauses.params);

  // The previous year's bonus and its CPF come from the "L" group; everything else from "C".
  Money previousBonus, previousCpf;
  std::optional<ReportRows::Row> current;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const ReportRows::Row group = groups.row(i);
    if (group.text("TYPE") == "L") {
      previousBonus = group.money(Ir8aAmount::Bonus);
      previousCpf = group.money(Ir8aAmount::EmployeeCpf);
    } else if (group.text("TYPE") == "C") {
      current = group;
    }
  }
  const ReportRows overseas(db,
                            "SELECT SUM(FUND_PAID_EMPLOYER) AS FUND_PAID_EMPLOYER, SUM(OVERSEA_CONT_EE) AS "
                            "OVERSEA_CONT_EE FROM IRDX8A WHERE IRDX8A.\"YEAR\" = :YEAR AND IRDX8A.EMPCODE IN "
                            "(SELECT DISTINCT EMPLOYEE.EMP_NO " +
                                employees + ")",
                            [&] {
                              data::Params params = clauses.params;
                              params.emplace_back("YEAR", session.PayYear);
                              return params;
                            }());
  auto sum = [&](ir8a::Ir8aAmount amount) { return current ? current->money(amount) : Money(); };
  auto amount = [](Money value, const char* picture = "###,##0.00") { return FormatPicture(value, picture); };
  const ReportRows parameters(db, "SELECT * FROM IR8APARA WHERE \"YEAR\" = :YEAR", {{"YEAR", session.PayYear}});
  auto parameter = [&](const char* field) {
    return parameters.empty() ? std::string() : parameters.row(0).text(field);
  };
  auto parameterDate = [&](const char* field) {
    return parameters.empty() ? std::string() : DateText(parameters.row(0).date(field));
  };

  Listing listing = Titled(session, "GRAND TOTAL FOR THE COMPANY");
  listing.caption = "Grand Total Report";
  listing.columns = {{"", 95}, {"", 50}, {"", 35, Align::Right}};
  listing.page.fontPt = 9;
  const Money bonus = sum(Ir8aAmount::Bonus);
  listing.detail({"Gross Salary, Fees, Leave pay etc.", "", amount(sum(Ir8aAmount::Salary))});
  listing.detail({"Bonus for period " + (bonus.isZero() ? std::string() : parameter("BONUS_FROM")),
                  bonus.isZero() ? "" : " to " + parameter("BONUS_TO"), amount(bonus)});
  listing.detail({"Previous Year's Bonus declared on " +
                      (previousBonus.isZero() ? std::string() : parameterDate("1997_BONUS_DECLARED")),
                  "", amount(previousBonus)});
  listing.detail({"Previous Year's Employee's CPF Conribution", "", amount(previousCpf, "###0.00")});
  listing.detail({"Director's Fees", "", amount(sum(Ir8aAmount::DirectorFees))});
  listing.detail({"OTHERS  :           Gross Commision", "", amount(sum(Ir8aAmount::Commission))});
  listing.detail({"Pension", "", amount(sum(Ir8aAmount::Pension))});
  listing.detail({"Transport", "", amount(sum(Ir8aAmount::Transport))});
  listing.detail({"Entertainment", "", amount(sum(Ir8aAmount::Entertainment))});
  listing.detail({"Others", "", amount(sum(Ir8aAmount::OtherAllowances))});
  listing.detail({"Gratuity / Compensation", "", amount(sum(Ir8aAmount::LumpSum))});
  listing.detail({"Retirement Benefits", "", amount(sum(Ir8aAmount::Retirement))});
  listing.detail({"Employer Contribution.Outside Singapore", "",
                  overseas.empty() || overseas.row(0).value("FUND_PAID_EMPLOYER").isNull()
                      ? "0.00"
                      : amount(overseas.row(0).money("FUND_PAID_EMPLOYER"))});
  listing.detail({"Voluntary / Excess Employer CPF", "", amount(sum(Ir8aAmount::CpfExcess))});
  listing.detail({"Gains and Profits from share amount", "", amount(sum(Ir8aAmount::ShareGains))});
  listing.detail({"Value of Benefits - in - kind", "", amount(sum(Ir8aAmount::BenefitsInKind))});
  listing.total({"GRAND TOTAL OF OTHERS", "", amount(sum(Ir8aAmount::Others))});
  listing.lines.push_back({ListingLine::Kind::Blank, {}, false});
  listing.text("DEDUCTIONS : -", true);
  listing.detail({"ACTUAL EMPLOYEE CPF", "", amount(sum(Ir8aAmount::EmployeeCpf) + sum(Ir8aAmount::VoluntaryEmployee), "#,###.00")});
  listing.detail({"Voluntary Employee CPF", "", amount(sum(Ir8aAmount::VoluntaryEmployee))});
  listing.detail({"EMPLOYEE'S COMPULSORY Contribution to CPF ", "", amount(sum(Ir8aAmount::EmployeeCpf))});
  listing.detail({"Employee Contribution to Overseas posting ", "",
                  amount(overseas.empty() ? Money() : overseas.row(0).money("OVERSEA_CONT_EE"))});
  listing.detail({"MOSQ / COMM CHEST / SINDA / CDAC / ECF ", "", amount(sum(Ir8aAmount::Donations) + sum(Ir8aAmount::MosqueFund))});
  CpfReconciliation(db, session, employees, clauses.params, sum(Ir8aAmount::EmployeeCpf) + sum(Ir8aAmount::VoluntaryEmployee), listing);
  return listing;
}

Listing MedisaveListing(const ReportRows& rows, const app::Session& session) {
  Listing listing = Titled(session, "MEDISAVE REPORT");
  listing.caption = "IR8A Report";
  listing.columns = {{"SEQNO", 14, Align::Right}, {"EMP NO", 24},           {"FULL NAME", 62},
                     {"  Variance", 24, Align::Right}, {"Medisave", 24, Align::Right},
                     {"  Adju Er1", 22, Align::Right}, {"  Adju Er2", 22, Align::Right}};
  const char* const picture = "#,#.#00";
  Money variance, medisave, first, second;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRows::Row row = rows.row(i);
    variance += row.money(Ir8aAmount::CpfExcess);
    medisave += row.money(Ir8aAmount::VoluntaryEmployer);
    first += row.money(Ir8aAmount::Food);
    second += row.money(Ir8aAmount::LeavePay);
    listing.detail({std::to_string(i + 1), row.text("EMP_NO"), row.text("EMP_NAME"),
                    FormatPicture(row.money(Ir8aAmount::CpfExcess), picture), FormatPicture(row.money(Ir8aAmount::VoluntaryEmployer), picture),
                    FormatPicture(row.money(Ir8aAmount::Food), picture), FormatPicture(row.money(Ir8aAmount::LeavePay), picture)});
  }
  listing.total({"", "", "Grand Total", FormatPicture(variance, picture), FormatPicture(medisave, picture),
                 FormatPicture(first, picture), FormatPicture(second, picture)});
  return listing;
}

Listing FormEListing(data::Database& db, const ReportRows& rows, const Ir8aReportData& data,
                     const std::string& printTime) {
  const app::Session& session = data.session();
  Listing listing = Titled(session, "RETURN OF EMPLOYEE REMUNERATION");
  listing.caption = "IR8A Report";
  listing.subtitles = {"FORM E"};
  listing.printTime = printTime;
  listing.page.orientation = Orientation::Landscape;
  listing.columns = {{"SEQNO", 14, Align::Right},
                     {"INCOME TAX REF", 30},
                     {"NRIC/PASSPORT", 30},
                     {"FULL NAME", 70},
                     {"SEX", 10},
                     {"TOTAL \nREMUNERATION", 28, Align::Right},
                     {"EMPLOYEE \nCPF", 24, Align::Right},
                     {"DATE\nCOMMENCE", 21},
                     {"DATE\nCESSATION", 21},
                     {"EMP NO", 24}};
  const char* const picture = "#,#.#00";
  Money remuneration, cpf;
  std::string group;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRows::Row row = rows.row(i);
    const std::string type = row.text("TYPE");
    if (i == 0 || type != group) {
      group = type;
      listing.groupHeader(type == "2" ? "NON SINGAPOREAN CITIZEN" : "SINGAPOREAN CITIZEN INCLUDING PERMANENT RESIDENT");
    }
    std::string document;
    if (TrimSpaces(row.text("FUND_AC_NO")).empty()) {
      document = row.text("PASSPORT_NO");
      if (TrimSpaces(document).empty()) document = row.text("EMP_PASS_AC_NO");
    }
    remuneration += row.money(Ir8aAmount::Salary);
    cpf += row.money(Ir8aAmount::EmployeeCpf);
    listing.detail({std::to_string(i + 1), IdentificationNumber(row), document, row.text("EMP_NAME"), row.text("SEX"),
                    FormatPicture(row.money(Ir8aAmount::Salary), picture), FormatPicture(row.money(Ir8aAmount::EmployeeCpf), picture),
                    DateText(row.date("HIRED_DATE")), DateText(row.date("TERMINATION_DATE")), row.text("EMP_NO")});
  }
  listing.total({"", "", "", "Grand Total", "", FormatPicture(remuneration, picture), FormatPicture(cpf, picture)});
  ReconcileWithIr8a(listing, db, rows, data, remuneration);
  return listing;
}

Listing RemunerationListing(const ReportRows& rows, const app::Session& session) {
  Listing listing = Titled(session, "EMPLOYEE REMUNERATION REPORT");
  listing.caption = "IR8A Report";
  listing.page.orientation = Orientation::Landscape;
  listing.page.marginMm = 8;
  listing.page.fontPt = 6;
  struct AmountColumn {
    const char* caption;
    ir8a::Ir8aAmount amount;
  };
  using A = ir8a::Ir8aAmount;
  static const AmountColumn kColumns[] = {
      {"GrossWage", A::Salary},        {"Bonus", A::Bonus},
      {"Commission", A::Commission},   {"Director Fees", A::DirectorFees},
      {"Transport", A::Transport},         {"Entertain", A::Entertainment},
      {"Other", A::OtherAllowances},             {"Pension", A::Pension},
      {"Gratuity", A::LumpSum},       {"Retired\nBenefit", A::Retirement},
      {"Value in\nKind", A::BenefitsInKind}, {"CPF\n Variance", A::CpfExcess},
      {"Gain/Loss", A::ShareGains},           {"Item D1 to D9\nTotal", A::Others},
      {"Employee\nCPF", A::EmployeeCpf},        {"FUND", A::Donations},
      {"MOSQ", A::MosqueFund},                  {"NSP", A::NationalService},
  };
  constexpr std::size_t kCount = std::size(kColumns);
  listing.columns.push_back({"", 6});  // the row type under the employee's line
  // The two widest captions get the room they need on their line; the text listing keeps its widths.
  for (const AmountColumn& column : kColumns) {
    const std::string_view caption = column.caption;
    const double width = caption == "Director Fees" ? 15.5 : caption.rfind("Item D1", 0) == 0 ? 16.0 : 15.1;
    listing.columns.push_back({column.caption, width, Align::Right});
  }
  std::vector<Money> totals(kCount);
  std::string employee;
  int count = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRows::Row row = rows.row(i);
    if (i == 0 || row.text("EMP_NO") != employee) {
      employee = row.text("EMP_NO");
      listing.text(std::to_string(++count) + "   " + employee + "   " + row.text("EMP_NAME") +
                       "      HIRED DATE : " + DateText(row.date("HIRED_DATE")) +
                       "      CESSATION DATE : " + DateText(row.date("TERMINATION_DATE")),
                   true);
    }
    std::vector<std::string> cells{row.text("TYPE")};
    for (std::size_t c = 0; c < kCount; ++c) {
      const Money value = row.money(kColumns[c].amount);
      totals[c] += value;
      cells.push_back(FormatPicture(value, "0.00"));
    }
    listing.detail(std::move(cells));
  }
  std::vector<std::string> totalCells{""};
  for (const Money& total : totals) totalCells.push_back(FormatPicture(total, "0.00"));
  listing.total(std::move(totalCells));
  return listing;
}

}  // namespace yearend::reports
