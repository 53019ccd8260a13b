// fakecppide: plays the C++ IDE host for a tool, from a script.
//
//     fakecppide [--without-token] RECORD SCRIPT PROGRAM [ARGUMENT ...]
//
// It listens on a free port of 127.0.0.1, makes a random token and starts
// PROGRAM with every argument "{port}" replaced by that port and the token
// in its environment (left out with --without-token). It waits for the
// tool to connect with the token in its first line, drops a connection
// without it, and then runs SCRIPT, one command a line, fields separated
// by tabs:
//
//   request NAME FIELD ...   sends the request and waits for its answer
//   send NAME FIELD ...      sends the request without waiting (the next
//                            request follows at once)
//   await NAME               waits for the next reply of that name
//   pause MILLISECONDS
//   mark PATH                makes the empty file PATH, for another IDE's
//                            script to wait for
//   awaitfile PATH           waits until the file PATH is there (another
//                            IDE's mark): two sessions' steps in an order
//   close                    ends the connection
//   stop                     kills the tool
//   die                      kills this IDE, leaving the tool on its own
//
// Everything the tool sends after its first line is appended to RECORD as
// it arrives, one line as it came; the IDE's own notes begin with '#':
// "#pid<TAB>PID" of the tool, "#connected", "#refused" (a first line
// without the token), "#noconnection", "#timeout<TAB>NAME" (a reply's
// name, or awaitfile's PATH), and at the end "#exit<TAB>CODE" or
// "#signal<TAB>NUMBER" once the tool has ended (it is killed after 60 s).
#include "kesuip40/ipcwire.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
constexpr auto waitLimit = 60s;

std::mutex lock;
std::condition_variable arrived;
std::vector<std::vector<std::string>> received;
bool connectionEnded = false;
std::ofstream record;

void note(const std::string& line) {
  std::lock_guard<std::mutex> hold(lock);
  record << line << '\n';
  record.flush();
}

// The index of the n-th (from 0) received message of that name, waiting
// for it; -1 after the time limit or the end of the connection.
long waitForMessage(const std::string& name, unsigned long n) {
  std::unique_lock<std::mutex> hold(lock);
  auto find = [&]() -> long {
    unsigned long seen = 0;
    for (std::size_t i = 0; i < received.size(); ++i)
      if (!received[i].empty() && received[i][0] == name && seen++ == n) return static_cast<long>(i);
    return -1;
  };
  long at = -1;
  arrived.wait_for(hold, waitLimit, [&] { return (at = find()) >= 0 || connectionEnded; });
  return at;
}

// A fresh token for the session: 16 random bytes as hex digits.
std::string makeToken() {
  unsigned char bytes[16] = {};
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::read(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) {
    std::perror("fakecppide: /dev/urandom");
    std::exit(2);
  }
  ::close(fd);
  std::string token;
  for (unsigned char b : bytes) {
    token += "0123456789abcdef"[b >> 4];
    token += "0123456789abcdef"[b & 15];
  }
  return token;
}

// Whether the tool's first line, read within the time limit, is "hello"
// with the token.
bool greetedWith(IPCSocket& socket, int fd, const std::string& token) {
  timeval limit{std::chrono::duration_cast<std::chrono::seconds>(waitLimit).count(), 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string line;
  bool greeted = socket.readLine(line) && ipcwire::decode(line) == std::vector<std::string>{"hello", token};
  timeval none{0, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
  return greeted;
}

int childStatus(pid_t child, bool& ended) {
  int status = 0;
  ended = waitpid(child, &status, WNOHANG) == child;
  return status;
}

void noteEnd(int status) {
  if (WIFEXITED(status))
    note("#exit\t" + std::to_string(WEXITSTATUS(status)));
  else if (WIFSIGNALED(status))
    note("#signal\t" + std::to_string(WTERMSIG(status)));
}

}  // namespace

int main(int argc, char** argv) {
  bool withToken = !(argc > 1 && std::string(argv[1]) == "--without-token");
  if (!withToken) {
    --argc;
    ++argv;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: fakecppide [--without-token] RECORD SCRIPT PROGRAM [ARGUMENT ...]\n");
    return 2;
  }
  record.open(argv[1], std::ios::app);
  std::ifstream script(argv[2]);
  if (!record || !script) {
    std::fprintf(stderr, "fakecppide: cannot open the record or the script\n");
    return 2;
  }

  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
      ::listen(listener, 1) < 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) < 0) {
    std::perror("fakecppide: listen");
    return 2;
  }
  std::string port = std::to_string(ntohs(address.sin_port));

  std::vector<std::string> arguments;
  for (int i = 3; i < argc; ++i) arguments.push_back(std::string(argv[i]) == "{port}" ? port : argv[i]);
  std::string token = makeToken();
  pid_t child = fork();
  if (child == 0) {
    if (withToken)
      ::setenv(ipcwire::tokenVariable, token.c_str(), 1);
    else
      ::unsetenv(ipcwire::tokenVariable);
    std::vector<char*> args;
    for (std::string& a : arguments) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::perror("fakecppide: exec");
    _exit(127);
  }

  note("#pid\t" + std::to_string(child));

  // The tool connects, or ends without connecting.
  int connection = -1;
  auto deadline = std::chrono::steady_clock::now() + waitLimit;
  bool ended = false;
  int status = 0;
  while (connection < 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd waiting{listener, POLLIN, 0};
    if (::poll(&waiting, 1, 100) > 0) connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      status = childStatus(child, ended);
      if (ended) break;
    }
  }
  if (connection < 0) {
    note("#noconnection");
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    noteEnd(status);
    return 0;
  }
  auto socket = std::make_shared<IPCSocket>(connection);
  if (!greetedWith(*socket, connection, token)) {
    // Not the tool this IDE started: no request reaches it.
    note("#refused");
    socket->shutdown();
    deadline = std::chrono::steady_clock::now() + waitLimit;
    do {
      status = childStatus(child, ended);
      if (!ended) std::this_thread::sleep_for(50ms);
    } while (!ended && std::chrono::steady_clock::now() < deadline);
    if (!ended) {
      note("#killed");
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    noteEnd(status);
    return 0;
  }
  note("#connected");
  std::thread reader([socket] {
    std::string line;
    while (socket->readLine(line)) {
      note(line);
      std::lock_guard<std::mutex> hold(lock);
      received.push_back(ipcwire::decode(line));
      arrived.notify_all();
    }
    std::lock_guard<std::mutex> hold(lock);
    connectionEnded = true;
    arrived.notify_all();
  });

  std::map<std::string, unsigned long> awaited;  // replies taken per name
  unsigned long answers = 0;
  std::string line;
  while (std::getline(script, line)) {
    std::vector<std::string> f = ipcwire::decode(line);
    const std::string& command = f[0];
    if (command == "request" && f.size() > 1) {
      std::vector<std::string> request(f.begin() + 1, f.end());
      socket->writeLine(ipcwire::encode(request));
      if (waitForMessage("answer", answers++) < 0) note("#timeout\tanswer\t" + request[0]);
    } else if (command == "send" && f.size() > 1) {
      socket->writeLine(ipcwire::encode(std::vector<std::string>(f.begin() + 1, f.end())));
      ++answers;
    } else if (command == "await" && f.size() > 1) {
      if (waitForMessage(f[1], awaited[f[1]]++) < 0) note("#timeout\t" + f[1]);
    } else if (command == "pause" && f.size() > 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(f[1])));
    } else if (command == "mark" && f.size() > 1) {
      std::ofstream(f[1]).close();
    } else if (command == "awaitfile" && f.size() > 1) {
      auto end = std::chrono::steady_clock::now() + waitLimit;
      while (::access(f[1].c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
      if (::access(f[1].c_str(), F_OK) != 0) note("#timeout\t" + f[1]);
    } else if (command == "close") {
      socket->shutdown();
    } else if (command == "stop") {
      kill(child, SIGKILL);
    } else if (command == "die") {
      ::kill(::getpid(), SIGKILL);
    }
  }

  deadline = std::chrono::steady_clock::now() + waitLimit;
  do {
    status = childStatus(child, ended);
    if (!ended) std::this_thread::sleep_for(50ms);
  } while (!ended && std::chrono::steady_clock::now() < deadline);
  if (!ended) {
    note("#killed");
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  socket->shutdown();
  reader.join();
  noteEnd(status);
  return 0;
}
