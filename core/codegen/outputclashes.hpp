// outputclashes.hpp - the classes of one generation run that would clash
// with each other in the folder.
//
// Each class is checked on its own by generationRefusal before its files
// are made; what two classes together would break (one file, one C++
// class, one include guard, one library target, a Java package named like
// a class) is found by outputNames, which the model's edits ask as well.
// Every class of such a pair is refused before anything of the run is
// written, naming the name, the other class and why; the others generate.
#ifndef CORE_CODEGEN_OUTPUTCLASHES_HPP
#define CORE_CODEGEN_OUTPUTCLASHES_HPP

#include "trellis/istring.hpp"

#include <map>
#include <vector>

class ClassInfo;

namespace outputClashes {

// The classes of classes whose outputs clash with another's, each with the
// text of its refusal (message 638). The classes' package paths must be
// set as the run sets them. Classes of other languages are passed over.
// Where a Java class is among them, the Java generator is made (its
// templates parsed) to learn whether each Java class writes a part class;
// a failure to make it throws as generation would.
std::map<const ClassInfo*, IString> find(const std::vector<ClassInfo*>& classes);

// The classes of classes one of whose output files is there already as no
// plain file (a FIFO, a socket, a device), or as a link to one, each with
// the text of its refusal (message 670) naming the file. Replacing such a
// file would take the thing it is out of its folder, or out of the system
// where a link leads to a device; generation writes only plain files and
// leaves these as they are. A class is refused the same way, before any
// folder of it is made, when a name of an output's path is longer than a
// folder entry may be or the whole path longer than the system takes
// (638), when something that is no folder stands where a folder of its
// package goes (678), or when another user's link in a shared folder
// stands there (679). Looks at the disk, relative to the current
// folder, without opening anything. Classes of other languages are passed
// over; the Java generator is made as find makes it.
std::map<const ClassInfo*, IString> findUnplain(const std::vector<ClassInfo*>& classes);

}  // namespace outputClashes

#endif
