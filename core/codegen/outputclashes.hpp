// outputclashes.hpp - what the classes generated into one folder would
// clash on with each other.
//
// Each class is checked on its own by generationRefusal before its files
// are made. What no single class shows is two classes that together break
// the folder: both write one file (a C++ file name equal to another
// class's "<name>Manager", a Java class named like another's generated
// class), both declare one C++ class (their headers cannot be included
// together), both build fragments make one library target, or a Java
// package that a generated class of the package above already names. Every
// class of such a pair is refused before anything of the run is written,
// naming the name, the other class and why; the others generate.
#ifndef CORE_CODEGEN_OUTPUTCLASHES_HPP
#define CORE_CODEGEN_OUTPUTCLASHES_HPP

#include "trellis/istring.hpp"

#include <map>
#include <vector>

class ClassInfo;

namespace outputClashes {

// Why-texts of message 638 (generatedNames::kNameNotGenerated).
inline constexpr unsigned long kSameFile = 647;     // class %1 writes a file of that name as well
inline constexpr unsigned long kSameClass = 648;    // class %1 declares a generated class of that name as well
inline constexpr unsigned long kSameLibrary = 649;  // class %1's build fragment makes a library of that name
inline constexpr unsigned long kClassPackage = 651; // class %1 generates a class of that name

// The classes of classes whose outputs clash with another's, each with the
// text of its refusal. The classes' package paths must be set as the run
// sets them; resolves each class's files in the generator of its language
// (which leaves the generator unresolved for a tree). Classes of other
// languages are passed over.
std::map<const ClassInfo*, IString> find(const std::vector<ClassInfo*>& classes);

}  // namespace outputClashes

#endif
