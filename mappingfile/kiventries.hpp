// kiventries.hpp - the entries of the mapping-file library.
//
// The core's mapping-file front loads zorakv10 by module name and looks
// these entries up by their plain names, so they are C functions. All run
// on the caller's thread and take no lock; the model must not change while
// they work. Failures are IException texts of the core's message catalog.
#ifndef MAPPINGFILE_KIVENTRIES_HPP
#define MAPPINGFILE_KIVENTRIES_HPP

#include <iosfwd>

class IString;

extern "C" {

// Writes the whole session as version-3 text. It neither opens nor closes
// the stream and leaves the dirty flags to the front. A stream that fails
// while it writes is message 313.
void kivSave3(std::ostream& out);

// Reads version-3 text into the session and returns 0, or 3 when classes of
// a language this variant does not generate were left out. A failure leaves
// what was read so far in the session; the caller clears it.
int kivLoad3(std::istream& in);

// Converts the named version 1 or 2 file to version-3 text, loads that
// through kivLoad3 and returns 2; the session is then dirty, since it has
// not been saved in the current format. A file that cannot be converted
// fails before anything of the session changes.
unsigned char kivLoad2(const IString& fileName);

}

#endif
