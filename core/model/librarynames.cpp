// librarynames.cpp - free library names for new and switched classes.
#include "core/model/librarynames.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"

#include <string>
#include <unordered_set>

namespace libraryNames {

namespace {

std::string upper(const IString& text) {
  IString result = text;
  return result.upperCase().str();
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
  std::unordered_set<std::string> used;
  for (const auto& [name, other] : GlobClass::instance()->getClsDict())
    if (other != cls) used.insert(upper(other->getDllName().isEmpty() ? other->getFilename() : other->getDllName()));
  return firstFree(wished, base, counter, [&](const IString& name) { return used.contains(upper(name)); });
}

}  // namespace libraryNames
