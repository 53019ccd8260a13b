// streamer.cpp - the field codec of version-3 mapping-file records.
#include "mappingfile/streamer.hpp"

#include "core/model/kivfailure.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <istream>
#include <iterator>
#include <ostream>

namespace {

// The white space of the C locale: what separates fields.
constexpr bool isWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A save looks at every character of every text: one load a character.
struct WhiteTable {
  bool white[256] = {};
  constexpr WhiteTable() {
    for (int c = 0; c < 256; ++c) white[c] = isWhite(static_cast<char>(c));
  }
};
constexpr WhiteTable kWhite;

bool hasWhite(std::string_view t) {
  for (char c : t)
    if (kWhite.white[static_cast<unsigned char>(c)]) return true;
  return false;
}

constexpr std::size_t kWrittenHint = 128;

// Most records have a handful of fields; methods and procedures more. The
// first block stays small enough for the allocator's per-thread cache, as
// a load parses tens of thousands of records; longer records grow it.
constexpr std::size_t kParsedFieldHint = 16;

// Appends "<length>: " and then body.
void appendPrefixed(std::string& out, std::string_view body) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits - 2, body.size()).ptr;
  *end++ = ':';
  *end++ = ' ';
  out.append(digits, static_cast<std::size_t>(end - digits));
  out.append(body.data(), body.size());
}

}  // namespace

Streamer::Streamer() = default;

Streamer::Streamer(std::istream& in) {
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  parse(text);
}

Streamer::Streamer(std::string_view recordText) { parse(recordText); }

Streamer Streamer::borrowing(std::string_view recordText) {
  Streamer record;
  record.borrow(recordText);
  return record;
}

void Streamer::borrow(std::string_view recordText) {
  parsed_.clear();
  borrowed_ = recordText;
  borrows_ = true;
  spans_.clear();
  fields_.clear();
  split();
}

const IString& Streamer::lineBreak() {
  static const IString lf("\n");
  return lf;
}

// --------------------------------------------------------------- writing

void Streamer::addField(const IString& field) {
  separate(field.view() == "\n");
  written_ += field.view();
}

// An encoded text is never a lone line feed, nor is a number or a record.
void Streamer::addText(const IString& text) {
  separate(false);
  appendEncodedText(written_, text.view());
}

void Streamer::addInt(long value) {
  // The separating blank and the digits in one append.
  char digits[24];
  char* begin = digits + 1;
  char* end = std::to_chars(begin, digits + sizeof digits, value).ptr;
  // Every record starts with its version: room for most records whole is
  // made then, once, rather than grown field by field.
  if (started_)
    *--begin = ' ';
  else
    written_.reserve(kWrittenHint);
  started_ = true;
  written_.append(begin, static_cast<std::size_t>(end - begin));
}

void Streamer::addRecord(const Streamer& nested) {
  separate(false);
  nested.appendRecordText(written_);
}

void Streamer::closeNested(std::size_t start) {
  std::size_t end = written_.size();
  while (end > start && isWhite(written_[end - 1])) --end;
  written_.resize(end);
  char digits[24];
  char* last = std::to_chars(digits, digits + sizeof digits - 2, end - start).ptr;
  *last++ = ':';
  *last++ = ' ';
  written_.insert(start, digits, static_cast<std::size_t>(last - digits));
}

IString Streamer::encodeText(const IString& text) {
  std::string encoded;
  appendEncodedText(encoded, text.view());
  return IString(std::move(encoded));
}

void Streamer::appendEncodedText(std::string& out, std::string_view t) {
  if (t.empty()) {
    out.append("0:", 2);
    return;
  }
  // Most texts are names: no white space, no colon at the end.
  const bool white = hasWhite(t);
  if (!white && t.back() != ':') {
    out.append(t.data(), t.size());
    return;
  }

  // A text that ends in ":" must be length-prefixed, or the reader would
  // take it for a length. It is kept as it is, except for two things the
  // reader could not give back: leading white space, which the reader skips
  // before it counts, and carriage returns before line feeds, which it
  // drops when it reads a file.
  bool normalise = white;
  if (t.back() == ':') {
    if (!isWhite(t.front())) {
      std::string kept;
      kept.reserve(t.size());
      for (char c : t) {
        if (c == '\n')
          while (!kept.empty() && kept.back() == '\r') kept.pop_back();
        kept += c;
      }
      appendPrefixed(out, kept);
      return;
    }
    normalise = true;
  }
  if (!normalise) {
    out += t;
    return;
  }

  std::size_t first = 0, last = t.size();
  while (first < last && isWhite(t[first])) ++first;
  while (last > first && isWhite(t[last - 1])) --last;
  std::string r;
  r.reserve(last - first);
  // Line by line, each line in one append: a line feed swallows the
  // carriage returns and blanks before it, as the line ends of the file are
  // line feeds alone.
  for (std::size_t at = first; at < last;) {
    std::size_t feed = t.find('\n', at);
    if (feed == std::string_view::npos || feed >= last) {
      r.append(t.data() + at, last - at);
      break;
    }
    r.append(t.data() + at, feed - at);
    while (!r.empty() && (r.back() == '\r' || r.back() == ' ')) r.pop_back();
    r += '\n';
    at = feed + 1;
  }
  if (r.empty()) {
    out += "0: ";
    return;
  }
  appendPrefixed(out, r);
}

IString Streamer::recordText() const {
  std::string text;
  appendRecordText(text);
  return IString(std::move(text));
}

void Streamer::appendRecordText(std::string& out) const {
  std::string_view joined = written_;
  while (!joined.empty() && isWhite(joined.back())) joined.remove_suffix(1);
  appendPrefixed(out, joined);
}

std::ostream& operator<<(std::ostream& out, const Streamer& record) { return out << record.recordText(); }

// --------------------------------------------------------------- reading

void Streamer::parse(std::string_view record) {
  parsed_.assign(record);
  borrows_ = false;
  spans_.clear();
  fields_.clear();
  split();
}

void Streamer::split() {
  const std::string_view text = this->text();
  spans_.reserve(kParsedFieldHint);
  std::size_t pos = 0;
  const std::size_t n = text.size();
  // One table load a character: a load splits every record of the file.
  auto white = [&](std::size_t at) { return kWhite.white[static_cast<unsigned char>(text[at])]; };
  auto skipWhite = [&] {
    while (pos < n && white(pos)) ++pos;
  };
  skipWhite();
  while (pos < n) {
    std::size_t start = pos;
    while (pos < n && !white(pos)) ++pos;
    std::string_view word = text.substr(start, pos - start);
    skipWhite();
    if (word.back() == ':') {
      // A length prefix: the next characters, read raw, are the field. A
      // length beyond the record takes what is left of it.
      long length = toLong(word.substr(0, word.size() - 1));
      if (length >= 1) {
        std::size_t take = static_cast<unsigned long>(length) < n - pos ? static_cast<std::size_t>(length) : n - pos;
        spans_.push_back({pos, take});
        pos += take;
      } else {
        spans_.push_back({pos, 0});
      }
    } else {
      spans_.push_back({start, word.size()});
    }
    skipWhite();
  }
  if (ITrace::isEnabled()) ITrace::write(" fields read: " + IString(spans_.size()));
}

std::string_view Streamer::fieldView(std::size_t position) const {
  if (position < 1 || position > spans_.size())
    throwLocated(IPositionInvalidException("The position " + IString(position) + " is not valid."));
  const Span& span = spans_[position - 1];
  return text().substr(span.start, span.length);
}

const IString& Streamer::field(std::size_t position) const {
  std::string_view text = fieldView(position);
  if (fields_.empty()) fields_.resize(spans_.size());
  IString& made = fields_[position - 1];
  if (made.isEmpty() && !text.empty()) made = IString(text);
  return made;
}

long Streamer::toLong(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isWhite(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Eighteen digits cannot overflow; the numbers of a file are short.
  unsigned long magnitude = 0;
  for (const std::size_t safe = std::min(text.size(), i + 18); i < safe && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
  // Saturates rather than overflows: a huge number stays huge.
  const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    unsigned digit = static_cast<unsigned>(text[i] - '0');
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  if (!negative) return static_cast<long>(magnitude);
  return magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude);
}

long Streamer::intField(std::size_t position) const { return toLong(fieldView(position)); }

std::size_t Streamer::countField(std::size_t position) const {
  long count = intField(position);
  if (count < 0 || static_cast<unsigned long>(count) > spans_.size() - position) {
    fieldDump();
    contentError();
  }
  return static_cast<std::size_t>(count);
}

int Streamer::checkVersion(int maximum) const {
  if (spans_.empty()) {
    fieldDump();
    contentError();
  }
  long version = intField(1);
  if (version < 1 || version > maximum) {
    fieldDump();
    versionError();
  }
  return static_cast<int>(version);
}

std::size_t Streamer::checkFieldCount(std::size_t minimum) const {
  if (spans_.size() < minimum) {
    fieldDump();
    contentError();
  }
  return spans_.size();
}

void Streamer::versionError() { throwKivMessage(405); }

void Streamer::contentError() { throwKivMessage(408); }

void Streamer::fieldDump() const {
  if (!ITrace::isEnabled()) return;
  for (std::size_t position = 1; position <= spans_.size(); ++position)
    ITrace::write("[" + IString(fieldView(position)) + "]");
}
