// Checks the company database layouts: internal consistency and the names the year-end code depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/TableLayout.h"

namespace yearend::data {
namespace {

// Upper-cases byte by byte through an unsigned char, so bytes above 127 never reach std::toupper
// as negative values, which it does not accept. The lookups and duplicate checks below compare
// names through this function, so they ignore case.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Matches field names ignoring case, so "EMPLOYEECPF" finds IR8S's "EmployeeCPF". Returns a
// pointer into table.fields, or nullptr when nothing matches. Tests that need the stored spelling
// compare f->name afterwards.
const FieldLayout* FindField(const TableLayout& table, const std::string& name) {
  for (const FieldLayout& f : table.fields) {
    if (Upper(f.name) == Upper(name)) return &f;
  }
  return nullptr;
}

// Unlike FindField, index names must match exactly, case and punctuation included. That is why "BY
// CATEGORY" and "EMPCODE;YEAR;REC_ID" are looked up exactly as written.
const IndexLayout* FindIndex(const TableLayout& table, const std::string& name) {
  for (const IndexLayout& i : table.indexes) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

// Throws instead of returning nullptr. A missing table then stops the test with the table's name
// rather than dereferencing a null pointer.
const TableLayout& Table(const char* name) {
  const TableLayout* t = FindTableLayout(name);
  if (!t) throw std::runtime_error(std::string("missing table ") + name);
  return *t;
}

// Keeps the stored order, so two layouts can be compared position by position.
std::vector<std::string> Names(const std::vector<FieldLayout>& fields) {
  std::vector<std::string> names;
  for (const FieldLayout& f : fields) names.push_back(f.name);
  return names;
}

// Checks the company list layout together with the company tables, because FindTableLayout serves
// both.
TEST(TableLayoutsTest, EveryLayoutIsConsistent) {
  std::vector<const TableLayout*> all;
  for (const TableLayout& t : CompanyTableLayouts()) all.push_back(&t);
  all.push_back(&CompanyListLayout());

  std::set<std::string> tableNames;
  for (const TableLayout* t : all) {
    SCOPED_TRACE(t->name);
    // Table names are stored upper-case, and a table name may not repeat across the two sources.
    EXPECT_EQ(t->name, Upper(t->name));
    EXPECT_TRUE(tableNames.insert(t->name).second) << "duplicate table";
    EXPECT_FALSE(t->fields.empty());

    std::set<std::string> fieldNames;
    for (const FieldLayout& f : t->fields) {
      EXPECT_FALSE(f.name.empty());
      // Field names must be unique ignoring case. That is what lets FindField's case-insensitive
      // match stand for a single field.
      EXPECT_TRUE(fieldNames.insert(Upper(f.name)).second) << "duplicate field " << f.name;
      // Only Character fields carry a width. A Character field needs a positive size, and every
      // other type must have no positive size; for example, IRDX8A's REMARK is Character 200 and
      // its Money fields are 0.
      EXPECT_EQ(f.type == FieldType::Character, f.size > 0) << f.name;
    }
    // Each primary-key column and each index column must name a field of the same table, matched
    // ignoring case.
    for (const std::string& k : t->primaryKey) EXPECT_TRUE(FindField(*t, k)) << "key field " << k;
    for (const IndexLayout& i : t->indexes) {
      EXPECT_FALSE(i.name.empty());
      EXPECT_FALSE(i.fields.empty()) << i.name;
      for (const std::string& f : i.fields) EXPECT_TRUE(FindField(*t, f)) << i.name << " field " << f;
    }
  }
}

TEST(TableLayoutsTest, EveryTableOfTheCompanyDatabaseExists) {
  const char* const kNames[] = {
      "IR8AR",      "IR8AREC",  "IRDX8A",   "IRASDIAGNOSTIC", "IR8S",          "IRREFUND", "APPD8B",
      "IR8APARA",   "EMPMERGE", "E_IRAS",   "IR8ACODE",       "IRAS_NAT_2007", "IR8ATBL",  "IR8A_ADJ",
      "CONTR_FUND", "ERRORLOG", "IRASTXT",  "IRAS_ADDR",      "EMAILPROFILE",  "EMPLOYEE", "EMPSERV",
      "PAYPARA1",   "PAYPARA2", "PAYPARA",  "PASSDEF",        "CODE",          "ALLOWNCE", "CPF",
      "CPFNEW",     "CPFMAX",   "YTDEMPL",  "P_HTRX",         "P_DTRXAW",      "P_DTRXOT", "P_DTRXSF",
      "P_DTRXRD",   "P_DTRXND", "P_DTRXNH", "P_DTRXAS",       "P_DTRXLV",      "P_HIST1",  "EMPVOL",
      "EMPBONUS",   "EMPMISC",  "EMP_PROS", "PGRP_HDR",       "PGRP_TRX",      "PASS",     "PASSTBL",
      "PQUERY",     "CQUERY",   "QUERY",    "QUERYHD",        "RTABLE",        "LIST",     "CUSTOM",
      "PAY_BANK",   "EMP_BNK",  "PAYSLIP",  "TPAYSLIP",       "MVPTRX",        "LEAVESET", "LEAV_TRX",
      "CYCLE",      "MEMO",     "FW_LEVY",  "PPARA_OT",       "PPARA_SF",      "PPARA_DR", "GLCODE",
      "GLBODY",     "GLHEADER", "TRNNO"};
  // Each name must match a company table exactly. Unlike FindTableLayout, no case folding or
  // extension stripping happens here.
  for (const char* name : kNames) {
    const auto& all = CompanyTableLayouts();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const TableLayout& t) { return t.name == name; }))
        << name;
  }
  // MCOMPANY must stay out of the company tables. FindTableLayout reaches it through
  // CompanyListLayout instead, as the lookup test checks.
  for (const TableLayout& t : CompanyTableLayouts()) EXPECT_NE(t.name, "MCOMPANY");
}

TEST(TableLayoutsTest, FieldsKeepTheirExactNamesTypesAndWidths) {
  struct Case {
    const char* table;
    const char* field;
    FieldType type;
    int size;
  };
  // Each row fixes a field's name character for character, including digits, '%' and '/', along
  // with its type and width. Names are kept as they stand. Width is 0 for every type other than
  // Character, matching the consistency rule.
  const Case kCases[] = {
      {"IRDX8A", "AV/RENT_EMPLOYER", FieldType::Money, 0},
      {"IRDX8A", "2%BASE_SALARY", FieldType::Money, 0},
      {"IRDX8A", "8A6D3_DAY", FieldType::Double, 0},
      {"IRDX8A", "EDUCATIOANL_EXPENSE", FieldType::Money, 0},
      {"IRDX8A", "CLUD_FEE1", FieldType::Money, 0},
      {"IRDX8A", "REMARK", FieldType::Character, 200},
      {"IR8S", "EmployeeCPF", FieldType::Money, 0},
      {"IR8APARA", "1997_BONUS_DECLARED", FieldType::Date, 0},
      {"IR8APARA", "BOOLEAN1", FieldType::Logical, 0},
      {"EMPLOYEE", "EDUCATION_C0DE", FieldType::Character, 8},
      {"EMPLOYEE", "USERID", FieldType::Character, 12},
      {"EMPLOYEE", "ID", FieldType::Autoincrement, 0},
      {"E_IRAS", "EMPNO", FieldType::Character, 15},
      {"E_IRAS", "REPORT", FieldType::Blob, 0},
      {"CONTR_FUND", "MODIFIED_TIME", FieldType::Time, 0},
      {"CPF", "FRACTOR1_3", FieldType::ShortInteger, 0},
      {"CPF", "OTH_EMP_E%4", FieldType::Double, 0},
      {"CPFNEW", "S4_MINUS_EE", FieldType::Money, 0},
      {"PGRP_TRX", "YEAR", FieldType::Integer, 0},
      {"IR8AREC", "ID", FieldType::Autoincrement, 0},
      {"IRREFUND", "RECNO", FieldType::Autoincrement, 0},
      {"APPD8B", "INC_NO", FieldType::Autoincrement, 0},
      {"EMP_PROS", "ID", FieldType::Autoincrement, 0},
      {"P_DTRXAW", "NO", FieldType::Autoincrement, 0},
      {"PASSTBL", "ACCESS", FieldType::Logical, 0},
      {"ERRORLOG", "ID", FieldType::Autoincrement, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field);
    // The lookup ignores case, so a field stored in another case is still found. The exact
    // comparison below then reports it as a spelling mismatch rather than as a missing field.
    const FieldLayout* f = FindField(Table(c.table), c.field);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, c.field);  // exact case and spelling
    EXPECT_EQ(f->type, c.type);
    EXPECT_EQ(f->size, c.size);
  }
}

TEST(TableLayoutsTest, Ir8aFiguresKeepTheirStoredOrder) {
  const TableLayout& ir8ar = Table("IR8AR");
  // Fields keep their stored positions: 41 in all, EMPCODE first, USERID at index 30 (the 31st)
  // and BATCH_IND last.
  ASSERT_EQ(ir8ar.fields.size(), 41u);
  EXPECT_EQ(ir8ar.fields.front().name, "EMPCODE");
  EXPECT_EQ(ir8ar.fields[30].name, "USERID");
  EXPECT_EQ(ir8ar.fields.back().name, "BATCH_IND");
  // Vector equality, so the key columns must also come in this order.
  EXPECT_EQ(ir8ar.primaryKey, (std::vector<std::string>{"USERID", "EMPCODE", "TYPE"}));
}

TEST(TableLayoutsTest, DiagnosticLogFollowsTheAppendixRecordWithoutVoluntaryFields) {
  const TableLayout& irdx8a = Table("IRDX8A");
  const TableLayout& diag = Table("IRASDIAGNOSTIC");
  // FindField ignores case, so these fields are absent under any spelling.
  EXPECT_FALSE(FindField(diag, "VOL_EE"));
  EXPECT_FALSE(FindField(diag, "VOL_ER"));
  ASSERT_GE(diag.fields.size(), 2u);
  EXPECT_EQ(diag.fields.back().name, "CONTENT");
  EXPECT_EQ(diag.fields.back().type, FieldType::Memo);
  // The field before CONTENT closes the part copied from IRDX8A.
  EXPECT_EQ(diag.fields[diag.fields.size() - 2].name, "VARIANCE_ER");

  const std::vector<std::string> prefix = Names(diag.fields);
  const std::vector<std::string> source = Names(irdx8a.fields);
  // Every diagnostic field except the trailing CONTENT must equal IRDX8A's field at the same
  // position, so the log starts with IRDX8A's leading columns in IRDX8A's order. std::equal reads
  // as many source names as prefix has minus one, so IRDX8A must be at least that long.
  EXPECT_TRUE(std::equal(prefix.begin(), prefix.end() - 1, source.begin()));

  // Many log lines share one employee, so the key must not be unique.
  EXPECT_TRUE(diag.primaryKey.empty());
  // Lookups still go through these three columns, but through an index that admits repeats.
  const IndexLayout* index = FindIndex(diag, "EMPCODE;YEAR;REC_ID");
  ASSERT_TRUE(index);
  EXPECT_FALSE(index->unique);
}

TEST(TableLayoutsTest, AdjustmentsCarryEveryOverriddenAmount) {
  const TableLayout& adj = Table("IR8A_ADJ");
  for (const char* name : {"EMPCODE", "IRYEAR", "TYPE", "BATCH_IND"})
    EXPECT_TRUE(FindField(adj, name)) << name;
  // Each overridden amount must exist and be Money. The identifying columns above are only checked
  // for presence.
  for (const char* name : {"GROSSWAGE", "BONUS", "DIRECTORFEE", "ENTERAMT", "TRANSAMT", "OTHERAMT", "FUNDAMT",
                           "COMMISSIONAMT", "VALUEINKIND", "VARIANCE", "PENSIONAMT", "GRATUITY1", "GRATUITY5",
                           "PROFIT", "PROFIT_BEFORE_2003", "PROFIT_AFTER_2003", "CPFEE", "MOSQ"}) {
    const FieldLayout* f = FindField(adj, name);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(f->type, FieldType::Money) << name;
  }
  // No primary key, so a table row is not restricted to one per employee, year and type.
  EXPECT_TRUE(adj.primaryKey.empty());
}

TEST(TableLayoutsTest, KeysAndNamedIndexes) {
  struct Case {
    const char* table;
    const char* index;  // nullptr: the primary key
    std::vector<std::string> fields;
  };
  // A null index means the row checks the primary key. Column lists compare in order, so
  // {"EMPCODE", "YEAR"} would not match {"YEAR", "EMPCODE"}.
  const Case kCases[] = {
      {"EMPSERV", nullptr, {"EMP_NO", "USERID"}},
      {"PASS", nullptr, {"ID"}},
      {"PASSTBL", nullptr, {"ID", "MENU"}},
      {"IRDX8A", nullptr, {"EMPCODE", "YEAR", "REC_ID"}},
      {"APPD8B", nullptr, {"EMP_NO", "YEAR", "GRPID", "TYPE", "INC_NO"}},
      {"E_IRAS", "EMPNO", {"EMPNO", "YEAR", "TYPE"}},
      {"E_IRAS", "EMPNO_YEAR", {"EMPNO", "YEAR"}},
      {"EMPMERGE", "EMP_NO1", {"EMP_NO1"}},
      {"EMPMERGE", "EMP_NO2", {"EMP_NO2"}},
      {"EMPLOYEE", "EMPNAME", {"EMP_NAME"}},
      {"EMPLOYEE", "BATCHNO", {"BATCH_NO"}},
      {"EMPLOYEE", "FUNDNO", {"FUND_AC_NO"}},
      {"EMPLOYEE", "SUPERVISOR", {"SUPERVISOR_CODE"}},
      {"EMP_PROS", "PROSINDEX", {"EMP_CODE", "PROGRESSION_DATE"}},
      {"P_HTRX", "HTRX1", {"EMPCODE", "PERIOD", "CYCLE", "PAYDAY"}},
      {"CODE", "BY CATEGORY", {"CATEGORY", "CODE"}},
      {"CODE", "CATEDESC", {"CATEGORY", "DESC"}},
      {"ALLOWNCE", "ALLW2", {"YEAR", "ALLOW_CODE"}},
      {"PGRP_TRX", "PGRP_TRX2", {"PERIOD"}},
      {"EMPVOL", "EMP_NO;PERIOD", {"EMP_NO", "PERIOD"}},
      {"CPFMAX", "EMPCODE;YEAR", {"EMPCODE", "YEAR"}},
      {"CQUERY", "CODE;ID", {"CODE", "ID"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.table) + " " + (c.index ? c.index : "primary key"));
    const TableLayout& t = Table(c.table);
    if (!c.index) {
      EXPECT_EQ(t.primaryKey, c.fields);
      continue;
    }
    const IndexLayout* i = FindIndex(t, c.index);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->fields, c.fields);
  }
  // Linked employees repeat on both sides, so neither column may be a unique key.
  const TableLayout& merge = Table("EMPMERGE");
  EXPECT_TRUE(merge.primaryKey.empty());
  // Every EMPMERGE index, named in the cases above or not, must be non-unique.
  for (const IndexLayout& i : merge.indexes) EXPECT_FALSE(i.unique) << i.name;
}

TEST(TableLayoutsTest, FindsTablesWhateverTheCaseOrExtension) {
  struct Case {
    const char* query;
    const char* expected;  // nullptr: not found
  };
  // A trailing ".adt" or ".db" in any case is dropped, and the rest is matched ignoring case.
  // ".TXT" is not dropped, so "EMPLOYEE.TXT" finds nothing. An empty name and a bare extension
  // find nothing either.
  const Case kCases[] = {
      {"paypara1.adt", "PAYPARA1"},
      {"PAYPARA1.ADT", "PAYPARA1"},
      {"Employee.DB", "EMPLOYEE"},
      {"employee", "EMPLOYEE"},
      {"IR8AR.db", "IR8AR"},
      {"Leav_Trx.Db", "LEAV_TRX"},
      {"mcompany.ADT", "MCOMPANY"},
      {"NOSUCHTABLE", nullptr},
      {"", nullptr},
      {".ADT", nullptr},
      {"EMPLOYEE.TXT", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.query);
    const TableLayout* t = FindTableLayout(c.query);
    if (!c.expected) {
      EXPECT_EQ(t, nullptr);
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->name, c.expected);
    }
  }
  // Pointer identity: "mcompany" gives the very object CompanyListLayout returns. Two spellings of
  // one name also give the same layout object, not copies.
  EXPECT_EQ(FindTableLayout("mcompany"), &CompanyListLayout());
  EXPECT_EQ(FindTableLayout("employee"), FindTableLayout("EMPLOYEE.ADT"));
}

}  // namespace
}  // namespace yearend::data
