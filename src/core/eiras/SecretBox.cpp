// AES-256-GCM through OpenSSL's EVP interface.
#include "eiras/SecretBox.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <memory>

#include "common/AtomicFile.h"
#include "common/platform/Files.h"
#include "eiras/EirasError.h"
#include "eiras/SecureRandom.h"

namespace fs = std::filesystem;

namespace yearend::eiras {

namespace {

constexpr const char* kPrefix = "enc1:";
constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;

// EVP_EncodeBlock writes four characters per started group of three bytes plus a closing NUL,
// hence the extra byte; for 5 bytes the buffer is 4 * ((5 + 2) / 3) + 1 = 9, n comes back as 8 and
// the resize drops the NUL.
std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// EVP_DecodeBlock counts '=' padding as zero bytes, so the trailing '=' signs are counted and cut
// off: four characters ending in two '=' decode to 3 bytes, less 2, leaving 1.
std::string Unbase64(const std::string& text) {
  if (text.size() % 4 != 0) throw EirasError("The stored password is damaged.");
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) throw EirasError("The stored password is damaged.");
  size_t padding = 0;
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++padding;
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

// XDG_CONFIG_HOME wins when set and non-empty, else HOME; the folder's mode is replaced with
// owner-only access on every call, including when the folder already existed, and
// create_directories throws on failure.
fs::path UserConfigFolder() {
  fs::path folder;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    folder = fs::path(xdg) / "yearend";
  else if (const char* home = std::getenv("HOME"); home && *home)
    folder = fs::path(home) / ".config" / "yearend";
  else
    throw EirasError("No home folder: set HOME or XDG_CONFIG_HOME.");
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  return folder;
}

SecretBox::SecretBox(fs::path keyFile) : keyFile_(std::move(keyFile)) {}

std::string SecretBox::Key() {
  // The default path is resolved at the first use of the key rather than in the constructor, so
  // building a SecretBox touches no file.
  if (keyFile_.empty()) keyFile_ = UserConfigFolder() / "mail.key";
  std::error_code ec;
  // An error while checking is treated like a missing file, so a new key is written.
  if (!fs::exists(keyFile_, ec)) {
    // Created with mode 0600 from the start (the temporary file of AtomicFile takes the umask, so the mode is
    // set before the rename makes the key visible under its name).
    AtomicFile file(keyFile_);
    // The temporary file is restricted before the key bytes go in, so the key is never readable by
    // others, even briefly.
    platform::RestrictToOwner(file.temporaryPath());
    file.Write(RandomBytes(kKeySize));
    file.Commit();
  }
  // Checked on every use, including right after creation; nullopt means the file's owner and mode
  // could not be read.
  const std::optional<bool> private_ = platform::OwnedByUserAlone(keyFile_);
  if (!private_) throw EirasError("The key file " + keyFile_.string() + " cannot be read.");
  if (!*private_)
    throw EirasError("The key file " + keyFile_.string() + " must belong to you and be readable only by you.");
  const std::optional<std::string> key = platform::ReadFileStart(keyFile_, kKeySize);
  if (!key) throw EirasError("The key file " + keyFile_.string() + " cannot be read.");
  // Fewer than 32 bytes read means the key cannot be used for AES-256.
  if (key->size() != kKeySize) throw EirasError("The key file " + keyFile_.string() + " is damaged.");
  return *key;
}

// rfind at position 0 matches only at the start, so this is a starts-with test on the prefix.
bool SecretBox::IsSealed(const std::string& text) { return text.rfind(kPrefix, 0) == 0; }

std::string SecretBox::Seal(const std::string& secret) {
  if (secret.empty()) return {};
  const std::string key = Key();
  const std::string nonce = RandomBytes(kNonceSize);
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string cipher(secret.size(), '\0');
  std::string tag(kTagSize, '\0');
  int length = 0;
  // A new random nonce is drawn for every call, so sealing the same password twice gives two
  // different texts; the empty secret returns before the key file is even looked at.
  auto u = [](std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); };
  auto cu = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1 ||
      EVP_EncryptUpdate(ctx.get(), u(cipher), &length, cu(secret), static_cast<int>(secret.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), u(cipher) + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
    throw EirasError("The password could not be encrypted.");
  // The stored layout is nonce, then ciphertext of the same length as the secret, then tag; an
  // 8-byte password gives 12 + 8 + 16 = 36 bytes, 48 base64 characters, 53 with the prefix.
  return kPrefix + Base64(nonce + cipher + tag);
}

std::string SecretBox::Open(const std::string& sealed) {
  if (sealed.empty()) return {};
  if (!IsSealed(sealed)) throw EirasError("The stored password is not encrypted; enter it again.");
  const std::string raw = Unbase64(sealed.substr(std::string(kPrefix).size()));
  // At least a nonce and a tag must be present (28 bytes); an empty ciphertext between them is
  // accepted.
  if (raw.size() < kNonceSize + kTagSize) throw EirasError("The stored password is damaged.");
  const std::string key = Key();
  const std::string nonce = raw.substr(0, kNonceSize);
  const std::string cipher = raw.substr(kNonceSize, raw.size() - kNonceSize - kTagSize);
  std::string tag = raw.substr(raw.size() - kTagSize);
  std::string plain(cipher.size(), '\0');
  int length = 0;
  auto u = [](std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); };
  auto cu = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // The tag has to be set before the final step; EVP_DecryptFinal_ex fails when it does not match,
  // that is when another key sealed the text or the text was altered.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), u(plain), &length, cu(cipher), static_cast<int>(cipher.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), u(plain) + length, &length) != 1)
    throw EirasError(
        "The stored password cannot be read with this user's key (" + keyFile_.string() + "); enter it again.");
  return plain;
}

}  // namespace yearend::eiras
