// Notifier and observer.
//
// A notifier keeps a list of observers and tells each of them, in the order
// they registered, about a notification: an id and optional event data. Ids
// are exported `const char*` constants whose text is their own qualified
// name; they are compared by address, never by text:
//
//     // header:  static const INotificationId modifiedId;
//     // source:  const INotificationId Thing::modifiedId = "Thing::modifiedId";
//     if (event.notificationId() == Thing::modifiedId) ...
//
// Delivery is synchronous, on the thread that notifies. An observer may stop
// observing, start observing or be destroyed from inside a notification;
// observers removed during a delivery are not called. A notifier that is
// destroyed tells its observers with IStandardNotifier::deleteId first, then
// forgets them; an observer that is destroyed leaves every notifier it
// observes. Neither side is ever left with a dangling pointer.
#pragma once

#include "trellis/ibase.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <mutex>
#include <vector>

using INotificationId = const char*;

namespace trellis_detail {

// The registration lists of notifiers and observers: most hold one to three
// entries for their whole life, so the first few live in the object itself
// and only a longer list takes memory of its own. Entries are plain values.
template <class T, std::size_t N>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T>);

public:
  InlineList() = default;
  InlineList(const InlineList&) = delete;
  InlineList& operator=(const InlineList&) = delete;
  ~InlineList() {
    if (data_ != inline_) delete[] data_;
  }

  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& front() { return data_[0]; }

  void push_back(const T& item) {
    if (size_ == capacity_) {
      // A list that outgrows one entry mostly ends with three or four (an
      // attribute watched by the parameters of each default method), so
      // the first room of its own is for four.
      std::uint32_t capacity = std::max<std::uint32_t>(capacity_ * 2, 4);
      T* grown = new T[capacity];
      std::copy(begin(), end(), grown);
      if (data_ != inline_) delete[] data_;
      data_ = grown;
      capacity_ = capacity;
    }
    data_[size_++] = item;
  }
  void erase(T* at) {
    std::copy(at + 1, end(), at);
    --size_;
  }
  void clear() { size_ = 0; }

private:
  T* data_ = inline_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;
  T inline_[N];
};

// The lock of a registration list. It is held for a few list operations at
// a time and is almost never contended, so taking and releasing it are one
// atomic exchange each; a thread that finds it taken sleeps on it until it
// is released. Four bytes, where a std::mutex takes forty in every notifier
// and observer.
class ListLock {
public:
  void lock() {
    std::uint32_t expected = kFree;
    if (state_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire)) return;
    // From here on the lock counts as waited for, so its release wakes a
    // sleeper.
    while (state_.exchange(kWaitedFor, std::memory_order_acquire) != kFree)
      state_.wait(kWaitedFor, std::memory_order_relaxed);
  }
  void unlock() {
    if (state_.exchange(kFree, std::memory_order_release) == kWaitedFor) state_.notify_one();
  }

private:
  static constexpr std::uint32_t kFree = 0, kTaken = 1, kWaitedFor = 2;
  std::atomic<std::uint32_t> state_{kFree};
};

}  // namespace trellis_detail

class IObserver;
class INotifier;

// Event data: nothing, a pointer, or a number (which also serves as a flag).
class IEventData {
public:
  IEventData() = default;
  IEventData(const void* pointer) : pointer_(const_cast<void*>(pointer)) {}
  explicit IEventData(unsigned long number) : number_(number) {}
  explicit IEventData(bool flag) : number_(flag ? 1 : 0) {}

  void* asUnknown() const { return pointer_; }
  template <class T> T* asPointer() const { return static_cast<T*>(pointer_); }
  unsigned long asUnsignedLong() const { return number_; }
  bool asBoolean() const { return number_ != 0; }

private:
  void* pointer_ = nullptr;
  unsigned long number_ = 0;
};

class INotificationEvent {
public:
  INotificationEvent(INotificationId id, INotifier& notifier, const IEventData& eventData = IEventData(),
                     const IEventData& observerData = IEventData())
      : id_(id), notifier_(&notifier), eventData_(eventData), observerData_(observerData) {}

  INotificationId notificationId() const { return id_; }
  INotifier& notifier() const { return *notifier_; }
  const IEventData& eventData() const { return eventData_; }
  // The data the observer gave when it registered with the notifier.
  const IEventData& observerData() const { return observerData_; }

  INotificationEvent& setEventData(const IEventData& data) {
    eventData_ = data;
    return *this;
  }
  INotificationEvent& setObserverData(const IEventData& data) {
    observerData_ = data;
    return *this;
  }

private:
  INotificationId id_;
  INotifier* notifier_;
  IEventData eventData_;
  IEventData observerData_;
};

// The notifier protocol.
class INotifier : public IVBase {
public:
  virtual INotifier& enableNotification(bool enable = true) = 0;
  virtual INotifier& disableNotification() = 0;
  virtual bool isEnabledForNotification() const = 0;
  virtual INotifier& addObserver(IObserver& observer, const IEventData& observerData = IEventData()) = 0;
  virtual INotifier& removeObserver(IObserver& observer) = 0;
  virtual INotifier& removeAllObservers() = 0;
  virtual const INotifier& notifyObservers(const INotificationEvent& event) const = 0;
  virtual const INotifier& notifyObservers(const INotificationId& id) const = 0;
};

// The notifier that the system's classes derive from. Notification starts
// disabled; a class turns it on in its constructor. A copy starts with no
// observers and the original's enabled state; assignment changes neither.
class IStandardNotifier : public INotifier {
public:
  // Sent to every observer when the notifier is destroyed, whether or not
  // notification is enabled. The event's notifier is no longer usable beyond
  // its address.
  static const INotificationId deleteId;

  // Construction, destruction and enabling are inline: every attribute and
  // data object is a notifier, and most of them are never observed, so
  // these are all the notifier work they ever do.
  IStandardNotifier() = default;
  IStandardNotifier(const IStandardNotifier& other);
  IStandardNotifier& operator=(const IStandardNotifier& other);
  ~IStandardNotifier() override {
    if (everObserved_.load(std::memory_order_acquire)) tellOfDeletion();
  }

  IStandardNotifier& enableNotification(bool enable = true) override {
    enabled_.store(enable, std::memory_order_release);
    return *this;
  }
  IStandardNotifier& disableNotification() override { return enableNotification(false); }
  bool isEnabledForNotification() const override { return enabled_.load(std::memory_order_acquire); }
  // Adding an observer that is already registered changes only its data.
  IStandardNotifier& addObserver(IObserver& observer, const IEventData& observerData = IEventData()) override;
  IStandardNotifier& removeObserver(IObserver& observer) override;
  IStandardNotifier& removeAllObservers() override;
  // Tell the observers, in registration order; nothing while disabled.
  const IStandardNotifier& notifyObservers(const INotificationEvent& event) const override;
  // Builds an event of this notifier without data and calls the virtual
  // notifyObservers(event), unless nobody observes this notifier or it is
  // disabled: then it returns at once, as the event would reach no one. A
  // class that overrides notifyObservers(event) to send events elsewhere
  // overrides this one too.
  const IStandardNotifier& notifyObservers(const INotificationId& id) const override;

  unsigned long numberOfObservers() const;

private:
  struct Entry {
    IObserver* observer;
    IEventData data;
  };
  bool isRegistered(const IObserver* observer) const;
  Entry* find(const IObserver& observer);  // under lock_; null when not registered
  void forget(IObserver& observer);        // called by a dying observer
  void observersChanged();           // under lock_, after each change of observers_
  // The delivery itself, apart from the check before it: most notifiers
  // are never observed, and their notifications return before any of its
  // set-up.
  void deliver(const INotificationEvent& event) const;
  // The destructor's work for a notifier that was ever observed: stops the
  // deliveries in progress, then tells and detaches each observer.
  void tellOfDeletion();
  friend class IObserver;

  // Held only for work on the list and for the observers' own locks, never
  // while an observer is told, so never taken twice by one thread.
  mutable trellis_detail::ListLock lock_;
  // Counts the changes of the list, so that a delivery sees whether its
  // snapshot still holds (it could only be fooled by 2^32 changes made while
  // one observer is told).
  std::atomic<std::uint32_t> changes_ = 0;
  // Most notifiers are watched by one observer.
  trellis_detail::InlineList<Entry, 1> observers_;
  // Most notifications go to notifiers that nobody observes or that are
  // disabled; these two let them return without taking the lock.
  std::atomic<bool> enabled_ = false;
  std::atomic<bool> observed_ = false;
  // Set with the first observer and never cleared: a notifier that was
  // never observed has no one to tell and no delivery in progress when it
  // goes, and its destructor returns without the lock.
  std::atomic<bool> everObserved_ = false;
  // Cleared by the destructor, seen by deliveries in progress; made by the
  // first delivery, so that notifiers never told to anyone cost nothing.
  mutable std::shared_ptr<bool> alive_;
};

class IObserver {
public:
  IObserver();
  IObserver(const IObserver& other);             // observes nothing
  IObserver& operator=(const IObserver& other);  // keeps its own registrations
  virtual ~IObserver();

  // Called for every notification of every notifier this observes.
  virtual IObserver& dispatchNotificationEvent(const INotificationEvent& event) = 0;

  virtual IObserver& handleNotificationsFor(IStandardNotifier& notifier,
                                            const IEventData& observerData = IEventData());
  virtual IObserver& stopHandlingNotificationsFor(IStandardNotifier& notifier);
  bool isHandlingNotificationsFor(const IStandardNotifier& notifier) const;

private:
  friend class IStandardNotifier;
  // Called by a notifier, under its lock, as it takes the observer off its
  // list: the two sides of a registration change together.
  void detached(IStandardNotifier* notifier);

  // Taken inside a notifier's lock, never the other way round.
  mutable trellis_detail::ListLock lock_;
  // Most observers watch up to three notifiers.
  trellis_detail::InlineList<IStandardNotifier*, 3> notifiers_;
};
