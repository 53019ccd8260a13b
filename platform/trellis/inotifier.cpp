// IStandardNotifier and IObserver: registration on both sides, ordered
// delivery, and clean-up when either side is destroyed.
#include "trellis/inotifier.hpp"

#include <algorithm>

const INotificationId IStandardNotifier::deleteId = "IStandardNotifier::deleteId";

IStandardNotifier::IStandardNotifier() : alive_(std::make_shared<bool>(true)) {}

IStandardNotifier::IStandardNotifier(const IStandardNotifier& other)
    : INotifier(other), enabled_(other.isEnabledForNotification()), alive_(std::make_shared<bool>(true)) {}

IStandardNotifier& IStandardNotifier::operator=(const IStandardNotifier& other) {
  INotifier::operator=(other);
  return *this;
}

IStandardNotifier::~IStandardNotifier() {
  *alive_ = false;
  // Tell and detach the observers one at a time, taking each off the list
  // first: an observer destroyed by another one's handler leaves the list
  // itself and is never reached.
  for (;;) {
    Entry e;
    {
      std::lock_guard<std::recursive_mutex> guard(lock_);
      if (observers_.empty()) break;
      e = observers_.front();
      observers_.erase(observers_.begin());
    }
    e.observer->detached(this);
    e.observer->dispatchNotificationEvent(INotificationEvent(deleteId, *this, IEventData(), e.data));
  }
}

IStandardNotifier& IStandardNotifier::enableNotification(bool enable) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  enabled_ = enable;
  return *this;
}

IStandardNotifier& IStandardNotifier::disableNotification() { return enableNotification(false); }

bool IStandardNotifier::isEnabledForNotification() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return enabled_;
}

IStandardNotifier& IStandardNotifier::addObserver(IObserver& observer, const IEventData& observerData) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const Entry& e) { return e.observer == &observer; });
    if (it != observers_.end()) {
      it->data = observerData;
      return *this;
    }
    observers_.push_back({&observer, observerData});
  }
  observer.attached(this);
  return *this;
}

IStandardNotifier& IStandardNotifier::removeObserver(IObserver& observer) {
  bool found = false;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const Entry& e) { return e.observer == &observer; });
    if (it != observers_.end()) {
      observers_.erase(it);
      found = true;
    }
  }
  if (found) observer.detached(this);
  return *this;
}

IStandardNotifier& IStandardNotifier::removeAllObservers() {
  std::vector<Entry> entries;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    entries.swap(observers_);
  }
  for (const Entry& e : entries) e.observer->detached(this);
  return *this;
}

void IStandardNotifier::forget(IObserver& observer) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto it = std::find_if(observers_.begin(), observers_.end(),
                         [&](const Entry& e) { return e.observer == &observer; });
  if (it != observers_.end()) observers_.erase(it);
}

bool IStandardNotifier::isRegistered(const IObserver* observer) const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return std::any_of(observers_.begin(), observers_.end(), [&](const Entry& e) { return e.observer == observer; });
}

const IStandardNotifier& IStandardNotifier::notifyObservers(const INotificationEvent& event) const {
  std::vector<Entry> entries;
  std::shared_ptr<bool> alive;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!enabled_ || observers_.empty()) return *this;
    entries = observers_;
    alive = alive_;
  }
  // Work on a snapshot: observers may change the list while they are told.
  // Skip those removed meanwhile, and stop if this notifier was destroyed.
  for (const Entry& e : entries) {
    if (!*alive) break;
    if (!isRegistered(e.observer)) continue;
    INotificationEvent copy(event);
    copy.setObserverData(e.data);
    e.observer->dispatchNotificationEvent(copy);
  }
  return *this;
}

const IStandardNotifier& IStandardNotifier::notifyObservers(const INotificationId& id) const {
  INotificationEvent event(id, const_cast<IStandardNotifier&>(*this));
  return notifyObservers(event);
}

unsigned long IStandardNotifier::numberOfObservers() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return observers_.size();
}

// --- IObserver

IObserver::IObserver() = default;

IObserver::IObserver(const IObserver&) {}

IObserver& IObserver::operator=(const IObserver&) { return *this; }

IObserver::~IObserver() {
  std::vector<IStandardNotifier*> notifiers;
  {
    std::lock_guard<std::mutex> guard(lock_);
    notifiers.swap(notifiers_);
  }
  for (IStandardNotifier* n : notifiers) n->forget(*this);
}

IObserver& IObserver::handleNotificationsFor(IStandardNotifier& notifier, const IEventData& observerData) {
  notifier.addObserver(*this, observerData);
  return *this;
}

IObserver& IObserver::stopHandlingNotificationsFor(IStandardNotifier& notifier) {
  notifier.removeObserver(*this);
  return *this;
}

bool IObserver::isHandlingNotificationsFor(const IStandardNotifier& notifier) const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::find(notifiers_.begin(), notifiers_.end(), &notifier) != notifiers_.end();
}

void IObserver::attached(IStandardNotifier* notifier) {
  std::lock_guard<std::mutex> guard(lock_);
  if (std::find(notifiers_.begin(), notifiers_.end(), notifier) == notifiers_.end()) notifiers_.push_back(notifier);
}

void IObserver::detached(IStandardNotifier* notifier) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = std::find(notifiers_.begin(), notifiers_.end(), notifier);
  if (it != notifiers_.end()) notifiers_.erase(it);
}
