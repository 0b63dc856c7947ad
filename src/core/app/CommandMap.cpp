// The command map as data.
#include "app/CommandMap.h"

namespace yearend::app {

namespace {

Command Entry(std::string caption, std::string action, std::string formCaption = {}) {
  Command c;
  c.caption = std::move(caption);
  c.action = std::move(action);
  c.formCaption = std::move(formCaption);
  return c;
}

Command Hidden(Command c) {
  c.visible = false;
  return c;
}

Command PrintDialog(std::string caption, Ir8aReportMode mode, std::string dialogCaption) {
  Command c = Entry(std::move(caption), "TQrFormMenu", std::move(dialogCaption));
  c.reportMode = mode;
  return c;
}

Command Changing(Command c, std::string what) {
  c.changes = std::move(what);
  return c;
}

Command Menu(std::string caption, std::vector<Command> entries) {
  Command c;
  c.caption = std::move(caption);
  c.entries = std::move(entries);
  return c;
}

constexpr const char* kStoring = "storing E-IRAS documents";

std::vector<Command> Build() {
  Command eIras = Menu(
      "E- IRAS (For Email / Web Report)",
      {Changing(Entry("E - IR8A Report", "EIrasIR8A"), kStoring),
       Changing(Entry("E - IR8S Report", "EIrasIR8S"), kStoring),
       Changing(Entry("E - Appendix 8A", "EIrasAppendix8A"), kStoring),
       Changing(Entry("E - Appendix 8B", "EIrasAppendix8B"), kStoring),
       Changing(Entry("E - Pay History", "EIrasPayHistory"), kStoring),
       Changing(Entry("Mail E - IRAS", "TFormEIras"), "mailing E-IRAS documents"),
       Changing(Entry("Clear All E-IRAS Records", "ClearEIras"), "deleting the stored E-IRAS documents")});
  eIras.entries.back().separatorBefore = true;

  Command emptyAddressChecker = Hidden(Entry("Address Checker for Crimson Logic Format", "Nothing"));
  return {
      Entry("1.)Allowance Setup", "TFormAllowCode", "Allowance / Deduction Code Maintenance"),
      Menu("2.) Parameter *",
           {Entry("Parameters", "TFormParam", "IRAS Parameter Setup"),
            Entry("Linked Employee Setup", "TFormEmpLink", "Linked Employee data record")}),
      Changing(Entry("3.) Recalculate CPF *", "TFormPrdInit", "Period Initialize"), "recomputing the CPF"),
      Menu("4.) IR8A Report",
           {PrintDialog("&IR8A Report", Ir8aReportMode::Form, "IR8A Form Print Dialog"),
            PrintDialog("IR8A &Checking Report", Ir8aReportMode::Checking,
                        "IR8A Checking Report Print Dialog"),
            PrintDialog("Grand Total IR8A Checking Report ", Ir8aReportMode::GrandTotal,
                        "Grand Total IR8A Checking Report Print Dialog"),
            Hidden(PrintDialog("FORM E", Ir8aReportMode::FormE, "IR8A Form Print Dialog")),
            PrintDialog("Employee Medisave Report", Ir8aReportMode::Medisave, "IR8A Form Print Dialog"),
            PrintDialog("IR8A Checking Report Landscape format", Ir8aReportMode::Remuneration,
                        "IR8A Checking Report Print Dialog"),
            eIras, Hidden(Entry("VUVUVERA Code Setup", "TFormCodeSetup", "Nationality Code Setup")),
            Hidden(Entry("Linked Employee Setup", "TFormEmpLink", "Linked Employee data record"))}),
      Menu("5.) e-Submission",
           {Entry("VUVUVERA Country Code Setup", "TFormCodeSetup", "Nationality Code Setup"),
            Entry("Income Tax Format", "TFormIRMenu", "IRAS Generator - Income Tax Format"),
            Entry("Crimson Logic Format", "TFormGenerate", "IRAS Generator - Crimson Logic Format"),
            Entry("XML Format", "TFormXmlMenu", "IRAS Generator - XML Format"),
            Entry("IRAS File Checker", "TFormCheckIRAS", "IRAS Checker Dialog"),
            Entry("Submissions", "Submissions", "Submissions"),
            Hidden(Entry("Linked Employee Setup", "TFormEmpLink", "Linked Employee data record")),
            emptyAddressChecker}),
      Entry("Benefit In Kind", "TFormEmpRec", "Additional Employee record"),
      PrintDialog("Appendix 8A", Ir8aReportMode::Appendix8a, "Appendix 8A Form Print Dialog"),
      PrintDialog("IR8S Report", Ir8aReportMode::Ir8s, "IR8S Form Print Dialog"),
      Entry("Modify IR8S ", "TFormIR8SS", "IR8S FORM"),
      Entry("Shares Option", "TFormShare", "Stock Option Data Entry"),
      Changing(Entry("Global Allowance", "TFormGlobal", "Global Employee Update "),
               "changing the records of every employee"),
      Entry("Adj Fund Setup", "TFormLEvySetup", "Employee Fund Class"),
      Menu("Misc  Setup", {Entry("Vol Cont Setup", "TFormVol", "Employee Voluntary Contribution Setup"),
                           Entry("MOSQ Setup", "TFormMOSQ", "FUND CONTRIBUTION - ADJUST MOSQ")}),
      Entry("CPF Excess/Short", "CpfExcessReport"),
      Menu(
          "&Query",
          {Entry("Query Expert", "TFormQuery", "Query Generator"), Entry("Query Selection", "QuerySelection"),
           Entry("Quick Search By NRIC", "QuickSearch"), Hidden(Entry("Select Company", "Nothing"))}),
      Menu("Reports", {Entry("&Voluntary Report", "TFormVolRpt", "CPF Voluntary Report"),
                       Entry("&Pay History Report By Employee", "TQRprnForm", "Reports  Parameter"),
                       Entry("Appendix 8B Report", "TFormRPT", "Report Printing"),
                       Hidden(Entry("Modify Bonus Record", "TFormBonus1", "Bonus Record"))}),
  };
}

const Command* Find(const std::vector<Command>& list, const std::string& caption) {
  for (const auto& c : list) {
    if (c.caption == caption) return &c;
    if (const Command* inner = Find(c.entries, caption)) return inner;
  }
  return nullptr;
}

}  // namespace

const std::vector<Command>& MainCommands() {
  static const std::vector<Command> commands = Build();
  return commands;
}

const Command* FindCommand(const std::string& caption) { return Find(MainCommands(), caption); }

}  // namespace yearend::app
