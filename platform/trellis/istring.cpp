// IString: shared-buffer text with 1-based positions.
#include "trellis/istring.hpp"

#include "trellis/iexception.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ostream>

namespace {

// Implements the text value over a shared std::string buffer that may be null. Reading goes
// through view(), while changes either write to a buffer that has a single holder or put a new one
// in rep_, so other copies keep their text. Positions come in 1-based, are turned into 0-based
// offsets, and go back out with one added, which leaves 0 free for "not found". The
// single-character forms wrap the character in a one-byte view and call the view forms.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isAlpha(char c) { return isUpper(c) || isLower(c); }

// Converts a 1-based start position to a 0-based offset; 0 counts as 1.
std::size_t offsetOf(std::size_t pos) { return pos == 0 ? 0 : pos - 1; }

// std::all_of is true for an empty range, so the extra check is what makes the whole-text tests
// false for the empty text.
template <class Pred> bool allOf(std::string_view s, Pred p) {
  return !s.empty() && std::all_of(s.begin(), s.end(), p);
}

// A 64-bit number needs at most 20 characters, sign included, so the conversion cannot run out of
// room and its error code is not looked at.
template <class T> std::string integerText(T n) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, res.ptr);
}

}  // namespace

// Null and "" both leave rep_ null, so empty texts made by the constructors need no allocation.
IString::IString(const char* text) {
  if (text && *text) rep_ = std::make_shared<std::string>(text);
}
IString::IString(const char* text, std::size_t length) {
  if (text && length) rep_ = std::make_shared<std::string>(text, length);
}
IString::IString(const void* data, std::size_t length)
    : IString(static_cast<const char*>(data), length) {}
IString::IString(std::string_view text) {
  if (!text.empty()) rep_ = std::make_shared<std::string>(text);
}
IString::IString(const std::string& text) {
  if (!text.empty()) rep_ = std::make_shared<std::string>(text);
}
// The string is moved into the shared buffer, so a long text is taken over without copying its
// characters.
IString::IString(std::string&& text) {
  if (!text.empty()) rep_ = std::make_shared<std::string>(std::move(text));
}
// Always makes a buffer, even for the character '\0', which gives a text of length 1.
IString::IString(char c) : rep_(std::make_shared<std::string>(1, c)) {}
IString::IString(int n) : IString(integerText(n)) {}
IString::IString(long n) : IString(integerText(n)) {}
IString::IString(long long n) : IString(integerText(n)) {}
IString::IString(unsigned n) : IString(integerText(n)) {}
IString::IString(unsigned long n) : IString(integerText(n)) {}
IString::IString(unsigned long long n) : IString(integerText(n)) {}
IString::IString(double d) {
  char buf[64];
  // Without a format or precision, to_chars writes the shortest text that reads back as the same
  // double. That text is never empty, so rep_ can be set directly.
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  rep_ = std::make_shared<std::string>(buf, res.ptr);
}

const std::string& IString::str() const {
  // A null rep_ has no string to refer to, so the returned reference needs an object that outlives
  // the call.
  static const std::string empty;
  return rep_ ? *rep_ : empty;
}

// Gives the buffer for writing: a null one is created, a shared one is copied first, and a sole
// one is used as it is. The call may put a different buffer in rep_, so a view taken earlier must
// not be relied on afterwards. The buffer may be left empty rather than null; length() and view()
// treat both alike.
std::string& IString::mutableText() {
  if (!rep_)
    rep_ = std::make_shared<std::string>();
  else if (rep_.use_count() > 1)
    rep_ = std::make_shared<std::string>(*rep_);
  return *rep_;
}

// Negative subscripts arrive here as 0 through toPos, so they fail the range check like any other
// bad position.
char IString::charAt(std::size_t pos) const {
  if (pos < 1 || pos > length())
    throw IInvalidParameter("String position " + IString(pos) + " is outside 1 to " + IString(length()));
  return (*rep_)[pos - 1];
}

char& IString::charRef(std::size_t pos) {
  // Called only for its range check. It comes before mutableText() so that a bad position throws
  // without copying a shared buffer.
  charAt(pos);
  return mutableText()[pos - 1];
}

// --- search

std::size_t IString::indexOf(std::string_view what, std::size_t startPos) const {
  std::size_t from = offsetOf(startPos);
  if (what.empty() || from >= length()) return 0;
  std::size_t at = view().find(what, from);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t IString::indexOf(char c, std::size_t startPos) const {
  return indexOf(std::string_view(&c, 1), startPos);
}

// The start is the last place where a match may begin, not where it must end. In "abcabc",
// searching "abc" from 3 gives offset 2 and finds position 1; from 4 it finds position 4.
std::size_t IString::lastIndexOf(std::string_view what, std::size_t startPos) const {
  if (what.empty() || isEmpty() || startPos == 0) return 0;
  std::size_t at = view().rfind(what, startPos == npos ? npos : startPos - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t IString::lastIndexOf(char c, std::size_t startPos) const {
  return lastIndexOf(std::string_view(&c, 1), startPos);
}

std::size_t IString::indexOfAnyOf(std::string_view chars, std::size_t startPos) const {
  std::size_t from = offsetOf(startPos);
  if (chars.empty() || from >= length()) return 0;
  std::size_t at = view().find_first_of(chars, from);
  return at == std::string_view::npos ? 0 : at + 1;
}

// An empty set is not turned away here, unlike in indexOfAnyOf: every character lies outside it,
// so the answer is the start position itself if that is within the text.
std::size_t IString::indexOfAnyBut(std::string_view chars, std::size_t startPos) const {
  std::size_t from = offsetOf(startPos);
  if (from >= length()) return 0;
  std::size_t at = view().find_first_not_of(chars, from);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t IString::lastIndexOfAnyOf(std::string_view chars, std::size_t startPos) const {
  if (chars.empty() || isEmpty() || startPos == 0) return 0;
  std::size_t at = view().find_last_of(chars, startPos == npos ? npos : startPos - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

// With an empty set the last character at or before startPos is the answer, since nothing is
// excluded.
std::size_t IString::lastIndexOfAnyBut(std::string_view chars, std::size_t startPos) const {
  if (isEmpty() || startPos == 0) return 0;
  std::size_t at = view().find_last_not_of(chars, startPos == npos ? npos : startPos - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t IString::occurrencesOf(std::string_view what, std::size_t startPos) const {
  std::size_t count = 0;
  if (what.empty()) return 0;
  std::string_view s = view();
  // Each search resumes after the whole match, so "aa" occurs twice in "aaaa", not three times.
  for (std::size_t at = s.find(what, offsetOf(startPos)); at != std::string_view::npos;
       at = s.find(what, at + what.size()))
    ++count;
  return count;
}

std::size_t IString::occurrencesOf(char c, std::size_t startPos) const {
  return occurrencesOf(std::string_view(&c, 1), startPos);
}

// --- pieces

IString IString::subString(std::size_t startPos) const {
  std::size_t from = offsetOf(startPos);
  if (from >= length()) return IString();
  // Returning the whole text shares the buffer instead of copying it.
  if (from == 0) return *this;
  return IString(view().substr(from));
}

// The result has exactly count characters: from "abcdef", start 4, count 5 and pad '.' give
// "def..". A start past the end gives padding only. Because count is a true length, npos does not
// mean "to the end" here.
IString IString::subString(std::size_t startPos, std::size_t count, char pad) const {
  std::size_t from = offsetOf(startPos);
  std::string result;
  result.reserve(count);
  if (from < length()) result.append(view().substr(from, count));
  result.append(count - result.size(), pad);
  return IString(std::move(result));
}

// --- changes

IString& IString::insert(std::string_view text, std::size_t index, char pad) {
  if (text.empty()) return *this;
  std::string& s = mutableText();
  // Inserting after 1-based position index is the same as inserting at 0-based offset index, so no
  // conversion is needed. "ab" with "X" at 4 and pad '.' is first padded to "ab.." and then
  // becomes "ab..X".
  if (index > s.size()) s.append(index - s.size(), pad);
  s.insert(index, text);
  return *this;
}

IString& IString::overlayWith(std::string_view text, std::size_t index, char pad) {
  if (text.empty()) return *this;
  std::string& s = mutableText();
  std::size_t from = offsetOf(index);
  if (from > s.size()) s.append(from - s.size(), pad);
  // Growing first gives replace a full stretch to overwrite: "abc" overlaid with "XY" at 3 is
  // resized to 4 and becomes "abXY".
  if (from + text.size() > s.size()) s.resize(from + text.size());
  s.replace(from, text.size(), text);
  return *this;
}

IString& IString::remove(std::size_t startPos) { return remove(startPos, npos); }

IString& IString::remove(std::size_t startPos, std::size_t count) {
  std::size_t from = offsetOf(startPos);
  // Leaving before mutableText() keeps the buffer shared when there is nothing to remove. A count
  // that runs past the end, npos included, is cut by erase.
  if (from >= length() || count == 0) return *this;
  mutableText().erase(from, count);
  return *this;
}

IString& IString::change(std::string_view from, std::string_view to, std::size_t startPos,
                         std::size_t maxChanges) {
  if (from.empty() || maxChanges == 0) return *this;
  std::string_view s = view();
  std::size_t at = s.find(from, offsetOf(startPos));
  if (at == std::string_view::npos) return *this;
  // Build the result in one pass so that many changes stay linear.
  std::string result;
  result.reserve(s.size());
  std::size_t done = 0, changes = 0;
  // Here done is the offset just after the last replaced piece in the old text, and searching goes
  // on there, never in the result. Changing "ab" to "b" in "aabb" gives "abb"; the "ab" formed by
  // the replacement is left alone.
  while (at != std::string_view::npos && changes < maxChanges) {
    result.append(s.substr(done, at - done));
    result.append(to);
    done = at + from.size();
    ++changes;
    at = s.find(from, done);
  }
  result.append(s.substr(done));
  // The old buffer is read until this point and is replaced, not written to, so from and to may be
  // views into this very text and other copies are unaffected.
  rep_ = std::make_shared<std::string>(std::move(result));
  return *this;
}

namespace {

struct SpaceSet {
  bool operator()(char c) const { return isSpace(c); }
};
// Holds only a view of the characters, so it must not outlive the call it is made for.
struct CharSet {
  std::string_view chars;
  bool operator()(char c) const { return chars.find(c) != std::string_view::npos; }
};

// Finds the stretch [b, e) to keep and touches the buffer only if something goes. An untouched
// text stays shared, and a text stripped to nothing returns to the null form.
template <class Pred> void stripEnds(std::shared_ptr<std::string>& rep, bool leading, bool trailing, Pred in) {
  if (!rep) return;
  std::string_view s(*rep);
  std::size_t b = 0, e = s.size();
  if (leading)
    while (b < e && in(s[b])) ++b;
  if (trailing)
    while (e > b && in(s[e - 1])) --e;
  if (b == 0 && e == s.size()) return;
  if (b == e)
    rep.reset();
  else if (rep.use_count() == 1) {
    // The tail goes first because e is an offset into the unshortened text. For "  ab " b is 2 and
    // e is 4: erase(4) leaves "  ab", then erase(0, 2) leaves "ab".
    rep->erase(e);
    rep->erase(0, b);
  } else
    rep = std::make_shared<std::string>(s.substr(b, e - b));
}

}  // namespace

IString& IString::strip() { stripEnds(rep_, true, true, SpaceSet()); return *this; }
IString& IString::stripLeading() { stripEnds(rep_, true, false, SpaceSet()); return *this; }
IString& IString::stripTrailing() { stripEnds(rep_, false, true, SpaceSet()); return *this; }
IString& IString::strip(char c) { return strip(std::string_view(&c, 1)); }
IString& IString::stripLeading(char c) { return stripLeading(std::string_view(&c, 1)); }
IString& IString::stripTrailing(char c) { return stripTrailing(std::string_view(&c, 1)); }
IString& IString::strip(std::string_view chars) { stripEnds(rep_, true, true, CharSet{chars}); return *this; }
IString& IString::stripLeading(std::string_view chars) {
  stripEnds(rep_, true, false, CharSet{chars});
  return *this;
}
IString& IString::stripTrailing(std::string_view chars) {
  stripEnds(rep_, false, true, CharSet{chars});
  return *this;
}

IString& IString::upperCase() {
  std::string_view s = view();
  // Looking first avoids copying a shared buffer when there is nothing to convert; lowerCase does
  // the same.
  if (std::any_of(s.begin(), s.end(), isLower))
    for (char& c : mutableText())
      if (isLower(c)) c = static_cast<char>(c - 'a' + 'A');
  return *this;
}

IString& IString::lowerCase() {
  std::string_view s = view();
  if (std::any_of(s.begin(), s.end(), isUpper))
    for (char& c : mutableText())
      if (isUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  return *this;
}

IString& IString::leftJustify(std::size_t count, char pad) {
  if (count == length()) return *this;
  mutableText().resize(count, pad);
  // Cutting to nothing drops the buffer, back to the null form of the empty text.
  if (count == 0) rep_.reset();
  return *this;
}

IString& IString::rightJustify(std::size_t count, char pad) {
  std::size_t n = length();
  if (count == n) return *this;
  // Cuts and pads at the front, so the end of the text is kept: "abcdef" to 4 gives "cdef".
  if (count < n)
    mutableText().erase(0, n - count);
  else
    mutableText().insert(0, count - n, pad);
  if (count == 0) rep_.reset();
  return *this;
}

IString& IString::center(std::size_t count, char pad) {
  std::size_t n = length();
  if (count == n) return *this;
  if (count < n) {
    // Half of the surplus, rounded down, goes from the front and leftJustify cuts the rest from
    // the end: "abcdefg" to 4 loses "a", then "fg", leaving "bcde".
    mutableText().erase(0, (n - count) / 2);
    return leftJustify(count, pad);
  }
  // An odd blank goes to the right: "ab" to 5 gets one pad in front and two behind.
  std::size_t left = (count - n) / 2;
  mutableText().insert(0, left, pad);
  return leftJustify(count, pad);
}

IString& IString::reverse() {
  // Whichever mutableText() call runs first does the unsharing; the other then finds a sole holder
  // and returns the same buffer, so the two iterators belong together.
  if (length() > 1) std::reverse(mutableText().begin(), mutableText().end());
  return *this;
}

// --- tests

bool IString::isDigits() const { return allOf(view(), isDigit); }
bool IString::isHexDigits() const {
  return allOf(view(), [](char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}
bool IString::isAlphabetic() const { return allOf(view(), isAlpha); }
bool IString::isAlphanumeric() const { return allOf(view(), [](char c) { return isAlpha(c) || isDigit(c); }); }
bool IString::isWhiteSpace() const { return allOf(view(), isSpace); }
// Bytes of 0x80 and above fail whether char is signed (they are negative) or unsigned (they exceed
// 0x7f).
bool IString::isPrintable() const { return allOf(view(), [](char c) { return c >= 0x20 && c < 0x7f; }); }
bool IString::isUpperCase() const {
  std::string_view s = view();
  // Needs one upper case letter and no lower case one: "A1" passes, "123" does not.
  return std::any_of(s.begin(), s.end(), isUpper) && std::none_of(s.begin(), s.end(), isLower);
}
bool IString::isLowerCase() const {
  std::string_view s = view();
  return std::any_of(s.begin(), s.end(), isLower) && std::none_of(s.begin(), s.end(), isUpper);
}
bool IString::includesDBCS() const {
  std::string_view s = view();
  // The cast matters where char is signed, since such bytes would otherwise compare as negative.
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// --- numbers

long IString::asInt() const { return std::strtol(c_str(), nullptr, 10); }
// strtoul accepts a minus sign and negates in unsigned arithmetic, so "-1" gives the largest
// unsigned long.
unsigned long IString::asUnsigned() const { return std::strtoul(c_str(), nullptr, 10); }
double IString::asDouble() const { return std::strtod(c_str(), nullptr); }

// --- words

std::size_t IString::numWords() const {
  std::size_t count = 0;
  bool inWord = false;
  for (char c : view()) {
    if (isSpace(c))
      inWord = false;
    else if (!inWord) {
      // A word is counted at its first character, so runs of white space and blanks at either end
      // add nothing.
      inWord = true;
      ++count;
    }
  }
  return count;
}

IString IString::word(std::size_t n) const {
  std::string_view s = view();
  std::size_t i = 0, count = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    // Only white space was left, so there is no further word.
    if (i == s.size()) break;
    std::size_t b = i;
    while (i < s.size() && !isSpace(s[i])) ++i;
    // The count is 1 at the first word, so n = 0 never matches and gives the empty text.
    if (++count == n) return IString(s.substr(b, i - b));
  }
  return IString();
}

// --- joining

IString& IString::operator+=(std::string_view text) {
  if (text.empty()) return *this;
  if (!rep_) {
    rep_ = std::make_shared<std::string>(text);
    return *this;
  }
  // Unsharing reserves room so that repeated appends stay amortised linear.
  if (rep_.use_count() > 1) {
    // A plain copy through mutableText() could leave no spare room. Reserving at least double lets
    // the next appends go in place: 10 shared characters plus 1 reserve 20.
    auto copy = std::make_shared<std::string>();
    copy->reserve(std::max(rep_->size() + text.size(), rep_->size() * 2));
    copy->append(*rep_);
    rep_ = std::move(copy);
  }
  rep_->append(text);
  return *this;
}

IString& IString::operator+=(char c) { return *this += std::string_view(&c, 1); }

namespace {
IString join(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a);
  s.append(b);
  return IString(std::move(s));
}
}  // namespace

IString operator+(const IString& a, const IString& b) {
  // When one side is empty the other is returned as it is, sharing its buffer.
  if (b.isEmpty()) return a;
  if (a.isEmpty()) return b;
  return join(a.view(), b.view());
}
// A null pointer counts as the empty text, here and in the mirrored form below.
IString operator+(const IString& a, const char* b) { return join(a.view(), b ? b : ""); }
IString operator+(const char* a, const IString& b) { return join(a ? a : "", b.view()); }
IString operator+(const IString& a, char b) { return join(a.view(), std::string_view(&b, 1)); }
IString operator+(char a, const IString& b) { return join(std::string_view(&a, 1), b.view()); }

// Writing the view rather than c_str() outputs the full length, including any '\0' inside the
// text.
std::ostream& operator<<(std::ostream& os, const IString& s) { return os << s.view(); }
