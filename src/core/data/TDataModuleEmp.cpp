// Employee pick-list data module.
#include "data/TDataModuleEmp.h"

namespace yearend::data {

TDataModuleEmp::TDataModuleEmp(Database& db, const app::Session& session, Ui& ui)
    : db_(db),
      session_(session),
      windows_(db, session.PayYearNumber),
      wwTableGroup(db, "PGRP_TRX"),
      wwTableEmp(db, "EMPLOYEE"),
      wwTableCode(db, "CODE"),
      AdsQueryEmp(db,
                  "SELECT EMPLOYEE.EMP_NO,EMPLOYEE.EMP_NAME,EMPLOYEE.PAY_GROUP,EMPLOYEE.HIRED_DATE,"
                  "EMPLOYEE.LAST_PAYMENT_DATE,EMPLOYEE.TERMINATION_DATE FROM EMPLOYEE, EMPSERV "
                  "WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO AND EMPSERV.USERID = :USERID ORDER BY EMPLOYEE.EMP_NO"),
      AdsQueryAllw(db, "SELECT * FROM ALLOWNCE WHERE YEAR = :YEAR ORDER BY ALLOW_CODE") {
  ui.ProgressStart(wwTableGroup.recordCount(), "Opening File wwTableGroup in progress, please wait !");
  wwTableGroup.setIndex("PAY_GROUP;PERIOD");
  ui.ProgressStart(wwTableEmp.recordCount(), "Opening File wwTableEmp in progress, please wait !");
  wwTableEmp.setIndex("PRIMARY");
  wwTableEmp.setFilter([this](const Table& row) { return InPayYear(row); });
  ui.ProgressStart(wwTableCode.recordCount(), "Opening File wwTableCode in progress, please wait !");
  wwTableCode.setIndex("PRIMARY");
  ui.ProgressClose();
  AdsQueryEmp.param("USERID", session.UserId);
  AdsQueryEmp.setFilter([this](const Query& row) { return InPayYear(row); });
  AdsQueryAllw.param("YEAR", session.PayYear);
}

void TDataModuleEmp::SetCodeCategory(const std::string& category) {
  wwTableCode.setWhere("CATEGORY = :CATEGORY", {{"CATEGORY", category}});
}

void TDataModuleEmp::OpenEmployeeQuery() { AdsQueryEmp.open(); }

}  // namespace yearend::data
