// e-Submission data module.
#include "data/TDataModule4.h"

namespace yearend::data {

TDataModule4::TDataModule4(Database& db, const app::Session& session, Ui& ui)
    : db_(db),
      session_(session),
      windows_(db, session.PayYearNumber),
      TableEMPBONUS(db, "EMPBONUS"),
      code(db, "CODE"),
      wwTablePayGroup(db, "PGRP_TRX"),
      paypara1(db, "PAYPARA1"),
      ir8apara(db, "IR8APARA"),
      TableCompany(db, "PAYPARA2"),
      wwTableEmpMerge(db, "EMPMERGE"),
      wwTableIR8S(db, "IR8S"),
      ir8arec(db, "IR8AREC"),
      CodeSetup(db, "IR8ACODE"),
      wwTableRemark(db, "APPD8B"),
      AdsTableMISC(db, "EMPMISC"),
      AdsQuery1(db,
                "SELECT PERIOD, MAX(END_DATE) AS END_DATE FROM PGRP_TRX WHERE YEAR = :p GROUP BY PERIOD "
                "ORDER BY PERIOD DESC"),
      ir8ar(db, "SELECT * FROM IR8AR WHERE USERID = :USERID ORDER BY EMPCODE, TYPE"),
      wwQueryYtdEmpl(db,
                     "SELECT EMPCODE, PERIOD, SUM(ACTUAL_AW_PAID) AS ACTUAL_AW_PAID, SUM(CPFOWWAGE) AS CPFOWWAGE, "
                     "SUM(OWCPFEMPEE) AS OWCPFEMPEE, SUM(AWCPFEMPER) AS AWCPFEMPER, SUM(AWCPFEMPEE) AS AWCPFEMPEE, "
                     "SUM(OWCPFEMPER) AS OWCPFEMPER, SUM(CPFAWWAGE) AS CPFAWWAGE, SUM(EmployerCPF) AS EmployerCPF, "
                     "SUM(EmployeeCPF) AS EmployeeCPF FROM YTDEMPL WHERE PERIOD BETWEEN :PERIOD1 AND :PERIOD2 "
                     "GROUP BY EMPCODE, PERIOD ORDER BY EMPCODE, PERIOD"),
      AdsQueryBANK(db, "SELECT * FROM PAY_BANK"),
      QueryIR8BCheck(db, "SELECT SUM(NUM_SHARE_ACQ) AS NUM_SHARE_ACQ FROM APPD8B WHERE YEAR = :YEAR") {
  TableEMPBONUS.setIndex("EMPCODE;PERIOD");
  code.setIndex("CATEGORY;CODE");
  wwTablePayGroup.setIndex("PAY_GROUP;PERIOD");
  paypara1.setIndex("PRIMARY");
  ir8apara.setIndex("PRIMARY");
  hasCompanyYear_ = paypara1.findKey({session.PayYear});
  if (!hasCompanyYear_) ui.Error("Company Year not found!");
  hasIr8aparaYear_ = ir8apara.findKey({session.PayYear});
  if (!hasIr8aparaYear_) ui.Error("IR8APARA Year not found!");
  paypara1.setWhere("YEAR = :YEAR", {{"YEAR", session.PayYear}});
  TableCompany.setIndex("PRIMARY");
  wwTableEmpMerge.setIndex("EMP_NO2");
  wwTableIR8S.setIndex("PRIMARY");
  ir8arec.setIndex("PRIMARY");
  CodeSetup.setIndex("PRIMARY");
  wwTableRemark.setIndex("PRIMARY");
  AdsTableMISC.setIndex("EMP_NO");
  ir8ar.param("USERID", session.UserId);
  ir8ar.open();
  wwQueryYtdEmpl.param("PERIOD1", session.PayYear + "01").param("PERIOD2", session.PayYear + "12");
  wwQueryYtdEmpl.open();
  QueryIR8BCheck.param("YEAR", session.PayYear);
}

Query& TDataModule4::PeriodsOf(int year) {
  AdsQuery1.param("p", year);
  AdsQuery1.open();
  return AdsQuery1;
}

Query TDataModule4::ShareOptions(const std::string& empNo, const std::string& type) {
  Query q(db_,
          "SELECT * FROM APPD8B WHERE EMP_NO = :emp_no AND YEAR = :YEAR AND TYPE = :TYPE AND NUM_SHARE_ACQ <> 0 "
          "ORDER BY GRPID, INC_NO");
  q.param("emp_no", empNo).param("YEAR", session_.PayYear).param("TYPE", type);
  q.open();
  return q;
}

}  // namespace yearend::data
