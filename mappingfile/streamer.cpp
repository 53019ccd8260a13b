// streamer.cpp - the field codec of version-3 mapping-file records.
#include "mappingfile/streamer.hpp"

#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <climits>
#include <istream>
#include <iterator>
#include <ostream>

using recordCodec::isWhite;
using recordCodec::kWhite;

namespace {

// Most records have a handful of fields; methods and procedures more. The
// first block stays small enough for the allocator's per-thread cache, as
// a load parses tens of thousands of records; longer records grow it.
constexpr std::size_t kParsedFieldHint = 16;

// A numeric field that holds no number, or one out of the field's range:
// %1 the field's text, %2 and %3 the range.
constexpr unsigned long msgNumberOutOfRange = 569;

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

void Streamer::addField(const IString& field) { written_.addField(field.view()); }

void Streamer::addText(const IString& text) { written_.addText(text.view()); }

void Streamer::addName(const IString& name) { written_.addName(name.view()); }

void Streamer::addInt(long value) { written_.addInt(value); }

void Streamer::addRecord(const Streamer& nested) {
  const std::size_t start = written_.openRecord();
  written_.appendFields(nested.written_);
  written_.closeNested(start);
}

IString Streamer::encodeText(const IString& text) {
  std::string encoded;
  appendEncodedText(encoded, text.view());
  return IString(std::move(encoded));
}

IString Streamer::encodeName(const IString& name) {
  FieldWriter field;
  field.addName(name.view());
  std::string_view written = field.view();
  return IString(std::string(written.data(), written.size() - 1));
}

void Streamer::appendEncodedText(std::string& out, std::string_view text) {
  FieldWriter field;
  field.addText(text);
  // The field without the blank that follows it.
  std::string_view written = field.view();
  out.append(written.data(), written.size() - 1);
}

IString Streamer::recordText() const {
  std::string text;
  appendRecordText(text);
  return IString(std::move(text));
}

void Streamer::appendRecordText(std::string& out) const {
  FieldWriter record;
  const std::size_t start = record.openRecord();
  record.appendFields(written_);
  record.closeRecord(start);
  out += record.view();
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
  auto white = [&](std::size_t at) { return kWhite[text[at]]; };
  auto skipWhite = [&] {
    while (pos < n && white(pos)) ++pos;
  };
  skipWhite();
  while (pos < n) {
    std::size_t start = pos;
    while (pos < n && !white(pos)) ++pos;
    std::string_view word = text.substr(start, pos - start);
    if (word.back() == ':') {
      // A length prefix: the characters after the one blank that follows
      // it, read raw, are the field, so a text may begin with white space
      // of its own. The field ends where the record does or before white
      // space, as the writer leaves it: a length that runs beyond the
      // record, or that ends inside a word, is a damaged count, which read
      // on would give the text another length and the record other fields.
      long length = toLong(word.substr(0, word.size() - 1));
      if (length >= 1) {
        if (pos < n) ++pos;
        const auto take = static_cast<unsigned long>(length);
        if (take > n - pos || (take < n - pos && !white(pos + take))) {
          fieldDump();
          contentError();
        }
        spans_.push_back({pos, take, white(pos) || white(pos + take - 1)});
        pos += take;
      } else {
        skipWhite();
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

void Streamer::checkTextEnds(std::size_t firstName, std::size_t lastName) const {
  for (std::size_t position = 1; position <= spans_.size(); ++position) {
    if (!spans_[position - 1].padded || (position >= firstName && position <= lastName)) continue;
    fieldDump();
    contentError();
  }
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

bool Streamer::readNumber(std::string_view text, long& value) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  // Accumulated negative, whose range holds LONG_MIN as well.
  long sum = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (sum < (LONG_MIN + digit) / 10) return false;
    sum = sum * 10 - digit;
  }
  if (!negative && sum == LONG_MIN) return false;
  value = negative ? sum : -sum;
  return true;
}

long Streamer::numberField(std::size_t position, long lowest, long highest) const {
  const std::string_view text = fieldView(position);
  long value = 0;
  if (readNumber(text, value) && value >= lowest && value <= highest) return value;
  fieldDump();
  // A field that long is no number; it is cut for the message.
  constexpr std::size_t shown = 40;
  IString what = shownInMessage(IString(text.substr(0, shown)));
  if (text.size() > shown) what += "...";
  throwLocated(IException(KivMessages::instance()->loadString(msgNumberOutOfRange, what, IString(lowest),
                                                             IString(highest)),
                          0));
}

dbType Streamer::dbTypeField(std::size_t position) const {
  const long kind = numberField(position, -1, dbJDBC);
  return kind < 0 ? dbNone : static_cast<dbType>(kind);
}

std::size_t Streamer::countField(std::size_t position) const {
  long count = -1;
  if (!readNumber(fieldView(position), count) || count < 0 || static_cast<unsigned long>(count) > spans_.size() - position) {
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
  long version = 0;
  if (!readNumber(fieldView(1), version) || version < 1 || version > maximum) {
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

void Streamer::checkExactFieldCount(std::size_t count) const {
  if (spans_.size() != count) {
    fieldDump();
    contentError();
  }
}

void Streamer::versionError() { throwKivMessage(405); }

void Streamer::contentError() { throwKivMessage(408); }

void Streamer::fieldDump() const {
  if (!ITrace::isEnabled()) return;
  for (const Span& span : spans_) ITrace::write("[" + IString(text().substr(span.start, span.length)) + "]");
}
