// loadreport.cpp - what the last load of a mapping file tells beyond its
// result code.
#include "core/services/loadreport.hpp"

#include "core/model/codaenv.hpp"
#include "core/model/kivmessages.hpp"

namespace {

// One record for the whole process gathers what a load left out and where it stopped. The reader's
// calls append to its lists or overwrite its stop position, and the getters return references into
// it or copies of its numbers. Without clear() before a load, the lists would go on growing from
// the previous one.
struct Report {
  std::vector<loadReport::LeftOutClass> leftOut;
  unsigned long stoppedAt = 0;
  unsigned long long stoppedAtByte = 0;
  IString stoppedReason;
  std::vector<IString> notices;
};

// Loads run one at a time, on the thread the model's actions run on.
Report& report() {
  // Built on the first call, so it does not depend on the initialization order of other statics.
  static Report instance;
  return instance;
}

}  // namespace

namespace loadReport {

// Assigning a fresh Report resets every field in place: a list reference taken earlier stays valid
// but now sees an empty list.
void clear() { report() = Report(); }
void leaveOutClass(const IString& name, genLanguage language) { report().leftOut.push_back({name, language}); }
const std::vector<LeftOutClass>& leftOutClasses() { return report().leftOut; }

std::vector<IString> leftOutLines() {
  constexpr unsigned long msgLeftOutClasses = 334;
  const IString running = codaEnv::isJava() ? "Java" : "C++";
  struct Variant {
    genLanguage language;
    const char* name;
    const char* kivlang;
  };
  std::vector<IString> lines;
  // Java's line comes before C++'s, whatever order the classes were recorded in.
  for (const Variant& variant : {Variant{langJava, "Java", "JAVA"}, Variant{langCpp, "C++", "CPP"}}) {
    IString names;
    // Left-out Java classes A and B give "A, B"; a name recorded twice appears twice.
    for (const LeftOutClass& left : leftOutClasses())
      if (left.language == variant.language) names += (names.isEmpty() ? "" : ", ") + left.name;
    if (!names.isEmpty())
      lines.push_back(
          KivMessages::instance()->loadString(msgLeftOutClasses, variant.name, names, running, variant.kivlang));
  }
  return lines;
}
void addNotice(const IString& text) { report().notices.push_back(text); }
const std::vector<IString>& notices() { return report().notices; }
void setStoppedAtLine(unsigned long line) { report().stoppedAt = line; }
unsigned long stoppedAtLine() { return report().stoppedAt; }
// Offset 0 can also be the cleared state, so the reason has to be set with it.
void setStoppedAtByte(unsigned long long offset, const IString& reason) {
  report().stoppedAtByte = offset;
  report().stoppedReason = reason;
}
unsigned long long stoppedAtByte() { return report().stoppedAtByte; }
const IString& stoppedReason() { return report().stoppedReason; }

}  // namespace loadReport
