// loadreport.cpp - what the last load of a mapping file tells beyond its
// result code.
#include "core/services/loadreport.hpp"

namespace {

struct Report {
  std::vector<loadReport::LeftOutClass> leftOut;
  unsigned long stoppedAt = 0;
};

// Loads run one at a time, on the thread the model's actions run on.
Report& report() {
  static Report instance;
  return instance;
}

}  // namespace

namespace loadReport {

void clear() { report() = Report(); }
void leaveOutClass(const IString& name, genLanguage language) { report().leftOut.push_back({name, language}); }
const std::vector<LeftOutClass>& leftOutClasses() { return report().leftOut; }
void setStoppedAtLine(unsigned long line) { report().stoppedAt = line; }
unsigned long stoppedAtLine() { return report().stoppedAt; }

}  // namespace loadReport
