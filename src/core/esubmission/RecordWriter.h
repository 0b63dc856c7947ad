// Record assembly for every fixed-width file: the two field writers, layouts held as data (position,
// width, writer, content) and the one routine that writes any layout into a record.
#pragma once

#include <filesystem>
#include <memory>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/AtomicFile.h"
#include "esubmission/FormatLog.h"
#include "common/Error.h"

struct evp_md_ctx_st;  // OpenSSL's digest in progress

namespace yearend::esubmission {

// A failure that ends a run; the text is the message the user sees.
class EsubmissionError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

// A field as it went into the record: the layout's name, where it is, and whether it holds a number
// (right-justified with zeros). Amendments read and rewrite the amounts of a record by these.
struct WrittenField {
  std::string_view name;  // the layout's, valid while the file is written
  int position;           // from 1
  int width;
  bool number;
};

class RecordBuilder {
 public:
  RecordBuilder(FormatLog& log, FormatLogContext& context) : log_(log), context_(context) {}

  // Sets the record's type and employee number and restarts the item counter.
  void Start(std::string type, std::string empCode);
  // The trimmed value, padded on the right or cut to width; logged.
  std::string FormatLeft(std::string_view value, int width, char pad);
  // The value as it is, padded on the left or cut to its first width characters; logged.
  std::string FormatRight(std::string_view value, int width, char pad);
  // Text that goes into the record without a writer call.
  void AppendDirect(std::string_view text) { record_ += text; }
  void Append(std::string_view field) { record_ += field; }
  void Note(WrittenField field) { fields_.push_back(field); }
  // Replaces the record's text (same length) once its fields are written, e.g. by amounts worked out later.
  void Replace(std::string record) { record_ = std::move(record); }

  const std::string& record() const { return record_; }
  const std::vector<WrittenField>& fields() const { return fields_; }
  FormatLogContext& context() { return context_; }

 private:
  FormatLog& log_;
  FormatLogContext& context_;
  std::string record_;
  std::vector<WrittenField> fields_;
};

enum class Writer { Left, Right, Direct };

struct WriterSpec {
  Writer writer;
  char pad;
};
inline constexpr WriterSpec kLeft{Writer::Left, ' '};
inline constexpr WriterSpec kLeftZero{Writer::Left, '0'};
inline constexpr WriterSpec kRight{Writer::Right, ' '};
inline constexpr WriterSpec kRightZero{Writer::Right, '0'};
// A number padded with zeros, or blanks from the blank-padding writer when there is no number.
inline constexpr WriterSpec kRightZeroOrBlank{Writer::Right, '\0'};
inline constexpr WriterSpec kDirect{Writer::Direct, ' '};  // appended as it is, blank-padded, not logged

// One row of a layout table. Fields padded with "0" hold numbers.
template <class Source>
struct Field {
  int position;  // first column, from 1
  int width;
  WriterSpec writer;
  std::string name;
  std::function<std::string(Source&)> content;
};

template <class Source>
using Layout = std::vector<Field<Source>>;

// Called with the field's name, the value and the text written when a number does not fit its field.
using OverflowReport =
    std::function<void(const std::string& field, std::string_view value, const std::string& written)>;

// Called with the field's name when a line break in its value was written as a blank.
using LineBreakReport = std::function<void(const std::string& field)>;

// The value with every carriage return and line feed made a blank, which would otherwise end the record
// or line early; true when there was one.
bool BlankLineBreaks(std::string& value);

namespace detail {
// Writes one field into the record (fillers wider than a writer takes go as 250-character pieces).
void WriteField(RecordBuilder& record, int position, int width, WriterSpec writer, const std::string& name,
                std::string value, const OverflowReport& overflow, const LineBreakReport& lineBreak);
}  // namespace detail

template <class Source>
void WriteLayout(const Layout<Source>& layout, Source& source, RecordBuilder& record,
                 const OverflowReport& overflow, const LineBreakReport& lineBreak = {}) {
  for (const Field<Source>& field : layout) {
    detail::WriteField(record, field.position, field.width, field.writer, field.name, field.content(source),
                       overflow, lineBreak);
  }
}

// Throws std::logic_error unless the fields follow each other without gap and fill exactly length.
template <class Source>
void CheckLayout(const Layout<Source>& layout, int length) {
  int next = 1;
  for (const Field<Source>& field : layout) {
    if (field.position != next || field.width <= 0)
      throw InternalFault("Layout field " + field.name + " is not at column " + std::to_string(next));
    next += field.width;
  }
  if (next != length + 1) throw InternalFault("Layout ends at column " + std::to_string(next - 1));
}

// Gives the field called name a new content. A layout derived from another names the fields it changes,
// so a field inserted in the base layout cannot shift them; throws std::logic_error unless exactly one
// field has that name.
template <class Source>
void Override(Layout<Source>& layout, std::string_view name, std::function<std::string(Source&)> content) {
  Field<Source>* found = nullptr;
  for (Field<Source>& field : layout) {
    if (field.name != name) continue;
    if (found) throw InternalFault("Layout has two fields named " + field.name);
    found = &field;
  }
  if (!found) throw InternalFault("Layout has no field named " + std::string(name));
  found->content = std::move(content);
}

// An output file of fixed-width records: capitals, CR LF after each record, nothing else. It is written
// under a temporary name and put in place by Close, so a run that fails or is killed leaves the previous
// file as it was.
class RecordFile {
 public:
  // Throws EsubmissionError when the file cannot be created. records false: each text is written as it is
  // (a document of another kind than fixed-width records).
  explicit RecordFile(std::filesystem::path path, bool records = true);

  void Write(std::string_view record);
  // Completes the file under its temporary name (synced); throws EsubmissionError when it could not be
  // written completely. The previous file stays until Place.
  void Close();
  // Puts the closed file in place of the previous one.
  void Place();
  // Drops what was written; the previous file stays.
  void Discard() { file_->Discard(); }
  // Drops what was written and removes the previous file too (a file that has no details).
  void Remove();
  const std::filesystem::path& path() const { return file_->target(); }
  // Where the bytes are until the file is put in place.
  const std::filesystem::path& temporaryPath() const { return file_->temporaryPath(); }
  // The SHA-256 of the bytes written, in lower-case hexadecimal.
  std::string Sha256() const;

 private:
  struct DigestFree {
    void operator()(evp_md_ctx_st* digest) const;
  };
  using Digest = std::unique_ptr<evp_md_ctx_st, DigestFree>;

  std::unique_ptr<AtomicFile> file_;
  bool records_;
  std::string buffer_;
  Digest digest_;
};

}  // namespace yearend::esubmission
