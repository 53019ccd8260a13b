// nameclash.cpp - what a class name that the mapping refuses clashes with.
#include "core/model/nameclash.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/globclass.hpp"

#include <string_view>

namespace {

// Finds which class stands in the way of a proposed class name, comparing upper-cased names with
// those in the global class dictionary. One walk looks for an equal name and for clashes through
// generated suffixes in either direction; another looks for Java packages that the full name would
// collide with. Neither changes a class.
IString upper(const IString& text) {
  IString result = text;
  return result.upperCase();
}

}  // namespace

ClassNameClash classNameClash(const IString& name, const IString& exception) {
  const IString wanted = upper(name);
  const IString exempt = upper(exception);
  const auto& suffixes = generatedSuffixes::forVariant();
  // Only asked once a name is refused, so one walk over the classes, in
  // name order, is enough.
  ClassNameClash generated, generating;
  for (const auto& [key, other] : GlobClass::instance()->getClsDict()) {
    const IString otherName = upper(other->getName());
    // An equal name returns at once and so outranks suffix clashes met earlier, which are only
    // remembered.
    if (otherName == wanted && otherName != exempt) return {ClassNameClash::sameName, other, other->getName()};
    for (const char* suffix : suffixes) {
      if (generated.other == nullptr && otherName != exempt && otherName + upper(suffix) == wanted)
        generated = {ClassNameClash::generatedByOther, other, other->getName() + suffix};
      if (generating.other == nullptr && wanted + upper(suffix) == otherName)
        generating = {ClassNameClash::generatesOther, other, other->getName()};
    }
  }
  return generated.other != nullptr ? generated : generating;
}

const ClassInfo* classWithPackage(const IString& qualifiedName, const ClassInfo* exception) {
  const IString wanted = upper(qualifiedName);
  for (const auto& [key, other] : GlobClass::instance()->getClsDict()) {
    if (other == exception || other->getGenLanguage() != langJava) continue;
    IString package = other->getFullPackageName();
    package.strip(' ');
    // The package is the inner name here: class A.B clashes with package A.B.C, but class A.B.C
    // does not clash with package A.B.
    if (!package.isEmpty() && isSameOrInside(upper(package), wanted)) return other;
  }
  return nullptr;
}

bool isSameOrInside(const IString& name, const IString& outer) {
  // The size test comes first, so the character after the prefix is read only when there is one.
  const std::string_view text = name.view(), start = outer.view();
  return text.starts_with(start) && (text.size() == start.size() || text[start.size()] == '.');
}
