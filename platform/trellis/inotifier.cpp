// IStandardNotifier and IObserver: registration on both sides, ordered
// delivery, and clean-up when either side is destroyed.
#include "trellis/inotifier.hpp"

#include <algorithm>

const INotificationId IStandardNotifier::deleteId = "IStandardNotifier::deleteId";

IStandardNotifier::IStandardNotifier(const IStandardNotifier& other)
    : INotifier(other), enabled_(other.isEnabledForNotification()) {}

IStandardNotifier& IStandardNotifier::operator=(const IStandardNotifier& other) {
  INotifier::operator=(other);
  return *this;
}

void IStandardNotifier::tellOfDeletion() {
  {
    std::lock_guard<trellis_detail::ListLock> guard(lock_);
    if (alive_) *alive_ = false;
  }
  // Tell and detach the observers one at a time, taking each off the list
  // first: an observer destroyed by another one's handler leaves the list
  // itself and is never reached.
  for (;;) {
    Entry e;
    {
      std::lock_guard<trellis_detail::ListLock> guard(lock_);
      if (observers_.empty()) break;
      e = observers_.front();
      observers_.erase(observers_.begin());
      observersChanged();
      e.observer->detached(this);
    }
    e.observer->dispatchNotificationEvent(INotificationEvent(deleteId, *this, IEventData(), e.data));
  }
}

void IStandardNotifier::observersChanged() {
  const bool observed = !observers_.empty();
  observed_.store(observed, std::memory_order_release);
  if (observed) everObserved_.store(true, std::memory_order_release);
  changes_.fetch_add(1, std::memory_order_release);
}

IStandardNotifier& IStandardNotifier::addObserver(IObserver& observer, const IEventData& observerData) {
  std::lock_guard<trellis_detail::ListLock> guard(lock_);
  // Both sides record the pair and change it together under this lock, so
  // the shorter of the two lists tells whether the observer is registered:
  // one of many observers of a notifier looks through its own few
  // notifiers, and one notifier of an observer that watches many looks
  // through its own few observers.
  Entry* entry = nullptr;
  {
    std::lock_guard<trellis_detail::ListLock> observing(observer.lock_);
    auto& watched = observer.notifiers_;
    bool registered;
    if (watched.size() <= observers_.size())
      registered = std::find(watched.begin(), watched.end(), this) != watched.end();
    else
      registered = (entry = find(observer)) != nullptr;
    if (!registered) {
      watched.push_back(this);
      try {
        observers_.push_back({&observer, observerData});
      } catch (...) {
        watched.erase(watched.end() - 1);
        throw;
      }
      observersChanged();
      return *this;
    }
  }
  if (entry == nullptr) entry = find(observer);
  entry->data = observerData;
  return *this;
}

IStandardNotifier& IStandardNotifier::removeObserver(IObserver& observer) {
  std::lock_guard<trellis_detail::ListLock> guard(lock_);
  if (Entry* entry = find(observer)) {
    observers_.erase(entry);
    observersChanged();
    observer.detached(this);
  }
  return *this;
}

IStandardNotifier& IStandardNotifier::removeAllObservers() {
  std::lock_guard<trellis_detail::ListLock> guard(lock_);
  for (const Entry& e : observers_) e.observer->detached(this);
  observers_.clear();
  observersChanged();
  return *this;
}

IStandardNotifier::Entry* IStandardNotifier::find(const IObserver& observer) {
  for (Entry& e : observers_)
    if (e.observer == &observer) return &e;
  return nullptr;
}

void IStandardNotifier::forget(IObserver& observer) {
  std::lock_guard<trellis_detail::ListLock> guard(lock_);
  if (Entry* entry = find(observer)) {
    observers_.erase(entry);
    observersChanged();
  }
}

bool IStandardNotifier::isRegistered(const IObserver* observer) const {
  std::lock_guard<trellis_detail::ListLock> guard(lock_);
  return std::any_of(observers_.begin(), observers_.end(), [&](const Entry& e) { return e.observer == observer; });
}

const IStandardNotifier& IStandardNotifier::notifyObservers(const INotificationEvent& event) const {
  if (enabled_.load(std::memory_order_acquire) && observed_.load(std::memory_order_acquire)) deliver(event);
  return *this;
}

void IStandardNotifier::deliver(const INotificationEvent& event) const {
  // A few observers are copied to the stack, more to the heap.
  constexpr std::size_t kOnStack = 8;
  Entry onStack[kOnStack];
  std::vector<Entry> onHeap;
  const Entry* entries = onStack;
  std::size_t count = 0;
  std::uint32_t changes = 0;
  std::shared_ptr<bool> alive;
  {
    std::lock_guard<trellis_detail::ListLock> guard(lock_);
    if (!enabled_.load(std::memory_order_acquire) || observers_.empty()) return;
    count = observers_.size();
    if (count <= kOnStack) {
      std::copy(observers_.begin(), observers_.end(), onStack);
    } else {
      onHeap.assign(observers_.begin(), observers_.end());
      entries = onHeap.data();
    }
    if (!alive_) alive_ = std::make_shared<bool>(true);
    alive = alive_;
    changes = changes_.load(std::memory_order_relaxed);
  }
  // Work on a snapshot: observers may change the list while they are told.
  // Skip those removed meanwhile, and stop if this notifier was destroyed.
  // While the list is as it was, every observer of the snapshot is still
  // registered and need not be looked for.
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    if (!*alive) break;
    if (changes_.load(std::memory_order_acquire) != changes && !isRegistered(e.observer)) continue;
    INotificationEvent copy(event);
    copy.setObserverData(e.data);
    e.observer->dispatchNotificationEvent(copy);
  }
}

const IStandardNotifier& IStandardNotifier::notifyObservers(const INotificationId& id) const {
  // Most notifiers (every attribute and data object) are never observed:
  // their notifications end here, before the event is made.
  if (!enabled_.load(std::memory_order_acquire) || !observed_.load(std::memory_order_acquire)) return *this;
  INotificationEvent event(id, const_cast<IStandardNotifier&>(*this));
  return notifyObservers(event);
}

unsigned long IStandardNotifier::numberOfObservers() const {
  std::lock_guard<trellis_detail::ListLock> guard(lock_);
  return observers_.size();
}

// --- IObserver

IObserver::IObserver() = default;

IObserver::IObserver(const IObserver&) {}

IObserver& IObserver::operator=(const IObserver&) { return *this; }

IObserver::~IObserver() {
  std::vector<IStandardNotifier*> notifiers;
  {
    std::lock_guard<trellis_detail::ListLock> guard(lock_);
    notifiers.assign(notifiers_.begin(), notifiers_.end());
    notifiers_.clear();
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
  std::lock_guard<trellis_detail::ListLock> guard(lock_);
  return std::find(notifiers_.begin(), notifiers_.end(), &notifier) != notifiers_.end();
}

void IObserver::detached(IStandardNotifier* notifier) {
  std::lock_guard<trellis_detail::ListLock> guard(lock_);
  auto it = std::find(notifiers_.begin(), notifiers_.end(), notifier);
  if (it != notifiers_.end()) notifiers_.erase(it);
}
