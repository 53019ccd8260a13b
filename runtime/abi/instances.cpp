// Instances of the runtime's public class templates, for the ABI check's
// probe (scripts/check-abi.py): a template is only described once
// something instantiates it, and a program instantiates these with its own
// types, so a change to their members changes what that program reads. The
// check fails when a public class template has no instance here or in the
// headers themselves.
#include "ida/idabase.hpp"
#include "ida/idaptr.hpp"
#include "trellis/ireference.hpp"
#include "trellis/isequence.hpp"

namespace kiv_abi {

// A stand-in for a program's own type.
struct Element {
  long value;
  void addRef();
  void removeRef();
};
enum class Values : short { first = 1 };

struct Instances {
  IReference<Element> reference;
  IMngElemPointer<Element> managed;
  ISequence<Element> sequence;
  IVSequence<Element> notifyingSequence;
  KIVEnumeration<Values, short> enumeration;
  IDACountedHandle<Element> handle;
  IDACountedHandle<Element, true> sharedHandle;
};

// The block of a handle's object and its record, which only emplace names.
void emplaceJoint(IDACountedHandle<Element>& handle) { handle.emplace<Element>(); }

}  // namespace kiv_abi
