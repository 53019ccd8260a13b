// restoredirectory.hpp - puts the process's current directory back.
//
// A step that changes the current directory (codaEnv::setCWD) holds one of
// these for its scope: however the step ends, the directory it started in
// is current again, so a failure cannot leave the process in another
// directory, where relative paths (the mapping file's among them) no longer
// resolve. A directory that cannot be restored is traced, never thrown:
// the destructor may run while an exception is already on its way.
#ifndef CORE_MODEL_RESTOREDIRECTORY_HPP
#define CORE_MODEL_RESTOREDIRECTORY_HPP

#include "trellis/istring.hpp"

class RestoreDirectory {
public:
  RestoreDirectory();
  ~RestoreDirectory();
  RestoreDirectory(const RestoreDirectory&) = delete;
  RestoreDirectory& operator=(const RestoreDirectory&) = delete;

private:
  IString saved_;
};

#endif
