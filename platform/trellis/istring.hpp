// IString: the text value used throughout the system.
//
// Positions are 1-based: the first character is at 1, and search results
// use 0 for "not found". Copies share one buffer until either side changes
// it, so passing and returning IString by value costs a reference count, not
// a copy of the text. Every operation is linear in the text it touches;
// appending is amortised constant time while the buffer is not shared.
//
// Texts are bytes (UTF-8 in practice). Case conversion and the character
// tests classify ASCII only; any byte of 0x80 or above counts as part of a
// multi-byte character (see includesDBCS).
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class IString {
public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  IString() = default;
  IString(const char* text);  // a null pointer gives the empty text
  IString(const char* text, std::size_t length);
  IString(const void* data, std::size_t length);
  IString(std::string_view text);
  IString(const std::string& text);
  IString(std::string&& text);

  // Decimal renderings of numbers, and a one-character text. Explicit so
  // that a number never turns into a text by accident.
  explicit IString(char c);
  explicit IString(int n);
  explicit IString(long n);
  explicit IString(long long n);
  explicit IString(unsigned n);
  explicit IString(unsigned long n);
  explicit IString(unsigned long long n);
  explicit IString(double d);  // shortest text that reads back the same

  // --- size and access
  std::size_t length() const { return rep_ ? rep_->size() : 0; }
  std::size_t size() const { return length(); }
  bool isEmpty() const { return length() == 0; }

  const char* c_str() const { return rep_ ? rep_->c_str() : ""; }
  const std::string& str() const;
  std::string_view view() const { return rep_ ? std::string_view(*rep_) : std::string_view(); }
  operator const char*() const { return c_str(); }
  operator std::string_view() const { return view(); }

  // The character at a 1-based position; a position outside 1..length()
  // throws IInvalidParameter. The non-const form unshares the buffer; its
  // reference is valid until the next change or copy of this text.
  template <std::integral T> char operator[](T pos) const { return charAt(toPos(pos)); }
  template <std::integral T> char& operator[](T pos) { return charRef(toPos(pos)); }
  char charAt(std::size_t pos) const;

  // --- search; results are 1-based positions, 0 when there is none.
  // An empty pattern is never found.
  std::size_t indexOf(std::string_view what, std::size_t startPos = 1) const;
  std::size_t indexOf(char c, std::size_t startPos = 1) const;
  // Searches backwards from startPos (default: the end); the match must
  // start at or before startPos.
  std::size_t lastIndexOf(std::string_view what, std::size_t startPos = npos) const;
  std::size_t lastIndexOf(char c, std::size_t startPos = npos) const;
  std::size_t indexOfAnyOf(std::string_view chars, std::size_t startPos = 1) const;
  std::size_t indexOfAnyBut(std::string_view chars, std::size_t startPos = 1) const;
  std::size_t lastIndexOfAnyOf(std::string_view chars, std::size_t startPos = npos) const;
  std::size_t lastIndexOfAnyBut(std::string_view chars, std::size_t startPos = npos) const;
  // Non-overlapping occurrences from startPos on; 0 for an empty pattern.
  std::size_t occurrencesOf(std::string_view what, std::size_t startPos = 1) const;
  std::size_t occurrencesOf(char c, std::size_t startPos = 1) const;
  bool includes(std::string_view what) const { return indexOf(what) != 0; }
  bool includes(char c) const { return indexOf(c) != 0; }
  bool startsWith(std::string_view what) const { return view().starts_with(what); }
  bool endsWith(std::string_view what) const { return view().ends_with(what); }

  // --- pieces
  // From startPos to the end; empty when startPos is past the end. A start
  // of 0 counts as 1.
  IString subString(std::size_t startPos) const;
  // length characters from startPos; where the text ends first the result
  // is filled with pad up to length characters.
  IString subString(std::size_t startPos, std::size_t length, char pad = ' ') const;

  // --- changes in place; each returns *this.
  // Inserts text after position index (0: at the front). An index past the
  // end first pads the text with pad up to index characters.
  IString& insert(std::string_view text, std::size_t index = 0, char pad = ' ');
  // Writes text over the characters from index on (0 counts as 1), padding
  // with pad when index is past the end, and growing the text as needed.
  IString& overlayWith(std::string_view text, std::size_t index = 1, char pad = ' ');
  // Removes from startPos to the end, or count characters from startPos.
  // A start of 0 counts as 1; a start past the end removes nothing.
  IString& remove(std::size_t startPos);
  IString& remove(std::size_t startPos, std::size_t count);
  // Replaces occurrences of from by to, left to right from startPos, at most
  // maxChanges of them (npos: all). Replaced text is not scanned again. An
  // empty from changes nothing.
  IString& change(std::string_view from, std::string_view to, std::size_t startPos = 1,
                  std::size_t maxChanges = npos);
  // Strip white space (blank, tab, newline, carriage return, vertical tab,
  // form feed) or, with an argument, any of the given characters: the
  // argument is a set of characters, not a sequence.
  IString& strip();
  IString& stripLeading();
  IString& stripTrailing();
  IString& strip(char c);
  IString& stripLeading(char c);
  IString& stripTrailing(char c);
  IString& strip(std::string_view chars);
  IString& stripLeading(std::string_view chars);
  IString& stripTrailing(std::string_view chars);
  IString& upperCase();
  IString& lowerCase();
  // Pad or cut to exactly length characters.
  IString& leftJustify(std::size_t length, char pad = ' ');
  IString& rightJustify(std::size_t length, char pad = ' ');
  IString& center(std::size_t length, char pad = ' ');
  IString& reverse();

  // --- tests of the whole text. All are false for the empty text.
  bool isDigits() const;        // 0-9 only
  bool isHexDigits() const;     // 0-9, a-f, A-F only
  bool isAlphabetic() const;    // ASCII letters only
  bool isAlphanumeric() const;  // ASCII letters and digits only
  bool isWhiteSpace() const;    // white space only
  bool isPrintable() const;     // printable ASCII only
  // At least one letter, and no letter of the other case; characters that
  // are not letters do not count either way.
  bool isUpperCase() const;
  bool isLowerCase() const;
  // True when the text holds any byte of a multi-byte character.
  bool includesDBCS() const;

  // --- number conversion, as strtol/strtoul/strtod in base 10: leading
  // white space and a sign are allowed, reading stops at the first
  // character that does not fit, and a text without digits gives 0.
  long asInt() const;
  unsigned long asUnsigned() const;
  double asDouble() const;

  // --- words: runs of characters other than white space.
  std::size_t numWords() const;
  IString word(std::size_t n) const;  // 1-based; empty past the last word

  // --- joining
  IString& operator+=(std::string_view text);
  IString& operator+=(const IString& text) { return *this += text.view(); }
  IString& operator+=(const char* text) { return *this += std::string_view(text ? text : ""); }
  IString& operator+=(char c);

  friend IString operator+(const IString& a, const IString& b);
  friend IString operator+(const IString& a, const char* b);
  friend IString operator+(const char* a, const IString& b);
  friend IString operator+(const IString& a, char b);
  friend IString operator+(char a, const IString& b);
  // Adding a number would otherwise compile as pointer arithmetic.
  template <std::integral T> friend IString operator+(const IString&, T) = delete;

  friend bool operator==(const IString& a, const IString& b) { return a.view() == b.view(); }
  friend bool operator==(const IString& a, const char* b) { return a.view() == std::string_view(b ? b : ""); }
  friend bool operator==(const IString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const IString& a, const std::string& b) { return a.view() == std::string_view(b); }
  friend std::strong_ordering operator<=>(const IString& a, const IString& b) { return a.view() <=> b.view(); }
  friend std::strong_ordering operator<=>(const IString& a, const char* b) {
    return a.view() <=> std::string_view(b ? b : "");
  }
  friend std::strong_ordering operator<=>(const IString& a, std::string_view b) { return a.view() <=> b; }
  friend std::strong_ordering operator<=>(const IString& a, const std::string& b) {
    return a.view() <=> std::string_view(b);
  }

private:
  template <std::integral T> static std::size_t toPos(T pos) {
    return pos < 1 ? 0 : static_cast<std::size_t>(pos);
  }
  char& charRef(std::size_t pos);
  std::string& mutableText();

  std::shared_ptr<std::string> rep_;  // null for the empty text
};

std::ostream& operator<<(std::ostream& os, const IString& s);

template <> struct std::hash<IString> {
  std::size_t operator()(const IString& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};
