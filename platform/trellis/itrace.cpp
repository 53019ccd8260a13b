// ITrace: line-oriented diagnostic output to standard error or a file.
#include "trellis/itrace.hpp"

#include "trellis/filegate.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

// Constant-initialised, so a trace from another library's static
// constructor finds it unknown rather than unset.
std::atomic<ITrace::State> ITrace::state_{ITrace::State::unknown};

struct ITrace::Sink {
  std::mutex lock;
  std::FILE* out = nullptr;
  bool ownsFile = false;

  Sink() {
    const char* env = std::getenv("KIV_TRACE");
    open(env ? env : "");
  }
  ~Sink() { close(); }

  void close() {
    if (ownsFile && out) std::fclose(out);
    out = nullptr;
    ownsFile = false;
    state_.store(State::off, std::memory_order_relaxed);
  }

  void open(const std::string& destination) {
    close();
    if (destination.empty() || destination == "0") return;
    if (destination == "stderr" || destination == "1") {
      out = stderr;
    } else {
      // A trace file is a plain file: a FIFO there would stop the
      // program at its first line.
      const int fd = fileGate::openForAppending(destination);
      out = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
      if (fd >= 0 && out == nullptr) ::close(fd);
      ownsFile = out != nullptr;
    }
    state_.store(out != nullptr ? State::on : State::off, std::memory_order_relaxed);
  }

  static Sink& instance() {
    static Sink s;
    return s;
  }
};

bool ITrace::openFromEnvironment() {
  Sink::instance();
  return state_.load(std::memory_order_relaxed) == State::on;
}

void ITrace::write(std::string_view text) {
  if (!isEnabled()) return;
  std::ostringstream line;
  line << std::this_thread::get_id() << ' ' << text << '\n';
  std::string out = line.str();
  Sink& s = Sink::instance();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.out) return;
  std::fwrite(out.data(), 1, out.size(), s.out);
  std::fflush(s.out);
}

void ITrace::setDestination(const IString& destination) {
  Sink& s = Sink::instance();
  std::lock_guard<std::mutex> guard(s.lock);
  s.open(destination.str());
}

void ITraceScope::enter(unsigned long line) const {
  ITrace::write(IString("> ") + function_ + " (line " + IString(line) + ")");
}

void ITraceScope::leave() const { ITrace::write(IString("< ") + function_); }
