// IPCMessages and the registered-methods bases.
#include "kesuip40/ipcmessages.hpp"

#include "kesuip40/ipcclient.hpp"
#include "kesuip40/ipcwire.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <vector>

// Turns lines arriving from the IDE into calls on the tool's registered methods, and their int
// results into answer lines. A reader thread started by the IPCMessages constructor loops in read:
// it takes a line, decodes it, passes the fields to dispatch and writes the answer before taking
// the next. The Done replies use the same socket from the calling thread, and the socket's write
// lock keeps lines whole.
IPCRegisteredMethods::IPCRegisteredMethods(const IString& name) : name_(name) {}
IPCRegisteredMethods::~IPCRegisteredMethods() = default;
int IPCRegisteredMethods::openClientSocket(IPCClient*, IString) { return 1; }
void IPCRegisteredMethods::connectionEnded() {}

// A tool serves none of these unless it says otherwise.
IPCToolsRegisteredMethods::IPCToolsRegisteredMethods(const IString& name) : IPCRegisteredMethods(name) {}
IPCToolsRegisteredMethods::~IPCToolsRegisteredMethods() = default;
int IPCToolsRegisteredMethods::userExit() { return 1; }
int IPCToolsRegisteredMethods::processMessage(char, IString) { return 1; }
int IPCToolsRegisteredMethods::generate(IString, IBag<IString>&, IString, IString) { return 1; }
int IPCToolsRegisteredMethods::save() { return 1; }
int IPCToolsRegisteredMethods::deactivate(IString) { return 1; }
int IPCToolsRegisteredMethods::refocus(IString, IString, bool) { return 1; }
int IPCToolsRegisteredMethods::shutdown(bool) { return 1; }
int IPCToolsRegisteredMethods::launchPart(IString, IString, bool) { return 1; }
int IPCToolsRegisteredMethods::exportPart(IString) { return 1; }
int IPCToolsRegisteredMethods::openProject(IString, IString, IBag<IString>&) { return 1; }
int IPCToolsRegisteredMethods::deletePart(IString) { return 1; }
int IPCToolsRegisteredMethods::addPart(IString) { return 1; }
int IPCToolsRegisteredMethods::changePart(IString) { return 1; }
int IPCToolsRegisteredMethods::serverReply() { return 1; }
int IPCToolsRegisteredMethods::parts(IBag<IString>&) { return 1; }

namespace {

// A field the line lacks reads as empty, so a short request still reaches its operation.
IString field(const std::vector<std::string>& fields, std::size_t at) {
  return at < fields.size() ? IString(fields[at].c_str()) : IString();
}

// Only exactly "1" is true; "0", "true" or a missing field is false.
bool flag(const std::vector<std::string>& fields, std::size_t at) { return at < fields.size() && fields[at] == "1"; }

IBag<IString> bagOf(const std::vector<std::string>& list) {
  IBag<IString> bag;
  for (const std::string& s : list) bag.add(IString(s.c_str()));
  return bag;
}

std::vector<std::string> listOf(const IBag<IString>& bag) {
  std::vector<std::string> list;
  for (const IString& s : bag) list.emplace_back(s.view());
  return list;
}

}  // namespace

// The thread starts in the body, once socket_ and methods_ are set, because read uses both at
// once. The shared socket stays open even if the client is destroyed first.
IPCMessages::IPCMessages(IPCClient* client, IPCRegisteredMethods* methods)
    : socket_(client->socket()), methods_(methods) {
  reader_ = std::thread([this] { read(); });
}

IPCMessages::~IPCMessages() {
  // The reader ends after answering the request it serves, if any.
  socket_->shutdownRead();
  if (reader_.joinable()) {
    // A thread cannot join itself: join would throw, which in a destructor ends the program.
    if (reader_.get_id() == std::this_thread::get_id())
      reader_.detach();
    else
      reader_.join();
  }
}

void IPCMessages::read() {
  std::string line;
  while (socket_->readLine(line)) {
    std::vector<std::string> fields = ipcwire::decode(line);
    // Stays 1 when the operation throws, so the IDE still gets a refusal and the loop goes on.
    int answer = 1;
    try {
      answer = dispatch(fields);
    } catch (const IException& e) {
      ITrace::write(IString("IPC request failed: ") + e.text());
    } catch (const std::exception& e) {
      ITrace::write(IString("IPC request failed: ") + e.what());
    }
    // decode yields at least one field even for an empty line, so fields[0] exists.
    if (!socket_->writeLine(ipcwire::encode({"answer", fields[0], std::to_string(answer)}))) break;
  }
  ITrace::write("IPC connection ended");
  // Set by shutdownRead in either destructor. A line over the length limit does not set it, so
  // that ending is reported to the tool.
  if (socket_->isShutDownHere()) return;
  // An exception leaving the thread's function would end the program.
  try {
    methods_->connectionEnded();
  } catch (const IException& e) {
    ITrace::write(IString("IPC end of connection failed: ") + e.text());
  } catch (const std::exception& e) {
    ITrace::write(IString("IPC end of connection failed: ") + e.what());
  }
}

int IPCMessages::dispatch(const std::vector<std::string>& f) {
  const std::string& request = f[0];
  ITrace::write(IString("IPC request: ") + request.c_str());
  IPCRegisteredMethods& m = *methods_;
  if (request == "refocus") return m.refocus(field(f, 1), field(f, 2), flag(f, 3));
  if (request == "launchPart") return m.launchPart(field(f, 1), field(f, 2), flag(f, 3));
  if (request == "save") return m.save();
  if (request == "shutdown") return m.shutdown(flag(f, 1));
  if (request == "userExit") return m.userExit();
  if (request == "generate") {
    // The list comes last on the line though generate takes it second: in "generate P L T 2 A B"
    // the count is field 4 and the entries are A and B.
    std::size_t at = 4;
    IBag<IString> parts = bagOf(ipcwire::readList(f, at));
    return m.generate(field(f, 1), parts, field(f, 2), field(f, 3));
  }
  if (request == "deactivate") return m.deactivate(field(f, 1));
  if (request == "exportPart") return m.exportPart(field(f, 1));
  if (request == "deletePart") return m.deletePart(field(f, 1));
  if (request == "addPart") return m.addPart(field(f, 1));
  if (request == "changePart") return m.changePart(field(f, 1));
  if (request == "serverReply") return m.serverReply();
  if (request == "openProject") {
    std::size_t at = 3;
    IBag<IString> parts = bagOf(ipcwire::readList(f, at));
    return m.openProject(field(f, 1), field(f, 2), parts);
  }
  if (request == "parts") {
    std::size_t at = 1;
    IBag<IString> parts = bagOf(ipcwire::readList(f, at));
    return m.parts(parts);
  }
  if (request == "processMessage") {
    // Only the first character counts: "ab" gives 'a', an empty or missing field '\0'.
    std::string kind = f.size() > 1 ? f[1] : std::string();
    return m.processMessage(kind.empty() ? '\0' : kind[0], field(f, 2));
  }
  ITrace::write("IPC request unknown");
  return 1;
}

void IPCMessages::openProjectDone(bool result) {
  socket_->writeLine(ipcwire::encode({"openProjectDone", result ? "1" : "0"}));
}

// Each list carries its count, so an empty one still sends "0" and the next stays in place: added
// A, nothing changed, deleted B gives "saveDone 1 1 A 0 1 B".
void IPCMessages::saveDone(bool result, IBag<IString>& added, IBag<IString>& changed, IBag<IString>& deleted) {
  std::vector<std::string> fields{"saveDone", result ? "1" : "0"};
  ipcwire::appendList(fields, listOf(added));
  ipcwire::appendList(fields, listOf(changed));
  ipcwire::appendList(fields, listOf(deleted));
  socket_->writeLine(ipcwire::encode(fields));
}

// May reach the IDE before the answer to generate if another thread sends it while that operation
// is still running.
void IPCMessages::generateDone(bool result) {
  socket_->writeLine(ipcwire::encode({"generateDone", result ? "1" : "0"}));
}
