// Pay-history report data module.
#include "data/TDM_Report.h"

namespace yearend::data {

TDM_Report::TDM_Report(Database& db, const app::Session& session)
    : db_(db),
      session_(session),
      TableP_Hist1(db, "P_HIST1"),
      TableHTRX(db, "P_HTRX"),
      PAYPARA1(db, "PAYPARA1"),
      CODE(db, "CODE"),
      ALLOWNCE(db, "ALLOWNCE"),
      PPARA_SF(db, "PPARA_SF"),
      PPARA_OT(db, "PPARA_OT"),
      QueryP_HTRXBONUS(db,
                       "SELECT PERIOD, SUM(BONUS) AS BONUS, SUM(EMPLOYEECPF) AS EMPLOYEECPF, "
                       "SUM(EMPLOYERCPF) AS EMPLOYERCPF FROM EMPBONUS WHERE EMPCODE = :EMPCODE "
                       "AND PERIOD >= :PERIOD1 AND PERIOD <= :PERIOD2 GROUP BY PERIOD ORDER BY PERIOD") {
  TableP_Hist1.setIndex("PRIMARY");
  TableHTRX.setIndex("PRIMARY");
  PAYPARA1.setIndex("PRIMARY");
  hasCompanyYear_ = PAYPARA1.findKey({session.PayYear});
}

Query& TDM_Report::BonusByPeriod(const std::string& empCode, const std::string& period1,
                                 const std::string& period2) {
  QueryP_HTRXBONUS.param("EMPCODE", empCode).param("PERIOD1", period1).param("PERIOD2", period2);
  QueryP_HTRXBONUS.open();
  return QueryP_HTRXBONUS;
}

}  // namespace yearend::data
