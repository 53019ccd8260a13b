// outputnames.hpp - what each class puts into the generation folder, and
// where two classes of one folder would meet there.
//
// The generator writes the files listed here, with the snippets named
// here, so the check below sees what generation writes. This is the one
// rule for two classes: the windows' edits, the guide, the C++ IDE bridge
// and generation of a loaded mapping all ask it.
//
// Each class is checked on its own (generatednames). What no single class
// shows is two classes that together break the folder: both write one file
// (a C++ file name equal to another class's "<name>Manager", a Java class
// named like another's generated class), both declare one C++ class (their
// headers cannot be included together), both build fragments make one
// library target, or a Java package that a generated class of the package
// above already names. File names meet ignoring case, as they do on a
// file system that ignores it ("Items.java" and "items.java"); two C++
// file stems meet, too, when their headers' include guards are one
// ("a.b" and "a_b") or one stem is the other followed by a suffix of a
// part file, whether or not the class writes that part file now; and a
// C++ class's library counts whether or not this run writes its build
// fragment, since the same mapping builds it on another road. The
// generator asks this before a run writes
// anything; the model's edits ask it for the class they change, with the
// class as the edit would leave it, so that an edit is refused for the
// same clash that generation would refuse the class for.
#ifndef CORE_MODEL_OUTPUTNAMES_HPP
#define CORE_MODEL_OUTPUTNAMES_HPP

#include "core/model/kivtypes.hpp"
#include "trellis/istring.hpp"

#include <map>
#include <string>
#include <vector>

class ClassInfo;

namespace outputNames {

// The names of a class that decide its outputs. Taken from the class, then
// changed by an edit to ask about the class as the edit would leave it.
struct Shape {
  IString name;
  IString filename;  // C++ file stem
  IString dllName;   // C++ library; the stem names it when empty
  IString package;   // Java package, as the class holds it
  genLanguage language = langNone;
};
Shape shapeOf(const ClassInfo& cls);

// One output file: its path relative to the generation folder, as the
// generator writes it ("./Emp.java" for a Java class without a package;
// the checks compare paths made normal), and the template snippet that
// writes all of it.
struct File {
  std::string path;
  const char* entry = nullptr;
};

// What one class of that shape puts into the folder: its files in the
// order they are written, the C++ classes its header declares, the Java
// classes its files define (the class of each file, then the classes that
// read a row, the manager's and the data-identifier form's, and those of
// each call on the manager), the library its build fragment makes, and the
// folders of its Java package ("a", "a/b" for the package a.b). partClass:
// the Java templates write each class a part class ("<name>Part.java"), as
// a set with a "Part" snippet does.
struct Outputs {
  const ClassInfo* cls = nullptr;
  bool java = false;
  std::vector<File> files;
  std::string stem;  // C++ file stem; empty for Java
  std::vector<std::string> cppClasses;
  std::vector<std::string> javaClasses;
  std::string library;
  std::vector<std::string> packageFolders;
};
Outputs outputsOf(const ClassInfo& cls, const Shape& shape, bool partClass);

// The name of a C++ header's include guard: the file stem upper-cased,
// with each character that cannot stand in an identifier ("-", ".", a
// blank, every byte of a character beyond ASCII) made "_". A stem that
// is an identifier keeps its letters.
IString includeGuardName(const IString& stem);

// Where a class meets another: the name they share, the other class, and
// why the two cannot share it (a why-text of generatedNames).
struct Clash {
  std::string name;
  const ClassInfo* other = nullptr;
  unsigned long why = 0;
  // The why-text, naming the other class.
  IString reason() const;
};

// The first clash of each class of outputs that meets another; classes of
// other languages than Java and C++ are passed over by the caller.
std::map<const ClassInfo*, Clash> find(const std::vector<Outputs>& outputs);

// cls as shape against every other Java and C++ class of the mapping. An
// empty name when it meets none. The part classes count whatever the
// templates: the class dictionary keeps their names free in any case.
Clash clashWithMapping(const ClassInfo& cls, const Shape& shape);
// Throws message generatedNames::kNameRefused naming the shared name and
// the other class when clashWithMapping finds one.
void refuseClash(const ClassInfo& cls, const Shape& shape);

// The other C++ class of the mapping, other than cls (may be null for a
// class not made yet), whose file stem meets stem as above, or whose
// library is library ignoring case; null when there is none. The stems
// and libraries alone, for roads that give a class these names before
// it is whole.
const ClassInfo* stemUser(const ClassInfo* cls, const IString& stem);
// The stems of the classes that exist, kept by each class as it is made,
// changes its stem and goes, for stemUser's lookups.
void stemAdded(const ClassInfo* cls, const IString& stem);
void stemRemoved(const ClassInfo* cls, const IString& stem);
const ClassInfo* libraryUser(const ClassInfo* cls, const IString& library);

}  // namespace outputNames

#endif
