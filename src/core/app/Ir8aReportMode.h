// The modes of the IR8A Form Dialog, numbered as the main window's menu gives them: the command map names
// them, the dialog and the reports follow them.
#pragma once

namespace yearend::app {

// BuildIr8aReport makes the IR8A-type reports; the IR8S and Appendix 8A modes print their own forms, and
// the E-IRAS modes store one document per employee.
enum class Ir8aReportMode {
  Form = 1,
  Ir8s = 2,
  Appendix8a = 3,
  Checking = 4,
  GrandTotal = 5,
  Medisave = 50,
  FormE = 99,
  Remuneration = 100,  // the checking report's landscape listing
  EirasIr8s = 101,
  EirasAppendix8a = 102,
  EirasAppendix8b = 103,
  EirasIr8a = 555,
};

}  // namespace yearend::app
