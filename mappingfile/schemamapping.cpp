// schemamapping.cpp - parser of the schema-mapping text of old mapping files.
//
// The text is one statement a line: a keyword and its operands, separated
// by blanks, tabs or commas; a double-quoted operand keeps its blanks and
// commas. A statement that fails is recorded as a "bad line" and parsing goes
// on with the next line, so one damaged statement costs only what it
// declares. Statements act on the current objects (the interface, attribute,
// table and reference being declared) and on a block state that only TABLE,
// TABLE_REMARKS and REL_TABLE consult.
//
// Key columns and scope attributes may be named before the attributes that
// map them; such names wait in two scratch lists until END_INTERFACE
// resolves them.
#include "mappingfile/schemamapping.hpp"

#include "trellis/filegate.hpp"

#include <algorithm>
#include <cctype>
#include <istream>
#include <optional>
#include <string_view>
#include <variant>

namespace schema {

// Looks at the first attribute of each group alone. The further members of an ATTRIBUTE statement
// hang on the `next` chain and stay unseen here; findAnyAttribute walks them too.
ObjAttr* ObjClass::findAttribute(const std::string& n) const {
  for (const auto& a : attributes)
    if (a->name == n) return a.get();
  return nullptr;
}

// Searches group by group, the head and then its chain, so the earliest declaration of a name
// wins. SCOPE uses this search, since a scope may name a member that is not the head of its group.
ObjAttr* ObjClass::findAnyAttribute(const std::string& n) const {
  for (const auto& head : attributes)
    for (ObjAttr* a = head.get(); a != nullptr; a = a->next.get())
      if (a->name == n) return a;
  return nullptr;
}

namespace {

// Gives null for an unknown name and leaves the index as it was, where operator[] would add an
// empty entry.
template <class T>
T* lookUp(const std::unordered_map<std::string, T*>& index, const std::string& name) {
  auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

// The list owns the item and the index merely points to it. The pointer stays valid when the list
// grows, because the vector moves the unique_ptrs and not the objects. The index is keyed by the
// name at this moment, so a later change of the name would not be found. For a name already
// present emplace keeps the older entry, so callers look the name up first.
template <class T>
T* addIndexed(std::vector<std::unique_ptr<T>>& list, std::unordered_map<std::string, T*>& index,
              std::unique_ptr<T> item) {
  // Taken before the move below, after which `item` is null.
  T* added = item.get();
  index.emplace(added->name, added);
  list.push_back(std::move(item));
  return added;
}

}  // namespace

ObjClass* SchemaMap::findInterface(const std::string& n) const { return lookUp(interfaceIndex_, n); }
DsTable* SchemaMap::findTable(const std::string& n) const { return lookUp(tableIndex_, n); }
ObjReference* SchemaMap::findReference(const std::string& n) const { return lookUp(referenceIndex_, n); }

ObjClass* SchemaMap::addInterface(std::unique_ptr<ObjClass> cls) {
  return addIndexed(interfaces, interfaceIndex_, std::move(cls));
}
DsTable* SchemaMap::addTable(std::unique_ptr<DsTable> table) {
  return addIndexed(tables, tableIndex_, std::move(table));
}
ObjReference* SchemaMap::addReference(std::unique_ptr<ObjReference> reference) {
  return addIndexed(references, referenceIndex_, std::move(reference));
}

namespace {

// A line longer than this, with its line end, is not a line of the format.
constexpr std::size_t lineLimit = 768;

// Block states.
enum State { outside = 0, inMapping = 1, inInterface = 3, inAttribute = 4, inReference = 5,
             // These two split a reference into its halves: REL_TABLE names the relation table in
             // the first state and repeats it in the second.
             afterFromInterface = 6, afterToInterface = 7 };

// The sizes are compared first because std::equal takes no end for the second text and would read
// past it. The casts to unsigned char are needed too: tolower is undefined for a negative char
// other than EOF.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The size test comes first so that a text shorter than the prefix is a plain mismatch.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The whole name must match, whatever its case, so "varchar" is not taken for "char". An unknown
// name gives typeNotSet, which columnType turns into a message.
short columnTypeCode(std::string_view name) {
  static const std::pair<const char*, short> table[] = {
      {"smallint", 1}, {"integer", 2}, {"decimal", 3}, {"double", 4}, {"date", 6}, {"time", 7},
      {"timestamp", 8}, {"char", 9}, {"varchar", 10}, {"longvarchar", 11}, {"graphic", 12},
      {"vargraphic", 13}, {"longvargraphic", 14}, {"blob", 15}, {"clob", 16}};
  for (const auto& [text, code] : table)
    if (equalsNoCase(name, text)) return code;
  return typeNotSet;
}

// "long" and "integer" share a code. The "unsigned_" names are those that attributeType builds
// from two words. An unknown name gives typeNotSet, which attributeType takes as the name of an
// interface rather than as an error.
short attributeTypeCode(std::string_view name) {
  static const std::pair<const char*, short> table[] = {
      {"short", 1}, {"long", 2}, {"integer", 2}, {"unsigned_short", 3}, {"unsigned_long", 4},
      {"float", 5}, {"double", 6}, {"char", 7}, {"boolean", 8}, {"octet", 9}, {"string", 11},
      {"any", 12}, {"struct", 14}, {"union", 15}, {"enum", 16}, {"array", 17}, {"typedef", 18},
      {"decimal", 27}};
  for (const auto& [text, code] : table)
    if (equalsNoCase(name, text)) return code;
  return typeNotSet;
}

// Thrown when a token or name is longer than the parser keeps.
struct Overflow {};

// A formatted message argument.
using Arg = std::variant<long, std::string>;

// One pass over one input: run() cuts the text into lines, statement() finds the reader of the
// keyword, and that reader takes its operands from text_ at pos_. A reader returns false for a bad
// statement, and run() then adds the "bad line" message. The raw pointers to the current objects
// own nothing; the tree under root_ does, so an object must be handed to the tree before its
// pointer is kept.
class Parser {
public:
  Parser(SchemaErrorList& errors) : errors_(errors) {}
  void run(std::istream& in);
  // Called after run(), as it leaves root_ empty. The result is null when no SCHEMA_MAPPING
  // statement was taken.
  std::unique_ptr<SchemaMap> takeRoot() { return std::move(root_); }
  // Stays true for messages dropped because the list was full, so the caller still learns of them.
  bool reported() const { return reported_; }
  // The line being read, from 1.
  long line() const { return line_; }

private:
  // --- messages
  void report(std::string_view format, std::initializer_list<Arg> args);
  // Notes a line that could not be taken, with its keyword ("" for none).
  void failed(long line, const std::string& keyword);
  // "(line,position): text", at the current position or at position 1.
  void at(std::string_view text) { report(std::string("(%d,%d): ") + std::string(text), {line_, long(pos_)}); }
  // Used by the END statements, whose faults concern a whole block and have no position of their
  // own in the line.
  void atOne(std::string_view text) { report(std::string("(%d,%d): ") + std::string(text), {line_, 1L}); }
  // The text becomes part of a format, so a name from the file has to be passed as `arg` and not
  // be joined to the text, where a percent sign in it would be read as a placeholder.
  void atOne(std::string_view text, const std::string& arg) {
    report(std::string("(%d,%d): ") + std::string(text), {line_, 1L, arg});
  }
  void at(std::string_view text, const std::string& arg) {
    report(std::string("(%d,%d): ") + std::string(text), {line_, long(pos_), arg});
  }

  // --- tokens
  bool isSeparator(char c) const { return c == ' ' || c == '\t' || c == ','; }
  // A run of separators counts as one: "A, ,B" gives the tokens A and B with no empty one between
  // them.
  void skipSeparators() {
    while (pos_ < text_.size() && isSeparator(text_[pos_])) ++pos_;
  }
  // The next token; false when a quote is not closed. The end of the line
  // gives an empty token.
  bool token(std::string& out);
  // A token that names an object.
  bool name(std::string& out);
  bool number(long& out);
  // The operands up to the end of the line; false when one is malformed.
  bool operands(std::vector<std::string>& out);
  // A type operand "name", "name(n)" or "decimal(p,s)", with the brackets
  // given; the scale of a decimal is read from the line after the comma.
  void sizedType(const std::string& operand, char open, char close, std::string& typeName, long& length,
                 long& scale);
  // A column type operand; records the statement's own messages.
  bool columnType(const std::string& operand, short& code, long& length, long& scale, const char* lengthMessage,
                  const char* typeMessage);
  // Pairs column type operands with columns, one each.
  bool columnTypes(const std::vector<DsColumn*>& columns, const char* lengthMessage, const char* typeMessage,
                   const char* unmatchedMessage);

  // --- statements
  bool statement(const std::string& keyword);
  // Each reads a statement of its family, or gives nothing for a keyword
  // of another.
  std::optional<bool> mappingKeyword(const std::string& keyword);
  std::optional<bool> interfaceKeyword(const std::string& keyword);
  std::optional<bool> attributeKeyword(const std::string& keyword);
  std::optional<bool> referenceKeyword(const std::string& keyword);
  bool remarksOf(std::vector<std::string*> targets, const char* leftOverMessage);
  bool keyStatement();
  bool keyType();
  bool tableStatement();
  bool attributeStatement();
  bool attributeType();
  bool referenceName();
  bool function();
  bool expressionType();
  bool endAttribute();
  bool columnStatement();
  bool columnProperty();
  bool endInterface();
  bool endReference();
  bool relTable();
  bool keyedColumnTypes(std::vector<std::unique_ptr<DsColumn>>& columns, ObjClass* keyed,
                        const char* keyMessage);

  // Belongs to the caller and must outlive the parser.
  SchemaErrorList& errors_;
  bool reported_ = false;
  std::unique_ptr<SchemaMap> root_;
  // The datastore of the open interface, held apart until END_INTERFACE either hands it to root_
  // or drops it for an equal one already there.
  std::unique_ptr<DsStore> pendingStore_;
  // The open object of each kind, null when none is open. A statement that needs one fails on
  // null, so after a refused INTERFACE the statements that depend on it fail as well.
  ObjClass* interface_ = nullptr;
  ObjAttr* attribute_ = nullptr;
  // Set by a TABLE statement inside an attribute, and it stays current for later attributes until
  // another such TABLE replaces it.
  DsTable* table_ = nullptr;
  ObjReference* reference_ = nullptr;
  // Scope attributes and key columns named before they could be resolved.
  std::vector<std::unique_ptr<ObjAttr>> scopeWaiting_;
  std::vector<std::unique_ptr<DsColumn>> keysWaiting_;
  // Runs parallel to keysWaiting_: entry i belongs to key i, so both must be filled and cleared
  // together.
  std::vector<long> keysWaitingLines_;  // the line of the KEY statement of each
  // Changed by the statements that open or close a block before they check their operands, so a
  // refused statement moves the state as well.
  int state_ = outside;
  // Where the statements stand whose faults only the end of their
  // attribute or interface finds: the failure names the line that holds
  // the fault, not the line of the END statement.
  long interfaceLine_ = 0, keyLine_ = 0, attributeLine_ = 0, typeLine_ = 0, columnLine_ = 0;

  std::string text_;
  std::size_t pos_ = 0;
  long line_ = 0;
};

// Keeps the first line noted, not the lowest. An END statement therefore notes the line of the
// real fault before it returns false; the call that run() then makes for the END line itself finds
// the place taken. Statements of a reference are left out, except that an empty keyword matches
// none of the list and is noted.
void Parser::failed(long line, const std::string& keyword) {
  static const char* const referenceKeywords[] = {
      "REFERENCE",     "FROM_INTERFACE",  "FROM_ATTRIBUTE",       "FROM_TABLE",   "FROM_COLUMN",
      "FROM_COLUMN_TYPE", "FROM_REL_COLUMN", "FROM_REL_COLUMN_TYPE", "REL_TABLE", "TO_INTERFACE",
      "TO_REL_COLUMN", "TO_REL_COLUMN_TYPE", "END_REFERENCE"};
  // Lines count from 1, so 0 can mean that nothing has been noted yet.
  if (errors_.firstFailedLine != 0) return;
  for (const char* reference : referenceKeywords)
    if (keyword == reference) return;
  errors_.firstFailedLine = line;
}

// Fills %d and %s from the arguments in order. For example "(%d,%d): Duplicate table : %s,
// ignored" with 12, 9 and EMP gives "(12,9): Duplicate table : EMP, ignored". Argument texts are
// appended without being scanned, so a percent sign in a line of the file stays as it is.
void Parser::report(std::string_view format, std::initializer_list<Arg> args) {
  // Set before the limit is tested, so that the result code does not depend on how many messages
  // fit.
  reported_ = true;
  if (errors_.messages.size() >= SchemaErrorList::maxMessages) return;
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end has no kind after it and is copied like any other character.
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    char kind = format[++i];
    // An argument of the wrong kind does not throw: %d prints 0 for a text and %s prints nothing
    // for a number. Once the arguments are used up, the letter alone is printed.
    if ((kind == 'd' || kind == 's') && arg != args.end()) {
      if (kind == 'd') out += std::to_string(std::holds_alternative<long>(*arg) ? std::get<long>(*arg) : 0);
      else if (std::holds_alternative<std::string>(*arg)) out += std::get<std::string>(*arg);
      ++arg;
    } else {
      out += kind;
    }
  }
  // The limit applies to the finished message, since an argument can be a whole input line.
  if (out.size() > SchemaErrorList::maxMessageLength) out.resize(SchemaErrorList::maxMessageLength);
  errors_.messages.push_back(std::move(out));
}

// Both the end of the line and an empty pair of quotes give an empty token with true, so a list
// reader stops at either. A quote is special as the first character of a token; further inside it
// is an ordinary character.
bool Parser::token(std::string& out) {
  out.clear();
  skipSeparators();
  if (pos_ >= text_.size()) return true;
  std::size_t start = pos_;
  if (text_[pos_] == '"') {
    std::size_t close = text_.find('"', pos_ + 1);
    if (close == std::string::npos) {
      // Moves to the end so that the "bad line" message points there and nothing more is read from
      // this line.
      pos_ = text_.size();
      return false;
    }
    out = text_.substr(start + 1, close - start - 1);
    // The token ends at the closing quote even when no separator follows, so the next one may
    // start directly after it.
    pos_ = close + 1;
  } else {
    while (pos_ < text_.size() && !isSeparator(text_[pos_])) ++pos_;
    out = text_.substr(start, pos_ - start);
  }
  // Unlike a false result, which costs one line, this exception leaves run() and ends the whole
  // parse. A token of exactly the limit is already too long.
  if (out.size() >= tokenLimit) throw Overflow();
  return true;
}

// An empty name is passed on with true; whether it ends a list or is a fault is for the caller to
// decide.
bool Parser::name(std::string& out) {
  if (!token(out)) return false;
  if (out.size() >= nameLimit) throw Overflow();
  return true;
}

// Reads an optional sign and digits. Without a digit it returns false and leaves `out` as it was,
// which sizedType relies on to keep its scale of 0.
bool Parser::number(long& out) {
  skipSeparators();
  std::size_t p = pos_;
  bool negative = false;
  if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
  if (p >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[p]))) return false;
  long value = 0;
  // Digits are added while the value is below 100000000, so it ends at 999999999 at most and fits
  // a 32-bit long. Further digits are passed over but not counted: 12345678901 gives 123456789.
  for (; p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p])); ++p)
    if (value < 100000000L) value = value * 10 + (text_[p] - '0');
  pos_ = p;
  out = negative ? -value : value;
  return true;
}

// On a false result `out` holds the operands read before the unclosed quote, so callers must test
// the result before using the list.
bool Parser::operands(std::vector<std::string>& out) {
  out.clear();
  std::string t;
  while (true) {
    if (!token(t)) return false;
    if (t.empty()) return true;
    out.push_back(t);
  }
}

// In "decimal(10,2)" the comma ends the token, so the operand is "decimal(10" and text_ stands at
// ",2)". The length 10 comes from the operand, the scale 2 from the line. "varchar(20)" holds its
// own closing bracket and leaves the line alone. Without a bracket the whole operand is the name
// and both numbers are 0.
void Parser::sizedType(const std::string& operand, char open, char close, std::string& typeName, long& length,
                       long& scale) {
  length = 0;
  scale = 0;
  std::size_t bracket = operand.find(open);
  typeName = operand.substr(0, bracket);
  if (bracket == std::string::npos) return;
  std::size_t p = bracket + 1;
  while (p < operand.size() && std::isdigit(static_cast<unsigned char>(operand[p]))) {
    // The same bound as in number(): the length stops at nine digits and the rest are passed over.
    if (length < 100000000L) length = length * 10 + (operand[p] - '0');
    ++p;
  }
  // "decimal(p,s)": the token ended at the comma, and the scale follows it.
  if (operand.find(close, bracket) == std::string::npos && pos_ < text_.size() && text_[pos_] == ',') {
    // From here pos_ moves past the scale and the closing bracket. Otherwise the next token would
    // be "2)" and be taken for the type of the next column.
    ++pos_;
    number(scale);
    skipSeparators();
    if (pos_ < text_.size() && text_[pos_] == close) ++pos_;
  }
}

// Writes into the caller's fields even when it fails: after an unknown name `code` is typeNotSet,
// so the END statement finds the type undefined as well.
bool Parser::columnType(const std::string& operand, short& code, long& length, long& scale,
                        const char* lengthMessage, const char* typeMessage) {
  std::string typeName;
  sizedType(operand, '(', ')', typeName, length, scale);
  // A length is demanded of names that begin with "decimal" or "char". "varchar" begins otherwise
  // and passes without one, with length 0. The test comes before the name lookup, so "character"
  // with no length gets the length message and not the type message.
  if (length == 0 && (startsWithNoCase(typeName, "decimal") || startsWithNoCase(typeName, "char"))) {
    at(lengthMessage);
    return false;
  }
  code = columnTypeCode(typeName);
  if (code == typeNotSet) {
    at(typeMessage);
    return false;
  }
  return true;
}

// The counts must agree exactly: two columns with three types fail at the third type, and with one
// type they fail at the end of the line. Columns typed before the failure keep their types. No
// columns and no types is a success.
bool Parser::columnTypes(const std::vector<DsColumn*>& columns, const char* lengthMessage, const char* typeMessage,
                         const char* unmatchedMessage) {
  std::size_t i = 0;
  std::string t;
  while (true) {
    if (!token(t)) return false;
    if (t.empty()) break;
    if (i >= columns.size()) {
      at(unmatchedMessage);
      return false;
    }
    DsColumn* c = columns[i++];
    if (!columnType(t, c->type, c->length, c->scale, lengthMessage, typeMessage)) return false;
  }
  if (i < columns.size()) {
    at(unmatchedMessage);
    return false;
  }
  return true;
}

// Gives texts to targets in order. Fewer texts than targets is allowed and leaves the remaining
// remarks alone; more is refused before anything is written.
bool Parser::remarksOf(std::vector<std::string*> targets, const char* leftOverMessage) {
  std::vector<std::string> texts;
  if (!operands(texts)) return false;
  if (texts.size() > targets.size()) {
    at(leftOverMessage);
    return false;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) *targets[i] = texts[i];
  return true;
}

// Reads line by line until the input ends. A failed statement does not stop the loop; just an
// Overflow thrown by a token does.
void Parser::run(std::istream& in) {
  std::string word;
  while (in.peek() != std::char_traits<char>::eof()) {
    // A line ends with a line feed or a form feed within the buffer.
    text_.clear();
    bool complete = false;
    int c;
    // The size is tested before get(), so a full buffer takes no character that would then be
    // lost. The line end counts too: 766 characters and a line feed fill the 767 places and are
    // complete, one character more is not.
    while (text_.size() < lineLimit - 1 && (c = in.get()) != std::char_traits<char>::eof()) {
      text_ += static_cast<char>(c);
      if (c == '\n' || c == '\f') {
        complete = true;
        break;
      }
    }
    // Reached when the buffer is full or when the last line has no line end. line_ has not been
    // raised for this piece, hence the + 1 for the failed line. The remainder of a long line is
    // read in the next round, and the pieces together count as one line.
    if (!complete) {
      report("(%d,%d): incomplete line:  %s", {line_, long(text_.size()) - 1, text_});
      // A zero or blanks after the last line end declare nothing.
      if (text_.find_first_not_of(std::string(" \t,\r\0", 5)) != std::string::npos) failed(line_ + 1, "");
      continue;
    }
    ++line_;
    // Removes the line end, of which a complete line has at least one character, and then the
    // carriage return of files with CR LF ends.
    text_.pop_back();
    if (!text_.empty() && text_.back() == '\r') text_.pop_back();
    pos_ = 0;

    // The first token fails when its quote is not closed; there is no keyword to pass on then.
    if (!token(word)) {
      report("(%d,%d): bad line: %s", {line_, long(pos_), text_});
      failed(line_, "");
      continue;
    }
    // Lines that are blank, hold nothing but separators or start with # declare nothing.
    if (word.empty() || word[0] == '#') continue;
    if (!statement(word)) {
      report("(%d,%d): bad line: %s", {line_, long(pos_), text_});
      failed(line_, word);
    }
  }
}

// Reads one statement. Each family of keywords has its reader; a keyword
// none of them knows is a bad line, except the lone comma a list may leave.
bool Parser::statement(const std::string& keyword) {
  // The families are asked in turn until one knows the keyword. Since nullopt means "not mine" and
  // false means "mine, but bad", a reader must not return false for a keyword it does not handle.
  for (auto family : {&Parser::mappingKeyword, &Parser::interfaceKeyword, &Parser::attributeKeyword,
                      &Parser::referenceKeyword}) {
    // The condition tests whether there is an answer at all, not whether the answer is true;
    // `*read` is the result of the statement.
    if (const std::optional<bool> read = (this->*family)(keyword)) return *read;
  }
  // A bare comma is skipped as a separator before it can be a keyword, so it is the quoted form
  // that arrives here.
  return keyword == ",";
}

// The mapping's own statements and those of its datastore.
std::optional<bool> Parser::mappingKeyword(const std::string& keyword) {
  std::string n;
  if (keyword == "SCHEMA_MAPPING") {
    state_ = inMapping;
    // A second SCHEMA_MAPPING is a bad line and the first map stays in use.
    if (root_ || !name(n)) return false;
    root_ = std::make_unique<SchemaMap>();
    root_->name = n;
    return true;
  }
  if (keyword == "SCHEMA_REMARKS") {
    if (!root_ || !token(n)) return false;
    root_->remarks = n;
    return true;
  }
  // Changes the state alone. The map stays in root_ for takeRoot(), and a TABLE statement outside
  // any block is then accepted without effect.
  if (keyword == "END_SCHEMA_MAPPING") {
    state_ = outside;
    return true;
  }
  if (keyword == "DATASTORE_TYPE") {
    if (!interface_ || !token(n)) return false;
    // DATASTORE_TYPE and DATASTORE_NAME may come in either order, and whichever is first makes the
    // store. The name "unknown" is given just to a new store, so a type that follows a name does
    // not overwrite it. nameText stays unset unless DATASTORE_NAME was read.
    if (!pendingStore_) {
      pendingStore_ = std::make_unique<DsStore>();
      pendingStore_->name = "unknown";
    }
    pendingStore_->typeText = n;
    return true;
  }
  if (keyword == "DATASTORE_NAME") {
    if (!interface_ || !name(n)) return false;
    if (!pendingStore_) pendingStore_ = std::make_unique<DsStore>();
    pendingStore_->name = n;
    pendingStore_->nameText = n;
    return true;
  }
  if (keyword == "DATASTORE_REMARKS") {
    // Needs a store to write to, so it must come after DATASTORE_TYPE or DATASTORE_NAME.
    if (!pendingStore_ || !token(n)) return false;
    pendingStore_->remarks = n;
    return true;
  }
  return std::nullopt;
}

// The statements of an interface (a class): its name, super interface,
// scope, key, joins and tables.
std::optional<bool> Parser::interfaceKeyword(const std::string& keyword) {
  std::string n;
  std::vector<std::string> list;
  if (keyword == "INTERFACE") {
    state_ = inInterface;
    // Noted before the checks. Clearing keyLine_ keeps a missing key from being blamed on the KEY
    // statement of the previous interface.
    interfaceLine_ = line_;
    keyLine_ = 0;
    // Interfaces do not nest: a second one is refused until END_INTERFACE has closed the first.
    if (!root_ || interface_ || !name(n)) return false;
    if (root_->findInterface(n)) {
      at("Interface name already exists : %s", n);
      return false;
    }
    auto cls = std::make_unique<ObjClass>();
    cls->name = n;
    cls->line = line_;
    interface_ = root_->addInterface(std::move(cls));
    return true;
  }
  if (keyword == "SUPER_INTERFACE") {
    if (!interface_ || !root_ || !name(n)) return false;
    // The super interface must stand earlier in the text, as its name is resolved at once and not
    // kept waiting.
    ObjClass* super = root_->findInterface(n);
    if (!super) {
      at("Super Interface for the Interface does not exists");
      return false;
    }
    interface_->superInterface = super;
    return true;
  }
  if (keyword == "SUPER_JOIN") {
    if (!interface_ || !token(n)) return false;
    interface_->superJoin = n;
    return true;
  }
  if (keyword == "SCOPE") {
    if (!interface_) return false;
    while (true) {
      if (!name(n)) return false;
      if (n.empty()) return true;
      if (ObjAttr* a = interface_->findAnyAttribute(n)) {
        interface_->scope.push_back(a);
      } else {
        // A carrier for the name alone: END_INTERFACE looks up the real attribute and drops this
        // object, which never enters the tree.
        auto waiting = std::make_unique<ObjAttr>();
        waiting->name = n;
        scopeWaiting_.push_back(std::move(waiting));
      }
    }
  }
  if (keyword == "KEY") {
    keyLine_ = line_;
    return keyStatement();
  }
  if (keyword == "KEY_TYPE") return keyType();
  if (keyword == "JOIN" || keyword == "CONDITION" || keyword == "ORDERBY") {
    // The operands are read into a local list first, so a malformed line leaves the interface as
    // it was. A repeated statement replaces the earlier list and does not add to it.
    if (!interface_ || !operands(list)) return false;
    (keyword == "JOIN" ? interface_->joins : keyword == "CONDITION" ? interface_->conditions : interface_->orderBy) = list;
    return true;
  }
  if (keyword == "END_INTERFACE") return endInterface();
  if (keyword == "INTERFACE_REMARKS") {
    if (!interface_ || !token(n)) return false;
    interface_->remarks = n;
    return true;
  }
  if (keyword == "TABLE") return tableStatement();
  if (keyword == "TABLE_REMARKS") {
    // TABLE_REMARKS needs the interface's own state, so it is refused between ATTRIBUTE and
    // END_ATTRIBUTE.
    if (state_ != inInterface || !interface_) return false;
    std::vector<std::string*> targets;
    for (DsTable* t : interface_->tables) targets.push_back(&t->remarks);
    return remarksOf(targets, "Table remarks declaration error ");
  }
  return std::nullopt;
}

// The statements of an attribute and of the columns it maps.
std::optional<bool> Parser::attributeKeyword(const std::string& keyword) {
  std::string n;
  if (keyword == "ATTRIBUTE") {
    attributeLine_ = line_;
    // Cleared so that a fault of this attribute is not reported at a type or column line of the
    // one before it.
    typeLine_ = columnLine_ = 0;
    return attributeStatement();
  }
  if (keyword == "ATTRIBUTE_TYPE") {
    typeLine_ = line_;
    return attributeType();
  }
  if (keyword == "REFERENCE_NAME") return referenceName();
  if (keyword == "FUNCTION") return function();
  if (keyword == "EXPRESSION") {
    if (!attribute_ || !token(n)) return false;
    // A second EXPRESSION takes effect and is a bad line all the same. The new object has no type
    // yet, so EXPRESSION_TYPE must follow EXPRESSION and not precede it.
    bool replaced = attribute_->expression != nullptr;
    attribute_->expression = std::make_unique<ObjExpression>();
    attribute_->expression->sql = n;
    return !replaced;
  }
  if (keyword == "EXPRESSION_TYPE") return expressionType();
  if (keyword == "END_ATTRIBUTE") return endAttribute();
  if (keyword == "ATTRIBUTE_REMARKS") {
    if (!attribute_) return false;
    std::vector<std::string*> targets;
    // One text for each member of the group, in the order in which ATTRIBUTE named them.
    for (ObjAttr* a = attribute_; a != nullptr; a = a->next.get()) targets.push_back(&a->remarks);
    return remarksOf(targets, "Attribute remarks declaration error ");
  }
  if (keyword == "COLUMN") {
    columnLine_ = line_;
    return columnStatement();
  }
  if (keyword == "COLUMN_TYPE") {
    if (!attribute_) return false;
    // Overwrites the line noted by COLUMN, so a missing column type is reported at the COLUMN_TYPE
    // line if there is one and at the COLUMN line if not.
    columnLine_ = line_;
    return columnTypes(attribute_->columns, "Column length is missing or 0", "Invalid column type ",
                       "Column type declaration error ");
  }
  if (keyword == "COLUMN_PROPERTY") return columnProperty();
  if (keyword == "COLUMN_REMARKS") {
    if (!attribute_) return false;
    std::vector<std::string*> targets;
    for (DsColumn* c : attribute_->columns) targets.push_back(&c->remarks);
    return remarksOf(targets, "Column remarks declaration error ");
  }
  return std::nullopt;
}

// The statements of a reference between two interfaces.
std::optional<bool> Parser::referenceKeyword(const std::string& keyword) {
  std::string n;
  if (keyword == "REFERENCE") {
    state_ = inReference;
    if (!root_ || reference_ || !name(n)) return false;
    // References are made by REFERENCE_NAME inside an attribute, so a REFERENCE block must come
    // after the interface that holds that attribute. For an unknown name reference_ stays null and
    // the rest of the block fails.
    reference_ = root_->findReference(n);
    if (!reference_) {
      at("Reference not found: %s", n);
      return false;
    }
    return true;
  }
  if (keyword == "FROM_INTERFACE") {
    state_ = afterFromInterface;
    if (!root_ || !reference_ || !name(n)) return false;
    ObjClass* from = root_->findInterface(n);
    ObjAttr* attr = reference_->fromAttribute;
    // REFERENCE_NAME has set the attribute on this reference. It must belong to the interface
    // named here and have a type name, which TO_INTERFACE compares with its own operand.
    if (!from || !attr || attr->interface != from || attr->typeName.empty()) {
      at("Referenced interface error %s", n);
      return false;
    }
    reference_->fromInterface = from;
    return true;
  }
  if (keyword == "FROM_ATTRIBUTE") {
    if (!reference_ || !reference_->fromInterface || !name(n) || n.empty()) return false;
    ObjClass* from = reference_->fromInterface;
    ObjAttr* attr = from->findAttribute(n);
    if (!attr) {
      // A name that heads no group of the interface is added to it as an attribute of interface
      // type, and the reference is then linked to it in both directions.
      auto made = std::make_unique<ObjAttr>();
      made->name = n;
      made->type = attrInterface;
      made->interface = from;
      attr = made.get();
      from->attributes.push_back(std::move(made));
    }
    reference_->fromAttribute = attr;
    attr->reference = reference_;
    return true;
  }
  if (keyword == "FROM_TABLE") {
    if (!reference_ || !reference_->fromInterface) return false;
    while (true) {
      if (!name(n)) return false;
      if (n.empty()) return true;
      const auto& tables = reference_->fromInterface->tables;
      // Searches the tables of the from-interface and not those of the whole map. Tables named
      // before an unknown one stay in the list.
      auto found = std::find_if(tables.begin(), tables.end(), [&](DsTable* t) { return t->name == n; });
      if (found == tables.end()) {
        at("FROM_TABLE does not exist");
        return false;
      }
      reference_->fromTables.push_back(*found);
    }
  }
  if (keyword == "FROM_COLUMN" || keyword == "FROM_REL_COLUMN" || keyword == "TO_REL_COLUMN") {
    if (!reference_) return false;
    // FROM_REL_COLUMN describes columns of the relation table, so REL_TABLE has to come before it.
    if (keyword == "FROM_REL_COLUMN" && (!reference_->relationTable || !reference_->fromAttribute)) return false;
    auto& columns = keyword == "FROM_COLUMN"       ? reference_->fromColumns
                    : keyword == "FROM_REL_COLUMN" ? reference_->fromRelationColumns
                                                   : reference_->toRelationColumns;
    while (true) {
      if (!name(n)) return false;
      if (n.empty()) return true;
      // These columns are owned by the reference and are separate objects from those in the
      // tables; their types come from the matching _TYPE statements.
      auto c = std::make_unique<DsColumn>();
      c->name = n;
      columns.push_back(std::move(c));
    }
  }
  if (keyword == "FROM_COLUMN_TYPE") {
    if (!reference_) return false;
    std::vector<DsColumn*> columns;
    for (auto& c : reference_->fromColumns) columns.push_back(c.get());
    return columnTypes(columns, "Column length is missing or 0", "Invalid column type ",
                       "Unmatched column type declaration");
  }
  if (keyword == "REL_TABLE") return relTable();
  if (keyword == "FROM_REL_COLUMN_TYPE") {
    if (!reference_ || !reference_->fromInterface) return false;
    return keyedColumnTypes(reference_->fromRelationColumns, reference_->fromInterface,
                            "Unmatched FROM_REL_COLUMN and KEY type");
  }
  if (keyword == "TO_INTERFACE") {
    state_ = afterToInterface;
    if (!root_ || !reference_ || !name(n)) return false;
    ObjClass* to = root_->findInterface(n);
    if (!to) return false;
    // Stored before the comparison, so a name that differs from the attribute's type is a bad line
    // but leaves the interface in place for the later statements.
    reference_->toInterface = to;
    return reference_->fromAttribute && reference_->fromAttribute->typeName == n;
  }
  if (keyword == "TO_REL_COLUMN_TYPE") {
    if (!reference_ || !reference_->toInterface) return false;
    return keyedColumnTypes(reference_->toRelationColumns, reference_->toInterface,
                            "Unmatched TO_REL_COLUMN and KEY type");
  }
  if (keyword == "END_REFERENCE") return endReference();
  return std::nullopt;
}

// Each operand is a column, with or without its table. A column already declared becomes a key at
// once; otherwise its name and table wait for END_INTERFACE. The table cannot wait: TABLE must
// come before KEY.
bool Parser::keyStatement() {
  if (!interface_) return false;
  std::string operand;
  while (true) {
    if (!name(operand)) return false;
    if (operand.empty()) return true;
    DsTable* table = nullptr;
    std::string column = operand;
    // The last dot separates the column, so a table name may hold dots itself: "S.EMP.ID" is the
    // column ID of the table "S.EMP". Without a dot the first table of the interface is meant.
    std::size_t dot = operand.rfind('.');
    if (dot != std::string::npos) {
      std::string tableName = operand.substr(0, dot);
      column = operand.substr(dot + 1);
      for (DsTable* t : interface_->tables)
        if (t->name == tableName) table = t;
    } else {
      table = interface_->firstTable();
    }
    if (!table) return false;
    DsColumn* found = nullptr;
    for (auto& c : table->columns) {
      ObjAttr* mapped = c->firstAttribute();
      // COLUMN adds a new object for each mapping, so a table shared by several interfaces can
      // hold the same name more than once. The one wanted is unmapped or mapped by this interface.
      if (c->name == column && (!mapped || mapped->interface == interface_)) {
        found = c.get();
        break;
      }
    }
    if (found) {
      interface_->keys.push_back(found);
    } else {
      auto waiting = std::make_unique<DsColumn>();
      waiting->name = column;
      waiting->table = table;
      keysWaiting_.push_back(std::move(waiting));
      keysWaitingLines_.push_back(line_);
    }
  }
}

bool Parser::keyType() {
  if (!interface_) return false;
  // The resolved key columns take the types; the waiting ones are used when there are none
  // resolved.
  std::vector<DsColumn*> columns = interface_->keys;
  if (columns.empty())
    for (auto& c : keysWaiting_) columns.push_back(c.get());
  return columnTypes(columns, "Key column length is missing or 0 ", "Invalid key column type ",
                     "Unmatched key type declaration");
}

// What TABLE means depends on the state: in an interface it lists that interface's tables, in an
// attribute it chooses the table for the COLUMN statements that follow, and elsewhere it is
// accepted without effect.
bool Parser::tableStatement() {
  std::string n;
  if (state_ == inInterface) {
    if (!interface_ || !root_) return false;
    while (true) {
      if (!name(n)) return false;
      if (n.empty()) return true;
      auto& tables = interface_->tables;
      if (std::any_of(tables.begin(), tables.end(), [&](DsTable* t) { return t->name == n; })) {
        // Gives a message but no bad line: the remaining names are still read and the line is not
        // noted as failed. The parse does return 1, as for any message.
        at("Duplicate table : %s, ignored", n);
        continue;
      }
      // Tables are kept once for the whole map and shared by name, so a second interface gets the
      // same object and is added to its list of interfaces.
      DsTable* table = root_->findTable(n);
      if (!table) {
        auto made = std::make_unique<DsTable>();
        made->name = n;
        table = root_->addTable(std::move(made));
      }
      tables.push_back(table);
      table->interfaces.push_back(interface_);
    }
  }
  if (state_ == inAttribute) {
    if (!root_ || !name(n)) return false;
    // An unknown table leaves table_ null, which makes the COLUMN statements after it fail instead
    // of adding to the table chosen before.
    table_ = root_->findTable(n);
    return table_ != nullptr;
  }
  return true;
}

// Several names in one statement form a group: for "a b c" the interface lists a, which owns b
// through `next`, and b owns c. attribute_ stays on the head a, from which later statements reach
// the others. A statement without a name is bad.
bool Parser::attributeStatement() {
  state_ = inAttribute;
  if (!interface_ || attribute_) return false;
  std::string n;
  ObjAttr* last = nullptr;
  while (true) {
    if (!name(n)) return false;
    if (n.empty()) return last != nullptr;
    auto made = std::make_unique<ObjAttr>();
    made->name = n;
    made->interface = interface_;
    ObjAttr* a = made.get();
    if (!last) {
      interface_->attributes.push_back(std::move(made));
      attribute_ = a;
    } else {
      last->next = std::move(made);
    }
    last = a;
  }
}

// Gives the types in order to the members of the group, walking the chain, and demands exactly one
// for each.
bool Parser::attributeType() {
  if (!attribute_) return false;
  ObjAttr* a = attribute_;
  std::string operand;
  bool isUnsigned = false;
  while (true) {
    if (!token(operand)) return false;
    if (operand.empty()) break;
    // "unsigned long" arrives as two tokens and is joined to "unsigned_long", the spelling in the
    // type table. The word alone uses up no member of the group.
    if (!isUnsigned && equalsNoCase(operand, "unsigned")) {
      isUnsigned = true;
      continue;
    }
    if (isUnsigned) {
      if (!startsWithNoCase(operand, "short") && !startsWithNoCase(operand, "long")) return false;
      operand = "unsigned_" + operand;
      isUnsigned = false;
    }
    // More types than the attribute and its group.
    if (!a) return false;
    if (startsWithNoCase(operand, "sequence")) {
      std::size_t open = operand.find('<');
      std::size_t close = operand.rfind('>');
      // "sequence" has 8 letters, so the bracket must follow it directly at index 8. In
      // "sequence<Dept>" the closing one is at 13, and the 4 characters between them are the type
      // name "Dept". An attribute that already has a type name is refused.
      if (open != 8 || close == std::string::npos || close < open || !a->typeName.empty()) return false;
      a->type = attrSequence;
      a->typeName = operand.substr(open + 1, close - open - 1);
    } else {
      std::string typeName;
      sizedType(operand, '<', '>', typeName, a->length, a->scale);
      short code = attributeTypeCode(typeName);
      if (code == attrDecimal && a->length == 0) {
        at("Attribute length is missing or 0 ");
        return false;
      }
      // A name that is no basic type is taken as an interface, which may be declared later. A
      // declared interface also wins over a basic type of the same name. A misspelt type thus
      // passes here and is caught by END_ATTRIBUTE if the attribute is mapped to a column.
      if (code == typeNotSet || (root_ && root_->findInterface(typeName))) code = attrInterface;
      if (code == attrInterface) {
        if (a->typeName.empty()) {
          a->type = attrInterface;
          a->typeName = typeName;
        }
      } else {
        a->type = code;
      }
    }
    a = a->next.get();
  }
  // An "unsigned" with nothing after it, or attributes left without a type.
  return !isUnsigned && a == nullptr;
}

bool Parser::referenceName() {
  std::string n;
  if (!root_ || !attribute_ || !name(n) || n.empty()) return false;
  // The reference is made on first mention and reused after that. If several attributes name it,
  // fromAttribute is the last of them.
  ObjReference* ref = root_->findReference(n);
  if (!ref) {
    auto made = std::make_unique<ObjReference>();
    made->name = n;
    ref = root_->addReference(std::move(made));
  }
  attribute_->reference = ref;
  ref->fromAttribute = attribute_;
  // The type is tested after both links are set, so they remain even when the statement is bad.
  // ATTRIBUTE_TYPE has to come before REFERENCE_NAME for this test to pass.
  if (attribute_->typeName.empty() || (attribute_->type != attrInterface && attribute_->type != attrSequence)) {
    at("Illegal reference type : %s", attribute_->name);
    return false;
  }
  return true;
}

// Reads pairs of a key and a name, the keys in any order but each at most once. Whether all three
// are there is tested by END_ATTRIBUTE, so they may be spread over several FUNCTION lines.
bool Parser::function() {
  if (!attribute_) return false;
  std::string key, value;
  while (true) {
    if (!token(key)) return false;
    if (key.empty()) return true;
    std::optional<std::string>* slot = key == "TO_ATTRIBUTE" ? &attribute_->toAttribute
                                       : key == "TO_COLUMN"  ? &attribute_->toColumn
                                       : key == "MODULE_NAME" ? &attribute_->moduleName
                                                              : nullptr;
    if (!slot || slot->has_value() || !name(value) || value.empty()) return false;
    *slot = value;
  }
}

bool Parser::expressionType() {
  // The type is stored in the expression object, so EXPRESSION must have made it already.
  if (!attribute_ || !attribute_->expression) return false;
  std::string operand;
  if (!token(operand) || operand.empty()) return false;
  ObjExpression& e = *attribute_->expression;
  return columnType(operand, e.type, e.length, e.scale, "Expression length is missing or 0",
                    "Invalid expression type ");
}

// The table owns the new column, while the attribute and the column point at each other. The raw
// pointer is taken before the move into the table.
bool Parser::columnStatement() {
  if (!table_ || !attribute_) return false;
  std::string n;
  while (true) {
    if (!name(n)) return false;
    if (n.empty()) return true;
    auto made = std::make_unique<DsColumn>();
    made->name = n;
    made->table = table_;
    made->attributes.push_back(attribute_);
    DsColumn* c = made.get();
    table_->columns.push_back(std::move(made));
    attribute_->columns.push_back(c);
    // The other members of the group hold a single column, replaced by each new one: after "COLUMN
    // x y" the head has x and y, the others y.
    for (ObjAttr* member = attribute_->next.get(); member != nullptr; member = member->next.get())
      member->columns.assign(1, c);
  }
}

bool Parser::columnProperty() {
  if (!attribute_) return false;
  std::vector<std::string> list;
  if (!operands(list)) return false;
  // One operand for each column, counted before any flag is changed.
  if (list.size() != attribute_->columns.size()) {
    at("Column property declaration error ");
    return false;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    unsigned bits = 0;
    std::size_t start = 0;
    // An operand is a list of words joined by colons: "primary_key:not_null" sets both bits in two
    // rounds. A word may also be a number up to 65535 whose bits are added as they are; its length
    // is limited to five digits before stoul, which would throw on a number too large for it.
    while (start <= list[i].size()) {
      std::size_t colon = list[i].find(':', start);
      std::string w = list[i].substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      // After the last word `start` goes one past the size, which ends the loop. A start equal to
      // the size still gets a round, so a colon at the end leaves an empty word and is an unknown
      // property.
      start = colon == std::string::npos ? list[i].size() + 1 : colon + 1;
      if (equalsNoCase(w, "primary_key")) bits |= propPrimaryKey;
      else if (equalsNoCase(w, "not_null")) bits |= propNotNull;
      else if (equalsNoCase(w, "not_null_with_default")) bits |= propNotNullWithDefault;
      else if (!w.empty() && w.size() <= 5 && std::all_of(w.begin(), w.end(), ::isdigit) && std::stoul(w) <= 0xFFFF)
        bits |= static_cast<unsigned>(std::stoul(w));
      else {
        at("Unknown column property ");
        return false;
      }
    }
    // Adds to the flags already there, so a second COLUMN_PROPERTY cannot take one away.
    attribute_->columns[i]->flags |= bits;
  }
  return true;
}

// Checks the head of the group and runs through all its tests without stopping at the first fault,
// so one END_ATTRIBUTE can give several messages.
bool Parser::endAttribute() {
  state_ = inInterface;
  if (!attribute_) return false;
  ObjAttr* a = attribute_;
  // Closed before the checks, so that a faulty attribute does not make the next ATTRIBUTE fail.
  attribute_ = nullptr;
  bool ok = true;
  if (!a->interface) {
    atOne("Interface name for the attribute does not exist");
    ok = false;
  }
  const long attributeLine = attributeLine_ ? attributeLine_ : line_;
  if (a->type == typeNotSet) {
    atOne("Attribute type undefined");
    failed(typeLine_ ? typeLine_ : attributeLine, "");
    ok = false;
  }
  // Counts the ways in which the attribute is mapped: a column, an expression or a reference.
  // Exactly one is right, and several columns count as one way.
  int mapped = 0;
  if (DsColumn* first = a->firstColumn()) {
    ++mapped;
    if (first->type == typeNotSet) {
      atOne("Column type undefined %s", first->name);
      failed(columnLine_ ? columnLine_ : attributeLine, "");
      ok = false;
    }
    // This is where a misspelt basic type shows: attributeType took it as an interface name, but
    // an attribute mapped to a column needs a basic type. The type is unset after the message has
    // used its name.
    if (a->type == attrInterface || a->type == attrSequence) {
      atOne("Invalid attribute type : %s", a->typeName.empty() ? std::string(" ") : a->typeName);
      failed(typeLine_ ? typeLine_ : attributeLine, "");
      a->type = typeNotSet;
      ok = false;
    }
  }
  if (a->expression) {
    ++mapped;
    if (a->expression->type == typeNotSet) {
      atOne("Expression type undefined ");
      ok = false;
    }
  }
  if (a->reference) {
    ++mapped;
    if ((a->type != attrInterface && a->type != attrSequence) || a->typeName.empty()) {
      atOne("Invalid reference %s", a->reference->name);
      ok = false;
    }
  }
  if (mapped == 0) {
    atOne("Attribute is not mapped to anything");
    failed(attributeLine, "");
    ok = false;
  } else if (mapped > 1) {
    atOne("Attribute is mapped more than once");
    ok = false;
  }
  // The three parts of a function belong together: none or all of them.
  int functions = a->toAttribute.has_value() + a->toColumn.has_value() + a->moduleName.has_value();
  if (functions != 0 && functions != 3) {
    atOne("Function declaration incomplete");
    ok = false;
  }
  return ok;
}

bool Parser::endInterface() {
  state_ = inMapping;
  if (!interface_ || !root_) {
    // Without an open interface the waiting names and the datastore belong to nothing; they are
    // dropped so that the next interface does not inherit them.
    scopeWaiting_.clear();
    keysWaiting_.clear();
    keysWaitingLines_.clear();
    pendingStore_.reset();
    interface_ = nullptr;
    return false;
  }
  ObjClass* cls = interface_;
  // Closed before the checks. An interface that fails them stays in the map, and the statements
  // after it go on normally.
  interface_ = nullptr;
  bool ok = true;
  const long interfaceLine = interfaceLine_ ? interfaceLine_ : line_;
  if (cls->tables.empty()) {
    atOne("Mapping table for the class does not exists");
    ok = false;
  }
  if (cls->attributes.empty()) {
    atOne("Attribute under the class does not exists");
    ok = false;
  }
  if (pendingStore_) {
    DsStore* same = nullptr;
    for (auto& s : root_->datastores)
      if (s->name == pendingStore_->name && s->typeText == pendingStore_->typeText) same = s.get();
    if (same) {
      pendingStore_.reset();
      cls->datastore = same;
    } else {
      // The pointer is read before the store is moved into the map, after which pendingStore_ is
      // null.
      cls->datastore = pendingStore_.get();
      root_->datastores.push_back(std::move(pendingStore_));
    }
  } else {
    atOne("Data store for the class does not exists");
    ok = false;
  }
  // All attributes of the interface are known by now, so a name still not found is a fault.
  for (auto& waiting : scopeWaiting_) {
    if (ObjAttr* a = cls->findAnyAttribute(waiting->name)) {
      cls->scope.push_back(a);
    } else {
      atOne("Attribute name for the scope undefined : %s", waiting->name);
      ok = false;
    }
  }
  scopeWaiting_.clear();
  for (std::size_t i = 0; i < keysWaiting_.size(); ++i) {
    const auto& waiting = keysWaiting_[i];
    DsColumn* found = nullptr;
    for (auto& c : waiting->table->columns) {
      ObjAttr* mapped = c->firstAttribute();
      // The same choice as in keyStatement, with the interface passed as `cls` because interface_
      // is already null.
      if (c->name == waiting->name && (!mapped || mapped->interface == cls)) {
        found = c.get();
        break;
      }
    }
    if (found) {
      cls->keys.push_back(found);
    } else {
      atOne("Column name for the key undefined : %s", waiting->name);
      // Names the KEY line of this very column, as an interface may have several KEY statements.
      failed(keysWaitingLines_[i], "");
      ok = false;
    }
  }
  keysWaiting_.clear();
  keysWaitingLines_.clear();
  if (cls->keys.empty()) {
    atOne("Key name under the class does not exists");
    // Without a KEY statement the interface's own line is the one to blame. If an unresolved key
    // was noted just above, that line stays.
    failed(keyLine_ ? keyLine_ : interfaceLine, "");
    ok = false;
  }
  return ok;
}

bool Parser::relTable() {
  std::string n;
  if (!root_ || !reference_ || !name(n) || n.empty()) return false;
  // A reference goes either directly from tables or through a relation table, so REL_TABLE is
  // refused after a FROM_TABLE. The table is made if missing, since it need not belong to an
  // interface.
  if (state_ == afterFromInterface && reference_->fromTables.empty()) {
    DsTable* table = root_->findTable(n);
    if (!table) {
      auto made = std::make_unique<DsTable>();
      made->name = n;
      table = root_->addTable(std::move(made));
    }
    reference_->relationTable = table;
    return true;
  }
  // After TO_INTERFACE the statement repeats the relation table as a check: it must exist and be
  // the one given after FROM_INTERFACE.
  if (state_ == afterToInterface) {
    DsTable* table = root_->findTable(n);
    if (!table) {
      at("TO_REL_TABLE does not exist");
      return false;
    }
    if (table != reference_->relationTable) {
      at("Unmatched FROM and TO_REL_TABLE");
      return false;
    }
    reference_->toRelationTable = table;
    return true;
  }
  return false;
}

// Types the columns, then compares them with the key of the interface by count, order and type
// code. Lengths and scales are not compared, so char(5) matches a key of char(8).
bool Parser::keyedColumnTypes(std::vector<std::unique_ptr<DsColumn>>& columns, ObjClass* keyed,
                              const char* keyMessage) {
  std::vector<DsColumn*> list;
  for (auto& c : columns) list.push_back(c.get());
  if (!columnTypes(list, "Column length is missing or 0", "Invalid column type ",
                   "Unmatched column type declaration"))
    return false;
  if (keyed->keys.size() != list.size()) {
    at(keyMessage);
    return false;
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    if (keyed->keys[i]->type != list[i]->type) {
      at(keyMessage);
      return false;
    }
  return true;
}

bool Parser::endReference() {
  state_ = inMapping;
  if (!reference_) return false;
  ObjReference* r = reference_;
  reference_ = nullptr;
  bool ok = true;
  // Reports a missing part and goes on, so one END_REFERENCE names everything that is absent.
  auto check = [&](bool present, const char* message) {
    if (!present) {
      atOne(message);
      ok = false;
    }
  };
  check(r->fromInterface, "FROM_INTERFACE name missing from reference");
  check(r->fromAttribute, "FROM_ATTRIBUTE name missing from reference");
  check(!r->fromTables.empty() || r->relationTable, "FROM/REL TABLE name missing from reference");
  check(!r->fromColumns.empty() || !r->fromRelationColumns.empty(), "FROM/REL COLUMN name missing from reference");
  check(r->toInterface, "TO_INTERFACE name missing from reference");
  // Applies to a direct reference, whose columns must match the key of the target. With a relation
  // table that comparison is made by the two REL_COLUMN_TYPE statements.
  if (!r->fromTables.empty() && !r->relationTable && r->toInterface) {
    // Different counts make this false, and the loop then does not start, so it cannot index past
    // the shorter list.
    bool matched = r->fromColumns.size() == r->toInterface->keys.size();
    for (std::size_t i = 0; matched && i < r->fromColumns.size(); ++i)
      matched = r->fromColumns[i]->type == r->toInterface->keys[i]->type;
    check(matched, "Unmatched FROM and KEY column type declaration");
  }
  return ok;
}

}  // namespace

// Returns 0 when no message was given and 1 otherwise. With 1 the map can still be there, holding
// whatever could be read, except after an Overflow, which leaves it null. Empty input gives 0 and
// a null map, so callers must test `root` as well as the result.
int parseSchemaMapping(std::istream& in, const std::string& sourceName, std::unique_ptr<SchemaMap>& root,
                       SchemaErrorList& errors) {
  root.reset();
  errors = SchemaErrorList();
  errors.fileName = sourceName.substr(0, SchemaErrorList::maxFileNameLength);
  Parser parser(errors);
  // An Overflow leaves before takeRoot(), so the half-built map goes away with the parser.
  try {
    parser.run(in);
  } catch (const Overflow&) {
    errors.overflow = true;
    // The line that holds the token is the damaged one.
    if (errors.firstFailedLine == 0) errors.firstFailedLine = parser.line();
    // Keeps to the same limit that report() observes, as this message does not pass through it.
    if (errors.messages.size() < SchemaErrorList::maxMessages)
      errors.messages.push_back("A token or name of the schema mapping is too long");
    return 1;
  }
  root = parser.takeRoot();
  return parser.reported() ? 1 : 0;
}

// Adds the results 2 for an empty name and 3 for a file that does not open. The outputs are reset
// here too, because both of these return before the stream version could do it.
int parseSchemaMapping(const std::string& fileName, std::unique_ptr<SchemaMap>& root, SchemaErrorList& errors) {
  root.reset();
  errors = SchemaErrorList();
  errors.fileName = fileName.substr(0, SchemaErrorList::maxFileNameLength);
  if (fileName.empty()) {
    errors.messages.push_back("Input file not specified");
    return 2;
  }
  fileGate::ReadStream in(fileName);
  if (!in) {
    errors.messages.push_back("Input file open error");
    return 3;
  }
  return parseSchemaMapping(in, fileName, root, errors);
}

}  // namespace schema
