// kiventries.hpp - the entries of the mapping-file library.
//
// The core's mapping-file front loads zorakv10 by module name and looks
// these entries up by their plain names, so they are C functions. Both run
// on the caller's thread and take no lock; the model must not change while
// they work. Failures are IException texts of the core's message catalog.
#ifndef MAPPINGFILE_KIVENTRIES_HPP
#define MAPPINGFILE_KIVENTRIES_HPP

#include <iosfwd>

extern "C" {

// Writes the whole session as version-3 text. It neither opens nor closes
// the stream and leaves the dirty flags to the front. A stream that fails
// while it writes is message 313.
void kivSave3(std::ostream& out);

// Reads version-3 text into the session and returns 0, or 3 when classes of
// a language this variant does not generate were left out. A failure leaves
// what was read so far in the session; the caller clears it.
int kivLoad3(std::istream& in);

}

#endif
