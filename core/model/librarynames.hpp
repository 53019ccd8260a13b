// librarynames.hpp - the library names that the roads making a class give
// it, free of every other class's library.
//
// A C++ class's build fragment makes a library target named by the class's
// library (DLL) name, or by its file name when that is empty; two
// fragments that make one target cannot be built in one project, and
// generation refuses the pair. Library names are kept short, eight
// characters in the counted form, so long class names that share their
// first seven characters ("customer_orders", "customer_notes") would meet
// in it. Each road that gives a class a library name (mapping a column set
// to a class, converting an old mapping file, switching a class to C++)
// asks here for one that no other class has, counting on until it is
// free; what was found taken is remembered, so the count does not start
// again for every class.
#ifndef CORE_MODEL_LIBRARYNAMES_HPP
#define CORE_MODEL_LIBRARYNAMES_HPP

#include "trellis/istring.hpp"

#include <functional>
#include <string>
#include <unordered_map>

class ClassInfo;

namespace libraryNames {

// The longest short form of a library name.
inline constexpr std::size_t kShortLength = 8;

// The counted form: the first characters of name, as many as leave room
// in eight for the counter's digits (all of a shorter name), then the
// digits. A cut inside a UTF-8 character moves back to its start.
// ("Customer_orders", 1) gives "Custome1", ("Dept", 2) "Dept2".
IString counted(const IString& name, unsigned long counter);

// The library name a new class of that name takes with the counter that
// kept its class name apart: the name itself when it is shorter than
// eight characters, the counted form otherwise ("Dept", "Employe1").
IString shortForm(const IString& name, unsigned long counter);

// Finds free names among the counted forms of a base. A name it found
// taken counts as taken until freed() says otherwise, so it remembers, for
// each prefix and number of digits, up to which counter every name is
// taken: a run of classes that share a prefix costs each class a lookup
// and the names it takes, not a count from the start.
class FreeNames {
public:
  // wished when taken refuses it not; otherwise the counted form of base
  // with the first counter from the given one that gives a free name.
  IString first(const IString& wished, const IString& base, unsigned long counter,
                const std::function<bool(const IString&)>& taken);
  // As first, with the counter of a counted name found (0 for wished).
  IString first(const IString& wished, const IString& base, unsigned long counter,
                const std::function<bool(const IString&)>& taken, unsigned long& found);
  // A name that taken no longer refuses.
  void freed(const IString& name);

private:
  // By the upper-cased prefix and the number of digits: the counter below
  // which every such name is taken.
  std::unordered_map<std::string, unsigned long> takenBelow_;
};

// The smallest counter from the given one that makes name the counted
// form of base (case ignored), or 0 when none does.
unsigned long counterOf(const IString& name, const IString& base, unsigned long from);

// FreeNames::first against the libraries of every class of the mapping but cls
// (null for a class not made yet), whatever their language: a class's
// library is its DLL name, or its file name when that is empty. Names
// compare ignoring case, as the files of the libraries do on some systems.
IString freeInMapping(const ClassInfo* cls, const IString& wished, const IString& base, unsigned long counter);

// The libraries of the classes that exist, kept by each class as its
// library changes, so that a free name is found by lookups rather than by
// a walk over every class: mapping a class stays as fast in a large
// session as in a small one.
void added(const IString& library);
void removed(const IString& library);
void moved(const IString& from, const IString& to);

}  // namespace libraryNames

#endif
