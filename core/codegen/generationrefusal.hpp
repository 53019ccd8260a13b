// generationrefusal.hpp - what keeps a class from being generated although
// its mapping holds it.
//
// A mapping file sets a class's names and its methods' parameters as it
// holds them, so that every stored mapping loads and can be put right in
// the windows. What the windows refuse but a file may still hold, and what
// no output file may be named by or would give code that does not compile,
// is refused when the class is generated instead: before anything is
// written, naming the class and why.
#ifndef CORE_CODEGEN_GENERATIONREFUSAL_HPP
#define CORE_CODEGEN_GENERATIONREFUSAL_HPP

#include "core/model/kivtypes.hpp"
#include "trellis/iexception.hpp"
#include "trellis/istring.hpp"

#include <vector>

class ClassInfo;

namespace generationRefusal {

// Thrown when a class is not generated for one of the reasons below; its
// text names the class and why. A run over several classes goes on with
// the next class, as the refusal is the class's own and nothing of it was
// written.
class Refused : public IException {
public:
  using IException::IException;
  // An exception's text is read as a C string: a NUL that a hand-edited
  // name brings in is written as an escape, so the text is not cut there
  // and keeps the reason that follows the name.
  explicit Refused(const IString& text, unsigned long errorId = 0, Severity severity = unrecoverable);
  ~Refused() override;  // out of line: one type identity for every module that catches it
};

// "Class %1 was not generated, as its file name "%2" is empty or holds a
// control character ..."
inline constexpr unsigned long kFileName = 590;
// "Class %1 was not generated, as its package "%2" is no Java package ..."
inline constexpr unsigned long kPackage = 591;
// "Class %1 was not generated, as its method %2 maps more than one output
// as its return value ..."
inline constexpr unsigned long kTwoReturnValues = 592;
// "Class %1 was not generated, as its method %2 maps the input %3 as its
// return value ..."
inline constexpr unsigned long kInputReturned = 593;
// "Class %1 was not generated, as its C++ classes would declare a member
// named %1 ..."
inline constexpr unsigned long kMemberName = 598;
// "Class %1 was not generated, as its attribute %2 maps a column of the
// size %3, which no host variable or value of the runtime can hold ..."
inline constexpr unsigned long kColumnSize = 646;
// "A class over %1 was not generated, as it has no name ..."
inline constexpr unsigned long kNoName = 690;
// "Class %1 was not generated, as the parameter %2 of its method %3 has
// the type %4, which %5 does not offer for its SQL type ..."
inline constexpr unsigned long kParameterType = 691;

// "Class %1 was not generated, as the statement of its query %2 has %3
// markers (?) for its %4 parameters ..."
inline constexpr unsigned long kQueryMarkers = 782;

// "Class %1 was generated, but its call %2 maps none of its result columns
// to an attribute ..."
inline constexpr unsigned long kResultsNotMapped = 658;

// What the user should hear of a class that is generated all the same: each
// call that generation includes whose result columns map to no attribute
// of the class, as it would give objects without a value. Empty when there
// is nothing to tell.
std::vector<IString> whatToTell(const ClassInfo* cls);

// Why the class cannot be generated in language, or empty when it can: a
// C++ file name that is empty or holds a control character; a C++ class
// name that its generated classes declare as a member
// (ClassInfo::isGeneratedMemberName), which a mapping file may hold as the
// windows no longer give it; a Java package
// (where packages make folders) with a part between its dots that, blanks
// at its ends aside, is no Java name (an empty part is left to the check of
// the output paths); a method that generation includes (enabled and valid)
// with more than one return value, or with an input as its return value,
// or a query of it whose statement has other markers than parameters;
// a name that generated code could not carry (generatedNames::classFault),
// an empty class name among them; a parameter of such a method whose type
// the class's language does not offer for its SQL type;
// a C++ attribute over a column whose size is negative or too large for a
// host variable's buffer and the runtime's lengths.
IString whyNotGenerated(const ClassInfo* cls, genLanguage language, bool packageFolders);

}  // namespace generationRefusal

#endif
