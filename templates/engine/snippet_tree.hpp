// The snippet tree: what the parser builds and evaluation walks.
//
// Scopes declare names; entries bind names to value sets (SubEntry) and to
// snippets (SnippetEntry); a SnippetDefinition holds a snippet's body, its
// parameters and its scope. Statements and expressions are TemplateNodes,
// conditions are ConditionNodes, call and transform arguments are Arguments.
//
// There are no activation records: parameters, counters and variables live
// in the definitions and scopes, once per definition, and keep their values
// from one call and one generation to the next.
#pragma once

#include "zoragn/value_sets.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IGeneratorError;
class ReferenceNode;
class Scope;
class SnippetDefinition;
class Transform;

// --- output

// Text is written by appending to one std::string per operation; the
// Generator hands it on to a file or a text once the snippet is done.
using GeneratorOutput = std::string;

// What a member lookup found last: the set asked, its answer, and the
// binding pass in which it was found. A tree's sets live until the tree
// goes, and a new tree is bound before it is read, so within one pass the
// same address is the same set. Only sets whose answers are fixed
// (ValueSet::Lookup) are remembered.
struct MemberMemo {
  ValueSet* set = nullptr;
  ValueSet* child = nullptr;
  std::uint64_t pass = 0;
};

// --- entries

// A named slot for a value set: a value parameter, a Sub declaration, a
// counter or a variable.
class SubEntry {
public:
  SubEntry(const IString& name, const IString& fileName, std::int32_t line, std::int32_t column,
           SubEntry* link, bool member = false);
  ~SubEntry();

  // The value set of the entry now. A linked entry follows its link on
  // every use, so it sees the current element of the set it is linked to.
  // An unlinked entry with a value answers inline: most references are to
  // parameters and top-level sets.
  ValueSet* resolveValue() {
    if (!link_ && value_) return value_;
    return resolveLinked();
  }

  // Counters and variables get a set of their own, made by the parser.
  void setOwnValue(std::unique_ptr<ValueSet> set);
  ValueSet* ownValue() const { return ownValue_.get(); }

  const IString& name() const { return name_; }
  const IString& fileName() const { return fileName_; }
  std::int32_t line() const { return line_; }
  std::int32_t column() const { return column_; }
  SubEntry* link() const { return link_; }
  bool isMember() const { return member_; }

  ValueSet* value() const { return value_; }
  void setValue(ValueSet* set) { value_ = set; }

private:
  ValueSet* resolveLinked();
  // resolveLinked where the member is not remembered.
  [[gnu::noinline]] ValueSet* findLinked(ValueSet* base);

  IString name_;
  IString fileName_;
  std::int32_t line_;
  std::int32_t column_;
  ValueSet* value_ = nullptr;
  SubEntry* link_;
  bool member_;
  bool elementName_;            // name_ is "ELEMENT"
  std::size_t memberHint_ = 0;  // where name_ was found last (ValueSet::findChild)
  MemberMemo memo_;
  std::unique_ptr<ValueSet> ownValue_;
};

// A named snippet slot: a snippet definition in the template set, or a
// snippet parameter whose definition a call binds.
class SnippetEntry {
public:
  SnippetEntry(const IString& name, const IString& fileName, std::int32_t line, std::int32_t column);
  ~SnippetEntry();

  // The definition, or IGeneratorError for a parameter that no call bound.
  SnippetDefinition* definition() const {
    if (!definition_) failUnbound();
    return definition_;
  }
  void bind(SnippetDefinition* definition) { definition_ = definition; }
  // Entries of the template set own their definition.
  void adopt(std::unique_ptr<SnippetDefinition> definition);
  bool hasDefinition() const { return definition_ != nullptr; }
  bool ownsDefinition() const { return owned_ != nullptr; }

  const IString& name() const { return name_; }

  // The longest text that the entry wrote as an entry point (Scope::process).
  std::size_t& longestOutput() { return longestOutput_; }

  // A failure of the entry's body that does not say where it happened, told
  // at the entry's definition.
  [[noreturn, gnu::noinline, gnu::cold]] void failHere(const IGeneratorError& failure) const;

private:
  [[noreturn, gnu::noinline, gnu::cold]] void failUnbound() const;

  IString name_;
  SnippetDefinition* definition_ = nullptr;
  std::size_t longestOutput_ = 0;
  IString fileName_;
  std::int32_t line_;
  std::int32_t column_;
  std::unique_ptr<SnippetDefinition> owned_;
};

// --- scopes

class Scope {
public:
  using SubTable = std::map<IString, SubEntry*>;
  using SnippetTable = std::map<IString, SnippetEntry*>;

  explicit Scope(Scope* parent);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  Scope* parent() const { return parent_; }

  // Subs before variables, this scope before its parent; null if none.
  SubEntry* lookup(const IString& name) const;
  bool isVariable(const IString& name) const;
  // Add to this scope's table only; false, and nothing added, when the
  // name is taken.
  bool addSub(SubEntry* entry);
  bool addVariable(SubEntry* entry);
  bool addSnippet(SnippetEntry* entry);
  SnippetEntry* findSnippet(const IString& name) const;

  // The own file name, else the parent's; empty for a scope without either.
  const IString& fileName() const;
  void setFileName(const IString& name);

  // Every entry made for this scope is kept here, whether or not a table
  // took it, and lives as long as the scope.
  SubEntry* keep(std::unique_ptr<SubEntry> entry);
  SnippetEntry* keep(std::unique_ptr<SnippetEntry> entry);

  const SubTable& subs() const { return subs_; }
  const SnippetTable& snippets() const { return snippets_; }
  const SubTable& variables() const { return variables_; }

  // The binding pass: binds the unlinked subs of this scope and of every
  // snippet scope below it to the top-level sets of tree, and every call and
  // reference to its declaration.
  void resolve(MasterSet* tree);
  // The part of the binding pass that depends on the tree: only the subs
  // are bound again. Calls and references keep the declarations an earlier
  // complete pass found, which do not change until more templates are
  // parsed. So do the subs themselves: the complete pass lists them by
  // name (indexTreeSubs), and each name is looked up in a new tree once.
  void indexTreeSubs();
  void rebind(MasterSet* tree);
  // Runs the snippet of that name from this scope's own table.
  void process(GeneratorOutput& out, const IString& entryName);

  // How many snippet calls of this template set are under way, one inside
  // the other, and the levels of nesting that stand below the body of the
  // innermost; kept by the top-level scope (CallNode::process).
  std::uint32_t& callDepth() { return callDepth_; }
  std::uint32_t& nestingUnderway() { return nestingUnderway_; }

private:
  // The unlinked subs of one name, in this scope and the snippet scopes
  // below it.
  struct TreeSubs {
    IString name;
    std::vector<SubEntry*> entries;
  };

  void bindSubs(MasterSet* tree);
  void collectTreeSubs(std::vector<SubEntry*>& into) const;

  Scope* parent_;
  std::unique_ptr<IString> fileName_;
  SubTable subs_;
  SnippetTable snippets_;
  SubTable variables_;
  std::vector<std::unique_ptr<SubEntry>> ownedSubs_;
  std::vector<std::unique_ptr<SnippetEntry>> ownedSnippets_;
  std::vector<TreeSubs> treeSubs_;  // made by indexTreeSubs
  std::array<SnippetEntry*, 4> recentEntries_{};  // the entry points process found last
  unsigned nextRecent_ = 0;
  std::uint32_t callDepth_ = 0;
  std::uint32_t nestingUnderway_ = 0;
};

// --- nodes

class TemplateNode {
public:
  virtual ~TemplateNode();
  virtual void process(GeneratorOutput& out) = 0;
  virtual void resolve(Scope* scope) = 0;
  // For a text or a plain reference: fails where process would, writing
  // nothing (StatementList::check).
  virtual void check() {}
};

class TextNode final : public TemplateNode {
public:
  explicit TextNode(std::string text) : text_(std::move(text)), view_(text_.view()) {}
  // A text shared with others (its buffer is never changed).
  explicit TextNode(const IString& text) : text_(text), view_(text_.view()) {}
  void process(GeneratorOutput& out) override;
  void resolve(Scope* scope) override;
  const IString& text() const { return text_; }

private:
  IString text_;
  std::string_view view_;  // of text_, which never changes
};

class StatementList final : public TemplateNode {
public:
  void process(GeneratorOutput& out) override;
  // Also finds the list's shape (below).
  void resolve(Scope* scope) override;
  void append(std::unique_ptr<TemplateNode> node) { nodes_.push_back(std::move(node)); }
  bool empty() const { return nodes_.empty(); }
  // The text that the list writes, appended to result.
  void evaluate(std::string& result);

  // Whether the list's text can be read without running it: the list is
  // empty, one text, or one plain reference. Reading such a list changes
  // no set's text, so its text is borrowed rather than copied.
  bool lendsText() const { return shape_ != Shape::general; }
  // Whether the text lent is a set's, which running code may change.
  bool lendsSetText() const { return shape_ == Shape::reference; }
  // The text that the list writes: borrowed where the list lends it, else
  // written into scratch (which must be empty). A borrowed text stays valid
  // until a set's text changes.
  std::string_view text(std::string& scratch);
  // The same text as an IString, sharing the set's text where it can.
  IString value();
  // The text of a list that lends it (lendsText), borrowed.
  std::string_view lentText();
  // Whether the list holds only texts and plain references, so that
  // running it changes nothing (found by the binding pass).
  bool onlyReads() const { return onlyReads_; }
  // For a list that only reads: finds the set of every reference, failing
  // as running the list would, without writing anything.
  void check();
  // The plain reference that the list is (lendsSetText), else null.
  ReferenceNode* soleReference() const;
  // Where the list is a plain reference with at most a text before and a
  // text after it: that reference, and the texts (empty where there is
  // none). Else null.
  ReferenceNode* framedReference(std::string_view& before, std::string_view& after) const;
  // Whether every reference of the list names the declaration and member
  // that reference names: reading the list then fails only where reading
  // reference does.
  bool readsOnlyAsIn(const ReferenceNode& reference) const;

private:
  enum class Shape : unsigned char { general, empty, text, reference };

  // Writes a list that only reads into out, sized before it is copied.
  void joinReads(std::string& out);

  std::vector<std::unique_ptr<TemplateNode>> nodes_;
  Shape shape_ = Shape::general;  // general until a binding pass finds out
  bool onlyReads_ = false;
};

class Argument;

class CallNode final : public TemplateNode {
public:
  CallNode(const IString& name, const IString& fileName, std::int32_t line, std::int32_t column);
  ~CallNode() override;
  void process(GeneratorOutput& out) override;
  void resolve(Scope* scope) override;
  void append(std::unique_ptr<Argument> argument);

  // The snippet found by the binding pass.
  SnippetEntry* resolvedEntry() const;

  // The most snippet calls that may be under way one inside the other. A
  // snippet that calls itself without end would otherwise use up the
  // thread's stack; real templates nest a few dozen calls at most.
  static constexpr std::uint32_t maxCallDepth = 1000;
  // The most levels of blocks, conditions and expressions that may stand
  // under way over all calls: the levels at which each call under way
  // stands in its snippet, and the most that the called snippet nests.
  // Each snippet nests at most TemplateParser::maxNesting deep, but calls
  // stack their levels on one another.
  static constexpr std::uint32_t maxNestingUnderway = 5000;
  // The longest text that one generation may write, and the longest value
  // that a variable, an argument or a condition may hold: snippets that
  // call one another over and over, or that double a value each time, make
  // a text that doubles with each level, and would take all memory long
  // before they end. Real outputs stay far below it. Every text is checked
  // as it grows (StatementList::process, AssignNode::process).
  static constexpr std::size_t maxTextSize = std::size_t(256) * 1024 * 1024;

  // The levels of nesting at which the call stands in its snippet.
  void setLevel(std::uint32_t level) { level_ = level; }

private:
  void bindArguments(SnippetDefinition* definition);
  [[noreturn]] void fail(std::string_view what) const;
  [[noreturn, gnu::noinline, gnu::cold]] void failHere(const IGeneratorError& failure) const;
  [[noreturn, gnu::noinline, gnu::cold]] void failTooDeep() const;
  [[noreturn, gnu::noinline, gnu::cold]] void failNestedTooDeep() const;
  [[noreturn, gnu::noinline, gnu::cold]] void failOutOfMemory() const;

  IString name_;
  SnippetEntry* entry_ = nullptr;
  std::uint32_t* depth_ = nullptr;  // the template set's callDepth, found by the binding pass
  std::uint32_t* nesting_ = nullptr;  // and its nestingUnderway
  std::uint32_t level_ = 0;
  IString fileName_;
  std::int32_t line_;
  std::int32_t column_;
  std::vector<std::unique_ptr<Argument>> arguments_;
  std::size_t snippetArguments_ = 0;  // of arguments_, the snippets passed
};

class ReferenceNode final : public TemplateNode {
public:
  ReferenceNode(const IString& name, const IString& member, std::int32_t line, std::int32_t column);
  ~ReferenceNode() override;
  void process(GeneratorOutput& out) override;
  void resolve(Scope* scope) override;

  // The value set that the reference designates now.
  ValueSet* target();
  void check() override { target(); }

  void setReset() { reset_ = true; }
  void setIncrement() { increment_ = true; }
  void setSize() { size_ = true; }
  void append(std::unique_ptr<Transform> transform);
  const IString& name() const { return name_; }
  const IString& member() const { return member_; }
  std::int32_t line() const { return line_; }
  std::int32_t column() const { return column_; }
  // The declaration found by the binding pass; null before it.
  SubEntry* sub() const { return sub_; }
  bool hasMember() const { return hasMember_; }
  // Writes the set's text as it stands: no reset, increment, size or
  // transform.
  bool isPlain() const { return !reset_ && !increment_ && !size_ && transforms_.empty(); }

private:
  // target() where the member is not remembered.
  [[gnu::noinline]] ValueSet* findTarget(ValueSet* set);

  IString name_;
  IString member_;
  std::int32_t line_;
  std::int32_t column_;
  bool reset_ = false;
  bool increment_ = false;
  bool size_ = false;
  std::vector<std::unique_ptr<Transform>> transforms_;
  SubEntry* sub_ = nullptr;
  bool plain_ = false;          // isPlain(), found by the binding pass
  bool hasMember_;
  bool elementMember_;          // member_ is "ELEMENT"
  std::size_t memberHint_ = 0;  // where member_ was found last (ValueSet::findChild)
  MemberMemo memo_;
};

class AssignNode final : public TemplateNode {
public:
  // snippetName names the snippet that holds the assignment, for its
  // run-time errors.
  AssignNode(std::unique_ptr<ReferenceNode> target, std::unique_ptr<StatementList> value, bool append,
             const IString& snippetName);
  void process(GeneratorOutput& out) override;
  void resolve(Scope* scope) override;

private:
  [[noreturn, gnu::noinline, gnu::cold]] void failTooLong() const;

  std::unique_ptr<ReferenceNode> target_;
  std::unique_ptr<StatementList> value_;
  bool append_;
  IString snippetName_;
  // The text set that the parser made for the target variable, found by the
  // binding pass: an assignment that reaches it needs no type check.
  SingleSet* variable_ = nullptr;
};

class ConditionNode;

class IfNode final : public TemplateNode {
public:
  IfNode();
  ~IfNode() override;
  void process(GeneratorOutput& out) override;
  void resolve(Scope* scope) override;
  void setThen(std::unique_ptr<StatementList> block);
  void setElse(std::unique_ptr<StatementList> block);
  void setCondition(std::unique_ptr<ConditionNode> condition);

private:
  std::unique_ptr<StatementList> then_;
  std::unique_ptr<StatementList> else_;
  std::unique_ptr<ConditionNode> condition_;
};

class RepeatNode final : public TemplateNode {
public:
  // Takes the repeat's scope and copies its subs as they are now: the
  // subs declared in the header are the ones iterated.
  explicit RepeatNode(std::unique_ptr<Scope> scope);
  ~RepeatNode() override;
  void process(GeneratorOutput& out) override;
  void resolve(Scope* scope) override;

  Scope* scope() const { return scope_.get(); }
  void setBefore(std::unique_ptr<StatementList> block);
  void setMiddle(std::unique_ptr<StatementList> block);
  void setAfter(std::unique_ptr<StatementList> block);
  void setBody(std::unique_ptr<StatementList> block);
  void setCondition(std::unique_ptr<ConditionNode> condition);
  void setStop(std::unique_ptr<ConditionNode> condition);

private:
  bool resetAll();
  bool moveAll();

  std::unique_ptr<StatementList> before_;
  std::unique_ptr<StatementList> middle_;
  std::unique_ptr<StatementList> after_;
  std::unique_ptr<StatementList> body_;
  std::unique_ptr<ConditionNode> condition_;
  std::unique_ptr<ConditionNode> stop_;
  std::vector<SubEntry*> subs_;
  std::unique_ptr<Scope> scope_;
  std::int32_t count_ = 0;
};

// --- conditions

class ConditionNode {
public:
  virtual ~ConditionNode();
  virtual bool evaluate() = 0;
  virtual void resolve(Scope* scope) = 0;
};

class OrNode final : public ConditionNode {
public:
  OrNode(std::unique_ptr<ConditionNode> left, std::unique_ptr<ConditionNode> right)
      : left_(std::move(left)), right_(std::move(right)) {}
  bool evaluate() override;
  void resolve(Scope* scope) override;

private:
  std::unique_ptr<ConditionNode> left_;
  std::unique_ptr<ConditionNode> right_;
};

class AndNode final : public ConditionNode {
public:
  AndNode(std::unique_ptr<ConditionNode> left, std::unique_ptr<ConditionNode> right)
      : left_(std::move(left)), right_(std::move(right)) {}
  bool evaluate() override;
  void resolve(Scope* scope) override;

private:
  std::unique_ptr<ConditionNode> left_;
  std::unique_ptr<ConditionNode> right_;
};

class NotNode final : public ConditionNode {
public:
  explicit NotNode(std::unique_ptr<ConditionNode> operand) : operand_(std::move(operand)) {}
  bool evaluate() override;
  void resolve(Scope* scope) override;

private:
  std::unique_ptr<ConditionNode> operand_;
};

// A value used as a condition: true exactly when its text is "true".
class TruthNode final : public ConditionNode {
public:
  explicit TruthNode(std::unique_ptr<StatementList> value) : value_(std::move(value)) {}
  bool evaluate() override;
  void resolve(Scope* scope) override;

private:
  std::unique_ptr<StatementList> value_;
};

class ComparisonNode : public ConditionNode {
public:
  ComparisonNode(std::unique_ptr<StatementList> left, std::unique_ptr<StatementList> right,
                 std::string_view op)
      : right_(std::move(right)), left_(std::move(left)), operator_(op) {}
  void resolve(Scope* scope) override;

protected:
  // Evaluates the left, then the right value; each text is borrowed or
  // written into the scratch string of its side.
  std::pair<std::string_view, std::string_view> texts(std::string& leftScratch, std::string& rightScratch);
  // Whether both sides lend their texts (found by the binding pass), as
  // most comparisons of a name with a constant do: then lentTexts reads
  // them without scratch strings. Reading the right side runs no code, so
  // the left text stays valid.
  bool lendsBoth() const { return lendsBoth_; }
  std::pair<std::string_view, std::string_view> lentTexts();
  // Whether the texts are the same where a side has to be made by running
  // it: out of line, so that the common case of two lent texts keeps its
  // frame free of scratch strings.
  [[gnu::noinline]] bool madeTextsEqual();
  StatementList& left() { return *left_; }
  StatementList& right() { return *right_; }

private:
  std::unique_ptr<StatementList> right_;
  std::unique_ptr<StatementList> left_;
  std::string_view operator_;
  bool lendsBoth_ = false;
  // Where the left side is a plain reference and the right side the
  // template's own text (found by the binding pass): the reference and the
  // text, read by lentTexts without going through the lists.
  ReferenceNode* leftReference_ = nullptr;
  std::string_view rightText_;
};

class EqualsNode final : public ComparisonNode {
public:
  EqualsNode(std::unique_ptr<StatementList> left, std::unique_ptr<StatementList> right)
      : ComparisonNode(std::move(left), std::move(right), "==") {}
  bool evaluate() override;
};

class NotEqualsNode final : public ComparisonNode {
public:
  NotEqualsNode(std::unique_ptr<StatementList> left, std::unique_ptr<StatementList> right)
      : ComparisonNode(std::move(left), std::move(right), "!=") {}
  bool evaluate() override;
};

class ContainsNode final : public ComparisonNode {
public:
  ContainsNode(std::unique_ptr<StatementList> left, std::unique_ptr<StatementList> right)
      : ComparisonNode(std::move(left), std::move(right), "CONTAINS") {}
  void resolve(Scope* scope) override;
  bool evaluate() override;

private:
  // evaluate() where a side has to be made by running it.
  [[gnu::noinline]] bool madeTextsContain();

  // Where the left side is the template's own text and the right side a
  // name framed by texts, as in a test for a word in a list of words
  // (" a b c " contains " " + name + " "): the parts, found by the binding
  // pass, so that the right text is looked for without being made.
  std::string_view constantLeft_;
  ReferenceNode* framed_ = nullptr;
  std::string_view before_;
  std::string_view after_;
  // Where both frames are one blank: the words of the left text that stand
  // between two blanks, by length and then text. A name without a blank
  // is framed in the text exactly when it is one of them.
  bool byWords_ = false;
  std::vector<std::string_view> words_;
};

// --- arguments

class Argument {
public:
  virtual ~Argument();
  virtual void resolve(Scope* scope) = 0;
  // Binds the argument to the parameter under the matching cursor of
  // definition and moves that cursor on.
  virtual void bind(SnippetDefinition* definition) = 0;
  // The argument's text, appended to result; empty for references and
  // snippets.
  virtual void evaluate(std::string& result) = 0;
  // The same text, borrowed where it is a text of the template itself, else
  // written into scratch (which must be empty). Nothing that runs later
  // can change a borrowed text.
  virtual std::string_view text(std::string& scratch);
  // Whether evaluating the argument runs nothing but reads of texts: no
  // call, assignment, cursor step or transform (found by the binding pass).
  virtual bool onlyReads() const { return false; }
  // For an argument that only reads: its text, borrowed also where it is a
  // set's, valid until something runs that can change a set's text.
  virtual std::string_view readText(std::string& scratch) { return text(scratch); }
  // For an argument that only reads: finds what evaluating it would find,
  // failing where evaluating it would fail, without making its text.
  virtual void check() {}
};

class ValueArgument final : public Argument {
public:
  explicit ValueArgument(std::unique_ptr<StatementList> value);
  void resolve(Scope* scope) override;
  void bind(SnippetDefinition* definition) override;
  void evaluate(std::string& result) override;
  std::string_view text(std::string& scratch) override;
  bool onlyReads() const override { return value_->onlyReads(); }
  const StatementList& value() const { return *value_; }
  std::string_view readText(std::string& scratch) override { return value_->text(scratch); }
  void check() override { value_->check(); }

private:
  std::unique_ptr<StatementList> value_;
  SingleSet set_;  // holds the text of the last binding
};

class ReferenceArgument final : public Argument {
public:
  explicit ReferenceArgument(std::unique_ptr<ReferenceNode> reference) : reference_(std::move(reference)) {}
  void resolve(Scope* scope) override;
  void bind(SnippetDefinition* definition) override;
  void evaluate(std::string& result) override;

private:
  std::unique_ptr<ReferenceNode> reference_;
};

class SnippetArgument final : public Argument {
public:
  explicit SnippetArgument(std::unique_ptr<CallNode> call) : call_(std::move(call)) {}
  void resolve(Scope* scope) override;
  void bind(SnippetDefinition* definition) override;
  void evaluate(std::string& result) override;

private:
  std::unique_ptr<CallNode> call_;
};

// --- definitions

class SnippetDefinition {
public:
  explicit SnippetDefinition(std::unique_ptr<Scope> scope);
  ~SnippetDefinition();

  StatementList& body() { return *body_; }
  void setBody(std::unique_ptr<StatementList> body) { body_ = std::move(body); }
  // The most levels of blocks, conditions and expressions that the body
  // nests (found by the parser).
  std::uint32_t nesting() const { return nesting_; }
  void setNesting(std::uint32_t nesting) { nesting_ = nesting; }
  Scope* scope() const { return scope_.get(); }

  void addValueParameter(SubEntry* entry) { valueParameters_.push_back(entry); }
  void addSnippetParameter(SnippetEntry* entry) { snippetParameters_.push_back(entry); }
  std::size_t valueParameterCount() const { return valueParameters_.size(); }
  std::size_t snippetParameterCount() const { return snippetParameters_.size(); }

  // Argument binding walks both parameter lists with a cursor each. A
  // cursor moved past its list raises NoParameterLeft, which the call being
  // bound turns into an error naming its place.
  struct NoParameterLeft {
    const char* kind;  // "value" or "snippet"
  };
  void resetCursors() {
    valueCursor_ = 0;
    snippetCursor_ = 0;
  }
  SubEntry* nextValueParameter() {
    if (valueCursor_ >= valueParameters_.size()) failNoValueParameter();
    return valueParameters_[valueCursor_++];
  }
  SnippetEntry* nextSnippetParameter() {
    if (snippetCursor_ >= snippetParameters_.size()) failNoSnippetParameter();
    return snippetParameters_[snippetCursor_++];
  }

private:
  [[noreturn, gnu::noinline, gnu::cold]] static void failNoValueParameter();
  [[noreturn, gnu::noinline, gnu::cold]] static void failNoSnippetParameter();

  std::unique_ptr<StatementList> body_;
  std::vector<SubEntry*> valueParameters_;
  std::size_t valueCursor_ = 0;
  std::vector<SnippetEntry*> snippetParameters_;
  std::size_t snippetCursor_ = 0;
  std::uint32_t nesting_ = 0;
  std::unique_ptr<Scope> scope_;
};
