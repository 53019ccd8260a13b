// Tests of the trace: off until switched on, whole lines, scopes, exceptions.
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Drives the trace through the destination it shares across the process, then reads the file back
// as text and searches it. Each test builds its paths from the process id under the temporary
// directory, so runs in parallel do not meet. The order matters: a destination is set, lines are
// written, and the destination is set again before the file is read.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void tracedFunction() { ITraceScope scope; }

TEST(ITrace, WritesToAFileOnlyWhileSwitchedOn) {
  auto file = std::filesystem::temp_directory_path() / ("trellis-trace-" + std::to_string(::getpid()));
  std::filesystem::remove(file);
  ITrace::setDestination("");
  ITrace::write("not written");
  EXPECT_FALSE(ITrace::isEnabled());

  ITrace::setDestination(IString(file.string()));
  EXPECT_TRUE(ITrace::isEnabled());
  ITrace::write("plain line");
  tracedFunction();
  IException("traced failure", 12).addLocation(IExceptionLocation("f.cpp", "Thing::run()", 7)).logExceptionData();
  ITrace::setDestination("");

  std::string text = readAll(file);
  EXPECT_EQ(text.find("not written"), std::string::npos);
  // The leading space and the closing newline show that something stands before the text and that
  // the text ends its line.
  EXPECT_NE(text.find(" plain line\n"), std::string::npos);
  // {anonymous} is GCC's spelling of an unnamed namespace. The search stops before the line
  // number, which changes with each edit above the function.
  EXPECT_NE(text.find("> void {anonymous}::tracedFunction() (line"), std::string::npos) << text;
  EXPECT_NE(text.find("< void {anonymous}::tracedFunction()"), std::string::npos);
  EXPECT_NE(text.find("IException id 12"), std::string::npos);
  EXPECT_NE(text.find("traced failure"), std::string::npos);
  // The location is given as file, function, line but is written as function, then file:line.
  EXPECT_NE(text.find("Thing::run() f.cpp:7"), std::string::npos);
  std::filesystem::remove(file);
}

// A trace file named through a link is written through it where the link
// leads to a file; a link that leads nowhere makes no file where it points,
// and the trace stays off.
TEST(ITrace, FollowsALinkToAFileButMakesNoneThroughADanglingOne) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("trellis-trace-links-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "real") << "before\n";
  fs::create_symlink("real", dir / "to-real");
  fs::create_symlink("gone/made", dir / "to-nowhere");
  // Here only the last name is missing and its directory exists, the case in which an ordinary
  // create through the link would succeed. The link to gone/made lacks the directory too.
  fs::create_symlink("made", dir / "to-missing-file");

  ITrace::setDestination(IString((dir / "to-real").string()));
  EXPECT_TRUE(ITrace::isEnabled());
  ITrace::write("through the link");
  ITrace::setDestination("");
  EXPECT_NE(readAll(dir / "real").find(" through the link\n"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(dir / "to-real"));

  for (const char* link : {"to-nowhere", "to-missing-file"}) {
    SCOPED_TRACE(link);
    ITrace::setDestination(IString((dir / link).string()));
    EXPECT_FALSE(ITrace::isEnabled());
    ITrace::write("not written");
    ITrace::setDestination("");
    EXPECT_FALSE(fs::exists(dir / "made"));
    EXPECT_FALSE(fs::exists(dir / "gone"));
    // The link itself must also stay and not be replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir / link));
  }
  fs::remove_all(dir);
}

}  // namespace
