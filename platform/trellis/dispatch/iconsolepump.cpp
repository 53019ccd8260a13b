// IConsolePump: a queue of work drained in order by the pump's own thread.
#include "trellis/dispatch/iconsolepump.hpp"

#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <exception>
#include <future>

// Runs posted functions one after another on a thread the object owns. post() appends under the
// lock and wakes loop(), which takes out one piece at a time and runs it with the lock released,
// so work may itself post. invoke() posts and blocks on a future; the destructor sets closing_ and
// joins, which lets the queue run empty first.
IConsolePump::IConsolePump() {
  thread_ = std::thread([this] { loop(); });
}

IConsolePump::~IConsolePump() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    closing_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void IConsolePump::post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The pump's own work may still post while the queue drains at shutdown.
    if (closing_ && std::this_thread::get_id() != thread_.get_id())
      throw IInvalidRequest("The console pump is shutting down; no more work is taken");
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

bool IConsolePump::isDispatchThread() const { return std::this_thread::get_id() == thread_.get_id(); }

IThreadId IConsolePump::threadId() const { return IThreadId(thread_.get_id()); }

void IConsolePump::invoke(std::function<void()> work) {
  // Queuing and waiting on the pump's own thread would deadlock: the new piece could not start
  // before the current one ended.
  if (isDispatchThread()) {
    work();
    return;
  }
  std::promise<void> done;
  std::future<void> result = done.get_future();
  post([&] {
    try {
      work();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  // Blocks until the posted lambda, which refers to locals of this call, has finished; it also
  // rethrows what the work threw.
  result.get();
}

void IConsolePump::flush() {
  invoke([] {});
}

void IConsolePump::loop() {
  bindCurrentThread(this);
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) break;  // closing, and nothing left
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      work();
    } catch (const IException& e) {
      e.logExceptionData();
    } catch (const std::exception& e) {
      ITrace::write(IString("Posted work ended by exception: ") + e.what());
    } catch (...) {
      ITrace::write("Posted work ended by an unknown exception");
    }
  }
  bindCurrentThread(nullptr);
}
