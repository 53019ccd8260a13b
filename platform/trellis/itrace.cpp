// ITrace: line-oriented diagnostic output to standard error or a file.
#include "trellis/itrace.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct TraceSink {
  std::mutex lock;
  std::FILE* out = nullptr;
  bool ownsFile = false;
  std::atomic<bool> enabled{false};

  TraceSink() {
    const char* env = std::getenv("KIV_TRACE");
    open(env ? env : "");
  }
  ~TraceSink() { close(); }

  void close() {
    if (ownsFile && out) std::fclose(out);
    out = nullptr;
    ownsFile = false;
    enabled = false;
  }

  void open(const std::string& destination) {
    close();
    if (destination.empty() || destination == "0") return;
    if (destination == "stderr" || destination == "1") {
      out = stderr;
    } else {
      out = std::fopen(destination.c_str(), "a");
      ownsFile = out != nullptr;
    }
    enabled = out != nullptr;
  }
};

TraceSink& sink() {
  static TraceSink s;
  return s;
}

}  // namespace

bool ITrace::isEnabled() { return sink().enabled.load(std::memory_order_relaxed); }

void ITrace::write(std::string_view text) {
  TraceSink& s = sink();
  if (!s.enabled) return;
  std::ostringstream line;
  line << std::this_thread::get_id() << ' ' << text << '\n';
  std::string out = line.str();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.out) return;
  std::fwrite(out.data(), 1, out.size(), s.out);
  std::fflush(s.out);
}

void ITrace::setDestination(const IString& destination) {
  TraceSink& s = sink();
  std::lock_guard<std::mutex> guard(s.lock);
  s.open(destination.str());
}

ITraceScope::ITraceScope(const std::source_location& where)
    : ITraceScope(where.function_name(), where.line()) {}

ITraceScope::ITraceScope(const char* function, unsigned long line)
    : function_(function), active_(ITrace::isEnabled()) {
  if (active_) ITrace::write(IString("> ") + function_ + " (line " + IString(line) + ")");
}

ITraceScope::~ITraceScope() {
  if (active_) ITrace::write(IString("< ") + function_);
}
