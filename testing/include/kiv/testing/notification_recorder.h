// An observer for tests: records every notification it receives, in order,
// with its event data, and can run a hook on each one.
#pragma once

#include "trellis/inotifier.hpp"

#include <algorithm>
#include <functional>
#include <vector>

namespace kiv::testing {

class NotificationRecorder : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    ids.push_back(event.notificationId());
    data.push_back(event.eventData().asUnknown());
    if (onEvent) onEvent(event);
    return *this;
  }

  // How many notifications of that id arrived.
  long count(INotificationId id) const { return std::count(ids.begin(), ids.end(), id); }

  std::vector<INotificationId> ids;
  // The event data of each notification, as an untyped pointer.
  std::vector<void*> data;
  std::function<void(const INotificationEvent&)> onEvent;
};

}  // namespace kiv::testing
