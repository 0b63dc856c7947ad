// The mail screen's local settings "dovuzedi.ini", kept in the user's configuration folder with mode 0600.
// A missing key reads as "N". No password is ever written to it.
#pragma once

#include <filesystem>
#include <string>

namespace yearend::eiras {

struct MailSettings {
  std::string smtpServer;                // [SMTP] IP
  std::string senderName;                // [PROFILE] NAME ("N": the user id)
  std::filesystem::path tempDir;         // [PROFILE] TEMPDIR; empty: a private temporary folder
  std::string senderEmail = "NONE";      // [PROFILE] EMAIL
  std::string dataPath;                  // [PROFILE] DATAPATH
  int lotusMode = 0;                     // [PROFILE] PROTOCOL: 0, 2 or 11
  std::string fileType = "PYS";          // [PROFILE] FILETYPE
  bool encryptedPdf = true;              // [PROFILE] ENCRYPTEDPDF: anything but "NO"
  std::string pdfReader;                 // [PROFILE] PDFReader; empty: the program's own preview

  static std::filesystem::path DefaultPath();  // UserConfigFolder()/dovuzedi.ini
  static MailSettings Load(const std::filesystem::path& file, const std::string& userId);
  void Save(const std::filesystem::path& file) const;
};

// Windows folders of the old settings ("C:\temp", "C:\", any drive path) mean the private temporary folder
// here: empty.
std::filesystem::path LocalFolder(const std::string& setting);

}  // namespace yearend::eiras
