// moduleidentity.hpp - which file the core library was loaded from.
//
// Every module that the core loads by name at run time (its message
// catalog, the mapping-file library, the catalog plug-ins) is named from the
// core's own base name with a two-letter code written over characters 5 and
// 6 (IModuleIdentity::siblingName), so that an installation whose libraries
// carry another prefix finds its own siblings: ZORACM10 with "R1" gives
// ZORAR110.
#ifndef CORE_MODEL_MODULEIDENTITY_HPP
#define CORE_MODEL_MODULEIDENTITY_HPP

#include "trellis/imodule.hpp"
#include "trellis/istring.hpp"

// The full path of the core library's file as the loader reports it (kept in
// its own case: the file system is case-sensitive), and its base name without
// directory and extension, in upper case ("ZORACM10"). Both are set when the
// library is loaded, before anything else of it runs, and are only read
// afterwards.
extern IString moduleFileName;
extern IString moduleBaseName;

// The core library as the asking module of modules loaded by name: they are
// looked for in its directory first.
const IModuleIdentity& coreModule();

#endif
