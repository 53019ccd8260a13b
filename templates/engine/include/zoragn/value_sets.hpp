// The value tree that templates read.
//
// The code generator builds one tree per generated class: named top-level
// sets in a MasterSet, composite sets of named children, lists and single
// texts. Templates walk it through a small iteration protocol (reset, move,
// value, getChild, numberOfElements). The code generator derives from these
// classes, so the order of the virtual operations below is part of the
// interface and must not change.
#pragma once

#include "trellis/istring.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class ValueSet {
public:
  explicit ValueSet(const IString& name);
  ValueSet(const ValueSet&) = delete;
  ValueSet& operator=(const ValueSet&) = delete;

  // Virtual operations, in their fixed order.
  virtual ~ValueSet();
  // Goes to the first element; false when there is none.
  virtual bool reset() = 0;
  // Goes to the next element; false when there is none (nothing changes).
  virtual bool move() = 0;
  // Adds a child and takes ownership of it. Sets that hold no children
  // throw IGeneratorError and leave the child to the caller.
  virtual void addSet(ValueSet* child);
  // Adds a text element; only lists take texts.
  virtual void addValue(const IString& text);
  virtual bool lastValue() const = 0;
  // The text of the current element.
  virtual const IString& value() const = 0;
  // The named child of the current element, or null.
  virtual ValueSet* getChild(const IString& name);
  virtual std::size_t numberOfElements() const;
  // getChild for a caller that asks the same name of many sets of one
  // shape (the elements of a list): hint is where the name was found last
  // time, tried first and updated. The same answer as getChild.
  virtual ValueSet* findChild(const IString& name, std::size_t& hint);

  const IString& name() const { return name_; }

  // What a caller may keep of findChild's answers. each: nothing. fixed:
  // a name found once is answered by the same child for as long as the set
  // lives (a CompositeSet; a class deriving from it that answers otherwise
  // must say each). list: a ListSet, whose findChild is that of its
  // current element, "ELEMENT" being the element itself.
  enum class Lookup : unsigned char { each, fixed, list };
  Lookup lookup() const { return lookup_; }

protected:
  void setLookup(Lookup lookup) { lookup_ = lookup; }

  // Whether two names are the same text. Names are short, so they are
  // compared in a few word loads rather than by a call to memcmp: lookups
  // compare names millions of times per generation.
  static bool sameName(std::string_view a, std::string_view b) {
    std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n > 16) return a == b;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) return load<std::uint64_t>(p) == load<std::uint64_t>(q) &&
                       load<std::uint64_t>(p + n - 8) == load<std::uint64_t>(q + n - 8);
    if (n >= 4) return load<std::uint32_t>(p) == load<std::uint32_t>(q) &&
                       load<std::uint32_t>(p + n - 4) == load<std::uint32_t>(q + n - 4);
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] != q[i]) return false;
    return true;
  }

private:
  template <class Word> static Word load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }

  IString name_;
  Lookup lookup_ = Lookup::each;
};

// One text.
class SingleSet : public ValueSet {
public:
  explicit SingleSet(const IString& name);
  ~SingleSet() override;
  bool reset() override;
  bool move() override;
  bool lastValue() const override;
  const IString& value() const override;
  std::size_t numberOfElements() const override;

  void setValue(const IString& text) { value_ = text; }
  void setValue(IString&& text) { value_ = std::move(text); }
  void appendValue(const IString& text) { value_ += text; }

private:
  IString value_;
};

// An integer sequence from start by step. move refuses only once the
// current value has passed the limit, so the limit itself and the first
// value above it are both produced. A limit of -1 means no limit.
class Counter : public ValueSet {
public:
  Counter(const IString& name, std::int32_t start, std::int32_t step, std::int32_t limit);
  ~Counter() override;
  bool reset() override;
  bool move() override;
  bool lastValue() const override;
  const IString& value() const override;

  std::int32_t start() const { return start_; }
  std::int32_t step() const { return step_; }
  std::int32_t current() const { return current_; }
  std::int32_t limit() const { return limit_; }

private:
  std::int32_t start_;
  std::int32_t step_;
  std::int32_t current_;
  std::int32_t limit_;
  IString text_;  // empty until the first reset or move
};

// An ordered list that owns its elements. Its cursor starts on no element;
// while it is there, value() answers the list's own name.
class ListSet : public ValueSet {
public:
  explicit ListSet(const IString& name);
  ~ListSet() override;
  bool reset() override;
  bool move() override;
  void addSet(ValueSet* child) override;
  void addValue(const IString& text) override;
  bool lastValue() const override;
  const IString& value() const override;
  // "ELEMENT" is the current element itself; any other name is that child
  // of the current element. A cursor on no element first goes to the first.
  ValueSet* getChild(const IString& name) override;
  std::size_t numberOfElements() const override;
  ValueSet* findChild(const IString& name, std::size_t& hint) override;

  // Makes room for that many elements in one step.
  void reserve(std::size_t elements) { elements_.reserve(elements); }

  // The element that getChild answers from: the current one, the first
  // when the cursor is on none. An empty list throws IGeneratorError.
  ValueSet* currentElement() {
    if (elements_.empty()) failEmpty();
    if (cursor_ == noElement) cursor_ = 0;
    return elements_[cursor_];
  }

private:
  [[noreturn, gnu::noinline, gnu::cold]] void failEmpty() const;

  static constexpr std::size_t noElement = static_cast<std::size_t>(-1);
  std::vector<ValueSet*> elements_;
  std::size_t cursor_ = noElement;
};

// Named children, owned, one per name; a single element whose text is
// empty unless the builder sets it.
class CompositeSet : public ValueSet {
public:
  explicit CompositeSet(const IString& name);
  ~CompositeSet() override;
  bool reset() override;
  bool move() override;
  void addSet(ValueSet* child) override;
  bool lastValue() const override;
  const IString& value() const override;
  ValueSet* getChild(const IString& name) override;
  std::size_t numberOfElements() const override;
  ValueSet* findChild(const IString& name, std::size_t& hint) override;

  // Adds a SingleSet holding text; a name already taken throws as addSet
  // does.
  void addSingleSet(const IString& name, const IString& text);
  // Makes room for that many children in one step.
  void reserve(std::size_t children) { children_.reserve(children); }
  void setValue(const IString& text) { text_ = text; }

private:
  // Sorted by the length of the name, then by the name. A tree is built
  // once and read many times, and most composites hold a few dozen
  // children, so a sorted array beats a node per child; each key views the
  // child's own name.
  struct Child {
    std::string_view name;
    ValueSet* set;
    bool inBlock;  // made by addSingleSet in singles_, not owned alone
  };
  // The SingleSets that addSingleSet makes live in blocks of several, one
  // allocation each: a tree has about a thousand of them per class.
  struct SingleBlock;
  // findChild when the hint misses, out of line so that a hit stays cheap.
  [[gnu::noinline]] ValueSet* findChildAgain(const IString& name, std::size_t& hint);

  std::vector<Child> children_;
  std::unique_ptr<SingleBlock> singles_;
  IString text_;
};

// The root of a value tree: top-level sets by name. It owns the sets added
// to it and deletes them with itself. The engine only reads it.
class MasterSet {
public:
  MasterSet() = default;
  MasterSet(const MasterSet&) = delete;
  MasterSet& operator=(const MasterSet&) = delete;
  ~MasterSet();

  // Takes ownership of set. When a set of that name is already present,
  // nothing is added, false is returned and set stays the caller's.
  bool add(ValueSet* set);
  bool containsElementWithKey(const IString& name) const;
  // The set of that name, or null.
  ValueSet* elementWithKey(const IString& name) const;
  std::size_t numberOfElements() const { return sets_.size(); }

private:
  std::map<IString, ValueSet*> sets_;
};
