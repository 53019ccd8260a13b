// fieldwriter.hpp - the writing half of the record codec: the fields of
// version-3 records appended straight into one growing text.
//
// A save writes about a million fields, most of them short names and
// numbers, so each field is put where it ends up in the file: room for the
// field and the blank after it is made ahead, a plain name or a number is
// copied in once, and only a text that holds white space or ends in ":"
// takes the slower road that puts its length before it. Nothing is built
// aside and copied in.
//
// Every field is followed by its separating blank; a layout line break
// takes the place of the blank before it. A record is opened where its
// fields start and closed once they are written: trailing white space goes
// (but not what ends a name) and "<length>: " is put before the fields, which move up to make room
// (a record is short, and its length is known only at its end). A nested
// record (a qualified name, a column type, a parameter) is closed in the
// same way inside its parent and followed by the parent's blank.
#ifndef MAPPINGFILE_FIELDWRITER_HPP
#define MAPPINGFILE_FIELDWRITER_HPP

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace recordCodec {

// The white space of the C locale: what separates fields.
constexpr bool isWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The same as a table: one load a character, for the loops that look at
// every character of a file.
struct WhiteTable {
  bool white[256] = {};
  constexpr WhiteTable() {
    for (int c = 0; c < 256; ++c) white[c] = isWhite(static_cast<char>(c));
  }
  bool operator[](char c) const { return white[static_cast<unsigned char>(c)]; }
};
inline constexpr WhiteTable kWhite;

}  // namespace recordCodec

class FieldWriter {
public:
  FieldWriter() = default;

  // A text, so that it reads back as one field: one with white space in it
  // loses the white space at its ends.
  void addText(std::string_view text) { addText(text, false); }
  // A name of the database (a column's), so that it reads back as one field
  // with every character: white space at its ends is part of it.
  void addName(std::string_view name) { addText(name, true); }

  void addInt(long value) {
    char* at = room(kNumberRoom);
    if (value >= 0 && value < 10) {
      at[0] = static_cast<char>('0' + value);
      at[1] = ' ';
      used_ += 2;
    } else {
      used_ += addDigits(at, value);
    }
    separated_ = true;
  }

  // A field as it is: a record text, or "\n" for a layout line break.
  void addField(std::string_view field);

  // A layout line break: the next field starts a continuation line.
  void addBreak() {
    char* at = room(2);
    // The line feed takes the place of the blank after the last field, but
    // not after a carriage return that ends a text: the reader would take
    // the two for one line feed.
    if (separated_ && !(used_ >= 2 && at[-2] == '\r')) {
      at[-1] = '\n';
      at[0] = ' ';
      used_ += 1;
    } else {
      at[0] = '\n';
      at[1] = ' ';
      used_ += 2;
    }
    separated_ = true;
  }

  // Where the fields of a record or nested record start.
  std::size_t openRecord() {
    separated_ = false;
    return used_;
  }
  // Closes the record whose fields start at start: "<length>: <fields>".
  void closeRecord(std::size_t start);
  // Closes a nested record, which then is one field of its parent.
  void closeNested(std::size_t start) {
    closeRecord(start);
    *room(1) = ' ';
    ++used_;
    separated_ = true;
  }

  // Text outside the records: a tag and its blank, a line end.
  void append(std::string_view raw) {
    std::memcpy(room(raw.size()), raw.data(), raw.size());
    used_ += raw.size();
    separated_ = false;
  }
  // The fields another writer holds, as if written here: white space that
  // ends its last name stays the name's own.
  void appendFields(const FieldWriter& fields) {
    const std::size_t start = used_;
    append(fields.view());
    if (fields.keptEnd_ > 0) keptEnd_ = start + fields.keptEnd_;
  }

  // What has been written so far.
  std::string_view view() const { return {text_.data(), used_}; }
  // Forgets it, keeping the room.
  void clear() {
    used_ = 0;
    keptEnd_ = 0;
    separated_ = false;
  }
  // Makes room for at least that many bytes in all, so that a long text
  // grows no further.
  void reserve(std::size_t bytes) {
    if (text_.size() < bytes) text_.resize(bytes);
  }

private:
  // The most a number takes: a sign, nineteen digits and the blank.
  static constexpr std::size_t kNumberRoom = 24;

  // Room for n more bytes at the end of what is written.
  char* room(std::size_t n) {
    if (text_.size() - used_ < n) grow(n);
    return text_.data() + used_;
  }
  void grow(std::size_t n);
  // Writes the number and its blank at at; gives the bytes written.
  static std::size_t addDigits(char* at, long value);
  void addText(std::string_view text, bool whole) {
    const std::size_t n = text.size();
    char* at = room(n + 1);
    // Copied while looked at: most texts are names, which go as they are.
    bool white = false;
    for (std::size_t i = 0; i < n; ++i) {
      at[i] = text[i];
      white |= recordCodec::kWhite[text[i]];
    }
    if (n == 0 || white || text[n - 1] == ':') {
      addPrefixedText(text, whole);
      return;
    }
    at[n] = ' ';
    used_ += n + 1;
    separated_ = true;
  }
  // A text that is empty, holds white space or ends in ":", written
  // length-prefixed; whole, or without the white space at its ends.
  void addPrefixedText(std::string_view text, bool whole);

  // The text up to used_; past it, the room made ahead.
  std::string text_;
  std::size_t used_ = 0;
  // Whether the last byte written is the blank after a field.
  bool separated_ = false;
  // Where the last length-prefixed name or closed record ends: closing a
  // record removes trailing white space only after it.
  std::size_t keptEnd_ = 0;
};

#endif
