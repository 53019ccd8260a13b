// fakekv.cpp - a stand-in of the mapping-file library for the front's
// tests.
//
// Its "mapping files" are text: a first line "KIV103", then lines
// "DB <name>" (a database of the session), "CODE <n>" (the load result) and
// "FAIL" (the reader gives up there, after adding what came before). An
// "old" file is any file that begins with "KIV1" but not "KIV103"; it
// converts to one database OLD. Every call appends its name to the file
// named by FAKEKV_LOG; FAKEKV_SAVE set to "badstream" or "throw" makes the
// writer fail halfway, the one way a full disk does, the other the way a
// failing writer does. FAKEKV_MEET set to two descriptors, "<ready> <go>",
// makes the writer say it has begun (a byte to ready) and wait until go
// is closed, so that two saves in two processes meet at one point.
#include "core/model/dbinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/iexception.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>

#include <unistd.h>

namespace {

void log(const std::string& line) {
  const char* file = std::getenv("FAKEKV_LOG");
  if (file == nullptr) return;
  std::ofstream out(file, std::ios::app);
  out << line << '\n';
}

std::string setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

extern "C" void kivSave3(std::ostream& out) {
  log("kivSave3");
  if (const std::string meet = setting("FAKEKV_MEET"); !meet.empty()) {
    const int ready = std::stoi(meet), go = std::stoi(meet.substr(meet.find(' ') + 1));
    char byte = 'w';
    if (::write(ready, &byte, 1) != 1) throw IException("The fake writer could not say it has begun.");
    ssize_t got;
    do got = ::read(go, &byte, 1);
    while (got > 0 || (got < 0 && errno == EINTR));
  }
  out << "KIV103\n";
  if (setting("FAKEKV_SAVE") == "badstream") {
    out << "DB HALF";
    out.setstate(std::ios::badbit);
    return;
  }
  if (setting("FAKEKV_SAVE") == "throw") {
    out << "DB HALF" << std::flush;
    throw IException("The fake writer failed.");
  }
  for (const auto& entry : GlobDb::instance()->getDbDict()) out << "DB " << entry.first.str() << '\n';
}

extern "C" int kivLoad3(std::istream& in) {
  log("kivLoad3");
  std::string line;
  std::getline(in, line);
  if (line.rfind("KIV103", 0) != 0) throw IException("The fake reader was not given a version-3 file.");
  int code = 0;
  while (std::getline(in, line)) {
    if (line.rfind("DB ", 0) == 0) GlobDb::instance()->createDb(new DbInfo(IString(line.substr(3)), dbSkarn));
    else if (line.rfind("CODE ", 0) == 0) code = std::stoi(line.substr(5));
    else if (line == "FAIL") throw IException("The fake mapping file is broken.");
  }
  codaModel::instance()->resetDirty();
  if (code == 3) codaModel::instance()->resetSessionName();
  return code;
}

extern "C" unsigned char kivLoad2(const IString& file) {
  log("kivLoad2 " + file.str());
  std::ifstream in(file.c_str(), std::ios::binary);
  char head[4] = {};
  if (!in.read(head, 4) || std::string(head, 4) != "KIV1") throwKivMessage(315);
  GlobDb::instance()->createDb(new DbInfo("OLD", dbSkarn));
  codaModel::instance()->setDirty(true);
  return 2;
}
