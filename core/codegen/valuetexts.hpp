// valuetexts.hpp - the small texts that the value tree is made of: flags,
// numbers and capitalised names. A tree holds about a thousand of them per
// class, so the common ones are shared rather than made each time.
#ifndef CORE_CODEGEN_VALUETEXTS_HPP
#define CORE_CODEGEN_VALUETEXTS_HPP

#include "core/codegen/codegenerator.hpp"
#include "trellis/istring.hpp"

#include <array>
#include <string>
#include <vector>

namespace valuetexts {

// "true" or "false": two texts for the process, since the values of a
// record make a flag each time one is first read.
inline const IString& flag(bool value) {
  static const IString yes("true");
  static const IString no("false");
  return value ? yes : no;
}

// The decimal text of n; shared for the small numbers that sizes, scales
// and places mostly are.
inline IString number(long n) {
  static const std::array<IString, 256> small = [] {
    std::array<IString, 256> texts;
    for (long i = 0; i < 256; ++i) texts[static_cast<std::size_t>(i)] = IString(i);
    return texts;
  }();
  return n >= 0 && n < 256 ? small[static_cast<std::size_t>(n)] : IString(n);
}

// The text with its first character made upper case (ASCII letters only);
// the text itself when that changes nothing.
inline IString capitalized(const IString& text) {
  std::string_view s = text.view();
  if (s.empty() || s[0] < 'a' || s[0] > 'z') return text;
  std::string made(s);
  made[0] = static_cast<char>(made[0] - 'a' + 'A');
  return IString(std::move(made));
}

// The host variable of the attribute at place (counted from 1) in its
// class: an attribute's own, and that of every argument carrying it. Every
// class names its attributes' buffers alike, so each thread makes each
// name once and shares its text from then on.
inline IString attributeBufferName(long place) {
  if (place < 1) return "_HV_BUFFER" + IString(place);
  thread_local std::vector<IString> names;
  while (names.size() < static_cast<std::size_t>(place)) names.push_back("_HV_BUFFER" + IString(names.size() + 1));
  return names[static_cast<std::size_t>(place) - 1];
}

}  // namespace valuetexts

#endif
