// ParameterSetup: the IRAS parameters of the pay year (its IR8APARA row, the reference row "9999" and the
// IR8A allowance types), with the show steps, edit rules and close checks the form ParameterForm runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "data/Table.h"
#include "yearend/YearEndError.h"

namespace yearend {

class ParameterSetup {
 public:
  // Captions that carry the pay year (P) and the assessment year (A).
  struct Captions {
    std::string previousBonusPaid;          // check box 3, PAID_1997_1998
    std::string previousBonusUpTo;          // label of BONUS_PERIOD
    std::string includePreviousBonusCpf;    // INCLUDE1
    std::string payYearBonusPaidLater;      // check box 4, BONUS_PAID_1999
    std::string includeAssessmentBonusCpf;  // INCLUDE2 of the pay year's row
    std::string includePayYearBonusCpf;     // INCLUDE2 of the reference row
    std::string converted;                  // IS_CONVERTED
    std::string bonusDeclaredDate;          // group of 1998_BONUS_DECLARED
  };

  struct AllowanceType {
    std::string code;
    std::string description;
    std::string type;  // IS_VOL: "T", "E" or "O"
  };

  static constexpr const char* kReferenceYear = "9999";

  ParameterSetup(data::Database& db, const app::Session& session, Ui& ui);
  const app::Session& session() const { return session_; }

  static Captions CaptionsFor(const app::Session& session);
  static const std::vector<Choice>& OrganisationTypes();
  static const std::vector<Choice>& CommissionPayments();
  static const std::vector<Choice>& PayerIdTypes();
  static const std::vector<Choice>& AllowanceTypes();
  // P + "01" to P + "12", shown and stored alike.
  std::vector<std::string> MonthChoices() const;

  // Creates the missing rows, fills the defaults and normalises the allowance types.
  void Show();

  // The pay year's row; a change puts it in edit until it is saved or cancelled.
  data::Value value(std::string_view field) const;
  void set(std::string_view field, const data::Value& value);
  bool editing() const;

  // INCLUDE2 of the reference row "9999" (the year-independent option for the CPF of bonus provisions).
  std::string referenceInclude2() const;
  void setReferenceInclude2(bool ticked);

  // The class 6 codes of the pay year with their IR8A allowance type, and the NSP lookup.
  std::vector<AllowanceType> allowances() const;
  void setAllowanceType(const std::string& code, const std::string& type);
  std::vector<Choice> NspCodes() const;  // text: description, value: code

  // Edit rules of the controls.
  void BonusPeriodChosen(const std::string& month);
  void PreviousYearBonusClicked(bool ticked);  // check box 3
  void PayYearBonusClicked(bool ticked);       // check box 4

  // The close checks, in order; a refusal throws YearEndError with its message and leaves the row in
  // edit. Without askBeforeSaving pending changes are saved without the "Save Record ? " question.
  void Close(bool askBeforeSaving = true);

 private:
  void PostParameters();
  void PostAllowance();
  void CancelAllowance();

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  std::unique_ptr<data::Table> para_;
  std::unique_ptr<data::Table> reference_;
  bool checkBeforePost_ = false;
  // The allowance row being edited in the grid, as the grid holds one row in edit at a time.
  std::string pendingCode_;
  std::string pendingType_;
};

}  // namespace yearend
