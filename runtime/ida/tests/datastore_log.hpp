// Helpers shared by the datastore tests: an observer that writes every
// notification of a notifier to a log (from any thread), and a wait for a
// line to appear.
#pragma once

#include "ida/idaexcpt.hpp"
#include "ida/idathrd.hpp"
#include "trellis/dispatch/idispatcher.hpp"
#include "trellis/inotifier.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace dstest {

class NotificationLog : public IObserver {
public:
  // Deliveries on any thread but home's are marked " (elsewhere)".
  const IDispatcher* home = nullptr;

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    const INotificationId id = event.notificationId();
    std::string line;
    if (id == IDAOnThread::busyId)
      line = "executor busy";
    else if (id == IDAOnThread::iExceptionOccurredId)
      line = "failure " + std::to_string(event.eventData().asPointer<IDAException>()->errorId());
    else if (id == IStandardNotifier::deleteId)
      line = "deleted";
    else
      line = id;
    // Ids are "Class::name"; the name is enough to read the orders.
    if (auto at = line.find("::"); at != std::string::npos)
      line = line.substr(at + 2);
    if (home && !home->isDispatchThread())
      line += " (elsewhere)";
    std::lock_guard<std::mutex> guard(lock_);
    lines_.push_back(line);
    changed_.notify_all();
    return *this;
  }

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> taken;
    taken.swap(lines_);
    return taken;
  }
  // As take, without the executor's own busy changes, which an
  // asynchronous datastore's observers receive besides its own.
  std::vector<std::string> takeDatastoreLines() {
    std::vector<std::string> lines = take();
    lines.erase(std::remove(lines.begin(), lines.end(), "executor busy"), lines.end());
    return lines;
  }
  bool waitFor(const std::string& line) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(20), [&] {
      return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    });
  }

private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::string> lines_;
};

using Lines = std::vector<std::string>;

}  // namespace dstest
