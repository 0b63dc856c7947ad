// TDataModule4: the datasets of the e-Submission generators and the printed forms (company and IRAS
// parameters, codes, the user's IR8A rows, year-end records and the year's CPF sums).
#pragma once

#include <string>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/EmployeeOfYear.h"
#include "data/Query.h"
#include "data/Table.h"

namespace yearend::data {

class TDataModule4 {
 public:
  // Shows "Company Year not found!" and "IR8APARA Year not found!" for missing rows and carries on.
  TDataModule4(Database& db, const app::Session& session, Ui& ui);

  bool hasCompanyYear() const { return hasCompanyYear_; }
  bool hasIr8aparaYear() const { return hasIr8aparaYear_; }
  // The submission rule against the employee's pay-group window.
  bool Submitted(const EmployeeDates& employee, const std::string& payGroup) const {
    return SubmissionRule(employee, windows_.of(payGroup));
  }
  // The year's periods of PGRP_TRX with their end dates, latest first.
  Query& PeriodsOf(int year);
  // Share-option rows of one employee and kind ("A_ESOP", "B_EESOP", "C_CSOP", "D_ERIS").
  Query ShareOptions(const std::string& empNo, const std::string& type);

 private:
  Database& db_;
  const app::Session& session_;
  PayGroupWindows windows_;
  bool hasCompanyYear_ = false;
  bool hasIr8aparaYear_ = false;

 public:
  Table TableEMPBONUS;
  Table code;
  Table wwTablePayGroup;
  Table paypara1;
  Table ir8apara;
  Table TableCompany;
  Table wwTableEmpMerge;
  Table wwTableIR8S;
  Table ir8arec;
  Table CodeSetup;
  Table wwTableRemark;
  Table AdsTableMISC;
  Query AdsQuery1;
  Query ir8ar;
  Query wwQueryYtdEmpl;
  Query AdsQueryBANK;
  Query QueryIR8BCheck;
};

}  // namespace yearend::data
