// Secrets kept in the database (the SMTP and Lotus passwords) are encrypted with AES-256-GCM under a key
// that lives in a file only the user can read, in the user's configuration folder; the database never
// holds them in the clear.
#pragma once

#include <filesystem>
#include <string>

namespace yearend::eiras {

// The folder of this program's per-user settings: $XDG_CONFIG_HOME/yearend or ~/.config/yearend, created
// with mode 0700.
std::filesystem::path UserConfigFolder();

class SecretBox {
 public:
  // Uses (and creates on first use, mode 0600) the key file; the default is UserConfigFolder()/mail.key.
  explicit SecretBox(std::filesystem::path keyFile = {});

  // "enc1:" + base64(nonce, ciphertext, tag); the empty secret stays empty.
  std::string Seal(const std::string& secret);
  // Throws EirasError when the text was sealed under another key or was changed.
  std::string Open(const std::string& sealed);
  static bool IsSealed(const std::string& text);

 private:
  std::string Key();
  std::filesystem::path keyFile_;
};

}  // namespace yearend::eiras
