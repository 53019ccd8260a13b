// changednames.hpp - the names that mapping changed to make them
// identifiers, kept for the window that tells the user which they were.
#pragma once

#include "trellis/istring.hpp"

#include <vector>

class ChangedNames {
public:
  // A table's name and its class's, or a column's and its attribute's
  // with the attribute's class.
  struct Name {
    IString given;
    IString made;
    IString ofClass;  // empty for a class
  };

  // Kept in the order they come, until taken. Mapping may run on a worker
  // thread while the GUI thread takes them.
  static void note(const Name& changed);
  static std::vector<Name> take();
};
