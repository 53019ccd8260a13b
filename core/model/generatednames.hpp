// generatednames.hpp - the names that generated code declares, and the
// characters that each generated output can carry.
//
// Every name a mapping gives (class, attribute, method, file stem, library,
// Java package) ends up in generated files: as a class, a member, beside
// the locals and parameters of generated bodies, inside an include line, a
// build fragment or a folder path. This is the one place that knows, for
// each language, what the templates declare there, so that an edit in the
// windows or the model and the generator's check of a loaded mapping refuse
// the same names. Each check gives why a name cannot be used (a text for
// the user), or an empty text when it can.
#ifndef CORE_MODEL_GENERATEDNAMES_HPP
#define CORE_MODEL_GENERATEDNAMES_HPP

#include "core/model/kivtypes.hpp"
#include "core/model/methodobject.hpp"
#include "trellis/istring.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ClassInfo;
class attrInfo;

namespace generatedNames {

// "The name %1 cannot be used: %2."
inline constexpr unsigned long kNameRefused = 630;
// "Class %1 was not generated, as the name %2 cannot be used: %3. ..."
inline constexpr unsigned long kNameNotGenerated = 638;
// "Class %1 was not generated, as its library name %2 is the library name
// of class %3 as well, ... (the Library name field on the class's Source
// page) ..."
inline constexpr unsigned long kLibraryNotGenerated = 696;

// Why-texts of the refusals that the model's own checks give as well.
inline constexpr unsigned long kWhyMember = 631;          // the generated class %1 declares a member of that name
inline constexpr unsigned long kWhyGeneratedClass = 633;  // it is the name of the generated class %1
inline constexpr unsigned long kWhyAttributeMember = 634; // the attribute %1 gives the class a member of that name
// Why-texts of a name that two classes of one generation folder share
// (outputnames.hpp).
inline constexpr unsigned long kWhySameFile = 647;     // class %1 writes a file of that name as well
inline constexpr unsigned long kWhySameClass = 648;    // class %1 declares a generated class of that name as well
inline constexpr unsigned long kWhySameLibrary = 649;  // class %1's build fragment makes a library of that name
inline constexpr unsigned long kWhyClassPackage = 651; // class %1 generates a class of that name
inline constexpr unsigned long kWhySameGuard = 689;    // class %1's header has the same include guard
inline constexpr unsigned long kWhyPackageCase = 789;  // class %1's package folder differs in case alone

// What the C++ object class declares for an attribute: its data members,
// and its member functions, of which the first three take no arguments.
struct CppAttributeMembers {
  std::array<IString, 2> data;
  std::array<IString, 5> functions;
  std::span<const IString> withoutArguments() const { return std::span(functions).first(3); }
};
CppAttributeMembers cppAttributeMembers(const IString& name);

// The members every generated class of the language declares beside what
// its attributes and methods give it: a C++ class so named would be hidden
// by the member in the bodies that name it (the object class's and the
// managers' members); no C++ attribute may take the object class's own.
bool isFixedMemberName(const IString& name, genLanguage language);
// The names an attribute cannot take because the object class declares
// them, or its accessors would declare them twice (Java: datastore,
// serialVersionUID, the SQL constants, dataId, Class ...; C++: asString,
// readColumns, dataId).
bool isReservedAttributeName(const IString& name, genLanguage language);
// The locals and parameters of the generated C++ bodies that stand where
// the body writes the class's name (templates/cpp/ardb.cpp, aesqlv2.sqx).
std::span<const std::string_view> cppBodyNames();
// The locals and members that the generated bodies of a language's
// methods declare or read beside the method's arguments, which an argument
// so named would clash with or hide (templates/java/amanager.java and
// aobject.java, templates/cpp/ardb.cpp and aesqlv2.sqx).
std::span<const std::string_view> javaMethodNames();
std::span<const std::string_view> cppMethodNames();
// The members of the C++ manager that the body of a method of that kind
// (a query, a call on the manager) calls by their simple names, which an
// argument so named would hide; none for the object's methods, whose
// bodies call what their class's attributes declare.
std::span<const std::string_view> cppManagerMembersCalled(MethodObject::MethodType type);
// The simple names of the types that the Java templates import and refer
// to without their package, which no class of the mapping nor one of its
// generated classes may take (java.lang's: harvestednames.hpp).
std::span<const std::string_view> javaTypeNames();

// Throws message kNameRefused naming the name and why.
[[noreturn]] void refuse(const IString& name, const IString& why);
// Throws when why is not empty.
void refuseIf(const IString& name, const IString& why);

// A class name: an identifier of the language that leaves the types of
// generated code visible (InfoCheckNameItem::isValidClassName), none of the
// members every generated class declares, and in C++ none of the locals and
// parameters of the generated bodies that write the class's name after
// them (a local "statement" makes "Customers item;" read "statement item;").
IString classNameFault(const IString& name, genLanguage language);
// The same for a class of the mapping, also against what its own
// attributes and methods declare.
IString classNameFault(const ClassInfo& cls, const IString& name);

// A Java field (an attribute) named like its class, as className: javac
// takes it, but the code that binds and reads the class's streams names the
// type nested in the class (Products.DAIOStream), where the field would
// take the class's place. Refused where the class binds streams: an
// attribute or a parameter of one of its methods of the stream type.
IString streamTypeFault(const ClassInfo& cls, const IString& field, const IString& className);

// A Java class's class files: javac writes one for each generated class,
// nested ones as "Outer$Inner.class", and a file name holds 255 bytes.
IString classFileFault(const ClassInfo& cls);

// cls renamed to name: each of its methods must keep its name beside the
// classes and members generated for the new name.
IString renamedClassFault(const ClassInfo& cls, const IString& name);

// A method of cls of the given kind named name, other than self (may be
// null): the generated class that declares it (the object class for
// user-defined methods and calls on the object, the manager for queries
// and calls on the manager) must not declare a member of that name already,
// the name must not be the class's or one of its generated classes' (the
// first letter in either case, as the Java manager writes a method's first
// letter in lower case), and in Java two manager methods must not differ
// in the case of their first letter alone.
IString methodNameFault(const ClassInfo& cls, const IString& name, MethodObject::MethodType type,
                        const MethodObject* self);

// An attribute of cls named name, other than self: none of the members the
// attribute gives the object class may be a method's name.
IString attributeNameFault(const ClassInfo& cls, const IString& name);

// Whether an attribute of that name gives the object class a member named
// like one of the default methods a class may get (C++: del, add ...).
bool meetsDefaultMethod(const IString& name, genLanguage language);

// The members that the attributes of one class give its object class,
// each worked out once and kept by name, so that whether a name meets
// another attribute's members is a few lookups however many attributes the
// class has. Filled from the class, or attribute by attribute as a class
// is mapped; it holds pointers to the attributes, and does not follow
// their renames.
class AttributeMembers {
public:
  AttributeMembers() = default;
  explicit AttributeMembers(const ClassInfo& cls);
  void add(const attrInfo* attribute);
  // The first attribute in the order added, other than self and other than
  // one of that very name, whose members meet those of an attribute named
  // name (attrInfo::clashesWithAttribute), or, with sameGetter, whose name
  // differs from it in the case of its first letter alone (Java's one
  // getter for both); null when there is none.
  const attrInfo* meeting(const IString& name, genLanguage language, const attrInfo* self, bool sameGetter) const;
  // The first attribute whose name is name but for the case of its first
  // letter (ClassInfo::findAttribute(name, false)).
  const attrInfo* namedAlike(const IString& name) const;

private:
  using Owners = std::unordered_map<std::string, std::vector<std::pair<std::size_t, const attrInfo*>>>;
  std::size_t count_ = 0;
  Owners data_, functions_, withoutArguments_, capitalised_;
};

// An attribute of cls as a mapping file may hold it: a name of the
// language, no member every generated class declares, giving no member that another attribute or a method of cls
// gives as well (in Java two attributes whose first letters alone differ
// give one getter).
IString attributeFault(const ClassInfo& cls, const attrInfo& attribute);
IString attributeFault(const ClassInfo& cls, const attrInfo& attribute, const AttributeMembers& members);

// A C++ class's file stem, which names every output file and goes into the
// header's include line, the build fragment and the rules that Ninja and
// Make are given for it: no folder part, no character that the include
// line, CMake, Ninja or Make reads as its own, no blank, control or other
// character that shows nothing, and no first character that a compiler
// or Make reads as an option, a hidden file, a home folder or a pattern;
// when namesLibrary is set it names the library target as well
// (libraryNameFault).
IString fileStemFault(const IString& stem, bool namesLibrary);
// A library (build target) name: letters, digits and "_ . + -" only, as
// the build fragment's target names take them, none of the targets CMake
// keeps, and none of the words Make reads as the start of a definition.
IString libraryNameFault(const IString& name);
// A Java package: none that a module of the Java platform holds (javac
// refuses a class in it: "package exists in another module"), "java" and
// the packages inside it included.
IString packageFault(const IString& package);
// A part of a Java package between its dots: a Java name, "java" as well.
IString packagePartFault(const IString& part);

// The first name of a loaded class that generated code could not carry, as
// the generator refuses it: a method's name, an argument's name, an
// attribute's name, the class's name, the file stem, the library name or
// the package. An empty why when there is none (the name may be empty
// itself: a class without a name).
struct Fault {
  IString name;
  IString why;
  bool ofMethod = false;  // the name of a method, argument or attribute, not of the class
  explicit operator bool() const { return !why.isEmpty(); }
};
Fault classFault(const ClassInfo& cls, genLanguage language);

// The default methods that cls gets in language, against the class's
// name: a C++ class named like one of them would take it for a
// constructor. The name and why, or an empty why.
Fault defaultMethodsFault(const ClassInfo& cls, genLanguage language);

}  // namespace generatedNames

#endif
