// Key-sorted collections over std::map and std::multimap, and a bag.
//
// An element's key comes from a key function object; by default it calls
// key(element), found by argument-dependent lookup, which is how element
// classes declare their key:
//
//     const IString& key(ValueSet* const& set);   // keyed by name
//     IKeySortedSet<ValueSet*, IString> sets;
//
// Iteration and cursors run in ascending key order.
#pragma once

#include "trellis/iexception.hpp"

#include <iterator>
#include <map>
#include <set>

template <class Element, class Key> struct IKeyOf {
  Key operator()(const Element& element) const { return key(element); }
};

// Cursor over any of the map-based collections below.
template <class Map, class Element> class IMapCursor {
public:
  explicit IMapCursor(const Map& map) : map_(&map), it_(map.end()) {}
  bool setToFirst() { it_ = map_->begin(); return isValid(); }
  bool setToLast() { it_ = map_->empty() ? map_->end() : std::prev(map_->end()); return isValid(); }
  bool setToNext() {
    if (isValid()) ++it_;
    return isValid();
  }
  bool setToPrevious() {
    if (isValid()) it_ = it_ == map_->begin() ? map_->end() : std::prev(it_);
    return isValid();
  }
  bool isValid() const { return it_ != map_->end(); }
  void invalidate() { it_ = map_->end(); }
  const Element& element() const {
    if (!isValid()) throw ICursorInvalidException("The cursor does not point at an element");
    return it_->second;
  }

  // For the collection: where the cursor points.
  typename Map::const_iterator where() const { return it_; }
  void setTo(typename Map::const_iterator it) { it_ = it; }

private:
  const Map* map_;
  typename Map::const_iterator it_;
};

// Iterates the elements (the mapped values) of a map.
template <class It> class IMapValueIterator {
public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = typename std::iterator_traits<It>::value_type::second_type;
  using difference_type = std::ptrdiff_t;
  using reference = decltype((std::declval<It>()->second));
  using pointer = std::add_pointer_t<reference>;

  IMapValueIterator() = default;
  explicit IMapValueIterator(It it) : it_(it) {}
  reference operator*() const { return it_->second; }
  pointer operator->() const { return &it_->second; }
  IMapValueIterator& operator++() { ++it_; return *this; }
  IMapValueIterator operator++(int) { auto t = *this; ++it_; return t; }
  IMapValueIterator& operator--() { --it_; return *this; }
  IMapValueIterator operator--(int) { auto t = *this; --it_; return t; }
  friend bool operator==(const IMapValueIterator& a, const IMapValueIterator& b) { return a.it_ == b.it_; }

private:
  It it_;
};

// At most one element per key.
template <class Element, class Key, class KeyOf = IKeyOf<Element, Key>> class IKeySortedSet {
  using Map = std::map<Key, Element>;

public:
  class Cursor : public IMapCursor<Map, Element> {
  public:
    explicit Cursor(const IKeySortedSet& collection) : IMapCursor<Map, Element>(collection.map_) {}
  };

  explicit IKeySortedSet(unsigned long /*initialCapacity: a tree takes no hint*/ = 100) {}

  unsigned long numberOfElements() const { return map_.size(); }
  bool isEmpty() const { return map_.empty(); }

  // Adds the element unless one with its key is there; answers whether it
  // was added. The cursor form leaves the cursor on the element of that key.
  bool add(const Element& element) { return map_.emplace(KeyOf()(element), element).second; }
  bool add(const Element& element, Cursor& cursor) {
    auto [it, added] = map_.emplace(KeyOf()(element), element);
    cursor.setTo(it);
    return added;
  }
  // As add, but an element with the same key raises IKeyAlreadyExistsException.
  void addUnique(const Element& element) {
    if (!add(element)) throw IKeyAlreadyExistsException("An element with this key is already in the collection");
  }
  // Adds, or replaces the element of the same key; answers whether it was added.
  bool addOrReplaceElementWithKey(const Element& element) {
    return map_.insert_or_assign(KeyOf()(element), element).second;
  }
  // Replaces the element of the same key; answers false when there is none.
  bool replaceElementWithKey(const Element& element) {
    auto it = map_.find(KeyOf()(element));
    if (it == map_.end()) return false;
    it->second = element;
    return true;
  }

  bool containsElementWithKey(const Key& key) const { return map_.count(key) != 0; }
  // The element of that key; INotContainsKeyException when there is none.
  const Element& elementWithKey(const Key& key) const { return found(key)->second; }
  Element& elementWithKey(const Key& key) { return const_cast<Element&>(found(key)->second); }
  bool locateElementWithKey(const Key& key, Cursor& cursor) const {
    cursor.setTo(map_.find(key));
    return cursor.isValid();
  }

  bool removeElementWithKey(const Key& key) { return map_.erase(key) != 0; }
  void removeAt(Cursor& cursor) {
    if (!cursor.isValid()) throw ICursorInvalidException("The cursor does not point at an element");
    map_.erase(cursor.where());
    cursor.invalidate();
  }
  void removeAll() { map_.clear(); }

  const Element& firstElement() const { return nonEmpty().begin()->second; }
  const Element& lastElement() const { return std::prev(nonEmpty().end())->second; }

  Cursor newCursor() const { return Cursor(*this); }
  auto begin() { return IMapValueIterator(map_.begin()); }
  auto end() { return IMapValueIterator(map_.end()); }
  auto begin() const { return IMapValueIterator(map_.cbegin()); }
  auto end() const { return IMapValueIterator(map_.cend()); }

private:
  typename Map::const_iterator found(const Key& key) const {
    auto it = map_.find(key);
    if (it == map_.end()) throw INotContainsKeyException("The collection has no element with this key");
    return it;
  }
  const Map& nonEmpty() const {
    if (map_.empty()) throw IEmptyException("The collection is empty");
    return map_;
  }

  Map map_;
};

// Any number of elements per key, kept in the order they were added.
template <class Element, class Key, class KeyOf = IKeyOf<Element, Key>> class IKeySortedBag {
  using Map = std::multimap<Key, Element>;

public:
  class Cursor : public IMapCursor<Map, Element> {
  public:
    explicit Cursor(const IKeySortedBag& collection) : IMapCursor<Map, Element>(collection.map_) {}
  };

  explicit IKeySortedBag(unsigned long /*initialCapacity: a tree takes no hint*/ = 100) {}

  unsigned long numberOfElements() const { return map_.size(); }
  bool isEmpty() const { return map_.empty(); }
  void add(const Element& element) { map_.emplace(KeyOf()(element), element); }
  bool containsElementWithKey(const Key& key) const { return map_.count(key) != 0; }
  unsigned long numberOfElementsWithKey(const Key& key) const { return map_.count(key); }
  // The first element of that key; INotContainsKeyException when there is none.
  const Element& elementWithKey(const Key& key) const {
    auto it = map_.find(key);
    if (it == map_.end()) throw INotContainsKeyException("The collection has no element with this key");
    return it->second;
  }
  bool locateElementWithKey(const Key& key, Cursor& cursor) const {
    cursor.setTo(map_.find(key));
    return cursor.isValid();
  }
  // Removes every element of that key; answers how many.
  unsigned long removeAllElementsWithKey(const Key& key) { return map_.erase(key); }
  void removeAt(Cursor& cursor) {
    if (!cursor.isValid()) throw ICursorInvalidException("The cursor does not point at an element");
    map_.erase(cursor.where());
    cursor.invalidate();
  }
  void removeAll() { map_.clear(); }

  Cursor newCursor() const { return Cursor(*this); }
  auto begin() const { return IMapValueIterator(map_.cbegin()); }
  auto end() const { return IMapValueIterator(map_.cend()); }

private:
  Map map_;
};

// Unordered collection of elements that may repeat; iteration is in
// ascending element order. Elements need operator<.
template <class Element> class IBag {
public:
  explicit IBag(unsigned long /*initialCapacity: a tree takes no hint*/ = 100) {}

  unsigned long numberOfElements() const { return set_.size(); }
  bool isEmpty() const { return set_.empty(); }
  void add(const Element& element) { set_.insert(element); }
  bool contains(const Element& element) const { return set_.count(element) != 0; }
  unsigned long numberOfOccurrences(const Element& element) const { return set_.count(element); }
  // Removes one occurrence; answers whether there was one.
  bool remove(const Element& element) {
    auto it = set_.find(element);
    if (it == set_.end()) return false;
    set_.erase(it);
    return true;
  }
  unsigned long removeAllOccurrences(const Element& element) { return set_.erase(element); }
  void removeAll() { set_.clear(); }

  auto begin() const { return set_.cbegin(); }
  auto end() const { return set_.cend(); }

private:
  std::multiset<Element> set_;
};
