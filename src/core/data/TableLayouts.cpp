// Layouts of the company database tables, kept as compact text per table and expanded on first use.
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/Error.h"
#include "core/data/TableLayout.h"

namespace yearend::data {
namespace {

// One table in compact form, so that ~75 layouts cost no template instantiation.
//   fields:  "NAME TYPE, ..."; TYPE is C<width>, M (Money), DBL, I, SI, DATE, TIME, L, AUTO, BLOB or MEMO.
//            Null for tables whose fields follow another table's (see DerivedFields).
//   key:     the unique key, fields joined by ';'; empty when there is none.
//   indexes: entries joined by '|', each "NAME=F1;F2", or "F1;F2" when named after its fields;
//            a leading '!' marks a unique index.
struct CompactTable {
  const char* name;
  const char* fields;
  const char* key;
  const char* indexes;
};

constexpr CompactTable kTables[] = {
    // ---- Year-end tables ----
    {"IR8AR",
     "EMPCODE C12, TYPE C1, BONUS M, GROSSWAGE M, ENTERAMT M, TRANSAMT M, OTHERAMT M, FUNDAMT M, ISSINDA C1, "
     "ISCDAC C1, ISMOSQ C1, ISEUCF C1, ISCOMC C1, NSPAMT M, GRATUITYAMT M, RETIREAMT M, PENSIONAMT M, "
     "COMMISSIONAMT M, TOTAL M, VALUEINKIND M, PAIDCPF C1, DIRECTORFEE M, VARIANCE M, CPFEE M, FOOD M, "
     "PAYMENT_IN_LIEU M, LEAVEPAY M, VOLEMPEE M, VOLEMPER M, PROFIT M, USERID C8, MOSQ M, GRATUITY1 M, "
     "GRATUITY2 M, GRATUITY3 M, GRATUITY4 M, GRATUITY5 M, OTHER_FUND M, PROFIT_BEFORE_2003 M, "
     "PROFIT_AFTER_2003 M, BATCH_IND C1",
     "USERID;EMPCODE;TYPE", ""},
    {"IR8AREC", "EMPCODE C12, YEAR C4, REC_ID C1, CODE C8, ID AUTO, DESC C30, UNIT M, DAY M, TOTAL M",
     "EMPCODE;YEAR;REC_ID;CODE", ""},
    {"IRDX8A",
     "EMPCODE C12, YEAR C4, REC_ID C1, ID_TYPE C1, ID_NOS C12, NAME1 C40, NAME2 C40, RESIDENCE_VALUE M, "
     "ADDR1 C40, ADDR2 C40, ADDR3 C40, POSTAL C8, FROM_DIRECTOR C6, TO_DIRECTOR C6, DIRECTOR_FEE M, "
     "DIRECTOR_APPROVAL DATE, FUND_DESC C30, ACCRUED_1 M, ACCRUED_2 M, IS_CAPPING C1, OVERSEA_CONT_EE DBL, "
     "OVERSEA_CONT_ER DBL, OVERSEA_CONTRIBUTE C1, EXCESS_EMPLOYER M, FUND_PAID_EMPLOYER M, PROFIT M, "
     "OCCP_FROM DATE, OCCP_TO DATE, OCCP_DAY M, OTHER_CPFEE M, OTHER_CPFER M, OTHER_CONTRIBUTE C1, "
     "AV/RENT_EMPLOYER M, AV/RENT_EMPLOYEE M, TOTAL_OF_FURNITURE M, VALUE_OF_FURNITURE M, "
     "VALUE_OF_FURNITURE1 M, NO_OF_DAY M, 8A6D3_DAY DBL, VALUE_SWIMMING M, UNIT_SWIMMING M, DAY_SWIMMING "
     "DBL, "
     "PUBLICUTILITIES M, TEL M, PAGER M, SUITCASE M, GOLFBAG M, CAMERA M, SERVANT M, DRIVER M, UPKEEP M, "
     "OTHER_BENEFIT M, TOTAL_ACCUM M, PERSONSELF I, DAYSELF I, VALUESELF M, PERSON8TO20YEAROLD I, "
     "DAY8TO20YEAROLD I, VALUE8TO20YEAROLD M, PERSON3TO7YEAROLD I, DAY3TO7YEAROLD I, VALUE3TO7YEAROLD M, "
     "PERSONL3YEAROLD I, DAYL3YEAROLD I, VALUEL3YEAROLD M, 2%BASE_SALARY M, COST_OF_HOME M, "
     "HOME_PASSAGE_SELF M, HOME_PASSAGE_WIFE M, HOME_PASSAGE_CHILD M, QHQ_STATUS C1, INTEREST_PAYMENT M, "
     "LIFE_INSURANCE M, FREE_HOLIDAY M, EDUCATIOANL_EXPENSE M, NON_MONETORY_AWARD M, CLUD_FEE M, "
     "ASSET_GAIN M, VEHICLE_COST M, CAR_BENEFIT M, TOTAL_BENEFIT M, REMARK C200, RECORD_INDICATOR C1, "
     "FILLER_2 C120, S45 C1, GRATUITY_REMARK C200, DETAIL_SHARE C200, RETIRE_NAME C200, OVERSEA_FROM DATE, "
     "OVERSEA_TO DATE, SUPP_EE M, SUPP_ER M, VARIANCE_ER M, VOL_EE M, VOL_ER M, BENEFIT_REMARK C50, "
     "LUMPSUM_DESC1 C80, LUMPSUM_DESC2 C80, PR_CONT_STATUS C1, RENOUNCEMENT_SPR DATE, TAX_REMARK C80, "
     "EXEMPT_IND C1, EXEMPT_INCOME M, INC_BORNE_ER M, INC_BORNE_EE M, RETRENCH_APPROVED C1, "
     "RETRENCH_APPR_DATE DATE, CESSATION_PROVISIONS C1, NO_OF_EMP_SHARE I, INCOME_TAX C1, "
     "EDUCATIOANL_EXPENSE1 M, NON_MONETORY_AWARD1 M, CLUD_FEE1 M, ASSET_GAIN1 M, VEHICLE_COST1 M, "
     "CAR_BENEFIT1 M, OTHER_BENEFIT1 M, INTEREST_PAYMENT1 M, LIFE_INSURANCE1 M, FREE_HOLIDAY1 M, "
     "AVRENT_EMPLOYEE1 M",
     "EMPCODE;YEAR;REC_ID", ""},
    // Holds one diagnostic log line per row, so the IRDX8A key repeats: it stays a plain index.
    {"IRASDIAGNOSTIC", nullptr, "", "EMPCODE;YEAR;REC_ID"},
    {"IR8S",
     "EMPCODE C12, PERIOD C6, CPFOWWAGE M, CPFAWWAGE M, EmployeeCPF M, EmployerCPF M, OWCPFEMPEE M, "
     "OWCPFEMPER M, AWCPFEMPEE M, AWCPFEMPER M, APPROW M, APPRAW M",
     "EMPCODE;PERIOD", ""},
    {"IRREFUND",
     "EMPCODE C12, YEAR1 C4, RECNO AUTO, ADD_WAGES M, ER_REFUND M, ER_INT M, EE_REFUND M, EE_INT M, "
     "ADD_FROM_DATE DATE, ADD_TO_DATE DATE, ADD_PAY_DATE DATE, REFUND_EE_DATE DATE, REFUND_ER_DATE DATE",
     "EMPCODE;YEAR1;RECNO", ""},
    // Prices and market values per share carry five decimals, more than the currency type holds.
    {"APPD8B",
     "EMP_NO C12, YEAR C4, GRPID I, TYPE C8, INC_NO AUTO, RCB_NO C15, COMPY_NAME C40, DATE_SOG DATE, "
     "DATE_ESO DATE, PRICE_SO DBL, MKT_VAL_SOG DBL, MKT_VAL_ESO DBL, NUM_SHARE_ACQ DBL, EESOP M, CSOP M, "
     "GROSS_NQTE M, GROSS_SOG M, REMARK1 C100, REMARK2 C100, SHARE_TYPE C4, ERIS DBL",
     "EMP_NO;YEAR;GRPID;TYPE;INC_NO", ""},
    {"IR8APARA",
     "YEAR C4, COMM_PERIOD1 C6, COMM_PERIOD2 C6, COMM_PAYMENT C1, PAID_1997_1998 C1, BONUS_PAID_1999 C1, "
     "BONUS_MTH I, 1997_BONUS_PAYMENT C1, 1997_BONUS_DECLARED DATE, 1998_BONUS_PAYMENT C1, "
     "1998_BONUS_DECLARED DATE, INCOME_TAX C1, AUTHORISED_PERSON C40, DESIGNATION C40, COMPANY_TYPE C1, "
     "CURYEAR_BONUS_PAYMENT C1, BONUS_FROM C6, BONUS_TO C6, BONUS_PERIOD C6, PAYER_ID C1, ALLW M, NSP1 C8, "
     "NSP2 C8, DESC C30, CONVERTPERIOD C6, IS_CONVERTED C1, DIRECTOR_APPROVAL DATE, INCLUDE1 C1, INCLUDE2 "
     "C1, "
     "METHOD C1, GROUPID C1, BOOLEAN1 L, BOOLEAN2 L, EMAIL_ADDR C60, ERIS_DATE DATE",
     "YEAR", ""},
    {"EMPMERGE", "EMP_NO1 C12, EMP_NO2 C12, HIRED_DATE DATE", "", "EMP_NO1|EMP_NO2"},
    // Generation finds the (employee, year, kind) row before appending, so that triple stays unique.
    {"E_IRAS", "EMPNO C15, YEAR C4, REPORT BLOB, TYPE C2, USERID C8", "EMPNO;YEAR;TYPE",
     "!EMPNO=EMPNO;YEAR;TYPE|EMPNO_YEAR=EMPNO;YEAR"},
    // The mails the server accepted, one row a message: who was mailed what, when and by whom, so a run
    // started again mails nobody twice. KIND "D" documents, "P" the mail password.
    {"EIRASSENT",
     "ID AUTO, EMPNO C15, YEAR C4, KIND C1, DOCUMENTS C120, RECIPIENT C60, SENT C19, USERID C8, ANSWER C120",
     "", "EMPNO_YEAR=EMPNO;YEAR;KIND"},
    // DESC holds the whole COUNTRY of the IRAS code picked (up to 40 characters).
    {"IR8ACODE", "NATIONAL_CODE C8, CODE C3, DESC C40", "NATIONAL_CODE", ""},
    {"IRAS_NAT_2007", "IRAS_NAT_CODE C3, NATIONALITY C30, COUNTRY C40", "", ""},
    {"IR8ATBL", "CODE C8, ID I, DESC C30, RATE M", "CODE;ID", ""},
    // Several adjustments (current and last year) may exist per employee and year.
    {"IR8A_ADJ", nullptr, "", "EMPCODE;IRYEAR"},
    {"CONTR_FUND",
     "YEAR C4, EMP_NO C15, CATEGORY C4, CODE1_AMT M, CODE2_AMT M, TOTAL_AMT M, MODIFIED_BY C8, "
     "MODIFIED_DATE DATE, MODIFIED_TIME TIME, ADJUST C1",
     "YEAR;EMP_NO;CATEGORY", ""},
    // ID keeps the messages of a run in the order they were logged.
    {"ERRORLOG", "ID AUTO, USERID C8, MSG MEMO", "", "USERID"},
    // VALUE and FORMAT_RESULT must take at least 255 characters, and trailing blanks of a field matter.
    {"IRASTXT",
     "ITEM I, TYPE C1, FILE C10, EMPCODE C12, VALUE MEMO, FORMAT_RESULT MEMO, TOTAL_LEN I, ACTUAL_LEN I", "",
     ""},
    {"IRAS_ADDR", "EMP_NO C12, ADDR1 C40, ADDR2 C40, ADDR3 C40, POSTAL_CODE C8", "", "EMP_NO"},
    // The submission ledger: every generation run, its files and what each employee's records held, so
    // that an amendment batch can send the differences from what the authority already has.
    {"SUBMISSION",
     "ID AUTO, YEAR C4, FORMAT C10, BATCH C1, STATUS C10, USERID C8, CREATED C19, MARKED_BY C8, MARKED C19, "
     "REFERENCE C60",
     "", "YEAR"},
    {"SUBMISSIONFILE", "SUBMISSION I, FILE C10, PATH MEMO, SHA256 C64, RECORDS I", "", "SUBMISSION"},
    // SEQ keeps the records of a submission in the order they were written.
    {"SUBMISSIONRECORD", "SUBMISSION I, SEQ I, FILE C10, EMPCODE C12, ID_TYPE C1, ID_NOS C12, RECORD MEMO",
     "SUBMISSION;SEQ", "EMPCODE"},
    // The amounts of a record that are not zero, in the units its field is written in.
    {"SUBMISSIONFIGURE", "SUBMISSION I, SEQ I, FIELD C120, PLACE I, WIDTH I, VALUE C20", "",
     "SUBMISSION;SEQ"},

    // The two passwords are kept encrypted (longer than the clear text). SMTP_SECURITY (AUTO, STARTTLS, TLS,
    // NONE), SMTP_CAFILE (certificates to trust) and PLAIN_AUTH ("TRUE" lets a login go over an unencrypted
    // connection) are ours: the mail component kept them in its own settings.
    {"EMAILPROFILE",
     "USERID C50, IP C50, NAME C50, EMAIL C60, PWD C254, DATAPATH C254, PROTOCAL C1, LOTUS_SERVER_NAME C60, "
     "LOTUS_USER_NAME C60, LOTUS_PASSWORD C254, LOTUS_FILE_NAME C254, DESC1 C100, DESC2 C100, DESC3 C100, "
     "FILETYPE C3, PASSREAD C1, MEMO MEMO, MEMO2 MEMO, MEMO3 MEMO, LOGIN_REQUIRED C5, SMTP_SECURITY C8, "
     "SMTP_CAFILE C254, PLAIN_AUTH C5",
     "", ""},

    // ---- Payroll tables ----
    {"EMPLOYEE",
     "EMP_NO C12, EMP_NAME C40, EMP_ALIAS C30, CHANGE_DATE DATE, NTL_DATE DATE, FWL_TO_PR_DATE DATE, "
     "LAST_PAYMENT_DATE DATE, MID_MTH_PERCENT DBL, MID_MTH_AMT M, BONUS_FACTOR DBL, IS_SEMI_MTH C1, "
     "PAY_TYPE C8, HIDE_WAGE C1, FUND_CLASS C1, IS_CHG_FUND C1, EE_VOLNTRY_FUND DBL, ER_VOLNTRY_FUND DBL, "
     "SOCSO_CLASS DBL, DAY_WORK_PERWEEK DBL, HRS_WORK_PERYEAR DBL, DOB DATE, AGE DBL, SEX C1, "
     "MARITAL_STATUS C1, SEX_TITLE C8, DEPENDENT_CHILD I, RACE_CODE C8, RFUND_CODE1 C8, RFUND_CODE2 C8, "
     "NATIONAL_CODE C8, RELIGION_CODE C8, SUPERVISOR_CODE C12, LOCATION_CODE C8, BRANCH_CODE C8, "
     "DIVISION_CODE C8, DEPARTMENT_CODE C8, CATEGORY_CODE C8, COST_CENTRE_CODE C8, SECTION_CODE C8, "
     "CLASSIFICATION_CODE C8, OCCUPATION_CODE C8, EDUCATION_C0DE C8, BANK_ID C4, HIRED_DATE DATE, "
     "LEN_OF_SVS_MTH DBL, LEN_OF_SVS_YRS DBL, TERMINATION_DATE DATE, TERMINATION_STATUS C1, "
     "REASON_TERMINATE_CODE C8, CONFIRM_DUE_DATE DATE, CONFIRM_ON_DATE DATE, NEW_IC C18, PASSPORT_NO C18, "
     "IS_SOCSO_OLD C1, IS_CP22A_OLD C1, FUND_AC_NO C18, INCOME_TAX_AC_NO C18, WIFE_WORK_STATUS C1, "
     "EMP_PASS_AC_NO C18, EMP_PASS_ISSUE_DATE DATE, EMP_PASS_EXPIRY DATE, PR_APPROVE_DATE DATE, NK_NO C2, "
     "EMAIL_AC_NO C50, REMARK1 C30, REMARK2 C30, JOB_GRADE_CODE C8, PAY_GROUP C8, CATEGORY C8, FUND_LEVY C8, "
     "DAYRATE_FMLR_CODE C1, NPLRATE_FMLR_CODE C1, ADDR1 C40, ADDR2 C40, ADDR3 C40, POSTAL_CODE C8, "
     "SERVICE_POINT M, POINT_AMT M, SERVICE_CODE C8, TOTAL_SERVAMT M, SVS_PERIOD C1, SVS_PERCENT M, "
     "E_PASS C16, ADDRO1 C40, ADDRO2 C40, ADDRO3 C40, OPOSTAL_CODE C8, LEAVE_SCHEME C8, BENEFIT_SCHEME C8, "
     "USERID C12, COMPANY_CODE C8, ID AUTO, PROFILE C15, BATCH_NO C8",
     "EMP_NO",
     "EMPNAME=EMP_NAME|NEW_IC|HIRED_DATE|LAST_PAYMENT_DATE|TERMINATION_DATE|BATCHNO=BATCH_NO|"
     "FUNDNO=FUND_AC_NO|SUPERVISOR=SUPERVISOR_CODE"},
    // Looked up by (employee, user) and appended when missing, so that pair is unique.
    {"EMPSERV",
     "EMP_NO C12, USERID C8, EMP_STATUS I, AGE DBL, LEN_OF_SVS_MTH DBL, LEN_OF_SVS_YRS DBL, OCCUPATION C8, "
     "COST_CENTRE C8, DEPARTMENT C8, COMPANY C8, CATEGORY C8, SECTION C8, DIVISION C8, JOB_GRADE C8, "
     "OLD_SALARY M, INCREMENT_SALARY M, NEW_SALARY M, EFFECTIVE_DATE DATE, PAYMENT_DATE DATE",
     "EMP_NO;USERID", ""},
    {"PAYPARA1",
     "YEAR C4, CO_REG C20, COMPANY C40, CADDR1 C40, CADDR2 C40, CADDR3 C40, CPOSTAL_CODE C8, CTEL_NO C20, "
     "NO_MTH_SALARY I, DAYRATE_FMLR_CODE C1, NPLRATE_FMLR_CODE C1, SDF DBL, SDF_MIN M, SDF_MAX M, "
     "RESTDAY_FUND C1, RESTDAY_TAX I, DEDUCT_MID_CPF C1, AUDIT C1, MASTER C12",
     "YEAR", ""},
    {"PAYPARA2",
     "CODE C8, CO_REG C20, COMPANY C40, CADDR1 C40, CADDR2 C40, CADDR3 C40, CPOSTAL_CODE C8, CFUND_NO C18, "
     "CINCOME_TAX_NO C18, CBANK_CODE C8, CBANK_BRANCH C8, CBANK_ACCOUNT_NO C25, CSOCSO_NO C18, LOCK C1, "
     "LOCKPERIOD C6, TYPE C3",
     "CODE", ""},
    {"PAYPARA", "COMPUTE_RESIDENCE C1", "", ""},
    // Only has to hold one row: the mail merge runs its text replacements as a one-row query over it.
    {"PASSDEF", "CODE C8, DESC C30", "", ""},
    {"CODE", "CODE C8, CATEGORY C3, DESC C60, METHOD C1, DAY M, SELECTED C1, ALLOW_CODE C8, START_DATE DATE",
     "CODE;CATEGORY", "BY CATEGORY=CATEGORY;CODE|CATEDESC=CATEGORY;DESC"},
    {"ALLOWNCE",
     "ALLOW_CODE C8, YEAR C4, DESC C30, EA_IRA I, IS_FUND C1, IS_VOL C1, IS_SOCSO C1, IS_OT C1, IS_TAX DBL, "
     "IS_RECURRING C1, IS_PCB C1, IS_PCB_FREQ DBL, IS_NSP C1, IS_GROSS_RATEPAY C1, IS_FORMULA C1, "
     "FORMULA_CODE C100, ACTUAL_FORMULA C150, IS_SHIFT C1, IS_NPL C1, IS_ANL C1, IS_SICK_LV C1, "
     "IS_ABSENT C1, IS_PRORATE C1, AMOUNT M, IS_GRP C1, TRNNO I, GROUPCODE C8, POPULATE C1, OLD_CODE C15, "
     "GLCODE C30, BFIELD C30, GLCLASS C8, IS_GROSS C1",
     "ALLOW_CODE;YEAR", "ALLW2=YEAR;ALLOW_CODE"},
    {"CPF",
     "YEAR C4, CPF_CAT C8, CPF_AGE_TYPE C2, AGE_CODE C1, DESC C30, AGE_FROM DBL, AGE_TO DBL, "
     "SALARY_FROM1 M, SALARY_TO1 M, EMP_R%1 DBL, EMP_E%1 DBL, SALARY_FROM2 M, SALARY_TO2 M, EMP_R%2 DBL, "
     "EMP_E%2 DBL, SALARY_FROM3 M, SALARY_TO3 M, EMP_R%3 DBL, EMP_E%3 DBL, FRACTOR1_3 SI, FRACTOR2_3 SI, "
     "FRACTOR1A_3 SI, FRACTOR2A_3 SI, WAGE1_3 C8, WAGE2_3 C8, AMT1_3 M, AMT2_3 M, SALARY_FROM4 M, "
     "SALARY_TO4 M, EMP_R%4 DBL, EMP_E%4 DBL, WAGE_CODE1_4 C8, WAGE_CODE2_4 C8, MAX_CPF1_4 M, MAX_CPF2_4 M, "
     "OTH_WAGE_CODE1_4 C8, OTH_WAGE_CODE2_4 C8, OTH_EMP_R%4 DBL, OTH_EMP_E%4 DBL",
     "YEAR;CPF_CAT;CPF_AGE_TYPE", ""},
    // Rates from July 2007 on; CPF_AGE_TYPE tells the age bands of one year and category apart.
    {"CPFNEW",
     "YEAR C4, CPF_CAT C8, CPF_AGE_TYPE C2, Age_from DBL, Age_to DBL, SALARY_TO1 M, SALARY_TO2 M, "
     "SALARY_TO3 M, SALARY_TO4 M, SALARY_TO5 M, "
     "S1_ER% DBL, S1_EE% DBL, S1_ADD_ER M, S1_ADD_EE M, S1_MINUS_ER M, S1_MINUS_EE M, "
     "S2_ER% DBL, S2_EE% DBL, S2_ADD_ER M, S2_ADD_EE M, S2_MINUS_ER M, S2_MINUS_EE M, "
     "S3_ER% DBL, S3_EE% DBL, S3_ADD_ER M, S3_ADD_EE M, S3_MINUS_ER M, S3_MINUS_EE M, "
     "S4_ER% DBL, S4_EE% DBL, S4_ADD_ER M, S4_ADD_EE M, S4_MINUS_ER M, S4_MINUS_EE M, "
     "S5_ER_OW DBL, S5_AW_EE DBL, S5_MAXWAGE_ER M, S5_MAXWAGE_EE M",
     "YEAR;CPF_CAT;CPF_AGE_TYPE", ""},
    {"CPFMAX", "EMPCODE C12, YEAR C4, OWAW M, CPFOWWAGE M, CPFAWWAGE M, CPFMAX M", "", "EMPCODE;YEAR"},
    {"YTDEMPL",
     "EMPCODE C12, PERIOD C6, CYCLE C1, CPFOWWAGE M, CPFAWWAGE M, EMPLOYEECPF M, EMPLOYERCPF M, "
     "OWCPFEMPEE M, OWCPFEMPER M, AWCPFEMPEE M, AWCPFEMPER M, ACTUAL_AW_PAID M, BONUSP M, BONUSPEE M, "
     "BONUSPER M, NSPRATE M, NSPDAILY M, NPLWAGE M, OTWAGE M, NPLDAY DBL, WORKDAY DBL, ABSENTDAY DBL",
     "EMPCODE;PERIOD;CYCLE", ""},
    {"P_HTRX",
     "PERIOD C6, CYCLE C1, EMPCODE C12, PAYDAY DBL, BASIC M, TOTAL_NPL M, CPFEMPEE M, CPFEMPER M, FWL M, "
     "SDF M, GROSS_WAGE M, CPF_WAGE M, NETT_WAGE M, OTAMT M, SHIFTAMT M, RESTAMT M, TOTAL_ALLOWANCE M, "
     "TOTAL_DEDUCTION M, ANLV_CUR DBL, ANLV_BAL DBL, SICKLV_CUR DBL, TOTAL_CPF M, USERID C8, DEPARTMENT C8, "
     "CATEGORY C8, COMPANY C8",
     "PERIOD;CYCLE;EMPCODE", "HTRX1=EMPCODE;PERIOD;CYCLE;PAYDAY"},
    // NO numbers the lines, so one pay run may carry the same code more than once. The year-end reads the
    // detail lines employee by employee, hence the second index.
    {"P_DTRXAW", "PERIOD C6, CYCLE C1, EMPCODE C12, ALLW_DED_CODE C8, NO AUTO, AMOUNT M, RATE M, FREQUENCY M",
     "PERIOD;CYCLE;EMPCODE;ALLW_DED_CODE;NO", "BYEMPLOYEE=EMPCODE;PERIOD"},
    {"P_DTRXOT", "PERIOD C6, CYCLE C1, EMPCODE C12, OTTYPE C1, OT_DESC C10, OTHRS DBL, OTAMT M",
     "PERIOD;CYCLE;EMPCODE;OTTYPE", "BYEMPLOYEE=EMPCODE;PERIOD"},
    {"P_DTRXSF", "PERIOD C6, CYCLE C1, EMPCODE C12, SHIFT_STATUS I, SHIFT_DESC C10, SHIFT_NO DBL, SHIFTAMT M",
     "PERIOD;CYCLE;EMPCODE;SHIFT_STATUS", "BYEMPLOYEE=EMPCODE;PERIOD"},
    {"P_DTRXRD", "PERIOD C6, CYCLE C1, EMPCODE C12, RESTDAY_TYPE C10, RATE M, FREQUENCY DBL, AMOUNT M",
     "PERIOD;CYCLE;EMPCODE;RESTDAY_TYPE", ""},
    {"P_DTRXND", "PERIOD C6, CYCLE C1, EMPCODE C12, NPL_DAY_TYPE C10, RATE M, FREQUENCY DBL, AMOUNT M",
     "PERIOD;CYCLE;EMPCODE;NPL_DAY_TYPE", ""},
    {"P_DTRXNH", "PERIOD C6, CYCLE C1, EMPCODE C12, NPL_HOUR_TYPE C10, RATE M, FREQUENCY DBL, AMOUNT M",
     "PERIOD;CYCLE;EMPCODE;NPL_HOUR_TYPE", ""},
    {"P_DTRXAS", "PERIOD C6, CYCLE C1, EMPCODE C12, ABSENT_TYPE C10, RATE M, FREQUENCY DBL, AMOUNT M",
     "PERIOD;CYCLE;EMPCODE;ABSENT_TYPE", ""},
    {"P_DTRXLV", "PERIOD C6, CYCLE C1, EMPCODE C12, LEAVE_TYPE C10, RATE M, FREQUENCY DBL, AMOUNT M",
     "PERIOD;CYCLE;EMPCODE;LEAVE_TYPE", ""},
    {"P_HIST1",
     "USERID C8, EMPCODE C12, ID C1, ALW_CODE C12, ALW_DESC C30, "
     "JAN M, DESC01 C8, YTD01 M, FEB M, DESC02 C8, YTD02 M, MAR M, DESC03 C8, YTD03 M, "
     "APR M, DESC04 C8, YTD04 M, MAY M, DESC05 C8, YTD05 M, JUN M, DESC06 C8, YTD06 M, "
     "JUL M, DESC07 C8, YTD07 M, AUG M, DESC08 C8, YTD08 M, SEP M, DESC09 C8, YTD09 M, "
     "OCT M, DESC10 C8, YTD10 M, NOV M, DESC11 C8, YTD11 M, DEC M, DESC12 C8, YTD12 M",
     "USERID;EMPCODE;ID;ALW_CODE", ""},
    {"EMPVOL", "EMP_NO C12, PERIOD C6, EE_VOL M, ER_VOL M", "", "EMP_NO;PERIOD"},
    {"EMPBONUS",
     "EMPCODE C12, PERIOD C6, CYCLE C1, BONUS DBL, EMPLOYEECPF DBL, EMPLOYERCPF DBL, BONUSP C1, "
     "AWCPFEMPEE DBL, AWCPFEMPER DBL, ACT_AWCPFEMPEE M, ACT_AWCPFEMPER M",
     "EMPCODE;PERIOD;CYCLE", ""},
    // IR21 is optional in real companies; readers test for it before use.
    {"EMPMISC", "EMP_NO C12, IR21 C1", "", "EMP_NO"},
    {"EMP_PROS",
     "EMP_CODE C12, PAY_EFFECTIVE_DATE DATE, ID AUTO, CODE C20, PROGRESSION_DATE DATE, COST_CENTRE C8, "
     "DEPARTMENT C8, CATEGORY C8, OCCUPATION C8, SECTION C8, OLD_SALARY M, INCREMENT_AMT M, NEW_SALARY M, "
     "COMPANY C8, GROSS_WAGE M, PERCENT M",
     "EMP_CODE;PAY_EFFECTIVE_DATE;ID",
     "PROSINDEX=EMP_CODE;PROGRESSION_DATE|PROINDE2=EMP_CODE;CODE|PROINDE3=EMP_CODE;ID"},
    {"PGRP_HDR", "PAY_GROUP C8, YEAR I, START_DATE DATE, END_DATE DATE", "PAY_GROUP;YEAR", ""},
    {"PGRP_TRX",
     "PAY_GROUP C8, YEAR I, PERIOD C6, START_DATE DATE, MID_DATE DATE, END_DATE DATE, WORK_DAY1 DBL, "
     "WORK_DAY2 DBL, TOTAL DBL",
     "PAY_GROUP;YEAR;PERIOD", "PGRP_TRX1=PAY_GROUP;PERIOD|PGRP_TRX2=PERIOD"},
    // Users and rights are looked up by ID (and menu) and appended when missing.
    {"PASS", "ID C8, PASSWORD C12, hidewage C1, viewdata C1, audit C1, query C1, printer C3", "ID", ""},
    {"PASSTBL", "ID C8, MENU C30, ACCESS L", "ID;MENU", ""},
    {"PQUERY",
     "CODE C8, ID I, STATUS C1, FIELDNO I, DESCRIPTION C30, OP C2, VALUE C40, STATUS2 C1, RELATION C3, "
     "TYPE C1, FIELD C30",
     "", "CODE;ID"},
    {"CQUERY",
     "CODE C8, ID I, STATUS C1, FIELDNO I, DESCRIPTION C30, OP C2, VALUE C40, STATUS2 C1, RELATION C3, "
     "TYPE C1, FIELD C30",
     "", "CODE;ID"},
    {"QUERY",
     "CODE C8, ID I, STATUS C1, FIELDNO I, DESCRIPTION C30, OP C2, VALUE C40, STATUS2 C1, RELATION C3, "
     "TYPE C1, FIELD C30",
     "CODE;ID", ""},
    {"QUERYHD", "CODE C8, DESCRIPTION C30", "CODE", ""},
    {"RTABLE",
     "NO I, NO2 I, HEADING C30, DATABASE1 C15, FIELD C25, CODE C30, WIDTH I, TYPE1 C1, HIDE_WAGE C1, "
     "QUERYNO I, CAT C3",
     "NO;NO2;HEADING;DATABASE1", ""},
    {"LIST", "TYPE C10, ID I, DESC C30, VALUE C10", "", ""},
    {"CUSTOM", "PARAMETER C40", "", ""},
    {"PAY_BANK", "BANK_ID C4, BANK_BRANCH C6, BANK_NAME C40", "BANK_ID;BANK_BRANCH", ""},
    {"EMP_BNK", "EMP_CODE C12, BANK_ID C4, BANK_BRANCH C6, AMOUNT DBL, PERCENT DBL", "", "EMP_CODE"},
    // Per-user printed payslip lines.
    {"PAYSLIP", "USERID C8, EMPCODE C12, PERIOD C6, CYCLE C1, LINE I, LINE_TEXT C120", "",
     "USERID;EMPCODE;PERIOD;CYCLE"},
    {"TPAYSLIP", "EMPCODE C12, PERIOD C6, CYCLE C1, PAYSLIP MEMO", "EMPCODE;PERIOD;CYCLE", ""},
    {"MVPTRX", "EMPCODE C12, PERIOD C6, CYCLE C1, CODE C8, DESC C30, AMOUNT M", "", "EMPCODE;PERIOD;CYCLE"},
    {"LEAVESET", "PERIOD C4, START_DATE DATE, END_DATE DATE, CATEGORY C1", "PERIOD;CATEGORY", ""},
    {"LEAV_TRX",
     "EMPCODE C12, PERIOD C6, LEAVE_TYPE C10, START_DATE DATE, END_DATE DATE, NO_OF_DAY DBL, REMARK C40", "",
     "EMPCODE;PERIOD"},
    {"CYCLE", "Period C6, Cycle C1, FLAG C1, DEDUCT_FUND C1", "Period;Cycle", ""},
    // Warning lines of the CPF recomputation; an employee may have several.
    {"MEMO", "EMPCODE C12, MEMO MEMO", "", ""},
    {"FW_LEVY", "YEAR C4, CLASS C8, CATEGORY C3, DESC C35, DAILY_RATE M, MAX_PER_MTH M", "YEAR;CLASS", ""},
    {"PPARA_OT",
     "YEAR C4, OTTYPE I, OT_DESC C10, IS_FUND C1, IS_NPL C1, IS_TAX I, IS_GRP C1, SDF_MAX M, SDF_MIN M",
     "YEAR;OTTYPE", ""},
    {"PPARA_SF",
     "YEAR C4, SHIFT_STATUS I, SHIFT_DESC C10, RATE DBL, IS_FUND C1, IS_OT C1, IS_NPL C1, IS_TAX I, IS_GRP "
     "C1",
     "YEAR;SHIFT_STATUS", ""},
    {"PPARA_DR",
     "YEAR C4, DR_TYPE I, DR_DESC C10, RATE DBL, IS_FUND C1, IS_OT C1, IS_NPL C1, IS_TAX I, IS_GRP C1",
     "YEAR;DR_TYPE", ""},
    {"GLCODE", "GLCODE C30, DESC C30", "GLCODE", ""},
    {"GLBODY", "DEBIT_CREDIT C1, LINE C2, ALLOW_DED_CODE C9", "DEBIT_CREDIT;LINE;ALLOW_DED_CODE", ""},
    {"GLHEADER", "CATEGORY C4, DEBIT_CREDIT C1, GLCODE C30, LINE C2", "CATEGORY;DEBIT_CREDIT;GLCODE", ""},
    // Single row: the last report-column number handed out to an allowance code.
    {"TRNNO", "TRNNO I", "", ""},
};

constexpr CompactTable kCompanyList = {
    "MCOMPANY",
    "COMPANY_CODE C8, COMPANY_NAME C40, TOTAL_STAFF I, PAYROLL_ACCESS_NO I, MERGE C1, BACKUPDATE2 DATE, "
    "BACKUPDATE DATE, DATA_FOLDER C254, SERVER_HOST C254, SERVER_PORT I, SERVER_DATABASE C63",
    "COMPANY_CODE", ""};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  if (Trim(s).empty()) return parts;
  for (;;) {
    const auto pos = s.find(sep);
    parts.push_back(Trim(s.substr(0, pos)));
    if (pos == std::string_view::npos) return parts;
    s.remove_prefix(pos + 1);
  }
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

[[noreturn]] void Fail(std::string_view table, std::string_view what) {
  throw InternalFault("table layout " + std::string(table) + ": " + std::string(what));
}

FieldLayout ParseField(std::string_view table, std::string_view def) {
  const auto space = def.rfind(' ');
  if (space == std::string_view::npos) Fail(table, "field without type: " + std::string(def));
  FieldLayout field{std::string(Trim(def.substr(0, space))), FieldType::Character, 0};
  const std::string_view type = def.substr(space + 1);
  struct Code {
    std::string_view code;
    FieldType type;
  };
  static constexpr Code kCodes[] = {{"M", FieldType::Money},   {"DBL", FieldType::Double},
                                    {"I", FieldType::Integer}, {"SI", FieldType::ShortInteger},
                                    {"DATE", FieldType::Date}, {"TIME", FieldType::Time},
                                    {"L", FieldType::Logical}, {"AUTO", FieldType::Autoincrement},
                                    {"BLOB", FieldType::Blob}, {"MEMO", FieldType::Memo}};
  for (const Code& c : kCodes) {
    if (type == c.code) {
      field.type = c.type;
      return field;
    }
  }
  if (type.size() > 1 && type[0] == 'C') {
    int width = 0;
    for (char ch : type.substr(1)) {
      if (ch < '0' || ch > '9') Fail(table, "bad width: " + std::string(def));
      width = width * 10 + (ch - '0');
    }
    field.size = width;
    return field;
  }
  Fail(table, "unknown type: " + std::string(def));
}

std::vector<std::string> ParseFieldList(std::string_view list) {
  std::vector<std::string> names;
  for (std::string_view part : Split(list, ';')) names.emplace_back(part);
  return names;
}

TableLayout Parse(const CompactTable& t) {
  TableLayout layout;
  layout.name = t.name;
  for (std::string_view def : Split(t.fields ? t.fields : "", ','))
    layout.fields.push_back(ParseField(t.name, def));
  layout.primaryKey = ParseFieldList(t.key);
  for (std::string_view entry : Split(t.indexes, '|')) {
    IndexLayout index;
    if (!entry.empty() && entry.front() == '!') {
      index.unique = true;
      entry.remove_prefix(1);
    }
    const auto eq = entry.find('=');
    const std::string_view fields = eq == std::string_view::npos ? entry : entry.substr(eq + 1);
    index.name = std::string(eq == std::string_view::npos ? entry : Trim(entry.substr(0, eq)));
    index.fields = ParseFieldList(fields);
    layout.indexes.push_back(std::move(index));
  }
  return layout;
}

const TableLayout& Built(const std::vector<TableLayout>& built, std::string_view name) {
  for (const TableLayout& t : built) {
    if (t.name == name) return t;
  }
  Fail(name, "derived before its source");
}

// Tables whose fields follow another table's.
std::vector<FieldLayout> DerivedFields(const std::vector<TableLayout>& built, std::string_view name) {
  std::vector<FieldLayout> fields;
  if (name == "IRASDIAGNOSTIC") {
    // The IRDX8A record up to VARIANCE_ER (the voluntary CPF fields left out), plus the log text.
    for (const FieldLayout& f : Built(built, "IRDX8A").fields) {
      if (f.name == "VOL_EE" || f.name == "VOL_ER") continue;
      fields.push_back(f);
      if (f.name == "VARIANCE_ER") break;
    }
    fields.push_back({"CONTENT", FieldType::Memo, 0});
  } else if (name == "IR8A_ADJ") {
    // One override per IR8A amount, named as in IR8AR so the preparation can copy field by field.
    fields = {{"EMPCODE", FieldType::Character, 12},
              {"IRYEAR", FieldType::Character, 4},
              {"TYPE", FieldType::Character, 1},
              {"BATCH_IND", FieldType::Character, 1}};
    for (const FieldLayout& f : Built(built, "IR8AR").fields) {
      if (f.type == FieldType::Money) fields.push_back(f);
    }
  } else {
    Fail(name, "no field list");
  }
  return fields;
}

std::vector<TableLayout> BuildCompanyTables() {
  std::vector<TableLayout> built;
  built.reserve(std::size(kTables));
  for (const CompactTable& t : kTables) {
    TableLayout layout = Parse(t);
    if (!t.fields) layout.fields = DerivedFields(built, t.name);
    built.push_back(std::move(layout));
  }
  return built;
}

std::string_view StripExtension(std::string_view upper) {
  for (std::string_view ext : {std::string_view(".ADT"), std::string_view(".DB")}) {
    if (upper.size() > ext.size() && upper.substr(upper.size() - ext.size()) == ext) {
      return upper.substr(0, upper.size() - ext.size());
    }
  }
  return upper;
}

}  // namespace

const std::vector<TableLayout>& CompanyTableLayouts() {
  static const std::vector<TableLayout> layouts = BuildCompanyTables();
  return layouts;
}

const TableLayout& CompanyListLayout() {
  static const TableLayout layout = Parse(kCompanyList);
  return layout;
}

const TableLayout* FindTableLayout(std::string_view name) {
  const std::string upper = Upper(Trim(name));
  const std::string_view bare = StripExtension(upper);
  for (const TableLayout& t : CompanyTableLayouts()) {
    if (t.name == bare) return &t;
  }
  // The company list lives outside the company database but is opened by name all the same.
  if (CompanyListLayout().name == bare) return &CompanyListLayout();
  return nullptr;
}

}  // namespace yearend::data
