// librarynames.cpp - free library names for new and switched classes.
#include "core/model/librarynames.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/generatednames.hpp"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace libraryNames {

namespace {

std::string upper(const IString& text) {
  IString result = text;
  return result.upperCase().str();
}

// How many classes build each library, by its upper-cased name. Never
// destroyed: classes may go after the statics at the end of the process.
std::unordered_map<std::string, std::size_t>& users() {
  static auto* counts = new std::unordered_map<std::string, std::size_t>;
  return *counts;
}

// The free names of the mapping's libraries, by users().
FreeNames& mappingNames() {
  static auto* names = new FreeNames;
  return *names;
}

}  // namespace

IString counted(const IString& name, unsigned long counter) {
  const IString digits(counter);
  const std::string& text = name.str();
  std::size_t length = std::min(kShortLength > digits.length() ? kShortLength - digits.length() : 0, text.size());
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return IString(text.substr(0, length).c_str()) + digits;
}

IString shortForm(const IString& name, unsigned long counter) {
  return name.length() < kShortLength ? name : counted(name, counter);
}

namespace {

std::size_t digitsOf(unsigned long counter) {
  std::size_t digits = 1;
  for (; counter >= 10; counter /= 10) ++digits;
  return digits;
}

// The smallest counter of that many digits.
unsigned long lowestOf(std::size_t digits) {
  unsigned long counter = 1;
  while (--digits > 0) counter *= 10;
  return counter;
}

// The most digits a counter is followed for: beyond them an unsigned long
// may not hold the number.
constexpr std::size_t kMostDigits = 19;

std::string keyOf(std::string upperPrefix, std::size_t digits) {
  upperPrefix.push_back('\0');
  return upperPrefix + std::to_string(digits);
}

// Calls f(prefix, counter, digits) for each way name ends in a counter:
// its last digits, without a leading zero.
template <class F> void forEachCounter(std::string_view name, F&& f) {
  unsigned long counter = 0, place = 1;
  for (std::size_t digits = 1; digits <= std::min(name.size(), kMostDigits); ++digits, place *= 10) {
    const char c = name[name.size() - digits];
    if (c < '0' || c > '9') return;
    counter += static_cast<unsigned long>(c - '0') * place;
    if (c != '0') f(name.substr(0, name.size() - digits), counter, digits);
  }
}

}  // namespace

IString FreeNames::first(const IString& wished, const IString& base, unsigned long counter,
                         const std::function<bool(const IString&)>& taken) {
  unsigned long found = 0;
  return first(wished, base, counter, taken, found);
}

IString FreeNames::first(const IString& wished, const IString& base, unsigned long counter,
                         const std::function<bool(const IString&)>& taken, unsigned long& found) {
  found = 0;
  if (!taken(wished)) return wished;
  if (counter == 0) {
    if (IString candidate = counted(base, 0); !taken(candidate)) return candidate;
    counter = 1;
  }
  // Only finitely many names are taken, so the count ends. The counted
  // forms with one number of digits share a prefix; the names below the
  // remembered counter need no asking.
  for (;;) {
    const std::size_t digits = digitsOf(counter);
    const std::string prefix = upper(counted(base, counter));
    const std::string key = keyOf(prefix.substr(0, prefix.size() - digits), digits);
    unsigned long& below = takenBelow_.try_emplace(key, lowestOf(digits)).first->second;
    counter = std::max(counter, below);
    const bool joined = counter == below;
    const unsigned long end = digits < kMostDigits ? lowestOf(digits + 1) : ULONG_MAX;
    for (; counter < end; ++counter) {
      if (IString candidate = counted(base, counter); !taken(candidate)) {
        found = counter;
        return candidate;
      }
      if (joined) below = counter + 1;
    }
  }
}

void FreeNames::freed(const IString& name) {
  const std::string text = upper(name);
  forEachCounter(text, [&](std::string_view prefix, unsigned long counter, std::size_t digits) {
    const auto known = takenBelow_.find(keyOf(std::string(prefix), digits));
    if (known != takenBelow_.end() && known->second > counter) known->second = counter;
  });
}

unsigned long counterOf(const IString& name, const IString& base, unsigned long from) {
  const std::string text = upper(name);
  unsigned long found = 0;
  forEachCounter(text, [&](std::string_view, unsigned long counter, std::size_t) {
    if (counter >= from && (found == 0 || counter < found) && upper(counted(base, counter)) == text) found = counter;
  });
  return found;
}

IString freeInMapping(const ClassInfo* cls, const IString& wished, const IString& base, unsigned long counter) {
  const std::string own = cls ? upper(cls->getLibraryName()) : std::string();
  const auto usersOf = [](const std::string& key) {
    const auto known = users().find(key);
    return known == users().end() ? std::size_t{0} : known->second;
  };
  unsigned long found = 0;
  const IString name = mappingNames().first(wished, base, counter, [&](const IString& candidate) {
    // A name the generator refuses (CMake's own targets: Nightly, Test ...)
    // is as taken as another class's.
    if (!generatedNames::libraryNameFault(candidate).isEmpty()) return true;
    const std::string key = upper(candidate);
    return usersOf(key) > (cls && key == own ? 1u : 0u);
  }, found);
  // What the names remember was taken by some class; cls's own library,
  // when no other class builds it, is free for cls itself.
  if (found != 0 && cls && usersOf(own) == 1)
    if (const unsigned long mine = counterOf(cls->getLibraryName(), base, counter); mine != 0 && mine < found)
      return counted(base, mine);
  return name;
}

void added(const IString& library) { ++users()[upper(library)]; }

void removed(const IString& library) {
  const auto found = users().find(upper(library));
  if (found != users().end() && --found->second == 0) {
    users().erase(found);
    mappingNames().freed(library);
  }
}

void moved(const IString& from, const IString& to) {
  if (from == to) return;
  removed(from);
  added(to);
}

}  // namespace libraryNames
