// attributemethods.hpp - the developer's methods that depend on attributes
// of their class.
//
// An argument of a query, a call or a user-defined method may be mapped to
// an attribute of the class. When the attribute goes, the argument loses
// its mapping, the method is no longer valid and generation leaves it out.
// The windows ask before an attribute that methods map is deleted, naming
// them; generation names each enabled method it leaves out. Both texts are
// in the core's catalog.
#ifndef CORE_MODEL_ATTRIBUTEMETHODS_HPP
#define CORE_MODEL_ATTRIBUTEMETHODS_HPP

#include "trellis/istring.hpp"

#include <vector>

class ClassInfo;
class MethodObject;
class attrInfo;

// "The methods %1 of the class map this attribute, and without it they are
// no longer generated. Delete the attribute anyway?"
inline constexpr unsigned long kAttributeMappedByMethodsQuestion = 415;
// "Method %1 of class %2 was left out of the generated code: ..."
inline constexpr unsigned long kMethodLeftOutNotice = 416;

// The methods of the class with an argument mapped to one of the
// attributes, in the order of the class's lists: queries, manager calls,
// object calls, user-defined methods. The default methods are not among
// them: they follow the attributes by themselves.
std::vector<const MethodObject*> methodsMapping(const ClassInfo& cls, const std::vector<const attrInfo*>& attributes);

// The methods that generation of the class leaves out although they are
// enabled, because they are not valid; in the same order, default methods
// not counted.
std::vector<const MethodObject*> methodsLeftOut(const ClassInfo& cls);

// The methods' names, separated by a comma and a blank.
IString methodNames(const std::vector<const MethodObject*>& methods);

#endif
