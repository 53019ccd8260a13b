// outputescapes.cpp - the one pass over a generated file's bytes that
// writes controls, bidirectional controls and (in Java) bytes that are no
// UTF-8 as Unicode escapes.
#include "core/codegen/outputescapes.hpp"

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace outputEscapes {

namespace {

// Printable ASCII, tab, line feed and carriage return: what almost every
// byte of an output is, and what never needs a look.
constexpr bool isPlain(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r'; }

// The place of the first byte at or after i that is not plain, or the
// size of text. Sixteen bytes are tested at a time where the processor
// allows: the line breaks are the only bytes below a blank that outputs
// hold, and they cost a compare each.
std::size_t nextToLookAt(std::string_view text, std::size_t i) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // Signed: the bytes from 0x80 up compare below a blank as well.
    const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(block, blank), _mm_cmpeq_epi8(block, del));
    const __m128i breaks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, lineFeed)),
                                        _mm_cmpeq_epi8(block, carriageReturn));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(breaks, odd)));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < size && isPlain(bytes[i])) ++i;
  return i;
}

// The length of the UTF-8 sequence that starts text[i], or 0 when the bytes
// there are no well-formed sequence (a stray continuation byte, an overlong
// form, a surrogate, a cut sequence).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = at(i);
  if (c < 0x80) return 1;
  std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  unsigned char second = at(i + 1);
  if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
      (c == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

// The code point of the bidirectional control that text holds at i in
// UTF-8, or 0 when there is none.
char32_t bidiControlAt(std::string_view text, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (at(i) == 0xD8 && i + 1 < text.size() && at(i + 1) == 0x9C) return 0x061C;
  if (at(i) != 0xE2 || i + 2 >= text.size()) return 0;
  const char32_t point = 0x2000 | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
  if ((at(i + 1) & 0xC0) != 0x80 || (at(i + 2) & 0xC0) != 0x80) return 0;
  const bool control = point == 0x200E || point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
                       (point >= 0x2066 && point <= 0x2069);
  return control ? point : 0;
}

void appendEscape(std::string& to, char32_t point, const char* digits) {
  to += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) to += digits[(point >> shift) & 0xF];
}

}  // namespace

void escape(std::string& text, bool java) {
  static const char upper[] = "0123456789ABCDEF";
  static const char lower[] = "0123456789abcdef";
  std::string result;  // made on the first change: text[0, done) is in it
  std::size_t done = 0;
  bool changed = false;
  auto takeUpTo = [&](std::size_t i) {
    if (!changed) {
      result.reserve(text.size() + 64);
      changed = true;
    }
    result.append(text, done, i - done);
  };
  for (std::size_t i = nextToLookAt(text, 0); i < text.size(); i = nextToLookAt(text, i)) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      takeUpTo(i);
      appendEscape(result, c, upper);
      done = ++i;
      continue;
    }
    if (const char32_t point = bidiControlAt(text, i); point != 0) {
      takeUpTo(i);
      appendEscape(result, point, upper);
      i += point == 0x061C ? 2 : 3;
      done = i;
      continue;
    }
    // C++ sources keep the bytes they are given.
    if (!java) {
      ++i;
      continue;
    }
    if (const std::size_t length = utf8SequenceLength(text, i); length != 0) {
      i += length;
      continue;
    }
    // A byte of a single-byte character set, taken as the Latin-1
    // character it stands for: javac reads the escape the same in a string
    // literal and in a comment, whatever the source encoding, and JDBC
    // sends that character, which the database converts back to its byte.
    // Where the escape's backslash would follow an odd run of backslashes
    // (and so not start an escape), the character is written in UTF-8.
    takeUpTo(i);
    std::size_t backslashes = 0;
    while (backslashes < result.size() && result[result.size() - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) {
      appendEscape(result, c, lower);
    } else {
      result += static_cast<char>(0xC0 | (c >> 6));
      result += static_cast<char>(0x80 | (c & 0x3F));
    }
    done = ++i;
  }
  if (!changed) return;
  result.append(text, done, std::string::npos);
  text.swap(result);
}

}  // namespace outputEscapes
