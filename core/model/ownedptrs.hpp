// ownedptrs.hpp - an ordered list of model objects that owns them.
//
// A model object keeps its parts in order (a class its attributes, a
// statement its parameters ...) and hands them out as plain pointers:
// callers read and change the parts through the list, but never delete
// them. OwnedPtrs holds such parts. It deletes what it still holds when it
// goes; a part enters it as a std::unique_ptr and leaves it as one, so an
// owner is never in doubt. Reading it is reading a std::vector<T*>, which
// is what the owners' getters hand out.
//
// Deleting empties the list first: a part that notifies observers as it
// goes must not be found in the list by one of them.
#ifndef CORE_MODEL_OWNEDPTRS_HPP
#define CORE_MODEL_OWNEDPTRS_HPP

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class OwnedPtrs {
public:
  using const_iterator = typename std::vector<T*>::const_iterator;

  OwnedPtrs() = default;
  ~OwnedPtrs() { clear(); }
  OwnedPtrs(const OwnedPtrs&) = delete;
  OwnedPtrs& operator=(const OwnedPtrs&) = delete;

  // The parts, in order.
  const std::vector<T*>& items() const { return items_; }
  operator const std::vector<T*>&() const { return items_; }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* operator[](std::size_t n) const { return items_[n]; }
  T* front() const { return items_.front(); }

  void push_back(std::unique_ptr<T> item) { insert(end(), std::move(item)); }
  void reserve(std::size_t count) { items_.reserve(count); }
  void insert(const_iterator at, std::unique_ptr<T> item) {
    items_.insert(at, item.get());
    item.release();
  }
  // Takes a part out of the list and hands it to the caller.
  std::unique_ptr<T> take(const_iterator at) {
    std::unique_ptr<T> item(*at);
    items_.erase(at);
    return item;
  }
  // Empties the list and hands every part to the caller, in order.
  std::vector<std::unique_ptr<T>> takeAll() {
    std::vector<std::unique_ptr<T>> owners;
    owners.reserve(items_.size());
    std::vector<T*> items;
    items.swap(items_);
    for (T* item : items) owners.emplace_back(item);
    return owners;
  }
  // Moves a part to another place without changing its owner.
  void move(std::size_t from, std::size_t to) {
    T* item = items_[from];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, item);
  }
  // Deletes every part, in order.
  void clear() {
    std::vector<T*> doomed;
    doomed.swap(items_);
    for (T* item : doomed) delete item;
  }

private:
  std::vector<T*> items_;
};

#endif
