// Sequences: ordered lists with 1-based positions and cursors, over
// std::vector. ISequence<T> is a plain value; IVSequence<T> is the same list
// as a notifier that tells its observers about every change.
#pragma once

#include "trellis/iexception.hpp"
#include "trellis/inotifier.hpp"

#include <algorithm>
#include <vector>

using IPosition = unsigned long;

template <class T> class ISequence {
public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  // A position in a sequence. It stays on its position number when the
  // sequence changes; it is valid while that position exists.
  class Cursor {
  public:
    explicit Cursor(const ISequence& sequence) : seq_(&sequence) {}
    bool setToFirst() { return setTo(1); }
    bool setToLast() { return setTo(seq_->numberOfElements()); }
    bool setToNext() { return isValid() ? setTo(pos_ + 1) : false; }
    bool setToPrevious() { return isValid() ? setTo(pos_ - 1) : false; }
    bool setToPosition(IPosition position) { return setTo(position); }
    bool isValid() const { return pos_ >= 1 && pos_ <= seq_->numberOfElements(); }
    void invalidate() { pos_ = 0; }
    IPosition position() const { return isValid() ? pos_ : 0; }
    // The element at the cursor; ICursorInvalidException when not valid.
    const T& element() const {
      if (!isValid()) throw ICursorInvalidException("The cursor does not point at an element");
      return seq_->elements_[pos_ - 1];
    }

  private:
    bool setTo(IPosition position) {
      pos_ = position;
      if (!isValid()) pos_ = 0;
      return pos_ != 0;
    }
    const ISequence* seq_;
    IPosition pos_ = 0;
  };

  explicit ISequence(unsigned long initialCapacity = 100) { elements_.reserve(initialCapacity); }

  unsigned long numberOfElements() const { return elements_.size(); }
  bool isEmpty() const { return elements_.empty(); }

  // Positions run from 1 to numberOfElements(); others raise
  // IPositionInvalidException.
  const T& elementAtPosition(IPosition position) const { return elements_[index(position)]; }
  T& elementAtPosition(IPosition position) { return elements_[index(position)]; }
  const T& firstElement() const { return elements_[index(1, true)]; }
  const T& lastElement() const { return elements_[index(numberOfElements(), true)]; }
  T& elementAt(const Cursor& cursor) { return elements_[index(checked(cursor))]; }
  const T& elementAt(const Cursor& cursor) const { return elements_[index(checked(cursor))]; }

  T& add(const T& element) { return addAsLast(element); }
  T& addAsLast(const T& element) {
    elements_.push_back(element);
    return elements_.back();
  }
  T& addAsFirst(const T& element) { return addAtPosition(1, element); }
  // Inserts so that the new element has the given position, 1 to count + 1.
  T& addAtPosition(IPosition position, const T& element) {
    if (position < 1 || position > numberOfElements() + 1)
      throw IPositionInvalidException("Position " + IString(position) + " is outside the sequence");
    return *elements_.insert(elements_.begin() + (position - 1), element);
  }
  void replaceAtPosition(IPosition position, const T& element) { elements_[index(position)] = element; }

  void removeAtPosition(IPosition position) { elements_.erase(elements_.begin() + index(position)); }
  void removeFirst() { elements_.erase(elements_.begin() + index(1, true)); }
  void removeLast() { elements_.erase(elements_.begin() + index(numberOfElements(), true)); }
  void removeAt(const Cursor& cursor) { removeAtPosition(checked(cursor)); }
  void removeAll() { elements_.clear(); }

  // The 1-based position of the first element equal to the given one, 0 when none.
  IPosition positionOf(const T& element) const {
    auto it = std::find(elements_.begin(), elements_.end(), element);
    return it == elements_.end() ? 0 : static_cast<IPosition>(it - elements_.begin()) + 1;
  }
  bool contains(const T& element) const { return positionOf(element) != 0; }

  Cursor newCursor() const { return Cursor(*this); }

  iterator begin() { return elements_.begin(); }
  iterator end() { return elements_.end(); }
  const_iterator begin() const { return elements_.begin(); }
  const_iterator end() const { return elements_.end(); }
  std::vector<T>& asVector() { return elements_; }
  const std::vector<T>& asVector() const { return elements_; }

  friend bool operator==(const ISequence& a, const ISequence& b) { return a.elements_ == b.elements_; }

private:
  std::size_t index(IPosition position, bool emptyCheck = false) const {
    if (emptyCheck && elements_.empty()) throw IEmptyException("The sequence is empty");
    if (position < 1 || position > numberOfElements())
      throw IPositionInvalidException("Position " + IString(position) + " is outside 1 to " +
                                      IString(numberOfElements()));
    return position - 1;
  }
  static IPosition checked(const Cursor& cursor) {
    if (!cursor.isValid()) throw ICursorInvalidException("The cursor does not point at an element");
    return cursor.position();
  }

  std::vector<T> elements_;
};

// Notification ids of the notifying collections, shared by every element type.
struct IVCollectionIds {
  static const INotificationId addedId;     // event data: the new position
  static const INotificationId removedId;   // event data: the old position
  static const INotificationId replacedId;  // event data: the position
  static const INotificationId modifiedId;  // the whole list changed (emptied)
};

// A sequence that is also a notifier. Changes go through its own operations,
// each followed by a notification of IVCollectionIds.
template <class T> class IVSequence : public IStandardNotifier, public IVCollectionIds {
public:
  using Cursor = typename ISequence<T>::Cursor;

  explicit IVSequence(unsigned long initialCapacity = 100) : seq_(initialCapacity) {}

  const ISequence<T>& sequence() const { return seq_; }
  unsigned long numberOfElements() const { return seq_.numberOfElements(); }
  bool isEmpty() const { return seq_.isEmpty(); }
  const T& elementAtPosition(IPosition position) const { return seq_.elementAtPosition(position); }
  const T& firstElement() const { return seq_.firstElement(); }
  const T& lastElement() const { return seq_.lastElement(); }
  IPosition positionOf(const T& element) const { return seq_.positionOf(element); }
  Cursor newCursor() const { return seq_.newCursor(); }
  auto begin() const { return seq_.begin(); }
  auto end() const { return seq_.end(); }

  void add(const T& element) { addAsLast(element); }
  void addAsLast(const T& element) {
    seq_.addAsLast(element);
    tell(addedId, seq_.numberOfElements());
  }
  void addAsFirst(const T& element) { addAtPosition(1, element); }
  void addAtPosition(IPosition position, const T& element) {
    seq_.addAtPosition(position, element);
    tell(addedId, position);
  }
  void replaceAtPosition(IPosition position, const T& element) {
    seq_.replaceAtPosition(position, element);
    tell(replacedId, position);
  }
  void removeAtPosition(IPosition position) {
    seq_.removeAtPosition(position);
    tell(removedId, position);
  }
  void removeAll() {
    seq_.removeAll();
    notifyObservers(modifiedId);
  }

private:
  void tell(INotificationId id, IPosition position) {
    notifyObservers(INotificationEvent(id, *this, IEventData(static_cast<unsigned long>(position))));
  }

  ISequence<T> seq_;
};
