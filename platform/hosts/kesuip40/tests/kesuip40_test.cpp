// The C++ IDE host's message library: the line format, the connection and
// the message channel between a listening peer and a tool.
#include "kesuip40/ipcclient.hpp"
#include "kesuip40/ipcmessages.hpp"
#include "kesuip40/ipcwire.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <mutex>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(IpcWire, FieldsWithTabsLineEndsAndBackslashesTravelWhole) {
  std::vector<std::string> fields{"saveDone", "a\tb", "c\nd\\e", "", "C:\\work\\car.vbe"};
  std::string line = ipcwire::encode(fields);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(ipcwire::decode(line), fields);

  std::vector<std::string> withLists{"x"};
  ipcwire::appendList(withLists, {"a", "b"});
  ipcwire::appendList(withLists, {});
  std::size_t at = 1;
  EXPECT_EQ(ipcwire::readList(withLists, at), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(ipcwire::readList(withLists, at).empty());
  EXPECT_EQ(at, withLists.size());
}

// A listening peer on a free port of 127.0.0.1.
struct Peer {
  Peer() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = std::to_string(ntohs(address.sin_port));
  }
  ~Peer() { ::close(listener); }
  std::shared_ptr<IPCSocket> accept() { return std::make_shared<IPCSocket>(::accept(listener, nullptr, nullptr)); }
  int listener;
  std::string port;
};

TEST(IpcClient, RefusesAPortThatIsNoNumberOrWhereNothingListens) {
  EXPECT_THROW(IPCClient("not-a-port", "t"), IAccessError);
  EXPECT_THROW(IPCClient("", "t"), IAccessError);
  std::string closedPort;
  {
    Peer peer;
    closedPort = peer.port;
  }
  EXPECT_THROW(IPCClient(closedPort.c_str(), "t"), IAccessError);
  // Where a peer listens, only its port in digits reaches it: no sign, no
  // blank, and no negative number that wraps round to it.
  Peer peer;
  const unsigned long long port = std::stoull(peer.port);
  for (const std::string& text : {"+" + peer.port, " " + peer.port, peer.port + " ", "-" + std::to_string(~0ULL - port + 1),
                                  std::string("0"), std::string("65536"), std::string("-1")}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(IPCClient(text.c_str(), "t"), IAccessError);
  }
  IPCClient reached(("00" + peer.port).c_str(), "t");
}

// Records the requests it serves; the rest are refused by the defaults.
class Tool : public IPCToolsRegisteredMethods {
public:
  Tool() : IPCToolsRegisteredMethods("a.kiv") {}
  int refocus(IString part, IString, bool flag) override {
    record("refocus " + std::string(part.view()) + (flag ? " 1" : " 0"));
    return 0;
  }
  int generate(IString part, IBag<IString>& parts, IString library, IString type) override {
    record("generate " + std::string(part.view()) + " " + std::to_string(parts.numberOfElements()) + " " +
           std::string(library.view()) + " " + std::string(type.view()));
    return 0;
  }
  int save() override { throw IException("save failed"); }
  void connectionEnded() override { record("ended"); }
  void record(const std::string& s) {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back(s);
  }
  std::vector<std::string> recorded() {
    std::lock_guard<std::mutex> hold(lock);
    return calls;
  }
  std::mutex lock;
  std::vector<std::string> calls;
};

// The tool's first line carries the IDE's token.
std::shared_ptr<IPCSocket> acceptTool(Peer& peer, const std::string& token = "secret") {
  auto ide = peer.accept();
  std::string line;
  EXPECT_TRUE(ide->readLine(line));
  EXPECT_EQ(ipcwire::decode(line), (std::vector<std::string>{"hello", token}));
  return ide;
}

TEST(IpcMessages, EachRequestIsAnsweredAtOnceAndRepliesAreLinesOfTheirOwn) {
  Peer peer;
  IPCClient client(peer.port.c_str(), "secret");
  auto ide = acceptTool(peer);
  Tool tool;
  EXPECT_EQ(tool.name(), IString("a.kiv"));
  IPCMessages messages(&client, &tool);

  auto ask = [&](std::vector<std::string> request) {
    ide->writeLine(ipcwire::encode(request));
    std::string line;
    EXPECT_TRUE(ide->readLine(line));
    return ipcwire::decode(line);
  };
  EXPECT_EQ(ask({"refocus", "C:\\work\\car.vbe", "x", "1"}),
            (std::vector<std::string>{"answer", "refocus", "0"}));
  std::vector<std::string> generate{"generate", "a.kiv", "lib", "Executable"};
  ipcwire::appendList(generate, {"p1", "p2"});
  EXPECT_EQ(ask(generate), (std::vector<std::string>{"answer", "generate", "0"}));
  EXPECT_EQ(ask({"save"}), (std::vector<std::string>{"answer", "save", "1"}));        // an exception: 1
  EXPECT_EQ(ask({"deletePart", "p"}), (std::vector<std::string>{"answer", "deletePart", "1"}));  // a default
  EXPECT_EQ(ask({"nonsense"}), (std::vector<std::string>{"answer", "nonsense", "1"}));
  EXPECT_EQ(tool.calls, (std::vector<std::string>{"refocus C:\\work\\car.vbe 1", "generate a.kiv 2 lib Executable"}));

  IBag<IString> added, changed, deleted;
  added.add("a.vbe");
  deleted.add("b.vbf");
  deleted.add("c.vbf");
  messages.saveDone(true, added, changed, deleted);
  messages.openProjectDone(false);
  messages.generateDone(true);
  std::string line;
  ASSERT_TRUE(ide->readLine(line));
  EXPECT_EQ(ipcwire::decode(line),
            (std::vector<std::string>{"saveDone", "1", "1", "a.vbe", "0", "2", "b.vbf", "c.vbf"}));
  ASSERT_TRUE(ide->readLine(line));
  EXPECT_EQ(line, "openProjectDone\t0");
  ASSERT_TRUE(ide->readLine(line));
  EXPECT_EQ(line, "generateDone\t1");
}

TEST(IpcMessages, EndsWhenTheIdeGoesAndWhenDestroyed) {
  Peer peer;
  IPCClient client(peer.port.c_str(), "t1");
  auto ide = acceptTool(peer, "t1");
  Tool tool;
  {
    IPCMessages messages(&client, &tool);
    ide->shutdown();  // the reader sees the end; the destructor then joins it
    for (int i = 0; i < 500 && tool.recorded().empty(); ++i) ::usleep(10000);
  }
  // Only the IDE's going is reported, not this end's own closing.
  EXPECT_EQ(tool.recorded(), std::vector<std::string>{"ended"});
  std::shared_ptr<IPCSocket> ide2;
  {
    IPCClient second(peer.port.c_str(), "");
    ide2 = acceptTool(peer, "");
    IPCMessages messages(&second, &tool);  // an idle reader, ended by the destructor
  }
  std::string line;
  EXPECT_FALSE(ide2->readLine(line));  // the connection has ended with its last user
  EXPECT_EQ(tool.recorded(), std::vector<std::string>{"ended"});
}

TEST(IpcMessages, ReadsLinesInAnyChunkingAndCutsOffALineWithoutEnd) {
  Peer peer;
  IPCClient client(peer.port.c_str(), "t");
  auto ide = acceptTool(peer, "t");
  Tool tool;
  IPCMessages messages(&client, &tool);
  // Many requests in one write, ended by "\r\n" and "\n", read 4 KB at a
  // time, so lines cross the reads; then a line longer than one read.
  std::string burst;
  for (int i = 0; i < 2000; ++i) burst += ipcwire::encode({"refocus", "p" + std::to_string(i), "x", "0"}) + "\r\n";
  burst += ipcwire::encode({"refocus", std::string(10000, 'q'), "x", "1"});
  ASSERT_TRUE(ide->writeLine(burst));
  std::string line;
  for (int i = 0; i < 2001; ++i) ASSERT_TRUE(ide->readLine(line)) << i;
  std::vector<std::string> calls = tool.recorded();
  ASSERT_EQ(calls.size(), 2001u);
  EXPECT_EQ(calls[0], "refocus p0 0");
  EXPECT_EQ(calls[1234], "refocus p1234 0");
  EXPECT_EQ(calls[2000], "refocus " + std::string(10000, 'q') + " 1");

  // A line longer than the limit ends the connection, reported as the
  // IDE's going.
  std::string endless(ipcwire::maxLineLength + 8192, 'x');
  ide->writeLine(endless);
  EXPECT_FALSE(ide->readLine(line));
  for (int i = 0; i < 500 && tool.recorded().back() != "ended"; ++i) ::usleep(10000);
  EXPECT_EQ(tool.recorded().back(), "ended");
}

// The limit holds to the byte, with the line's end in the same read as
// its last bytes and after a line taken from the same buffer: a line of
// maxLineLength bytes is read, one byte more ends the connection.
TEST(IpcWire, TheLineLimitHoldsExactlyWhereverTheLineEnds) {
  struct Case {
    const char* name;
    std::size_t length;
    const char* end;
    bool read;
  };
  const Case cases[] = {
      {"at the limit", ipcwire::maxLineLength, "\n", true},
      {"at the limit, carriage return", ipcwire::maxLineLength, "\r\n", true},
      {"one past", ipcwire::maxLineLength + 1, "\n", false},
      {"one past, carriage return", ipcwire::maxLineLength + 1, "\r\n", false},
      {"a read past", ipcwire::maxLineLength + 4000, "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    IPCSocket reader(ends[0]);
    // One write: a short line first, so that the long line's end is
    // buffered with it, and a line after it.
    const std::string data = "first\n" + std::string(c.length, 'x') + c.end + "next\n";
    std::thread writer([&] {
      std::size_t done = 0;
      while (done < data.size()) {
        ssize_t n = ::send(ends[1], data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(ends[1]);
    });
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "first");
    EXPECT_EQ(reader.readLine(line), c.read);
    if (c.read) {
      EXPECT_EQ(line, std::string(c.length, 'x'));
      EXPECT_TRUE(reader.readLine(line));
      EXPECT_EQ(line, "next");
    }
    writer.join();
  }
}

}  // namespace
