// nameclash.hpp - what a class name that the mapping refuses clashes with.
//
// A class named N generates classes and files named N followed by each
// generated suffix, so a name is refused when it is another class's name,
// one of another class's generated names, or a name whose generated names
// include another class's name (all ignoring case). A refusal names the
// class it meets, so that the user knows which of the two to change.
#ifndef CORE_MODEL_NAMECLASH_HPP
#define CORE_MODEL_NAMECLASH_HPP

#include "trellis/istring.hpp"

class ClassInfo;

// "Class %1 of the mapping generates a class named %2 already."
inline constexpr unsigned long kNameGeneratedByClass = 556;
// "A class of this name would generate a class named %1, and the mapping
// holds a class of that name already."
inline constexpr unsigned long kNameGeneratesClass = 557;

struct ClassNameClash {
  enum Kind { none, sameName, generatedByOther, generatesOther };
  Kind kind = none;
  // The class met: the one of the name, the one that generates the name,
  // or the one whose name the name would generate.
  const ClassInfo* other = nullptr;
  // The name the clash is over, as other has or generates it.
  IString clashingName;
};

// What a class named name would clash with in the running variant, the
// class named exception (ignoring case) not counted as the one of the name
// or its generator. The first class in name order counts where several do.
ClassNameClash classNameClash(const IString& name, const IString& exception);

// The Java class of the mapping, other than exception, whose full package
// is qualifiedName or lies inside it (ignoring case, blanks around the
// package ignored): a class of that full name would clash in javac with the
// package, which exists as soon as a package inside it does. Null when
// there is none.
const ClassInfo* classWithPackage(const IString& qualifiedName, const ClassInfo* exception);

// Whether the dotted name `name` is `outer` or lies inside it ("a.b.c" in
// "a.b", not "a.bc"); both upper-cased by the caller.
bool isSameOrInside(const IString& name, const IString& outer);

#endif
