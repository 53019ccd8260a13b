// Evaluation of the snippet tree: the binding pass (resolve), which ties
// names to the value tree and to their declarations, and the output pass
// (process), which writes text.
#include "snippet_tree.hpp"

#include "transforms.hpp"
#include "zoragn/generator_error.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <new>

namespace {

// The errors of the output pass are made out of line: the functions that
// walk the tree run millions of times per generation, and building a
// message in them makes every call pay for the registers it needs.
[[noreturn, gnu::noinline, gnu::cold]] void fail(const IString& text) { throw IGeneratorError(text); }

[[noreturn, gnu::noinline, gnu::cold]] void failUnresolvedSubstitution(const SubEntry& entry) {
  throw IGeneratorError::located(entry.fileName() + "(" + IString(entry.line()) + "," + IString(entry.column()) +
                                 ") Unresolved Substitution: " + entry.name());
}

// Told at the innermost call under way, or at the entry point, which
// names the file, the line and the snippet (CallNode::failHere).
[[noreturn, gnu::noinline, gnu::cold]] void failTextGrows() {
  fail("The generated text grows past " + IString(static_cast<unsigned long>(CallNode::maxTextSize / (1024 * 1024))) +
       " MB (does a snippet double a text over and over?)");
}

[[noreturn, gnu::noinline, gnu::cold]] void failUnresolvedReference(const IString& name) {
  fail("Unresolved subref: " + name);
}

[[noreturn, gnu::noinline, gnu::cold]] void failNotAMember(const SubEntry& entry, std::int32_t line,
                                                            std::int32_t column, const IString& member,
                                                            const IString& name) {
  throw IGeneratorError::at(entry.fileName(), line, column, member + " is not a member of " + name);
}

// Counts binding passes over every template set: a MemberMemo of an
// earlier pass is stale.
std::atomic<std::uint64_t> bindingPasses{1};

// The child that memo kept for set, or null.
inline ValueSet* remembered(ValueSet* set, const MemberMemo& memo) {
  return memo.set == set && memo.pass == bindingPasses.load(std::memory_order_relaxed) ? memo.child : nullptr;
}

// What findMember, keeping elements' answers, kept for a lookup in a list:
// the answer of the list's current element, unless the element itself is
// asked for; null when there is none or set is no list.
inline ValueSet* rememberedForElement(ValueSet* set, bool element, const MemberMemo& memo) {
  if (set->lookup() != ValueSet::Lookup::list || element) return nullptr;
  return remembered(static_cast<ListSet*>(set)->currentElement(), memo);
}

// set->findChild(name, hint), keeping the answer of a set whose answers
// are fixed and reading a list's current element inline. Its callers try
// remembered() first and call this out of line.
inline ValueSet* findMember(ValueSet* set, const IString& name, bool element, std::size_t& hint,
                            MemberMemo& memo, bool keepElements) {
  // A list's elements take turns, so what the list answered is not kept.
  // With keepElements, what its current element answered is, for an
  // element whose answers are fixed.
  if (set->lookup() == ValueSet::Lookup::list) {
    ValueSet* current = static_cast<ListSet*>(set)->currentElement();
    if (element) return current;
    if (!keepElements) return current->findChild(name, hint);
    set = current;
  }
  if (set->lookup() != ValueSet::Lookup::fixed) return set->findChild(name, hint);
  if (ValueSet* child = remembered(set, memo)) return child;
  ValueSet* child = set->findChild(name, hint);
  if (child) memo = MemberMemo{set, child, bindingPasses.load(std::memory_order_relaxed)};
  return child;
}

}  // namespace

// --- the binding pass

// Unlinked subs take the top-level set of their name. A binding left from an
// earlier tree could point into sets its builder has since deleted, so every
// unlinked sub first falls back to its own value (a counter's or a
// variable's set, else none).
void Scope::bindSubs(MasterSet* tree) {
  for (auto& [name, entry] : subs_) {
    if (entry->link()) continue;
    entry->setValue(entry->ownValue());
    if (ValueSet* set = tree ? tree->elementWithKey(name) : nullptr) entry->setValue(set);
  }
}

// Only snippet scopes are bound from the tree; repeat scopes and variables
// are not. A snippet parameter bound by an earlier call borrows a
// definition that the template set resolves in its own right, so only
// definitions owned by their entry are visited.
void Scope::resolve(MasterSet* tree) {
  bindingPasses.fetch_add(1, std::memory_order_relaxed);
  bindSubs(tree);
  for (auto& [name, entry] : snippets_) {
    if (!entry->ownsDefinition()) continue;
    SnippetDefinition* definition = entry->definition();
    definition->scope()->resolve(tree);
    definition->body().resolve(definition->scope());
  }
}

void Scope::collectTreeSubs(std::vector<SubEntry*>& into) const {
  for (const auto& [name, entry] : subs_)
    if (!entry->link()) into.push_back(entry);
  for (const auto& [name, entry] : snippets_)
    if (entry->ownsDefinition()) entry->definition()->scope()->collectTreeSubs(into);
}

void Scope::indexTreeSubs() {
  std::vector<SubEntry*> subs;
  collectTreeSubs(subs);
  std::stable_sort(subs.begin(), subs.end(),
                   [](const SubEntry* a, const SubEntry* b) { return a->name() < b->name(); });
  treeSubs_.clear();
  for (SubEntry* entry : subs) {
    if (treeSubs_.empty() || treeSubs_.back().name != entry->name()) treeSubs_.push_back({entry->name(), {}});
    treeSubs_.back().entries.push_back(entry);
  }
}

// As bindSubs over every scope that resolve binds, with the entries that a
// name binds found once.
void Scope::rebind(MasterSet* tree) {
  bindingPasses.fetch_add(1, std::memory_order_relaxed);
  for (const TreeSubs& subs : treeSubs_) {
    ValueSet* set = tree ? tree->elementWithKey(subs.name) : nullptr;
    for (SubEntry* entry : subs.entries) entry->setValue(set ? set : entry->ownValue());
  }
}

// A caller runs a few entry points in turn, class after class, so the
// last ones found are tried before the table. Entries are never replaced
// in the table, so a name found once keeps its entry.
void Scope::process(GeneratorOutput& out, const IString& entryName) {
  std::string_view name = entryName.view();
  SnippetEntry* entry = nullptr;
  for (SnippetEntry* recent : recentEntries_)
    if (recent && recent->name().view() == name) entry = recent;
  if (!entry) {
    auto it = snippets_.find(entryName);
    if (it == snippets_.end()) throw IGeneratorError(entryName + " snippet has not been defined. <Scope::process>");
    entry = it->second;
    recentEntries_[nextRecent_++ % recentEntries_.size()] = entry;
  }
  // An entry point writes a text of about the same length for each class:
  // room for the longest so far saves growing the text step by step, each
  // step a copy of all written before.
  static constexpr std::size_t mostRoom = 16 * 1024 * 1024;
  std::size_t& longest = entry->longestOutput();
  const std::size_t start = out.size();
  if (out.capacity() - start < longest) out.reserve(start + longest);
  struct Measure {
    GeneratorOutput& out;
    std::size_t start;
    std::size_t& longest;
    ~Measure() {
      std::size_t written = out.size() - start;
      if (written > longest) longest = std::min(written, mostRoom);
    }
  } measure{out, start, longest};
  try {
    entry->definition()->body().process(out);
  } catch (const IGeneratorError& failure) {
    entry->failHere(failure);
  }
}

// --- values of subs

ValueSet* SubEntry::resolveLinked() {
  if (link_) {
    ValueSet* base = link_->resolveValue();
    if (!member_) {
      value_ = base;
    } else if (ValueSet* child = remembered(base, memo_)) {
      value_ = child;
    } else if (ValueSet* kept = rememberedForElement(base, elementName_, memo_)) {
      // Most uses of a name linked into a list find it here, without the
      // call that would find it there.
      value_ = kept;
    } else {
      value_ = findLinked(base);
    }
  }
  if (!value_) failUnresolvedSubstitution(*this);
  return value_;
}

// A linked sub is followed on every use, and a snippet uses it many times
// while the list it is linked into stays on one element: the element's
// answer is kept. A reference is mostly read once per element, so it
// keeps none.
ValueSet* SubEntry::findLinked(ValueSet* base) {
  return findMember(base, name_, elementName_, memberHint_, memo_, true);
}

// --- statements

void TextNode::process(GeneratorOutput& out) { out += view_; }
void TextNode::resolve(Scope*) {}

// A text is checked after each node that wrote to it, so that a value
// made of many parts (a + a + a ...) stops at the limit rather than at the
// end of the list.
void StatementList::process(GeneratorOutput& out) {
  for (auto& node : nodes_) {
    node->process(out);
    if (out.size() > CallNode::maxTextSize) [[unlikely]] failTextGrows();
  }
}

void StatementList::resolve(Scope* scope) {
  onlyReads_ = true;
  for (auto& node : nodes_) {
    node->resolve(scope);
    if (dynamic_cast<TextNode*>(node.get())) continue;
    auto* reference = dynamic_cast<ReferenceNode*>(node.get());
    onlyReads_ = onlyReads_ && reference && reference->isPlain();
  }
  shape_ = Shape::general;
  if (nodes_.empty()) {
    shape_ = Shape::empty;
  } else if (nodes_.size() == 1) {
    TemplateNode* node = nodes_.front().get();
    if (dynamic_cast<TextNode*>(node)) {
      shape_ = Shape::text;
    } else if (auto* reference = dynamic_cast<ReferenceNode*>(node); reference && reference->isPlain()) {
      shape_ = Shape::reference;
    }
  }
}

void StatementList::evaluate(std::string& result) { process(result); }

ReferenceNode* StatementList::soleReference() const {
  return shape_ == Shape::reference ? static_cast<ReferenceNode*>(nodes_.front().get()) : nullptr;
}

bool StatementList::readsOnlyAsIn(const ReferenceNode& reference) const {
  for (const auto& node : nodes_) {
    if (dynamic_cast<const TextNode*>(node.get())) continue;
    auto* read = dynamic_cast<const ReferenceNode*>(node.get());
    if (!read || read->sub() != reference.sub() || read->member() != reference.member()) return false;
  }
  return true;
}

ReferenceNode* StatementList::framedReference(std::string_view& before, std::string_view& after) const {
  if (nodes_.empty() || nodes_.size() > 3) return nullptr;
  std::size_t at = 0;
  before = after = std::string_view();
  if (auto* text = dynamic_cast<const TextNode*>(nodes_[at].get())) {
    before = text->text().view();
    ++at;
  }
  auto* reference = at < nodes_.size() ? dynamic_cast<ReferenceNode*>(nodes_[at].get()) : nullptr;
  if (!reference || !reference->isPlain()) return nullptr;
  ++at;
  if (at < nodes_.size()) {
    auto* text = dynamic_cast<const TextNode*>(nodes_[at].get());
    if (!text) return nullptr;
    after = text->text().view();
    ++at;
  }
  return at == nodes_.size() ? reference : nullptr;
}

void StatementList::check() {
  for (auto& node : nodes_) node->check();
}

inline std::string_view StatementList::lentText() {
  switch (shape_) {
  case Shape::text:
    return static_cast<TextNode*>(nodes_.front().get())->text().view();
  case Shape::reference:
    return static_cast<ReferenceNode*>(nodes_.front().get())->target()->value().view();
  case Shape::empty:
  case Shape::general:
    break;
  }
  return {};
}

// A value made of several parts (t + t) is written into a text of its own.
// Grown part by part, that text is copied again at each growth; a list that
// only reads finds its parts first, so the text is allocated once at its
// final length, each part copied once, and a text past the limit is refused
// before it is allocated. The parts are found in order and the limit is
// checked after each, so a failure is the one that running the list gives.
void StatementList::joinReads(std::string& out) {
  std::array<std::string_view, 8> parts;
  if (nodes_.size() > parts.size()) {
    process(out);
    return;
  }
  std::size_t length = out.size();
  std::size_t count = 0;
  for (auto& node : nodes_) {
    if (auto* text = dynamic_cast<TextNode*>(node.get()))
      parts[count] = text->text().view();
    else
      parts[count] = static_cast<ReferenceNode*>(node.get())->target()->value().view();
    length += parts[count++].size();
    if (length > CallNode::maxTextSize) [[unlikely]] failTextGrows();
  }
  out.reserve(length);
  for (std::size_t at = 0; at < count; ++at) out += parts[at];
}

std::string_view StatementList::text(std::string& scratch) {
  if (lendsText()) return lentText();
  if (onlyReads_)
    joinReads(scratch);
  else
    process(scratch);
  return scratch;
}

IString StatementList::value() {
  switch (shape_) {
  case Shape::empty:
    return IString();
  case Shape::text:
    return static_cast<TextNode*>(nodes_.front().get())->text();
  case Shape::reference:
    return static_cast<ReferenceNode*>(nodes_.front().get())->target()->value();
  case Shape::general:
    break;
  }
  std::string text;
  if (onlyReads_)
    joinReads(text);
  else
    process(text);
  return IString(std::move(text));
}

void CallNode::fail(std::string_view what) const {
  throw IGeneratorError::at(fileName_, line_, column_, IString(what) + name_);
}

// Arguments first, then the snippet, looked up from the scope outwards so
// that a snippet parameter hides a top-level snippet of the same name.
void CallNode::resolve(Scope* scope) {
  for (auto& argument : arguments_) argument->resolve(scope);
  Scope* top = scope;
  while (top->parent()) top = top->parent();
  depth_ = &top->callDepth();
  nesting_ = &top->nestingUnderway();
  entry_ = scope->findSnippet(name_);
  if (!entry_) fail("Unresolved snippet reference: ");
}

SnippetEntry* CallNode::resolvedEntry() const {
  if (!entry_) fail("Unresolved snippet reference: ");
  return entry_;
}

void CallNode::failTooDeep() const {
  throw IGeneratorError::at(fileName_, line_, column_,
                            "Snippet calls nest more than " + IString(maxCallDepth) +
                                " deep (does a snippet call itself without end?): " + name_);
}

void CallNode::failNestedTooDeep() const {
  throw IGeneratorError::at(fileName_, line_, column_,
                            "Blocks, conditions and expressions nest more than " + IString(maxNestingUnderway) +
                                " deep over the snippet calls under way: " + name_);
}

void CallNode::failOutOfMemory() const {
  throw IGeneratorError::at(fileName_, line_, column_, "Memory ran out while the text was made: " + name_);
}

// The depth counts the calls under way, and the nesting the levels below
// the body of the innermost, so that a call that fails, or whose snippet
// fails, gives its share back as the failure passes. A call is refused
// before it runs when its snippet could nest beyond the limit from where
// it stands. Its arguments run where the call stands, in the caller's
// snippet; only the body runs below it. A text that grows past its limit
// (StatementList::process), or for which memory runs out, fails at the
// innermost call under way.
void CallNode::process(GeneratorOutput& out) {
  SnippetDefinition* definition = resolvedEntry()->definition();
  if (*depth_ >= maxCallDepth) failTooDeep();
  const std::uint32_t below = *nesting_ + level_;
  if (below + definition->nesting() > maxNestingUnderway) failNestedTooDeep();
  struct Level {
    std::uint32_t& depth;
    explicit Level(std::uint32_t& d) : depth(++d) {}
    ~Level() { --depth; }
  } level(*depth_);
  try {
    bindArguments(definition);
  } catch (const IGeneratorError& failure) {
    failHere(failure);
  }
  struct Nesting {
    std::uint32_t& nesting;
    std::uint32_t outer;
    Nesting(std::uint32_t& n, std::uint32_t below) : nesting(n), outer(n) { n = below; }
    ~Nesting() { nesting = outer; }
  } nesting(*nesting_, below);
  try {
    definition->body().process(out);
  } catch (const std::bad_alloc&) {
    failOutOfMemory();
  } catch (const IGeneratorError& failure) {
    failHere(failure);
  }
}

// Value arguments go to the value parameters and snippet arguments to the
// snippet parameters, each in order, whatever the interleaving.
// An argument that calls this snippet again, itself or through another
// snippet, binds the parameters of the one definition anew and leaves this
// call's binding short of parameters: this call is named.
void CallNode::bindArguments(SnippetDefinition* definition) {
  if (arguments_.size() - snippetArguments_ != definition->valueParameterCount() ||
      snippetArguments_ != definition->snippetParameterCount())
    fail("Invalid number of parameters to snippet: ");
  definition->resetCursors();
  try {
    for (auto& argument : arguments_) argument->bind(definition);
  } catch (const SnippetDefinition::NoParameterLeft& left) {
    fail("A " + std::string(left.kind) + " argument has no " + left.kind +
         " parameter left, as an argument calls the snippet again: ");
  }
}

// A failure that does not say where it happened (a transform's, a value
// set's) is told at the innermost call it passes through.
void CallNode::failHere(const IGeneratorError& failure) const {
  if (failure.isLocated()) throw failure;
  throw IGeneratorError::at(fileName_, line_, column_, IString(failure.text()) + " (in " + name_ + ")");
}

void ReferenceNode::resolve(Scope* scope) {
  plain_ = isPlain();
  sub_ = scope->lookup(name_);
  for (auto& transform : transforms_) transform->resolve(scope);
  if (!sub_) throw IGeneratorError::at(scope->fileName(), line_, column_, "Unresolved subref: " + name_);
}

ValueSet* ReferenceNode::target() {
  if (!sub_) failUnresolvedReference(name_);
  ValueSet* set = sub_->resolveValue();
  if (!hasMember_) return set;
  if (ValueSet* child = remembered(set, memo_)) return child;
  return findTarget(set);
}

ValueSet* ReferenceNode::findTarget(ValueSet* set) {
  ValueSet* child = findMember(set, member_, elementMember_, memberHint_, memo_, false);
  if (!child) failNotAMember(*sub_, line_, column_, member_, name_);
  return child;
}

// reset, increment and size act on the set and win over transforms, in
// that order.
void ReferenceNode::process(GeneratorOutput& out) {
  ValueSet* set = target();
  if (plain_) {
    out += set->value().view();
    return;
  }
  if (reset_) {
    set->reset();
  } else if (increment_) {
    set->move();
  } else if (size_) {
    out += std::to_string(set->numberOfElements());
  } else if (transforms_.empty()) {
    out += set->value().view();
  } else {
    IString text = set->value();
    for (auto& transform : transforms_) transform->apply(text);
    out += text.view();
  }
}

void AssignNode::resolve(Scope* scope) {
  value_->resolve(scope);
  target_->resolve(scope);
  SubEntry* sub = target_->sub();
  variable_ = target_->hasMember() ? nullptr : dynamic_cast<SingleSet*>(sub->ownValue());
}

void AssignNode::process(GeneratorOutput&) {
  IString text = value_->value();
  // The parser admits only names of variables, but an inner Sub can hide a
  // variable of an outer scope; such a target is refused, not written.
  ValueSet* target = target_->target();
  auto* variable = target == variable_ ? variable_ : dynamic_cast<SingleSet*>(target);
  if (!variable)
    throw IGeneratorError::at(target_->sub()->fileName(), target_->line(), target_->column(),
                              target_->name() + " is not a variable");
  if (append_) {
    if (variable->value().length() + text.length() > CallNode::maxTextSize) failTooLong();
    variable->appendValue(text);
  } else {
    variable->setValue(std::move(text));
  }
}

void AssignNode::failTooLong() const {
  throw IGeneratorError::at(target_->sub()->fileName(), target_->line(), target_->column(),
                            "The variable " + target_->name() + " grows past " +
                                IString(static_cast<unsigned long>(CallNode::maxTextSize / (1024 * 1024))) +
                                " MB in the snippet " + snippetName_ + " (is it doubled over and over?)");
}

void IfNode::resolve(Scope* scope) {
  if (then_) then_->resolve(scope);
  if (else_) else_->resolve(scope);
  if (condition_) condition_->resolve(scope);
}

void IfNode::process(GeneratorOutput& out) {
  if (!condition_) throw IGeneratorError("Expression in if statement is NULL");
  if (condition_->evaluate()) {
    if (then_) then_->process(out);
  } else if (else_) {
    else_->process(out);
  }
}

void RepeatNode::resolve(Scope*) {
  Scope* own = scope_.get();
  for (StatementList* block : {body_.get(), before_.get(), middle_.get(), after_.get()})
    if (block) block->resolve(own);
  if (condition_) condition_->resolve(own);
  if (stop_) stop_->resolve(own);
}

bool RepeatNode::resetAll() {
  for (SubEntry* sub : subs_)
    if (!sub->resolveValue()->reset()) return false;
  return true;
}

bool RepeatNode::moveAll() {
  for (SubEntry* sub : subs_)
    if (!sub->resolveValue()->move()) return false;
  return true;
}

// "before" stands in for "middle" ahead of the first processed element and
// "after" follows the last; all three are skipped when nothing was
// processed. Skipped elements do not count, but stop is still tested for
// them, after the element.
void RepeatNode::process(GeneratorOutput& out) {
  bool any = resetAll();
  count_ = 0;
  while (any) {
    if (!condition_ || condition_->evaluate()) {
      if (count_ == 0) {
        if (before_) before_->process(out);
      } else if (middle_) {
        middle_->process(out);
      }
      if (body_) body_->process(out);
      ++count_;
    }
    if (stop_ && stop_->evaluate()) break;
    if (!moveAll()) break;
  }
  if (count_ > 0 && after_) after_->process(out);
}

// --- conditions

bool OrNode::evaluate() { return left_->evaluate() || right_->evaluate(); }
void OrNode::resolve(Scope* scope) {
  left_->resolve(scope);
  right_->resolve(scope);
}

bool AndNode::evaluate() { return left_->evaluate() && right_->evaluate(); }
void AndNode::resolve(Scope* scope) {
  left_->resolve(scope);
  right_->resolve(scope);
}

bool NotNode::evaluate() { return !operand_->evaluate(); }
void NotNode::resolve(Scope* scope) { operand_->resolve(scope); }

bool TruthNode::evaluate() {
  std::string scratch;
  return value_->text(scratch) == "true";
}
void TruthNode::resolve(Scope* scope) { value_->resolve(scope); }

void ComparisonNode::resolve(Scope* scope) {
  left_->resolve(scope);
  right_->resolve(scope);
  lendsBoth_ = left_->lendsText() && right_->lendsText();
  bool constantRight = right_->lendsText() && !right_->lendsSetText();
  leftReference_ = constantRight ? left_->soleReference() : nullptr;
  rightText_ = leftReference_ ? right_->lentText() : std::string_view();
}

inline std::pair<std::string_view, std::string_view> ComparisonNode::lentTexts() {
  if (leftReference_) return {leftReference_->target()->value().view(), rightText_};
  std::string_view left = left_->lentText();
  return {left, right_->lentText()};
}

// A right side that runs code (a call, an assignment) could change the set
// whose text the left side lent, so that text is copied first. A text of
// the template itself cannot change and is never copied.
std::pair<std::string_view, std::string_view> ComparisonNode::texts(std::string& leftScratch,
                                                                     std::string& rightScratch) {
  std::string_view left = left_->text(leftScratch);
  if (left_->lendsSetText() && !right_->lendsText()) {
    leftScratch.assign(left);
    left = leftScratch;
  }
  return {left, right_->text(rightScratch)};
}

bool ComparisonNode::madeTextsEqual() {
  std::string leftScratch, rightScratch;
  auto [left, right] = texts(leftScratch, rightScratch);
  return left == right;
}

bool EqualsNode::evaluate() {
  if (lendsBoth()) {
    auto [left, right] = lentTexts();
    return left == right;
  }
  return madeTextsEqual();
}

bool NotEqualsNode::evaluate() {
  if (lendsBoth()) {
    auto [left, right] = lentTexts();
    return left != right;
  }
  return !madeTextsEqual();
}

namespace {

// Where what first occurs in text from position from on, or npos; what is
// not empty. Candidates are found by a character of what other than a
// blank where it has one: the texts searched are mostly lists of words,
// full of blanks, and a search by the leading blank of " word " would stop
// at each of them.
std::size_t findText(std::string_view text, std::string_view what, std::size_t from = 0) {
  std::size_t key = what.find_first_not_of(' ');
  if (key == std::string_view::npos) return text.find(what, from);
  const char mark = what[key];
  for (std::size_t at = from + key; at + (what.size() - key) <= text.size(); ++at) {
    at = text.find(mark, at);
    if (at == std::string_view::npos || at + (what.size() - key) > text.size()) break;
    if (text.compare(at - key, what.size(), what) == 0) return at - key;
  }
  return std::string_view::npos;
}

// As IString's search: an empty text is never found.
bool holds(std::string_view text, std::string_view what) {
  return !what.empty() && findText(text, what) != std::string_view::npos;
}

// Shorter first, then by text.
bool shorterOrBefore(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

void ContainsNode::resolve(Scope* scope) {
  ComparisonNode::resolve(scope);
  StatementList& left = this->left();
  bool constantLeft = left.lendsText() && !left.lendsSetText();
  constantLeft_ = constantLeft ? left.lentText() : std::string_view();
  framed_ = constantLeft ? right().framedReference(before_, after_) : nullptr;
  // The words of a list such as " a b c ": each run of other characters
  // with a blank on both sides.
  byWords_ = framed_ && before_ == " " && after_ == " ";
  words_.clear();
  if (byWords_) {
    const std::string_view text = constantLeft_;
    for (std::size_t blank = text.find(' '); blank != std::string_view::npos;) {
      const std::size_t next = text.find(' ', blank + 1);
      if (next == std::string_view::npos) break;
      if (next > blank + 1) words_.push_back(text.substr(blank + 1, next - blank - 1));
      blank = next;
    }
    std::sort(words_.begin(), words_.end(), shorterOrBefore);
  }
}

// A framed name occurs where the name does with the texts around it. An
// empty name leaves the texts alone, which are looked for as one.
bool ContainsNode::evaluate() {
  if (framed_) {
    std::string_view word = framed_->target()->value().view();
    if (byWords_ && !word.empty() && word.find(' ') == std::string_view::npos)
      return std::binary_search(words_.begin(), words_.end(), word, shorterOrBefore);
    if (!word.empty()) {
      const std::string_view text = constantLeft_;
      for (std::size_t at = findText(text, word); at != std::string_view::npos; at = findText(text, word, at + 1)) {
        if (at >= before_.size() && text.substr(at - before_.size(), before_.size()) == before_ &&
            text.substr(at + word.size()).starts_with(after_))
          return true;
      }
      return false;
    }
  }
  if (lendsBoth()) {
    auto [left, right] = lentTexts();
    return holds(left, right);
  }
  return madeTextsContain();
}

bool ContainsNode::madeTextsContain() {
  std::string leftScratch, rightScratch;
  auto [left, right] = texts(leftScratch, rightScratch);
  return holds(left, right);
}

// --- arguments

std::string_view Argument::text(std::string& scratch) {
  evaluate(scratch);
  return scratch;
}

void ValueArgument::resolve(Scope* scope) { value_->resolve(scope); }

void ValueArgument::bind(SnippetDefinition* definition) {
  set_.setValue(value_->value());
  definition->nextValueParameter()->setValue(&set_);
}

void ValueArgument::evaluate(std::string& result) { value_->evaluate(result); }

std::string_view ValueArgument::text(std::string& scratch) {
  std::string_view text = value_->text(scratch);
  if (!value_->lendsSetText()) return text;
  scratch.assign(text);
  return scratch;
}

void ReferenceArgument::resolve(Scope* scope) { reference_->resolve(scope); }

// The parameter gets the set itself, so a list passed this way can be
// iterated and navigated by the called snippet.
void ReferenceArgument::bind(SnippetDefinition* definition) {
  ValueSet* set = reference_->target();
  definition->nextValueParameter()->setValue(set);
}

void ReferenceArgument::evaluate(std::string&) {}

void SnippetArgument::resolve(Scope* scope) { call_->resolve(scope); }

void SnippetArgument::bind(SnippetDefinition* definition) {
  SnippetDefinition* passed = call_->resolvedEntry()->definition();
  definition->nextSnippetParameter()->bind(passed);
}

void SnippetArgument::evaluate(std::string&) {}
