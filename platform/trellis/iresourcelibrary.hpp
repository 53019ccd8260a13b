// IResourceLibrary: numbered texts of a resource module.
//
// A resource module is a UTF-8 text file "<module name in lower case>.res",
// found like a module (beside the asking module first; see
// IDynamicLinkLibrary::locate). One entry a line: the number, a tab, the
// text, in which \n, \t and \\ stand for a line end, a tab and a backslash.
// Lines that do not start with a number and a tab are ignored (comments,
// blank lines); "\r\n" ends a line as "\n" does. A number given twice keeps
// its last text.
//
// The module name comes from the sibling rule, for example
//     IResourceLibrary messages(thisModule.siblingName("R4"), thisModule);
// Placeholders such as "%1" are left to the caller.
#pragma once

#include "trellis/imodule.hpp"

#include <istream>
#include <map>

class IResourceLibrary {
public:
  // A name with a "/" is the catalog's path. A catalog that is not found or
  // cannot be read raises IAccessError naming the file.
  explicit IResourceLibrary(const IString& moduleName,
                            const IModuleIdentity& asker = IModuleIdentity::platform());
  virtual ~IResourceLibrary();

  // The text of that number; IAccessError naming the number and the file
  // when there is none.
  virtual IString loadString(unsigned long id) const;
  bool containsString(unsigned long id) const { return texts_.count(id) != 0; }
  unsigned long numberOfStrings() const { return texts_.size(); }

  const IString& moduleName() const { return moduleName_; }
  const IString& fileName() const { return fileName_; }

  // Reads catalog lines from a stream into a table.
  static std::map<unsigned long, IString> parse(std::istream& in);

private:
  IString moduleName_;
  IString fileName_;
  std::map<unsigned long, IString> texts_;
};
