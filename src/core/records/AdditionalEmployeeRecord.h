// AdditionalEmployeeRecord: the behaviour of the "Additional Employee record" form without widgets: the
// employee list of the year, the Appendix 8A record (IRDX8A), its furniture lines (IR8AREC), the manual
// IR8A adjustments (IR8A_ADJ), their defaults, recalculations, save checks and deletion.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Money.h"
#include "common/Ui.h"
#include "data/EmployeeOfYear.h"
#include "data/Table.h"
#include "records/RecordError.h"

namespace yearend::records {

struct ListedEmployee {
  std::string empNo, name, payGroup, department;
  Date hired, terminated, lastPayment;
  std::string addr1, addr2, addr3, postalCode;
};

struct ItemCode {
  std::string code;
  int id = 0;
  std::string description;
  Money rate;
};

// Choice lists: the text shown, then the value stored.
struct Choice {
  const char* text;
  const char* value;
};
const std::vector<Choice>& ChoicesOf(const std::string& field);

class AdditionalEmployeeRecord {
 public:
  // Fixed hotel rates per person and month of the four age bands.
  static constexpr double kHotelRates[4] = {250.00, 100.00, 50.00, 25.00};
  static const char* const kHotelPersons[4];
  static const char* const kHotelDays[4];
  static const char* const kHotelValues[4];

  // Creation: days of the year, the item codes (with their fixes), the datasets.
  AdditionalEmployeeRecord(data::Database& db, const app::Session& session, Ui& ui);

  const std::string& year() const { return year_; }
  int daysInYear() const { return daysInYear_; }
  data::Database& db() { return db_; }
  Ui& ui() { return ui_; }

  // ---- Employee list, in code or name order, filtered to the employees of the year.
  void RebuildEmployeeList(bool byName);
  const std::vector<ListedEmployee>& employees() const { return employees_; }
  int employeeIndex() const { return current_; }
  const ListedEmployee* employee() const;
  // Loads the employee's datasets; false when he is not in the list (with a message when the user asked).
  bool LoadEmployee(const std::string& code, bool userInitiated);
  // Reopens the current employee's datasets (after a rolled-back change).
  void Reload() { OpenDatasets(loadedEmpNo_); }
  bool First();
  bool Prior();
  bool Next();
  bool Last();

  // ---- Datasets of the current employee.
  data::Table& Appendix() { return appendix_; }
  data::Table& Furniture() { return furniture_; }
  data::Table& Adjustments() { return adjustments_; }
  const ItemCode* itemCode(const std::string& code) const;
  bool HasAppendix();

  // The Appendix record of the employee, appended (with its furniture lines) when missing, in edit mode.
  // False when the employee is not in the list ("Invalid Employee no# !" when the user asked).
  bool EnsureAppendix(bool userInitiated);
  // Creates the lines the employee lacks when he has none at all.
  void CreateMissingFurnitureLines();

  // ---- Buttons. onAdjustments: the "IR8A Adjustment" tab is active.
  void New(bool onAdjustments);
  void Edit(bool onAdjustments);
  void Save();
  void Cancel();
  bool Delete(bool onAdjustments);  // asks "Delete record ?"

  // ---- Field changes with their recalculations. Throws RecordError for a refused value.
  void SetAppendixField(const std::string& field, const data::Value& value);
  void SetLineField(const std::string& field, const data::Value& value);
  void SetAdjustmentField(const std::string& field, const data::Value& value);
  // "Address?": clears the address, or copies it and the occupation period from the employee.
  void AddressFromEmployee(bool checked);
  // The calculated RATE of the current furniture line.
  Money LineRate() const;

  // The checks made before the Appendix record is posted; each failed one is a warning.
  std::vector<std::string> SaveChecks() const;
  // Posts the Appendix record after showing the save checks.
  void PostAppendix();
  // Posts the current furniture line with its total.
  void PostLine();

 private:
  void LoadItemCodes();
  void OpenDatasets(const std::string& empNo);
  void AppendAppendix(const std::string& empNo);
  void WriteFurnitureLines(const std::string& empNo, bool overwrite);
  void RecomputeLineTotal(bool rounded);
  void RecomputeAllLines();
  void CopyDaysToLines(const data::Value& days);
  void RecomputeHotelBand(int band);
  void EditAppendix();

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  std::string year_;
  int daysInYear_ = 365;
  data::PayGroupWindows windows_;
  std::vector<ItemCode> itemCodes_;
  std::vector<ListedEmployee> employees_;
  int current_ = -1;
  std::string loadedEmpNo_;
  bool linesQuiet_ = false;  // line recalculation switched off while lines are written

  data::Table appendix_;
  data::Table furniture_;
  data::Table adjustments_;
};

}  // namespace yearend::records
