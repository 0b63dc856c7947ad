// dovuzedi.ini.
#include "eiras/MailSettings.h"

#include "common/AtomicFile.h"
#include "common/IniFile.h"
#include "common/TextUtils.h"
#include "common/platform/Files.h"
#include "eiras/SecretBox.h"

namespace yearend::eiras {

// Trims first, so "  N  " also reads as unset. A drive letter at the second character or a
// backslash anywhere gives empty: "D:" and "temp\pay" are both dropped, while "/var/tmp/pay" is
// kept as given.
std::filesystem::path LocalFolder(const std::string& setting) {
  const std::string s = TrimSpaces(setting);
  if (s.empty() || s == "N") return {};
  // "C:\..." and "\\server\..." name places of another system.
  if ((s.size() >= 2 && s[1] == ':') || s.find('\\') != std::string::npos) return {};
  return std::filesystem::path(s);
}

std::filesystem::path MailSettings::DefaultPath() { return UserConfigFolder() / "dovuzedi.ini"; }

MailSettings MailSettings::Load(const std::filesystem::path& file, const std::string& userId) {
  const IniFile ini = IniFile::Load(file);
  // A missing key comes back as "N", so each field below turns "N" into its own default; a value
  // written as "N" cannot be told from a missing key.
  auto read = [&](const char* section, const char* key) { return ini.value(section, key, "N"); };
  MailSettings s;
  s.smtpServer = read("SMTP", "IP");
  if (s.smtpServer == "N") s.smtpServer.clear();
  s.senderName = read("PROFILE", "NAME");
  if (s.senderName == "N") s.senderName = userId;
  s.tempDir = LocalFolder(read("PROFILE", "TEMPDIR"));
  s.senderEmail = read("PROFILE", "EMAIL");
  if (s.senderEmail == "N") s.senderEmail = "NONE";
  s.dataPath = read("PROFILE", "DATAPATH");
  if (s.dataPath == "N") s.dataPath.clear();
  const std::string mode = read("PROFILE", "PROTOCOL");
  // Only the exact texts "2" and "11" are kept; "N", " 2" or "3" all become 0.
  s.lotusMode = mode == "2" ? 2 : mode == "11" ? 11 : 0;
  s.fileType = read("PROFILE", "FILETYPE");
  if (s.fileType == "N") s.fileType = "PYS";
  // Compared upper-cased, so "no" or "No" turns encryption off; a missing key reads "N" and leaves
  // it on.
  s.encryptedPdf = UpperCase(read("PROFILE", "ENCRYPTEDPDF")) != "NO";
  s.pdfReader = read("PROFILE", "PDFReader");
  if (s.pdfReader == "N") s.pdfReader.clear();
  return s;
}

void MailSettings::Save(const std::filesystem::path& file) const {
  // Every key is written, with lotusMode as its number and encryptedPdf as YES or NO, which are
  // the forms Load reads back.
  std::string text = "[SMTP]\nIP=" + smtpServer + "\n\n[PROFILE]\nNAME=" + senderName +
                     "\nTEMPDIR=" + tempDir.string() + "\nEMAIL=" + senderEmail + "\nDATAPATH=" + dataPath +
                     "\nPROTOCOL=" + std::to_string(lotusMode) + "\nFILETYPE=" + fileType +
                     "\nENCRYPTEDPDF=" + (encryptedPdf ? "YES" : "NO") + "\nPDFReader=" + pdfReader + "\n";
  AtomicFile out(file);
  // The temporary file is restricted before any text goes into it; Commit then puts it in place of
  // the target only after the whole text is written.
  platform::RestrictToOwner(out.temporaryPath());
  out.Write(text);
  out.Commit();
}

}  // namespace yearend::eiras
