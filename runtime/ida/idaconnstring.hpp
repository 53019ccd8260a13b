// idaconnstring.hpp - what the datastores read of a connection string,
// kept in the connection road (idaconnect.cpp), the one place that
// writes and reads such strings. Internal to the runtime.
#pragma once

#include "trellis/istring.hpp"

namespace ida::connectstring {

// Whether the text names its own data source or driver (a DSN, DRIVER or
// FILEDSN key in any case), so that it is a whole connection string.
bool namesDataSource(const char* text);

// The value of the text's "DSN=" key (written so), empty when it has none:
// the data source a driver reports it connected to.
IString dataSourceOf(const IString& text);

}  // namespace ida::connectstring
