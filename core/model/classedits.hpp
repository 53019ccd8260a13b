// classedits.hpp - edits of a class's output names that the other classes
// of the mapping must allow.
//
// A class's file name, library (DLL) name and Java package decide where
// its generated files go and what they declare. The windows change them
// through these entries, which refuse a name that would make the class
// overwrite another class's files, build a library another class builds
// too, or clash with a Java package; then the class's own setter checks
// the name itself. Restoring a mapping sets them on the class directly,
// unchecked, so that every stored mapping still loads.
#ifndef CORE_MODEL_CLASSEDITS_HPP
#define CORE_MODEL_CLASSEDITS_HPP

class ClassInfo;
class IString;

namespace classEdits {

// The message that refuses a file or library name: "Class %1 of the mapping
// writes its files or builds its library under this name already."
inline constexpr unsigned long kOutputNameInUse = 510;
// The message that refuses a file name with no character, or with a blank
// or a control character: "A file name must not be empty or hold blanks or
// control characters."
inline constexpr unsigned long kFileNameNotPlain = 564;
// The messages that refuse a Java package: "The package %1 is the full name
// of the class %2 of the mapping, or lies inside it, ..." and "The class
// would then be named %1, which is the package of the class %2 of the
// mapping or the start of it, ..."
inline constexpr unsigned long kPackageIsClass = 558;
inline constexpr unsigned long kClassIsPackage = 559;

// A C++ class's file name and library name. A file name that is empty or
// holds a blank or a control character is refused (message 564): it names
// every output file and goes into the header's include guard. Refused
// (message 510, naming the other class) when another C++ class of the
// mapping uses the name: file names meet, ignoring case, when equal, when
// one is the other followed by a suffix of a part file, or when their
// headers would share an include guard ("Cust-1" and "Cust_1"); a library
// is named by the DLL name, or by the file name when the DLL name is empty.
// The DLL name is checked, too, when it stays as it is: a mapping file may
// have left it empty or shared (checkDllName, which the C++ IDE bridge
// asks before it generates).
void setFilename(ClassInfo* cls, const IString& fileName);
void setDllName(ClassInfo* cls, const IString& dllName);
void checkDllName(const ClassInfo* cls, const IString& dllName);

// A class's package. Refused (message 506) when it starts or ends with
// white space, which the mapping file would drop, or when a part between
// its dots is empty or holds white space. A Java class's package is
// refused, too, when a class would clash with a package of the same name,
// which javac refuses; a package exists as soon as one inside it does
// ("a.b" with "a.b.c"). So it is refused when the package is the qualified
// name of a class of the mapping or lies inside it (message 558; the
// edited class's own too), or when the class's new qualified name is
// another class's package or the start of one (559). Each names the
// package and the class it meets. Names compare ignoring case.
void setPackageName(ClassInfo* cls, const IString& packageName);

// The other C++ class whose files, or whose library, would take that name
// (outputNames::stemUser, libraryUser: the rule generation checks a loaded
// mapping by); null when there is none, and for a class of another
// language.
const ClassInfo* fileNameUser(const ClassInfo* cls, const IString& fileName);
const ClassInfo* libraryNameUser(const ClassInfo* cls, const IString& libraryName);

}  // namespace classEdits

#endif
