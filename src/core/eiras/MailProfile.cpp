// The mail profile.
#include "eiras/MailProfile.h"

#include <charconv>
#include <set>

#include "common/TextUtils.h"
#include "data/TableLayout.h"
#include "data/ValueRules.h"
#include "eiras/EirasError.h"

namespace yearend::eiras {

const std::vector<ProfileField>& ProfileFields() {
  static const std::vector<ProfileField> fields{
      {"USERID", "SMTP User ID", false},
      {"IP", "SMTP IP Address", false},
      {"NAME", "SMTP User Name", false},
      {"EMAIL", "SMTP Email Address", false},
      {"PWD", "SMTP Password", true},
      {"DATAPATH", "Data path", false},
      {"PROTOCAL", "Protocal", false},
      {"LOTUS_SERVER_NAME", "Lotus Server Name", false},
      {"LOTUS_USER_NAME", "Lotus User Name", false},
      {"LOTUS_PASSWORD", "Lotus Notes Password", true},
      {"LOTUS_FILE_NAME", "Lotus Notes DB Name", false},
      {"DESC1", "IRAS Subject", false},
      {"DESC2", "IRAS Password Subject", false},
      {"DESC3", "DESC3", false},
      {"FILETYPE", "FILETYPE", false},
      {"PASSREAD", "PASSREAD", false},
      {"MEMO", "Body Messages of IRAS Email (PDF)", false},
      {"MEMO2", "Body Messages of Password Sending", false},
      {"MEMO3", "Body Messages of Password File", false},
      {"LOGIN_REQUIRED", "Login Required", false},
      {"SMTP_SECURITY", "SMTP Security", false},
      {"SMTP_CAFILE", "SMTP Certificates", false},
      {"PLAIN_AUTH", "Login Without Encryption", false},
      {"SMTP_CONNECT_TIMEOUT", "Seconds to Connect", false},
      {"SMTP_COMMAND_TIMEOUT", "Seconds to Answer", false},
  };
  return fields;
}

const ProfileField* FindProfileField(std::string_view name) {
  const std::string upper = UpperCase(std::string(name));
  for (const ProfileField& f : ProfileFields())
    if (upper == f.name) return &f;
  return nullptr;
}

std::string MailProfile::get(std::string_view field) const {
  auto it = values.find(UpperCase(std::string(field)));
  return it == values.end() ? std::string() : it->second;
}

void MailProfile::set(std::string_view field, std::string value) {
  values[UpperCase(std::string(field))] = std::move(value);
}

Protocol MailProfile::protocol() const {
  const std::string p = TrimSpaces(get("PROTOCAL"));
  if (p == "0") return Protocol::Exchange;
  if (p == "1") return Protocol::LotusNotes;
  return Protocol::Smtp;
}

std::string MailProfile::documentSubject() const {
  const std::string s = get("DESC1");
  return s.empty() ? "Mail IRAS" : s;
}

std::string MailProfile::passwordSubject() const {
  const std::string s = get("DESC2");
  return s.empty() ? "IRAS Password" : s;
}

MailProfileStore::MailProfileStore(data::Database& db) : db_(db) {
  // Company databases made before the transport settings existed get their columns here.
  std::set<std::string> present;
  data::Statement columns = db_.prepare("SELECT * FROM EMAILPROFILE LIMIT 0");
  for (int i = 0; i < columns.columnCount(); ++i) present.insert(UpperCase(columns.columnName(i)));
  for (const char* field :
       {"SMTP_SECURITY", "SMTP_CAFILE", "PLAIN_AUTH", "SMTP_CONNECT_TIMEOUT", "SMTP_COMMAND_TIMEOUT"})
    if (!present.count(field)) db_.execute(std::string("ALTER TABLE EMAILPROFILE ADD COLUMN ") + field + " TEXT");
}

std::optional<MailProfile> MailProfileStore::Load() {
  data::Statement s = db_.prepare("Select * from EMAILPROFILE ORDER BY rowid LIMIT 1");
  if (!s.step()) return std::nullopt;
  MailProfile profile;
  for (int i = 0; i < s.columnCount(); ++i) profile.set(s.columnName(i), s.column(i).asText());
  return profile;
}

MailProfile MailProfileStore::Create() {
  if (db_.scalar("SELECT COUNT(*) FROM EMAILPROFILE").asInteger() > 0)
    throw EirasError("System only allow one User Profile for administrator.");
  db_.execute("INSERT INTO EMAILPROFILE (LOGIN_REQUIRED) VALUES ('FALSE')");
  return *Load();
}

void MailProfileStore::Save(const MailProfile& profile) {
  data::Transaction transaction(db_);
  if (db_.scalar("SELECT COUNT(*) FROM EMAILPROFILE").asInteger() == 0)
    db_.execute("INSERT INTO EMAILPROFILE (LOGIN_REQUIRED) VALUES ('FALSE')");
  std::string sql = "UPDATE EMAILPROFILE SET ";
  data::Params params;
  bool first = true;
  for (const ProfileField& f : ProfileFields()) {
    sql += (first ? "" : ", ") + data::QuoteIdentifier(f.name) + "=:" + f.name;
    params.emplace_back(f.name, profile.get(f.name));
    first = false;
  }
  sql += " WHERE rowid=(SELECT MIN(rowid) FROM EMAILPROFILE)";
  db_.execute(sql, params);
  transaction.commit();
}

void MailProfileStore::Delete() { db_.execute("DELETE FROM EMAILPROFILE"); }

void CheckProfileValue(std::string_view field, const std::string& value) {
  const std::string name = UpperCase(field);
  auto oneOf = [&](std::initializer_list<const char*> codes) {
    const std::string v = UpperCase(TrimSpaces(value));
    if (v.empty()) return;
    std::string list;
    for (const char* c : codes) {
      if (v == c) return;
      list += (list.empty() ? "" : ", ") + std::string(c);
    }
    throw EirasError(name + " is one of " + list + ", not " + value + ".");
  };
  // The templates are text of many lines; every other field is one line of its field's width.
  if (name != "MEMO" && name != "MEMO2" && name != "MEMO3") {
    const data::TableLayout* layout = data::FindTableLayout("EMAILPROFILE");
    int width = 0;
    for (const data::FieldLayout& f : layout ? layout->fields : std::vector<data::FieldLayout>{})
      if (f.name == name) width = f.size;
    try {
      data::CheckText(name, value, width);
    } catch (const data::ValueRefused& refused) {
      throw EirasError(refused.what());
    }
  }
  if (name == "SMTP_CONNECT_TIMEOUT" || name == "SMTP_COMMAND_TIMEOUT") {
    // Whole seconds from 1 to an hour: a wait a mail server may be given, nothing a typo makes endless.
    const std::string t = TrimSpaces(value);
    int seconds = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), seconds);
    if (!t.empty() && (error != std::errc() || end != t.data() + t.size() || seconds < 1 || seconds > 3600))
      throw EirasError(name + " is a whole number of seconds from 1 to 3600, not " + value + ".");
  }
  if (name == "EMAIL") {
    const std::string address = TrimSpaces(value);
    const size_t at = address.find('@');
    if (!address.empty() && (at == std::string::npos || at == 0 || at + 1 == address.size() ||
                             address.find('@', at + 1) != std::string::npos ||
                             address.find_first_of(" \t,;<>") != std::string::npos))
      throw EirasError("EMAIL: " + value + " is not one e-mail address (name@domain).");
  } else if (name == "PROTOCAL") {
    oneOf({"0", "1", "2"});
  } else if (name == "SMTP_SECURITY") {
    oneOf({"NONE", "STARTTLS", "TLS"});
  } else if (name == "LOGIN_REQUIRED" || name == "PLAIN_AUTH") {
    oneOf({"TRUE", "FALSE"});
  }
}

void CheckProfileForSending(const std::optional<MailProfile>& profile) {
  if (!profile) throw EirasError("Please define user profile.");
  const std::pair<const char*, const char*> required[] = {
      {"USERID", "Please define USER ID in user profile."},
      {"NAME", "Please define USER NAME in user profile."},
      {"IP", "Please define IP in user profile."},
      {"EMAIL", "Please define EMAIL ACCOUNT in user profile."},
      {"DATAPATH", "Please define DATA PATH in user profile."},
  };
  for (const auto& [field, message] : required)
    if (TrimSpaces(profile->get(field)).empty()) throw EirasError(message);
}

void SetSecret(MailProfile& profile, std::string_view field, const std::string& clear, SecretBox& box) {
  profile.set(field, box.Seal(clear));
}

std::string MaskedSecret(const MailProfile& profile, std::string_view field) {
  return profile.get(field).empty() ? std::string() : std::string("********");
}

}  // namespace yearend::eiras
