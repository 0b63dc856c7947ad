// Field writers, layout writing and record files.
#include "esubmission/RecordWriter.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "common/Error.h"
#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"

namespace yearend::esubmission {

namespace {

// The widest piece one writer call takes; wider fillers are written in pieces of this size and the rest.
constexpr int kWriterLimit = 255;
constexpr int kFillerPiece = 250;

}  // namespace

// Each record starts with no text and no noted fields. The context is held by reference and shared
// with the log, so every Format call that follows is logged under this type and employee number,
// with ITEM counting from 0 again.
void RecordBuilder::Start(std::string type, std::string empCode) {
  context_.TYPE = std::move(type);
  context_.EMPCODE = std::move(empCode);
  context_.ITEM = 0;
  record_.clear();
  fields_.clear();
}

// The log gets the trimmed text, not the caller's value, next to what was written. FieldWriter's
// PadRight does the padding or cutting.
std::string RecordBuilder::FormatLeft(std::string_view value, int width, char pad) {
  const std::string_view trimmed = TrimmedView(value);
  std::string result = PadRight(trimmed, width, pad);
  log_.Append(context_, trimmed, result);
  return result;
}

// No trimming here, and an overlong value keeps its first characters: "12345" in width 3 gives
// "123"; "42" in width 5 with pad '0' gives "00042".
std::string RecordBuilder::FormatRight(std::string_view value, int width, char pad) {
  const auto w = static_cast<std::size_t>(width);
  std::string result = value.size() < w ? std::string(w - value.size(), pad) + std::string(value)
                                        : std::string(value.substr(0, w));
  log_.Append(context_, value, result);
  return result;
}

// Changes the string in place and keeps its length, so a field's width is not changed.
bool BlankLineBreaks(std::string& value) {
  bool found = false;
  for (char& c : value) {
    if (c == '\r' || c == '\n') {
      c = ' ';
      found = true;
    }
  }
  return found;
}

namespace detail {

void WriteField(RecordBuilder& record, int position, int width, WriterSpec writer, const std::string& name,
                std::string value, const OverflowReport& overflow, const LineBreakReport& lineBreak) {
  if (BlankLineBreaks(value) && lineBreak) lineBreak(name);
  // kRightZeroOrBlank is settled here: an empty value is padded with blanks, any other value with
  // zeros.
  if (writer.pad == '\0') writer.pad = value.empty() ? ' ' : '0';
  // Fields must arrive in column order with no gap: after 10 characters the next field has to
  // start at column 11.
  if (static_cast<int>(record.record().size()) + 1 != position)
    throw InternalFault("Field " + name + " does not start at column " + std::to_string(position));
  if (writer.writer == Writer::Direct) {
    record.Note({name, position, width, false});
    record.AppendDirect(PadRight(value, width, ' '));
    return;
  }
  // Only an empty filler may be wider than a writer takes. Width 600 is written as 250, 250 and
  // 100.
  if (width > kWriterLimit) {
    if (!value.empty()) throw InternalFault("Field " + name + " is too wide for a writer");
    for (int left = width; left > 0; left -= kFillerPiece) {
      const int piece = std::min(left, kFillerPiece);
      record.Append(writer.writer == Writer::Left ? record.FormatLeft("", piece, writer.pad)
                                                  : record.FormatRight("", piece, writer.pad));
    }
    return;
  }
  std::string written = writer.writer == Writer::Left ? record.FormatLeft(value, width, writer.pad)
                                                      : record.FormatRight(value, width, writer.pad);
  // A number cut to its field has lost digits: the file is still written as laid out, but not silently.
  if (writer.pad == '0' && overflow) {
    // FormatLeft trims its value, so the length compared for a left field is the trimmed one.
    const std::string used = writer.writer == Writer::Left ? TrimSpaces(value) : value;
    if (static_cast<int>(used.size()) > width) overflow(name, used, written);
  }
  // A field counts as a number only when it is right-justified with zeros. An empty
  // kRightZeroOrBlank field has blank padding by now, so it does not count.
  record.Note({name, position, width, writer.writer == Writer::Right && writer.pad == '0'});
  record.Append(written);
}

}  // namespace detail

// An AtomicFile failure becomes an EsubmissionError so the user sees its text. The digest starts
// here, so every Write is hashed.
RecordFile::RecordFile(std::filesystem::path path, bool records) : records_(records) {
  try {
    file_ = std::make_unique<AtomicFile>(std::move(path));
  } catch (const FileWriteError& error) {
    throw EsubmissionError(error.what());
  }
  // OpenSSL's SHA-256 uses the processor's own instructions where it has them: a run digests megabytes.
  digest_.reset(EVP_MD_CTX_new());
  if (!digest_ || EVP_DigestInit_ex(digest_.get(), EVP_sha256(), nullptr) != 1)
    throw EsubmissionError("Cannot start the SHA-256 of " + file_->target().string());
}

void RecordFile::DigestFree::operator()(evp_md_ctx_st* digest) const { EVP_MD_CTX_free(digest); }

// buffer_ is reused for each call. The digest covers exactly the bytes handed to the file,
// including the upper-casing and the CR LF of record mode.
void RecordFile::Write(std::string_view record) {
  if (records_) {
    buffer_ = UpperCase(record);
    buffer_ += "\r\n";
  } else {
    buffer_ = record;
  }
  if (EVP_DigestUpdate(digest_.get(), buffer_.data(), buffer_.size()) != 1)
    throw EsubmissionError("Cannot compute the SHA-256 of " + file_->target().string());
  try {
    file_->Write(buffer_);
  } catch (const FileWriteError& error) {
    throw EsubmissionError(error.what());
  }
}

// Only Close syncs and finishes the temporary file. Place should follow a Close that succeeded.
void RecordFile::Close() {
  try {
    file_->Close();
  } catch (const FileWriteError& error) {
    throw EsubmissionError(error.what());
  }
}

void RecordFile::Place() {
  try {
    file_->Place();
  } catch (const FileWriteError& error) {
    throw EsubmissionError(error.what());
  }
}

// The digest can be read at any point. Each byte gives two lower-case hex digits, for example 0xAB
// gives "ab", so SHA-256's 32 bytes give 64 characters.
std::string RecordFile::Sha256() const {
  // A copy is finished, so the file's own digest can go on.
  const Digest copy(EVP_MD_CTX_new());
  unsigned char sum[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!copy || EVP_MD_CTX_copy_ex(copy.get(), digest_.get()) != 1 ||
      EVP_DigestFinal_ex(copy.get(), sum, &size) != 1)
    throw EsubmissionError("Cannot compute the SHA-256 of " + file_->target().string());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) hex.append({kHex[sum[i] >> 4], kHex[sum[i] & 15]});
  return hex;
}

// The error is ignored, so a missing previous file is not a failure.
void RecordFile::Remove() {
  file_->Discard();
  std::error_code ignored;
  std::filesystem::remove(file_->target(), ignored);
}

}  // namespace yearend::esubmission
