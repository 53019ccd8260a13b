// kivfile2.hpp - conversion of version 1 and 2 binary mapping files.
//
// Old mapping files are never loaded into the model directly: they are read
// into version-3 records, completed from the schema-mapping text they embed,
// and written as version-3 text, which the version-3 reader then loads. The
// conversion touches nothing of the model, so a file that fails to convert
// leaves the session as it was.
#ifndef MAPPINGFILE_KIVFILE2_HPP
#define MAPPINGFILE_KIVFILE2_HPP

#include "trellis/istring.hpp"

#include <source_location>
#include <string>
#include <vector>

// Reads the named version 1 or 2 file and returns its mapping as version-3
// text. Failures are IExceptions with the text of message 313 or 315 and
// error id 313, 315 or 316 (the temporary file of the embedded text), or
// with message 585 naming the line of the embedded text that could not be
// read. What the conversion left out (classes that map no table or view of
// the file, columns of types no attribute holds) is named in notices, one
// message each, when it is given.
std::string convertKivFile2(const IString& fileName, std::vector<IString>* notices = nullptr);

// Refuses malformed content: the text and error id of message 315.
[[noreturn]] void throwMalformedKiv2(const std::source_location& where = std::source_location::current());

#endif
