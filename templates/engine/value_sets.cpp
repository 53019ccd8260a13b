// The value sets that templates read, and the master set that roots them.
#include "zoragn/value_sets.hpp"

#include "zoragn/generator_error.hpp"

#include <algorithm>
#include <new>

namespace {

// Counters step in 32-bit arithmetic; wrap around rather than overflow.
std::int32_t wrappingStep(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

// --- ValueSet

ValueSet::ValueSet(const IString& name) : name_(name) {}
ValueSet::~ValueSet() = default;

void ValueSet::addSet(ValueSet*) {
  throw IGeneratorError("ValueSet::addSet - " + name_ + " is not a Composite or List Set");
}

void ValueSet::addValue(const IString&) {
  throw IGeneratorError("ValueSet::addValue - " + name_ + " is not a Composite or List Set");
}

ValueSet* ValueSet::getChild(const IString&) { return nullptr; }
ValueSet* ValueSet::findChild(const IString& childName, std::size_t&) { return getChild(childName); }
std::size_t ValueSet::numberOfElements() const { return 0; }

// --- SingleSet

SingleSet::SingleSet(const IString& name) : ValueSet(name) {}
SingleSet::~SingleSet() = default;
bool SingleSet::reset() { return true; }
bool SingleSet::move() { return false; }
bool SingleSet::lastValue() const { return true; }
const IString& SingleSet::value() const { return value_; }
std::size_t SingleSet::numberOfElements() const { return 1; }

// --- Counter

Counter::Counter(const IString& name, std::int32_t start, std::int32_t step, std::int32_t limit)
    : ValueSet(name), start_(start), step_(step), current_(start), limit_(limit) {}
Counter::~Counter() = default;

bool Counter::reset() {
  current_ = start_;
  text_ = IString(current_);
  return true;
}

bool Counter::move() {
  if (limit_ != -1 && limit_ < current_) return false;
  current_ = wrappingStep(current_, step_);
  text_ = IString(current_);
  return true;
}

bool Counter::lastValue() const { return limit_ != -1 && current_ >= limit_; }
const IString& Counter::value() const { return text_; }

// --- ListSet

ListSet::ListSet(const IString& name) : ValueSet(name) { setLookup(Lookup::list); }

// Out of line, so that the lookups that may raise it stay small.
void ListSet::failEmpty() const { throw IGeneratorError("ListSet::getChild - " + name() + " has no elements"); }

ListSet::~ListSet() {
  for (ValueSet* element : elements_) delete element;
}

bool ListSet::reset() {
  cursor_ = elements_.empty() ? noElement : 0;
  return !elements_.empty();
}

bool ListSet::move() {
  if (cursor_ == noElement || cursor_ + 1 >= elements_.size()) return false;
  ++cursor_;
  return true;
}

void ListSet::addSet(ValueSet* child) { elements_.push_back(child); }

void ListSet::addValue(const IString& text) {
  auto* element = new SingleSet(IString());
  element->setValue(text);
  elements_.push_back(element);
}

bool ListSet::lastValue() const {
  return cursor_ != noElement && cursor_ + 1 == elements_.size();
}

const IString& ListSet::value() const {
  return cursor_ == noElement ? name() : elements_[cursor_]->value();
}

ValueSet* ListSet::getChild(const IString& childName) {
  // An empty list has no current element to answer from; say so rather
  // than read past the end.
  ValueSet* current = currentElement();
  if (childName.view() == std::string_view("ELEMENT")) return current;
  return current->getChild(childName);
}

std::size_t ListSet::numberOfElements() const { return elements_.size(); }

ValueSet* ListSet::findChild(const IString& childName, std::size_t& hint) {
  ValueSet* current = currentElement();
  if (childName.view() == std::string_view("ELEMENT")) return current;
  return current->findChild(childName, hint);
}

// --- CompositeSet

struct CompositeSet::SingleBlock {
  static constexpr std::size_t capacity = 16;

  SingleBlock() = default;
  SingleBlock(const SingleBlock&) = delete;
  SingleBlock& operator=(const SingleBlock&) = delete;
  ~SingleBlock() {
    for (std::size_t i = used; i-- > 0;) at(i)->~SingleSet();
  }

  SingleSet* at(std::size_t i) { return std::launder(reinterpret_cast<SingleSet*>(storage + i * sizeof(SingleSet))); }
  SingleSet* make(const IString& name) {
    auto* made = new (storage + used * sizeof(SingleSet)) SingleSet(name);
    ++used;
    return made;
  }

  alignas(SingleSet) unsigned char storage[capacity * sizeof(SingleSet)];
  std::size_t used = 0;
  std::unique_ptr<SingleBlock> next;
};

CompositeSet::CompositeSet(const IString& name) : ValueSet(name) { setLookup(Lookup::fixed); }

CompositeSet::~CompositeSet() {
  for (const Child& child : children_)
    if (!child.inBlock) delete child.set;
  // Free the chain of blocks one at a time rather than by recursion.
  while (singles_) singles_ = std::move(singles_->next);
}

bool CompositeSet::reset() { return true; }
bool CompositeSet::move() { return false; }

namespace {

// Children are ordered by the length of their names first and then by their
// bytes: the order only has to be fixed, and most comparisons of a lookup are
// then settled by the lengths alone.
struct ByName {
  template <class C> bool operator()(const C& child, std::string_view name) const {
    if (child.name.size() != name.size()) return child.name.size() < name.size();
    return child.name < name;
  }
};

}  // namespace

void CompositeSet::addSet(ValueSet* child) {
  std::string_view key = child->name().view();
  auto at = std::lower_bound(children_.begin(), children_.end(), key, ByName());
  if (at != children_.end() && at->name == key)
    throw IGeneratorError("Child<" + child->name() + "> already added to Composite Set<" + name() + ">");
  children_.insert(at, Child{key, child, false});
}

bool CompositeSet::lastValue() const { return true; }
const IString& CompositeSet::value() const { return text_; }

ValueSet* CompositeSet::getChild(const IString& childName) {
  std::string_view key = childName.view();
  auto at = std::lower_bound(children_.begin(), children_.end(), key, ByName());
  return at != children_.end() && at->name == key ? at->set : nullptr;
}

std::size_t CompositeSet::numberOfElements() const { return 1; }

// A hit costs one comparison. A miss asks getChild, which a derived set may
// answer by making the child, and notes where the child now sits.
ValueSet* CompositeSet::findChild(const IString& childName, std::size_t& hint) {
  if (hint < children_.size() && sameName(children_[hint].name, childName.view())) return children_[hint].set;
  return findChildAgain(childName, hint);
}

ValueSet* CompositeSet::findChildAgain(const IString& childName, std::size_t& hint) {
  std::string_view key = childName.view();
  ValueSet* found = getChild(childName);
  if (found != nullptr) {
    auto at = std::lower_bound(children_.begin(), children_.end(), key, ByName());
    if (at != children_.end() && at->set == found) hint = static_cast<std::size_t>(at - children_.begin());
  }
  return found;
}

void CompositeSet::addSingleSet(const IString& childName, const IString& text) {
  std::string_view key = childName.view();
  auto at = std::lower_bound(children_.begin(), children_.end(), key, ByName());
  if (at != children_.end() && at->name == key)
    throw IGeneratorError("Child<" + childName + "> already added to Composite Set<" + name() + ">");
  if (!singles_ || singles_->used == SingleBlock::capacity) {
    auto block = std::make_unique<SingleBlock>();
    block->next = std::move(singles_);
    singles_ = std::move(block);
  }
  SingleSet* child = singles_->make(childName);
  child->setValue(text);
  children_.insert(at, Child{child->name().view(), child, true});
}

// --- MasterSet

MasterSet::~MasterSet() {
  for (auto& [setName, set] : sets_) delete set;
}

bool MasterSet::add(ValueSet* set) { return sets_.emplace(set->name(), set).second; }

bool MasterSet::containsElementWithKey(const IString& setName) const {
  return sets_.find(setName) != sets_.end();
}

// A tree has a few top-level sets, and a binding pass asks for every name
// that the templates declare, most of which it lacks: a walk that compares
// lengths first settles those at once.
ValueSet* MasterSet::elementWithKey(const IString& setName) const {
  std::string_view key = setName.view();
  if (sets_.size() <= 8) {
    for (const auto& [name, set] : sets_)
      if (name.view() == key) return set;
    return nullptr;
  }
  auto it = sets_.find(setName);
  return it == sets_.end() ? nullptr : it->second;
}
