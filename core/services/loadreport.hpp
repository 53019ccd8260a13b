// loadreport.hpp - what the last load of a mapping file tells beyond its
// result code.
//
// The mapping-file reader reports here as it goes: the classes it left out
// because this variant does not generate their language, the line of the
// version-3 text, or the byte of an old file and why, at which it stopped
// when it failed, and what the conversion of an old file left out. The
// front adds where it stopped to the failure's message; zoracmd and the
// window name the classes left out and tell the notices.
// One report for the process; a load clears it first.
#ifndef CORE_SERVICES_LOADREPORT_HPP
#define CORE_SERVICES_LOADREPORT_HPP

#include "core/model/kivtypes.hpp"
#include "trellis/istring.hpp"

#include <vector>

namespace loadReport {

struct LeftOutClass {
  IString name;
  genLanguage language;
};

void clear();
void leaveOutClass(const IString& name, genLanguage language);
const std::vector<LeftOutClass>& leftOutClasses();
// What a front says of the classes left out: one line a language (message
// 334) that names them, the language this variant generates and the
// KIVLANG value that generates them.
std::vector<IString> leftOutLines();
// What a load left out that the user must hear of, one message each: the
// classes and columns that converting an old file could not keep.
void addNotice(const IString& text);
const std::vector<IString>& notices();
// 0 when the reader did not stop on a failure.
void setStoppedAtLine(unsigned long line);
unsigned long stoppedAtLine();
// Where the conversion of an old binary file stopped on a failure: how
// many bytes into the file, and why (a sentence of the reader's). An empty
// reason when it did not stop there.
void setStoppedAtByte(unsigned long long offset, const IString& reason);
unsigned long long stoppedAtByte();
const IString& stoppedReason();

}  // namespace loadReport

#endif
