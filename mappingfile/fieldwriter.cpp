// fieldwriter.cpp - the slower roads of FieldWriter: texts written with
// their length, records closed, and the text grown.
#include "mappingfile/fieldwriter.hpp"

#include <algorithm>
#include <charconv>

using recordCodec::isWhite;

namespace {

// "<length>: " takes at most this much: twenty digits, the colon and the blank.
constexpr std::size_t kPrefixRoom = 22;

// Writes "<length>: " at at; gives the bytes written.
std::size_t putPrefix(char* at, std::size_t length) {
  char* end = std::to_chars(at, at + kPrefixRoom - 2, length).ptr;
  *end++ = ':';
  *end++ = ' ';
  return static_cast<std::size_t>(end - at);
}

}  // namespace

void FieldWriter::grow(std::size_t n) {
  // Doubling, so that a save of any size grows the text a few times only.
  text_.resize(std::max({text_.size() * 2, used_ + n, std::size_t{256}}));
}

std::size_t FieldWriter::addDigits(char* at, long value) {
  char* end = std::to_chars(at, at + kNumberRoom - 1, value).ptr;
  *end++ = ' ';
  return static_cast<std::size_t>(end - at);
}

void FieldWriter::addField(std::string_view field) {
  if (field == "\n") {
    addBreak();
    return;
  }
  char* at = room(field.size() + 1);
  std::memcpy(at, field.data(), field.size());
  at[field.size()] = ' ';
  used_ += field.size() + 1;
  separated_ = true;
}

void FieldWriter::closeRecord(std::size_t start) {
  // The separators at the end go; white space that ends the last name of
  // the record is that name's own and stays.
  std::size_t end = used_;
  while (end > std::max(start, keptEnd_) && isWhite(text_[end - 1])) --end;
  // A carriage return at the end would meet the line end that follows the
  // record, and the reader takes the two for one line feed: the blank
  // after it stays in the record.
  if (end > start && end < used_ && text_[end - 1] == '\r') ++end;
  const std::size_t length = end - start;
  char prefix[kPrefixRoom];
  const std::size_t width = putPrefix(prefix, length);
  // The fields move up by the width of their length.
  room(width);
  char* fields = text_.data() + start;
  std::memmove(fields + width, fields, length);
  std::memcpy(fields, prefix, width);
  used_ = start + width + length;
  // A closed record is a text of exact length, inside its parent too.
  keptEnd_ = used_;
  separated_ = false;
}

void FieldWriter::addPrefixedText(std::string_view t, bool whole) {
  if (t.empty()) {
    append("0: ");
    separated_ = true;
    return;
  }
  // A text that ends in ":" must be length-prefixed, or the reader would
  // take it for a length. It is kept as it is, except for carriage returns
  // before line feeds, which the reader drops when it reads a file. A name
  // is kept whole otherwise: the reader takes the characters after the one
  // blank that follows the length, and a record keeps the white space that
  // ends its last name. Any other text with white space in it loses that
  // white space at both ends, and each of its lines its trailing blanks and
  // carriage returns, as the line ends of the file are line feeds alone.
  const bool keep = whole || (t.back() == ':' && !isWhite(t.front()));
  std::size_t first = 0, last = t.size();
  if (!keep) {
    while (first < last && isWhite(t[first])) ++first;
    while (last > first && isWhite(t[last - 1])) --last;
  }
  // The text is written after room for the longest prefix, line by line,
  // each line in one copy; the prefix is put before it once its length is
  // known, and the text moves down to meet it.
  char* const base = room(kPrefixRoom + (last - first) + 2);
  char* const body = base + kPrefixRoom;
  char* at = body;
  for (std::size_t pos = first; pos < last;) {
    const char* feed = static_cast<const char*>(std::memchr(t.data() + pos, '\n', last - pos));
    const std::size_t line = feed ? static_cast<std::size_t>(feed - t.data()) - pos : last - pos;
    std::memcpy(at, t.data() + pos, line);
    at += line;
    if (!feed) break;
    if (keep)
      while (at > body && at[-1] == '\r') --at;
    else
      while (at > body && (at[-1] == '\r' || at[-1] == ' ')) --at;
    *at++ = '\n';
    pos += line + 1;
  }
  const std::size_t length = static_cast<std::size_t>(at - body);
  if (length == 0) {
    // Only white space: an empty text, its blank kept as it always was.
    append("0:  ");
    separated_ = true;
    return;
  }
  const std::size_t width = putPrefix(base, length);
  std::memmove(base + width, body, length);
  base[width + length] = ' ';
  used_ += width + length + 1;
  if (whole) keptEnd_ = used_ - 1;
  separated_ = true;
}
