// moduleidentity.hpp - which file the core library was loaded from.
//
// Every module that the core loads by name at run time (its message
// catalog, the mapping-file library, the catalog plug-ins) is named from the
// core's own base name with a two-letter code written over characters 5 and
// 6, so that an installation whose libraries carry another prefix finds its
// own siblings: ZORACM10 with "R1" gives ZORAR110.
#ifndef CORE_MODEL_MODULEIDENTITY_HPP
#define CORE_MODEL_MODULEIDENTITY_HPP

#include "trellis/istring.hpp"

// The full path of the core library's file as the loader reports it (kept in
// its own case: the file system is case-sensitive), and its base name without
// directory and extension, in upper case. Both are set when the library is
// loaded, before anything else of it runs, and are read-only afterwards.
extern IString moduleFileName;
extern IString moduleBaseName;

// The base name with code written over characters 5 and 6 (a base name
// shorter than 4 characters is padded with blanks first). Upper case, like
// the base name; loaders look for the lower-case file.
IString siblingModuleName(const IString& baseName, const IString& code);

#endif
