// kivmessages.hpp - message texts of the core library, by number.
//
// The texts live in the core's message catalog, a resource module beside
// the library named by the sibling rule with "R1" (zorar110.res for
// zoracm10). Callers ask for a number and up to nine arguments, which
// replace "%1" to "%9" in the text. Every module of the system takes its
// messages from here.
#ifndef CORE_MODEL_KIVMESSAGES_HPP
#define CORE_MODEL_KIVMESSAGES_HPP

#include "trellis/iresourcelibrary.hpp"
#include "trellis/istring.hpp"

class KivMessages : public IResourceLibrary {
public:
  // The one catalog of the process, or null before the first successful
  // instance().
  static KivMessages* kivMsg;

  // Opens the catalog on first use and keeps it for the life of the
  // process. A catalog that cannot be opened throws IAccessError; nothing is
  // recorded, so a later call tries again.
  static KivMessages* instance();

  // Opens the catalog of a module name, looked for beside the core library
  // first (a name with a "/" is the catalog's path).
  explicit KivMessages(const IString& moduleName);
  ~KivMessages() override;

  // The text of a number, unchanged; an unknown number throws IAccessError.
  IString loadString(unsigned long id) const override;
  // The text with each "%k" replaced by argument k where that argument is
  // not empty; an empty argument leaves its placeholder in place. The
  // arguments are applied in order 1 to 9 on the text as changed so far, so
  // a "%2" brought in by argument 1 is replaced by argument 2.
  virtual IString loadString(unsigned long id, const IString& arg1, const IString& arg2 = IString(),
                             const IString& arg3 = IString(), const IString& arg4 = IString(),
                             const IString& arg5 = IString(), const IString& arg6 = IString(),
                             const IString& arg7 = IString(), const IString& arg8 = IString(),
                             const IString& arg9 = IString()) const;
};

#endif
