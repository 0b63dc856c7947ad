// Believable Singapore staff particulars: names by community, identity numbers with valid check letters,
// and home addresses.
#pragma once

#include <string>

#include "demo/DemoRandom.h"

namespace yearend::demo {

// Where a person's name comes from: the four local communities and the usual foreign staff.
enum class Origin {
  Chinese,
  Malay,
  Indian,
  Eurasian,
  China,
  India,
  Philippines,
  Bangladesh,
  Myanmar,
  Indonesia,
  Japan,
  Britain,
  Australia
};

struct PersonName {
  std::string name;   // as the identity card writes it
  std::string alias;  // the name used at work
};

PersonName MakeName(DemoRandom& random, Origin origin, bool male);

// Check letter of an NRIC (prefix S or T) or FIN (prefix F or G) over its seven digits.
char IdentityCheckLetter(char prefix, const std::string& digits);
// Prefix, seven digits and check letter: "S8012345D".
std::string IdentityNumber(char prefix, const std::string& digits);

struct HomeAddress {
  std::string line1, line2, line3, postal;
};

// A flat in a public housing estate.
HomeAddress MakeHomeAddress(DemoRandom& random);
// The dormitory that houses the work-permit holders.
HomeAddress DormitoryAddress();

}  // namespace yearend::demo
