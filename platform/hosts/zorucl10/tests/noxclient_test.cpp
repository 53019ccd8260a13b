// The Java IDE host's client library against an IDE played here: the
// token in the first line, answers matched to their requests, lines
// nobody asked for, an over-long line and the IDE's going.
#include "trellis/iexception.hpp"
#include "zorucl10/noxclient.hpp"
#include "zorucl10/noxwire.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(NoxWire, LineReaderSplitsAnyChunkingAndStopsAtAnOverlongLine) {
  noxwire::LineReader reader;
  std::string data = "a\tb\r\nsecond\n\nlast";
  std::vector<std::string> lines;
  std::string line;
  for (char c : data) {
    reader.add(&c, 1);
    while (reader.next(line)) lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a\tb", "second", ""}));
  reader.add("\n", 1);
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "last");

  std::string chunk(4096, 'x');
  for (std::size_t sent = 0; sent <= noxwire::maxLineLength; sent += chunk.size()) {
    reader.add(chunk.data(), chunk.size());
    EXPECT_FALSE(reader.next(line));
  }
  EXPECT_TRUE(reader.overlong());
  reader.add("\nok\n", 4);
  EXPECT_FALSE(reader.next(line));  // a reader that has stopped stays stopped
}

// The IDE's end: a listener on 127.0.0.1 and the accepted connection.
class Ide {
public:
  Ide() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = std::to_string(ntohs(address.sin_port));
  }
  ~Ide() {
    if (fd_ >= 0) ::close(fd_);
    ::close(listener_);
  }
  const char* port() const { return port_.c_str(); }
  void accept() { fd_ = ::accept(listener_, nullptr, nullptr); }
  std::vector<std::string> read() {
    std::string line;
    char c;
    while (::recv(fd_, &c, 1, 0) == 1 && c != '\n') line += c;
    return noxwire::decode(line);
  }
  void sendBytes(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void send(const std::vector<std::string>& fields) { sendBytes(noxwire::encode(fields)); }
  void close() { ::shutdown(fd_, SHUT_RDWR); }

private:
  int listener_ = -1;
  int fd_ = -1;
  std::string port_;
};

class Callbacks : public noxClient::registeredMethods {
public:
  void refocus() override { ++refocused; }
  void userExit() override {}
  void connectionEnded() override { ++ended; }
  std::atomic<int> refocused{0};
  std::atomic<int> ended{0};
};

// A client welcomed by the IDE after its hello, which must carry the token.
std::unique_ptr<noxClient> welcomed(Ide& ide, Callbacks& callbacks) {
  auto made = std::async(std::launch::async,
                         [&] { return std::make_unique<noxClient>(&callbacks, ide.port(), "7", "/dir", "tok"); });
  ide.accept();
  EXPECT_EQ(ide.read(), (std::vector<std::string>{"hello", "tok", "7", "/dir"}));
  ide.send({"welcome"});
  return made.get();
}

std::vector<std::string> names(ISequence<IString>* files) {
  std::unique_ptr<ISequence<IString>> held(files);
  std::vector<std::string> list;
  for (const IString& name : *held) list.emplace_back(name.view());
  return list;
}

TEST(NoxClient, MatchesEachAnswerToItsRequestAndDropsLateOrUnaskedOnes) {
  Ide ide;
  Callbacks callbacks;
  std::unique_ptr<noxClient> client = welcomed(ide, callbacks);
  client->setAnswerTimeout(std::chrono::milliseconds(300));

  // The first request goes unanswered until the client has given up.
  EXPECT_THROW(client->queryFiles(), IAccessError);
  std::vector<std::string> first = ide.read();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], "queryFiles");

  client->setAnswerTimeout(std::chrono::seconds(20));
  auto second = std::async(std::launch::async, [&] { return names(client->queryFiles()); });
  std::vector<std::string> request = ide.read();
  ASSERT_EQ(request.size(), 2u);
  EXPECT_NE(request[1], first[1]);
  // The late answer, a stray one, a request of the IDE, then the answer.
  ide.send({"files", first[1], "Old"});
  ide.send({"files", "999", "Stray"});
  ide.send({"refocus"});
  ide.send({"files", request[1], "New", "Other"});
  EXPECT_EQ(second.get(), (std::vector<std::string>{"New", "Other"}));
  EXPECT_EQ(callbacks.refocused, 1);

  // A refusal to list is a failure, not an empty list.
  auto third = std::async(std::launch::async, [&] { return names(client->queryFiles()); });
  request = ide.read();
  ide.send({"failed", request[1]});
  EXPECT_THROW(third.get(), IAccessError);
  EXPECT_EQ(callbacks.ended, 0);
  client.reset();
  EXPECT_EQ(callbacks.ended, 0);  // the client's own closing is no news
}

// An IDE that takes the connection and never answers the hello, or whose
// listener takes no more connections, fails the client once the first
// answer's time is over, with the error id that tells it from a refusal.
TEST(NoxClient, GivesUpOnAnIdeThatNeverAnswersTheHello) {
  using namespace std::chrono_literals;
  Ide ide;
  Callbacks callbacks;
  auto connect = [&] {
    return std::async(std::launch::async, [&] {
      try {
        noxClient client(&callbacks, ide.port(), "7", "/dir", "tok", 300ms);
      } catch (const IAccessError& e) {
        return e.errorId();
      }
      return 0ul;
    });
  };
  auto silent = connect();
  ide.accept();
  EXPECT_EQ(ide.read(), (std::vector<std::string>{"hello", "tok", "7", "/dir"}));
  EXPECT_EQ(silent.get(), noxClient::noAnswer);

  // The listener's queue filled by connections nobody takes.
  std::vector<int> waiting;
  for (int i = 0; i < 8; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(ide.port())));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    waiting.push_back(fd);
  }
  EXPECT_EQ(connect().get(), noxClient::noAnswer);
  for (int fd : waiting) ::close(fd);
  EXPECT_EQ(callbacks.ended, 0);
}

// The limit counts the line, not its end: an answer of exactly
// maxLineLength bytes is taken whether "\n" or "\r\n" ends it, one byte
// more ends the connection. The IDE here writes its bytes itself, so the
// client's reader is measured against a reading of the wire of its own.
TEST(NoxClient, TakesALineOfTheLimitWithEitherLineEndAndNoByteMore) {
  const struct {
    const char* name;
    std::size_t length;  // of the line, its end not counted
    const char* end;
    bool taken;
  } cases[] = {{"at the limit", noxwire::maxLineLength, "\n", true},
               {"at the limit, carriage return", noxwire::maxLineLength, "\r\n", true},
               {"one past", noxwire::maxLineLength + 1, "\n", false},
               {"one past, carriage return", noxwire::maxLineLength + 1, "\r\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ide ide;
    Callbacks callbacks;
    std::unique_ptr<noxClient> client = welcomed(ide, callbacks);
    client->setAnswerTimeout(std::chrono::seconds(60));
    auto answer = std::async(std::launch::async, [&] { return names(client->queryFiles()); });
    std::vector<std::string> request = ide.read();
    ASSERT_EQ(request.size(), 2u);
    const std::string head = "files\t" + request[1] + "\t";
    const std::string name(c.length - head.size(), 'n');
    ide.sendBytes(head + name + c.end);
    if (c.taken) {
      EXPECT_EQ(answer.get(), std::vector<std::string>{name});
      EXPECT_EQ(callbacks.ended, 0);
    } else {
      EXPECT_THROW(answer.get(), IAccessError);
      // The end is reported after the waiting request has been let go.
      for (int i = 0; i < 1000 && callbacks.ended == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(callbacks.ended, 1);
    }
  }
}

TEST(NoxClient, AnOverlongLineOrTheIdesGoingEndsTheConnectionAndIsReported) {
  for (bool overlong : {true, false}) {
    SCOPED_TRACE(overlong ? "overlong line" : "closed");
    Ide ide;
    Callbacks callbacks;
    std::unique_ptr<noxClient> client = welcomed(ide, callbacks);
    if (overlong)
      ide.sendBytes(std::string(noxwire::maxLineLength + 65536, 'x'));
    else
      ide.close();
    for (int i = 0; i < 1000 && callbacks.ended == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(callbacks.ended, 1);
    EXPECT_THROW(client->queryFiles(), IAccessError);
  }
}

}  // namespace
