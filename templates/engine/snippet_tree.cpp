// The snippet tree's structure: entries, scopes and their name tables, and
// the construction of nodes. What the nodes do at run time is in
// evaluation.cpp.
#include "snippet_tree.hpp"

#include "transforms.hpp"
#include "zoragn/generator_error.hpp"

// --- entries

SubEntry::SubEntry(const IString& name, const IString& fileName, std::int32_t line, std::int32_t column,
                   SubEntry* link, bool member)
    : name_(name),
      fileName_(fileName),
      line_(line),
      column_(column),
      link_(link),
      member_(member),
      elementName_(name.view() == "ELEMENT") {}

SubEntry::~SubEntry() = default;

// The raw pointer is read from ownValue_ after the move, because set is null by then. A later
// setValue redirects value_ alone; ownValue_ keeps its set alive.
void SubEntry::setOwnValue(std::unique_ptr<ValueSet> set) {
  ownValue_ = std::move(set);
  value_ = ownValue_.get();
}

SnippetEntry::SnippetEntry(const IString& name, const IString& fileName, std::int32_t line, std::int32_t column)
    : name_(name), fileName_(fileName), line_(line), column_(column) {}

// Defined here because owned_ points to a SnippetDefinition, which the header has only declared
// where SnippetEntry stands, and deleting it needs the complete type.
SnippetEntry::~SnippetEntry() = default;

// Replaces and deletes a definition adopted earlier. bind, by contrast, changes only definition_,
// so a parameter never owns the snippet that a call passes to it.
void SnippetEntry::adopt(std::unique_ptr<SnippetDefinition> definition) {
  owned_ = std::move(definition);
  definition_ = owned_.get();
}

void SnippetEntry::failUnbound() const { throw IGeneratorError::at(fileName_, line_, column_, "Unresolved Snippet: " + name_); }

void SnippetEntry::failHere(const IGeneratorError& failure) const {
  if (failure.isLocated()) throw failure;
  throw IGeneratorError::at(fileName_, line_, column_, IString(failure.text()) + " (in " + name_ + ")");
}

// --- scopes

Scope::Scope(Scope* parent) : parent_(parent) {}
Scope::~Scope() = default;

// The nearest scope decides first: a variable declared here hides a sub of the same name in the
// parent, although within one scope the sub wins.
SubEntry* Scope::lookup(const IString& name) const {
  for (const Scope* scope = this; scope; scope = scope->parent_) {
    if (auto it = scope->subs_.find(name); it != scope->subs_.end()) return it->second;
    if (auto it = scope->variables_.find(name); it != scope->variables_.end()) return it->second;
  }
  return nullptr;
}

// Only the variable tables are searched, so the answer can be true for a name that lookup resolves
// to a sub.
bool Scope::isVariable(const IString& name) const {
  for (const Scope* scope = this; scope; scope = scope->parent_)
    if (scope->variables_.count(name)) return true;
  return false;
}

// emplace leaves an existing entry in place, so the first declaration of a name stands. The tables
// hold plain pointers; entries handed to keep are owned there.
bool Scope::addSub(SubEntry* entry) { return subs_.emplace(entry->name(), entry).second; }
bool Scope::addVariable(SubEntry* entry) { return variables_.emplace(entry->name(), entry).second; }
bool Scope::addSnippet(SnippetEntry* entry) { return snippets_.emplace(entry->name(), entry).second; }

SnippetEntry* Scope::findSnippet(const IString& name) const {
  for (const Scope* scope = this; scope; scope = scope->parent_)
    if (auto it = scope->snippets_.find(name); it != scope->snippets_.end()) return it->second;
  return nullptr;
}

const IString& Scope::fileName() const {
  // The function returns a reference, so the empty name must outlive the call.
  static const IString none;
  if (fileName_) return *fileName_;
  return parent_ ? parent_->fileName() : none;
}

void Scope::setFileName(const IString& name) { fileName_ = std::make_unique<IString>(name); }

// The vector may move its unique_ptrs when it grows, but the entries themselves stay put, so the
// returned pointer holds until the scope goes.
SubEntry* Scope::keep(std::unique_ptr<SubEntry> entry) {
  ownedSubs_.push_back(std::move(entry));
  return ownedSubs_.back().get();
}

SnippetEntry* Scope::keep(std::unique_ptr<SnippetEntry> entry) {
  ownedSnippets_.push_back(std::move(entry));
  return ownedSnippets_.back().get();
}

// --- definitions

SnippetDefinition::SnippetDefinition(std::unique_ptr<Scope> scope)
    : body_(std::make_unique<StatementList>()), scope_(std::move(scope)) {}

SnippetDefinition::~SnippetDefinition() = default;

// The definition does not know which call is binding it, so it throws only the kind of parameter;
// the call adds the place.
void SnippetDefinition::failNoValueParameter() { throw NoParameterLeft{"value"}; }

void SnippetDefinition::failNoSnippetParameter() { throw NoParameterLeft{"snippet"}; }

// --- nodes

TemplateNode::~TemplateNode() = default;
ConditionNode::~ConditionNode() = default;
Argument::~Argument() = default;

CallNode::CallNode(const IString& name, const IString& fileName, std::int32_t line, std::int32_t column)
    : name_(name), fileName_(fileName), line_(line), column_(column) {}
CallNode::~CallNode() = default;
void CallNode::append(std::unique_ptr<Argument> argument) {
  // The type is tested before the move, since argument is null afterwards.
  if (dynamic_cast<SnippetArgument*>(argument.get())) ++snippetArguments_;
  arguments_.push_back(std::move(argument));
}

ReferenceNode::ReferenceNode(const IString& name, const IString& member, std::int32_t line, std::int32_t column)
    : name_(name),
      member_(member),
      line_(line),
      column_(column),
      hasMember_(!member.isEmpty()),
      elementMember_(member.view() == "ELEMENT") {}
// Needs the complete Transform from transforms.hpp; the header only declares it.
ReferenceNode::~ReferenceNode() = default;
void ReferenceNode::append(std::unique_ptr<Transform> transform) { transforms_.push_back(std::move(transform)); }

AssignNode::AssignNode(std::unique_ptr<ReferenceNode> target, std::unique_ptr<StatementList> value, bool append,
                       const IString& snippetName)
    : target_(std::move(target)), value_(std::move(value)), append_(append), snippetName_(snippetName) {}

IfNode::IfNode() = default;
IfNode::~IfNode() = default;
void IfNode::setThen(std::unique_ptr<StatementList> block) { then_ = std::move(block); }
void IfNode::setElse(std::unique_ptr<StatementList> block) { else_ = std::move(block); }
void IfNode::setCondition(std::unique_ptr<ConditionNode> condition) { condition_ = std::move(condition); }

RepeatNode::RepeatNode(std::unique_ptr<Scope> scope) : scope_(std::move(scope)) {
  // Reads scope_, as the parameter is already moved from. The copy follows the table's name order,
  // not the order of declaration, and subs added to the scope later are not iterated.
  for (const auto& [name, entry] : scope_->subs()) subs_.push_back(entry);
}
RepeatNode::~RepeatNode() = default;
void RepeatNode::setBefore(std::unique_ptr<StatementList> block) { before_ = std::move(block); }
void RepeatNode::setMiddle(std::unique_ptr<StatementList> block) { middle_ = std::move(block); }
void RepeatNode::setAfter(std::unique_ptr<StatementList> block) { after_ = std::move(block); }
void RepeatNode::setBody(std::unique_ptr<StatementList> block) { body_ = std::move(block); }
void RepeatNode::setCondition(std::unique_ptr<ConditionNode> condition) { condition_ = std::move(condition); }
void RepeatNode::setStop(std::unique_ptr<ConditionNode> condition) { stop_ = std::move(condition); }

// The set is part of the argument, so its address stays the same from one binding to the next.
ValueArgument::ValueArgument(std::unique_ptr<StatementList> value) : value_(std::move(value)), set_(IString()) {}
