// Names, identity numbers and addresses.
#include "demo/SingaporePeople.h"

#include <vector>

namespace yearend::demo {

namespace {

using Names = std::vector<std::string>;

// Fixed name lists, one per community and sex, from which the pickers below draw; several origins
// also have their own surname or father's-name list.
const Names kChineseSurnames = {"TAN",  "LIM",  "LEE", "NG",  "ONG", "WONG", "GOH",  "CHUA", "CHAN",  "KOH",
                                "TEO",  "ANG",  "YEO", "TAY", "HO",  "LOW",  "TOH",  "SIM",  "CHONG", "CHIA",
                                "SEAH", "PHUA", "FOO", "YAP", "LAU", "CHEW", "KWEK", "NEO",  "QUEK",  "TEH"};
const Names kChineseMale = {"WEI MING",  "KOK LEONG", "CHEE KEONG", "JUN JIE",   "ZHI HAO",   "BOON HOCK",
                            "KIAN SENG", "WEE KIAT",  "YONG SHENG", "HOCK SENG", "CHIN HWEE", "TECK HUAT",
                            "SOON HENG", "KAH WAI",   "ENG KIAT",   "WEI JIE"};
const Names kChineseFemale = {"MEI LING", "SIEW LING", "HUI MIN",  "LI TING",  "XIN YI",
                              "PEI SHAN", "SU LIN",    "WAN TING", "BEE HOON", "GEK CHOO",
                              "SHU FEN",  "YAN LING",  "LAY HOON", "SOK KHIM", "JIA HUI"};
const Names kEnglishMale = {"JASON", "KELVIN",  "DESMOND", "ALVIN",    "MELVIN", "DARREN",  "JOHN",
                            "DAVID", "RAYMOND", "WILLIAM", "BENJAMIN", "ERIC",   "VINCENT", "KENNETH"};
const Names kEnglishFemale = {"MICHELLE", "JESSICA", "SHARON", "RACHEL", "GRACE", "JOANNE", "CHERYL",
                              "ANGELINE", "SERENE",  "WENDY",  "JOYCE",  "IRENE", "CAROL",  "VIVIAN"};
const Names kMalayMale = {"MUHAMMAD FAIZAL", "AHMAD RIDZWAN", "MOHAMED HAFIZ", "NORAZMAN",
                          "ZULKIFLI",        "RAHMAT",        "ISKANDAR",      "HAIRUL NIZAM",
                          "SYED ALI",        "KHAIRUL ANUAR", "ROSLAN",        "AZHAR"};
const Names kMalayFemale = {"NURUL HUDA",  "SITI AISHAH", "NOOR AZIZAH", "FARIDAH", "ROSNAH", "HALIMAH",
                            "NUR FARHANA", "SALMAH",      "ZARINA",      "NORLIZA", "AZLINA"};
const Names kMalayFathers = {"ABDUL RAHMAN", "ISMAIL", "OSMAN",       "HASSAN",   "YUSOF", "SALLEH",
                             "IBRAHIM",      "JAFFAR", "MOHAMED ALI", "SULAIMAN", "HAMID"};
const Names kIndianMale = {"RAJESH", "SURESH",  "KUMAR", "GANESAN", "RAVI",   "MURUGAN",
                           "VIJAY",  "PRAKASH", "ARUN",  "SELVAM",  "KANNAN", "BALA"};
const Names kIndianFemale = {"KAVITHA", "PRIYA",   "LAKSHMI", "MALA",     "SARASWATHY",
                             "DEVI",    "REVATHI", "ANITHA",  "VASANTHI", "MEENA"};
const Names kIndianFathers = {"KRISHNAN", "RAMASAMY", "SUPPIAH", "MUTHU",       "GOVINDASAMY",
                              "PERUMAL",  "RAJOO",    "NAIR",    "SUBRAMANIAM", "ARUMUGAM"};
const Names kEurasianMale = {"DESMOND", "MICHAEL", "PATRICK", "GERALD", "ANTHONY", "JUSTIN", "ROBERT"};
const Names kEurasianFemale = {"CHERYL", "MONICA", "SHARON", "BRENDA", "CLAIRE", "THERESA"};
const Names kEurasianSurnames = {"DE SOUZA",  "PEREIRA", "DE SILVA", "RODRIGUES", "FERNANDEZ",
                                 "SCHOOLING", "MINJOOT", "CORDEIRO", "SCULLY",    "OLIVEIRO"};
const Names kChinaSurnames = {"ZHANG", "WANG",  "LI",   "LIU", "CHEN", "YANG",
                              "ZHAO",  "HUANG", "ZHOU", "WU",  "XU",   "SUN"};
const Names kChinaMale = {"WEI", "JUN", "LEI", "QIANG", "HAO", "XIAOMING", "JIANGUO", "PENG", "BIN", "TAO"};
const Names kChinaFemale = {"FANG", "NA", "JING", "MIN", "HAIYAN", "XIAOLI", "YAN", "LING", "HONG", "QIAN"};
const Names kIndiaMale = {"ANIL KUMAR", "SANJAY", "RAHUL", "VIKRAM", "AMIT", "RAJIV", "SURESH BABU", "MANOJ"};
const Names kIndiaFemale = {"DEEPA", "NEHA", "POOJA", "ANJALI", "SUNITA", "SHWETA"};
const Names kIndiaSurnames = {"SHARMA", "GUPTA", "VERMA", "IYER",  "SINGH",
                              "REDDY",  "NAIR",  "PATEL", "MENON", "RAO"};
const Names kPhilippinesMale = {"JOSE", "MARK", "RONALD", "JOHN PAUL", "ARNEL", "RODEL", "JERICHO"};
const Names kPhilippinesFemale = {"MARIA CRISTINA", "ANGELICA", "MARY JOY",
                                  "RICHELLE",       "JOCELYN",  "KRISTINE"};
const Names kPhilippinesSurnames = {"SANTOS",  "REYES", "DELA CRUZ", "GARCIA",    "BAUTISTA",
                                    "MENDOZA", "RAMOS", "AQUINO",    "VILLANUEVA"};
const Names kBangladeshMale = {"MD RAHIM UDDIN", "MOHAMMAD KARIM", "ABDUL HOSSAIN",
                               "SHAHIDUL ISLAM", "JAHANGIR ALAM",  "MD SHAFIQUL ISLAM",
                               "RUHUL AMIN",     "MIZANUR RAHMAN", "MD ABUL KALAM"};
const Names kMyanmarMale = {"AUNG KYAW MIN", "THANT ZIN", "HTET AUNG", "KYAW ZAW", "MIN HTET", "ZAW LIN"};
const Names kMyanmarFemale = {"MYA THIDA", "SU SU HLAING", "KHIN MAR", "THIN THIN AYE", "NANDAR WIN"};
const Names kIndonesiaMale = {"BUDI SANTOSO", "AGUS SETIAWAN", "HENDRA WIJAYA", "RUDI HARTONO",
                              "EKO PRASETYO"};
const Names kIndonesiaFemale = {"SRI WAHYUNI", "DEWI LESTARI", "RATNA SARI", "INDAH PERMATA", "YULIANA"};
const Names kJapanMale = {"TAKESHI", "HIROSHI", "KENJI", "SATOSHI", "YUSUKE"};
const Names kJapanFemale = {"YUKI", "AYAKO", "MEGUMI", "NAOKO"};
const Names kJapanSurnames = {"YAMAMOTO", "TANAKA", "SUZUKI", "WATANABE", "SATO", "NAKAMURA"};
const Names kWesternMale = {"JAMES", "DAVID", "MICHAEL", "ANDREW", "PETER", "RICHARD", "MARK", "STEPHEN"};
const Names kWesternFemale = {"SARAH", "EMMA", "CATHERINE", "ELIZABETH", "RACHEL", "HELEN"};
const Names kBritainSurnames = {"WILLIAMS", "SMITH",  "JONES", "TAYLOR",
                                "BROWN",    "WILSON", "EVANS", "THOMPSON"};
const Names kAustraliaSurnames = {"MITCHELL", "CAMPBELL", "KELLY", "MURPHY", "RYAN", "O NEILL", "MACDONALD"};

// A street paired with the sector that begins its postal codes; the table below gives sector 73 to
// two streets.
struct Estate {
  const char* street;
  int sector;  // first two digits of the estate's postal codes
};
const std::vector<Estate> kEstates = {
    {"ANG MO KIO AVE 3", 56},        {"BEDOK NORTH ST 1", 46},       {"TAMPINES ST 21", 52},
    {"JURONG WEST ST 52", 64},       {"WOODLANDS DRIVE 14", 73},     {"YISHUN RING ROAD", 76},
    {"HOUGANG AVE 8", 53},           {"BUKIT BATOK WEST AVE 6", 65}, {"CLEMENTI AVE 3", 12},
    {"TOA PAYOH LORONG 1", 31},      {"SENGKANG EAST WAY", 54},      {"PASIR RIS DRIVE 6", 51},
    {"CHOA CHU KANG AVE 4", 68},     {"SERANGOON AVE 2", 55},        {"BISHAN ST 22", 57},
    {"BUKIT PANJANG RING ROAD", 67}, {"QUEENSTOWN ROAD", 14},        {"MARSILING DRIVE", 73}};

// Shorthand so every draw from a name list goes through the same random stream.
std::string Pick(DemoRandom& random, const Names& names) { return random.pick(names); }

// Builds the card name and work alias for the four local communities, each following its own
// naming pattern.
PersonName Local(DemoRandom& random, Origin origin, bool male) {
  switch (origin) {
    case Origin::Malay: {
      std::string given = Pick(random, male ? kMalayMale : kMalayFemale);
      // The alias is the given name up to its first space, so "MUHAMMAD FAIZAL" gives "MUHAMMAD",
      // while a one-word name such as "NORAZMAN" is kept whole because find returns npos.
      return {given + (male ? " BIN " : " BINTE ") + Pick(random, kMalayFathers),
              given.substr(0, given.find(' '))};
    }
    case Origin::Indian: {
      std::string given = Pick(random, male ? kIndianMale : kIndianFemale);
      // Indian staff are known at work by their whole given name, and the father's name comes
      // after S/O or D/O.
      return {given + (male ? " S/O " : " D/O ") + Pick(random, kIndianFathers), given};
    }
    case Origin::Eurasian: {
      std::string given = Pick(random, male ? kEurasianMale : kEurasianFemale);
      return {given + " " + Pick(random, kEurasianSurnames), given};
    }
    // Only Chinese reaches this branch from MakeName. The English name is drawn every time, even
    // when it ends up unused, so each Chinese name always takes three picks from the stream before
    // the chance draws.
    default: {
      std::string surname = Pick(random, kChineseSurnames);
      std::string given = Pick(random, male ? kChineseMale : kChineseFemale);
      std::string english = Pick(random, male ? kEnglishMale : kEnglishFemale);
      // Many carry an English name before the Chinese one on their card.
      if (random.chance(0.3)) return {english + " " + surname + " " + given, english};
      // For the other 70%, a second draw gives the English alias 60% of the time (about 42%
      // overall) and the Chinese given name otherwise (about 28%), so the English name can be used
      // at work without appearing on the card.
      return {surname + " " + given, random.chance(0.6) ? english : given};
    }
  }
}

}  // namespace

// Local communities go to Local, and each foreign origin has its own word order. Britain and
// Australia share the western given names and differ only in the surname list.
PersonName MakeName(DemoRandom& random, Origin origin, bool male) {
  auto western = [&](const Names& surnames) {
    std::string given = Pick(random, male ? kWesternMale : kWesternFemale);
    return PersonName{given + " " + Pick(random, surnames), given};
  };
  switch (origin) {
    case Origin::Chinese:
    case Origin::Malay:
    case Origin::Indian:
    case Origin::Eurasian:
      return Local(random, origin, male);
    case Origin::China: {
      std::string given = Pick(random, male ? kChinaMale : kChinaFemale);
      return {Pick(random, kChinaSurnames) + " " + given, given};
    }
    case Origin::India: {
      std::string given = Pick(random, male ? kIndiaMale : kIndiaFemale);
      return {given + " " + Pick(random, kIndiaSurnames), given};
    }
    case Origin::Philippines: {
      std::string given = Pick(random, male ? kPhilippinesMale : kPhilippinesFemale);
      return {given + " " + Pick(random, kPhilippinesSurnames), given};
    }
    // Drawn from a single list whatever the sex argument. The alias is the last word, so "MD RAHIM
    // UDDIN" gives "UDDIN".
    case Origin::Bangladesh: {
      std::string name = Pick(random, kBangladeshMale);
      return {name, name.substr(name.rfind(' ') + 1)};
    }
    // The alias is the first word, so "AUNG KYAW MIN" gives "AUNG"; Indonesia below uses the same
    // rule.
    case Origin::Myanmar: {
      std::string name = Pick(random, male ? kMyanmarMale : kMyanmarFemale);
      return {name, name.substr(0, name.find(' '))};
    }
    case Origin::Indonesia: {
      std::string name = Pick(random, male ? kIndonesiaMale : kIndonesiaFemale);
      return {name, name.substr(0, name.find(' '))};
    }
    case Origin::Japan: {
      std::string given = Pick(random, male ? kJapanMale : kJapanFemale);
      return {Pick(random, kJapanSurnames) + " " + given, given};
    }
    case Origin::Britain:
      return western(kBritainSurnames);
    case Origin::Australia:
      return western(kAustraliaSurnames);
  }
  // Reached only for a value outside the enum, and gives an empty name and alias.
  return {};
}

// Weights the first seven characters by 2,7,6,5,4,3,2, adds 4 for T or G, and uses the sum modulo
// 11 to index a letter table. S and T share one table, and every other prefix uses the second. For
// S with "1234567" the sum is 2+14+18+20+20+18+14 = 106, and 106 % 11 = 7 selects 'D'. Fewer than
// seven digits are weighted only as far as they go.
char IdentityCheckLetter(char prefix, const std::string& digits) {
  static constexpr int kWeights[] = {2, 7, 6, 5, 4, 3, 2};
  int sum = (prefix == 'T' || prefix == 'G') ? 4 : 0;
  for (size_t i = 0; i < 7 && i < digits.size(); ++i) sum += (digits[i] - '0') * kWeights[i];
  const char* letters = (prefix == 'S' || prefix == 'T') ? "JZIHGFEDCBA" : "XWUTRQPNMLK";
  return letters[sum % 11];
}

// For example, 'S' with "1234567" gives "S1234567D".
std::string IdentityNumber(char prefix, const std::string& digits) {
  return std::string(1, prefix) + digits + IdentityCheckLetter(prefix, digits);
}

// Each call draws an estate, a block between 101 and 799, a floor between 2 and 16 and a unit
// between 1 and 450.
HomeAddress MakeHomeAddress(DemoRandom& random) {
  const Estate& estate = random.pick(kEstates);
  int block = static_cast<int>(random.between(101, 799));
  int floor = static_cast<int>(random.between(2, 16));
  int unit = static_cast<int>(random.between(1, 450));
  char floorText[8], unitText[8], postal[8];
  // The floor is zero-padded to two digits but the unit is not, giving for example "#05-123".
  std::snprintf(floorText, sizeof floorText, "%02d", floor);
  std::snprintf(unitText, sizeof unitText, "%d", unit);
  // The postal code is the estate's sector followed by the block padded to four digits: sector 56
  // with block 345 gives "560345", six characters, which fits the 8-byte buffer.
  std::snprintf(postal, sizeof postal, "%02d%04d", estate.sector, block);
  return {"BLK " + std::to_string(block) + " " + estate.street, std::string("#") + floorText + "-" + unitText,
          "SINGAPORE", postal};
}

// Returns the same address on every call and makes no random draws, so it leaves the stream
// untouched.
HomeAddress DormitoryAddress() {
  return {"21 TUAS SOUTH AVENUE 1", "TUAS VIEW DORMITORY", "SINGAPORE", "637379"};
}

}  // namespace yearend::demo
