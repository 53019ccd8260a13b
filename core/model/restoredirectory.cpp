// restoredirectory.cpp - puts the process's current directory back.
#include "core/model/restoredirectory.hpp"

#include "core/model/codaenv.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

// Saves the current directory when constructed and sets it again when destroyed, tracing an
// IException instead of letting it leave the destructor.
RestoreDirectory::RestoreDirectory() : saved_(codaEnv::getCWD()) {}

RestoreDirectory::~RestoreDirectory() {
  try {
    codaEnv::setCWD(saved_);
  } catch (const IException& e) {
    ITrace::write(IString("The current directory could not be restored: ") + e.text());
  }
}
