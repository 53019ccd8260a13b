// librarynames.cpp - free library names for new and switched classes.
#include "core/model/librarynames.hpp"

#include "core/model/classinfo.hpp"

#include <string>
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

IString firstFree(const IString& wished, const IString& base, unsigned long counter,
                  const std::function<bool(const IString&)>& taken) {
  if (!taken(wished)) return wished;
  // Only finitely many names are taken, so the count ends.
  for (;; ++counter)
    if (IString candidate = counted(base, counter); !taken(candidate)) return candidate;
}

IString freeInMapping(const ClassInfo* cls, const IString& wished, const IString& base, unsigned long counter) {
  const std::string own = cls ? upper(cls->getLibraryName()) : std::string();
  return firstFree(wished, base, counter, [&](const IString& name) {
    const std::string key = upper(name);
    const auto found = users().find(key);
    const std::size_t count = found == users().end() ? 0 : found->second;
    return count > (cls && key == own ? 1u : 0u);
  });
}

void added(const IString& library) { ++users()[upper(library)]; }

void removed(const IString& library) {
  const auto found = users().find(upper(library));
  if (found != users().end() && --found->second == 0) users().erase(found);
}

void moved(const IString& from, const IString& to) {
  if (from == to) return;
  removed(from);
  added(to);
}

}  // namespace libraryNames
