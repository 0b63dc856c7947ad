// AllowanceCodeMaintenance: the pay year's allowance and deduction codes (ALLOWNCE) with their CPF and
// IR8A classes, report columns and ledger lines, as the form AllowanceCodeForm edits them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/YearEndError.h"

namespace yearend {

struct AllowanceColumn {
  enum class Kind { Text, Choice, Number, Amount, Check };
  std::string field;
  std::string heading;  // "~" starts a second heading line
  Kind kind = Kind::Text;
  int width = 8;  // characters
  std::vector<Choice> choices;
};

class AllowanceCodeMaintenance {
 public:
  enum class Order { Code, Description };

  // The grid's columns in order, with their headings and choices.
  static const std::vector<AllowanceColumn>& GridColumns();
  static const std::vector<Choice>& FormulaChoices();  // IS_GROSS_RATEPAY
  static bool IsReservedFundCode(std::string_view code);
  // Codes beginning with "&" or "%" are the payroll's own.
  static bool IsSystemCode(std::string_view code);

  AllowanceCodeMaintenance(data::Database& db, const app::Session& session, Ui& ui);

  // Loads the pay year's codes; a company without its year row gets "Company Setup undefined !".
  void Open();
  bool readOnly() const { return readOnly_; }

  void setOrder(Order order);
  Order order() const { return order_; }
  std::string searchCaption() const;
  // The first row whose code (or description) starts at or after the text, in the current order.
  int find(std::string_view text) const;

  int rowCount() const;  // a row being inserted is the last
  data::Value value(int row, std::string_view field) const;
  bool isLocked(int row, std::string_view field) const;

  void Insert();
  void Edit(int row);
  void set(std::string_view field, const data::Value& value);
  bool editing() const { return editRow_ >= 0; }
  bool inserting() const { return inserting_; }
  int editRow() const { return editRow_; }
  // Checks and saves the row in edit; throws YearEndError with the refusal and keeps the row in edit.
  void Post();
  void Cancel();
  // Asks, refuses reserved and used codes (YearEndError); false when the user stopped it.
  bool Delete(int row);
  // The form opened for one code: appends it (code locked) and saves it.
  void AddCode(const std::string& code);
  // Closing with unsaved changes asks "Code Table Changed, Save ?".
  void Close();

 private:
  struct Ledger {
    std::string debitCredit;
    std::string line;
  };
  void Load();
  int FieldIndex(std::string_view field) const;
  std::optional<Ledger> CheckLedger(const std::string& glcode);
  void Write();

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  bool readOnly_ = false;
  Order order_ = Order::Code;
  std::vector<std::string> fields_;
  std::vector<std::vector<data::Value>> rows_;
  std::vector<data::Value> buffer_;
  int editRow_ = -1;
  bool inserting_ = false;
  bool changed_ = false;
};

}  // namespace yearend
