// The monthly table of the printed IR8S: the wages and CPF of each month of the pay year, from the
// employee's IR8S entries when he has one for January, otherwise from YTDEMPL corrected for the bonus rows
// of EMPBONUS. (The e-Submission IR8S file has a bonus adjustment of its own.)
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Money.h"
#include "data/Database.h"

namespace yearend::reports {

// The six columns of the table, in order.
enum Ir8sColumn { OrdinaryWages, OrdinaryEmployer, OrdinaryEmployee, AdditionalWages, AdditionalEmployer,
                  AdditionalEmployee, Ir8sColumnCount };
// The field of each column (CPFOWWAGE, OWCPFEMPER, OWCPFEMPEE, CPFAWWAGE, AWCPFEMPER, AWCPFEMPEE).
const char* Ir8sField(Ir8sColumn column);

using Ir8sLine = std::array<Money, Ir8sColumnCount>;

struct Ir8sTable {
  std::array<Ir8sLine, 12> months{};  // JAN to DEC
  Ir8sLine total{};
  bool fromEntries = false;  // the IR8S entries were printed, not YTDEMPL
};

// What the table is computed from, read once for every employee.
class Ir8sSources {
 public:
  Ir8sSources(data::Database& db, const app::Session& session);

  Ir8sTable Table(const std::string& empNo) const;

  struct Bonus {
    std::string period;
    std::array<Money, Ir8sColumnCount> amounts{};  // BONUS under AdditionalWages, AWCPFEMPER, AWCPFEMPEE
    bool bonusP = false;
  };

 private:
  Money Adjustment(const std::string& empNo, Ir8sColumn column, const std::string& period) const;

  const app::Session& session_;
  bool paid1997_ = false, paid1999_ = false;
  std::string bonusPeriod_;
  std::map<std::string, std::map<std::string, Ir8sLine>> entries_, yearToDate_;  // employee -> period -> line
  std::map<std::string, std::vector<Bonus>> bonuses_;                            // by employee, period order
};

}  // namespace yearend::reports
