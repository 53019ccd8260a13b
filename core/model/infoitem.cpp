// infoitem.cpp - named model objects and the identifier rules of the two
// generation languages.
#include "core/model/infoitem.hpp"

#include "core/model/generatednames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/harvestednames.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

const INotificationId InfoItem::nameChangedId = "InfoItem::nameChangedId";
const INotificationId InfoCheckNameItem::displayNameChangedId =
    "InfoCheckNameItem::displayNameChangedId";

namespace {

// Keywords are compared whole and case-sensitively. The C++ list holds the
// reserved words of the compilers that generated code has been built with,
// including their extension keywords, the alternative tokens (a member
// named "and" is an operator to the compiler) and the keywords of C++11 to
// C++20. What the compiler of this build keeps for itself is asked of it
// at build time as well (harvestedNames::cppCompilerWords), so a keyword
// this list lacks (export, typeof) is refused all the same.
constexpr std::string_view kCppKeywords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else",
    "enum", "extern", "float", "for", "goto", "if", "int", "long", "register", "return",
    "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union",
    "unsigned", "void", "volatile", "while", "asm", "bool", "catch", "class", "const_cast",
    "delete", "dynamic_cast", "explicit", "false", "friend", "inline", "mutable",
    "namespace", "new", "operator", "private", "protected", "public", "reinterpret_cast",
    "static_cast", "template", "this", "throw", "true", "try", "typeid", "typename",
    "virtual", "using", "wchar_t", "_Builtin", "__builtin", "_Cdecl", "__cdecl",
    "__declspec", "_Export", "__export", "__except", "_Far16", "__far16", "_Far32",
    "__far32", "_Fastcall", "__fastcall", "__finally", "_Import", "__import", "__int64",
    "_Inline", "__inline", "__int8", "__int16", "__int32", "__leave", "_Optlink",
    "__optlink", "_Pascal", "__pascal", "_Packed", "__packed", "__stdcall", "_System",
    "__system", "__thread", "__try", "__unaligned", "_asm", "__asm", "_cdecl", "_declspec",
    "_int8", "_int16", "_int64", "_stdcall",
    "and", "and_eq", "bitand", "bitor", "compl", "not", "not_eq", "or", "or_eq", "xor",
    "xor_eq",
    "alignas", "alignof", "char8_t", "char16_t", "char32_t", "concept", "consteval",
    "constexpr", "constinit", "co_await", "co_return", "co_yield", "decltype", "noexcept",
    "nullptr", "requires", "static_assert", "thread_local"};

// Macros of the standard headers that generated C++ code does not include
// itself but that a program including a generated header beside <cassert>,
// <cstdarg> or <csetjmp> sees. Every macro of the headers it does include
// is read at build time (harvestednames.hpp).
constexpr std::string_view kCppMacros[] = {"assert", "setjmp", "va_arg", "va_copy", "va_end", "va_start"};

// The name spaces that the C library, POSIX and the GNU extensions keep for
// the macros of their headers, for names of capitals, digits and
// underscores: prefixes (locales, clocks and timers, threads, scheduling,
// atomics) and the suffixes of limits (INT_MAX, PATH_MAX, INT32_WIDTH).
// The integer constant macros (INT64_C) and the system call numbers
// (SYS_read) are tested by their own shape.
constexpr std::string_view kCLibraryMacroPrefixes[] = {"ADJ_", "ATOMIC_", "CLOCK_", "CLONE_", "CLOSE_RANGE_",
                                                       "CPU_", "LC_", "MOD_", "NL_", "PTHREAD_", "RENAME_",
                                                       "SCHED_", "STA_", "TIMER_"};
constexpr std::string_view kCLibraryMacroSuffixes[] = {"_MAX", "_MIN", "_WIDTH"};

// The prefixes that the ODBC headers keep for their macros: "SQL_" and the
// column numbers "SQLColumns_" and "SQLTables_". Like the C library's name
// spaces above, they refuse a macro a newer driver manager adds as well.
constexpr std::string_view kOdbcMacroPrefixes[] = {"SQL_", "SQLColumns_", "SQLTables_"};

// The runtime's types that generated C++ code writes from the type table of
// the attributes (a mapping's types, not the templates' text, which
// harvestedNames::cppTemplateGlobals reads), and IBoolean, an alias no
// library exports: a member of such a name would take the type's place in
// its class.
constexpr std::string_view kAttributeTypeNames[] = {"IBoolean", "IDABlobDO", "IDAClobDO", "IDADBClobDO",
                                                     "IDatastoreODBC"};

// Names a class cannot take that no header generated code includes
// declares: the runtime's enumeration type of the system it follows, and
// the client stand-in's type. What those headers declare at global scope,
// and their namespaces, are read at build time (harvestednames.hpp).
constexpr std::string_view kCLibraryTypeNames[] = {"KIVEnumeration", "SkarnAPI"};

// Java's keywords and literals. "_" has been a keyword since Java 9.
// "java" is here too: generated class bodies name types by their full
// names (java.io.Serializable), and a field called java would take the
// place of the package in every one of them.
constexpr std::string_view kJavaKeywords[] = {
    "abstract", "boolean", "break", "byte", "case", "catch", "char", "class", "const",
    "continue", "default", "do", "double", "else", "extends", "final", "finally", "float",
    "for", "goto", "if", "implements", "import", "instanceof", "int", "interface", "long",
    "native", "new", "package", "private", "protected", "public", "return", "short",
    "static", "super", "switch", "synchronized", "this", "throw", "throws", "transient",
    "try", "void", "volatile", "while", "true", "false", "null",
    "assert", "enum", "strictfp", "_", "java"};

// Types that generated Java code names before a dot where a variable could
// stand as well (Types.INTEGER, Objects.deepEquals): a field or parameter of
// such a name would take the type's place there. Other type names are only
// written where a type must stand, and stay free for members.
constexpr std::string_view kJavaQualifyingTypes[] = {"Objects", "Types"};

// Words that cannot name a Java type, although they are no keywords: a
// class may not take them.
constexpr std::string_view kJavaRestrictedTypeNames[] = {"permits", "record", "sealed", "var", "yield"};

static_assert(std::size(kCppKeywords) == 135);
static_assert(std::size(kJavaKeywords) == 55);

// Keyword tests run for every name a load rebuilds, so each list is put in
// a hash set once.
using KeywordSet = std::unordered_set<std::string_view>;

template <std::size_t N> KeywordSet keywordSet(const std::string_view (&keywords)[N]) {
  return KeywordSet(std::begin(keywords), std::end(keywords));
}

template <std::size_t N, std::size_t... M>
KeywordSet keywordSet(const std::string_view (&keywords)[N], const std::string_view (&... more)[M]) {
  KeywordSet words = keywordSet(keywords);
  (words.insert(std::begin(more), std::end(more)), ...);
  return words;
}

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isCLibraryMacro(std::string_view name) {
  if (name.size() > 4 && name.starts_with("SYS_") && ((name[4] >= 'a' && name[4] <= 'z') || name[4] == '_'))
    return true;
  for (char c : name)
    if (!isCapital(c) && !isDigit(c) && c != '_') return false;
  for (std::string_view prefix : kCLibraryMacroPrefixes)
    if (name.starts_with(prefix)) return true;
  for (std::string_view suffix : kCLibraryMacroSuffixes)
    if (name.ends_with(suffix) && name.size() > suffix.size()) return true;
  return (name.starts_with("INT") || name.starts_with("UINT")) && name.ends_with("_C");
}

// The identifiers C++ reserves to the implementation: two underscores
// anywhere, or an underscore and a capital first. The compiler's own
// keywords and built-ins take these forms (__int128, _Complex,
// __attribute__, __func__, __FILE__, _Pragma), and a newer compiler or
// library may add more of them at any time.
bool isReservedToTheImplementation(std::string_view name) {
  return name.find("__") != std::string_view::npos || (name.size() > 1 && name[0] == '_' && isCapital(name[1]));
}

bool isCppKeyword(const IString& name) {
  static const KeywordSet words = keywordSet(kCppKeywords, kCppMacros, kAttributeTypeNames);
  if (words.count(name.view()) != 0) return true;
  // The runtime's types that generated C++ code writes by their simple
  // names inside the classes it declares, read from the templates: a member
  // of such a name would take the type's place in its class.
  if (harvestedNames::contains(harvestedNames::cppTemplateGlobals(), name.view())) return true;
  if (isReservedToTheImplementation(name.view()) ||
      harvestedNames::contains(harvestedNames::cppCompilerWords(), name.view()))
    return true;
  // Every macro and every global namespace where generated code is
  // compiled; a member or class of such a name is rewritten, or hides the
  // namespace that generated bodies write.
  if (harvestedNames::contains(harvestedNames::cppMacros(), name.view()) ||
      harvestedNames::contains(harvestedNames::cppNamespaces(), name.view()))
    return true;
  // The include guard of a generated header (acpp.hpp) is a macro of every
  // file that includes it.
  const std::string_view prefix = harvestedNames::includeGuardPrefix(), suffix = harvestedNames::includeGuardSuffix();
  if (name.size() > prefix.size() + suffix.size() && name.view().starts_with(prefix) && name.view().ends_with(suffix))
    return true;
  for (std::string_view prefix : kOdbcMacroPrefixes)
    if (name.view().starts_with(prefix)) return true;
  return isCLibraryMacro(name.view());
}

bool isJavaKeyword(const IString& name) {
  static const KeywordSet words = keywordSet(kJavaKeywords, kJavaQualifyingTypes);
  return words.count(name.view()) != 0;
}

// Whether a class of that name, or one of the classes it generates, would
// take the name of a type that generated code uses. The runtime's and the
// class library's types all have the prefix "I" and a capital letter
// (IString, IDate, IDAValue), so C++ refuses that prefix as a whole; the
// ODBC headers' types and functions begin with "SQL" and a capital letter
// or an underscore (SQLHANDLE, SQLConnect, SQL_DATE_STRUCT), or are listed;
// those of the C library and POSIX are listed or end in "_t".
bool isUsedTypeName(std::string_view name, genLanguage language) {
  if (language == langCpp) {
    static const KeywordSet globalTypes = keywordSet(kCLibraryTypeNames);
    if (name.size() > 1 && name[0] == 'I' && isCapital(name[1])) return true;
    if (name.size() > 3 && name.starts_with("SQL") && (isCapital(name[3]) || name[3] == '_')) return true;
    if (name.size() > 2 && name.ends_with("_t") &&
        std::all_of(name.begin(), name.end(), [](char c) { return !isCapital(c); }))
      return true;
    return globalTypes.count(name) != 0 || harvestedNames::contains(harvestedNames::cppGlobalNames(), name) ||
           harvestedNames::contains(harvestedNames::runtimeExports(), name);
  }
  if (language != langJava) return false;
  // The simple names of types that generated Java code uses without their
  // package (generatedNames::javaTypeNames): a mapped class of such a name,
  // or one whose generated classes take such a name, would hide the type in
  // its package.
  static const KeywordSet types = [] {
    KeywordSet words = keywordSet(kJavaRestrictedTypeNames);
    for (std::string_view type : generatedNames::javaTypeNames()) words.insert(type);
    for (std::string_view type : harvestedNames::javaLangClasses()) words.insert(type);
    return words;
  }();
  if (types.count(name)) return true;
  for (const char* suffix : generatedSuffixes::java)
    if (types.count(std::string(name) + suffix)) return true;
  return false;
}

// First character: "_", an ASCII letter or one of the extra starters; the
// others may also be ASCII digits. The empty name fails on its first
// character. Names are checked for every parameter a load rebuilds, so the
// test works on the characters directly.
bool isIdentifier(const IString& name, std::string_view extra) {
  std::string_view text = name.view();
  if (text.empty())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    bool ok = c == '_' || extra.find(c) != std::string_view::npos || letter || (i > 0 && digit);
    if (!ok)
      return false;
  }
  return true;
}

}  // namespace

InfoItem::InfoItem() { enableNotification(); }

InfoItem::InfoItem(const IString& name) : name_(name) { enableNotification(); }

InfoItem::~InfoItem() = default;

void InfoItem::setName(const IString& name) {
  name_ = name;
  notifyObservers(nameChangedId);
}

namespace {
thread_local int storedNameScopes = 0;
}

InfoCheckNameItem::AsStored::AsStored() { ++storedNameScopes; }
InfoCheckNameItem::AsStored::~AsStored() { --storedNameScopes; }
bool InfoCheckNameItem::AsStored::active() { return storedNameScopes > 0; }

InfoCheckNameItem::InfoCheckNameItem(genLanguage language) : language_(language) { clearName(); }

// Nothing can observe an item under construction, so the name and the
// display name are set without telling anyone.
InfoCheckNameItem::InfoCheckNameItem(const IString& name, genLanguage language)
    : InfoCheckNameItem(name, language, false) {}

InfoCheckNameItem::InfoCheckNameItem(const IString& name, genLanguage language, bool checked)
    : InfoItem(name), language_(language), displayName_(name) {
  if (!checked && !AsStored::active() && !isValidName(name))
    refuseInvalidName(name);
}

InfoCheckNameItem::InfoCheckNameItem(InfoCheckNameItem* source) : language_(source->language_) {
  InfoItem::setName(source->getName());
  setDisplayName(source->displayName_);
}

InfoCheckNameItem::~InfoCheckNameItem() = default;

void InfoCheckNameItem::setName(const IString& name) {
  if (!AsStored::active() && !isValidName(name))
    refuseInvalidName(name);
  InfoItem::setName(name);
  if (displayName_.isEmpty())
    setDisplayName(name);
}

void InfoCheckNameItem::setDisplayName(const IString& displayName) {
  displayName_ = displayName;
  notifyObservers(displayNameChangedId);
}

void InfoCheckNameItem::clearName() {
  InfoItem::setName(IString());
  setDisplayName(IString());
}

IString InfoCheckNameItem::getGenLanguageAsString() const {
  switch (language_) {
  case langCpp:
    return "C++";
  case langJava:
    return "Java";
  default:
    return "NONE";
  }
}

bool InfoCheckNameItem::isValidName(const IString& name, genLanguage language) {
  switch (language) {
  case langCpp:
    return isValidCppName(name);
  case langJava:
    return isValidJavaName(name);
  default:
    return true;
  }
}

bool InfoCheckNameItem::isValidClassName(const IString& name, genLanguage language) {
  return isValidName(name, language) && !isUsedTypeName(name.view(), language);
}

bool InfoCheckNameItem::isValidCppName(const IString& name) {
  // A multi-byte character can never be part of a C++ identifier that every
  // compiler of generated code accepts.
  if (name.includesDBCS())
    return false;
  return isIdentifier(name, "") && !isCppKeyword(name);
}

bool InfoCheckNameItem::isValidJavaName(const IString& name) {
  return isIdentifier(name, "$") && !isJavaKeyword(name);
}

// The checks above, in the order a reader looks at a name: its first
// character, each character, then the whole name.
IString InfoCheckNameItem::invalidNameReason(const IString& name, genLanguage language) {
  if (isValidName(name, language)) return IString();
  const std::string_view text = name.view();
  KivMessages* messages = KivMessages::instance();
  if (text.empty()) return messages->loadString(KIV_MSG_WHY_EMPTY);
  if (isDigit(text.front())) return messages->loadString(KIV_MSG_WHY_DIGIT_FIRST);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!isIdentifier(IString(std::string(1, text[i])), language == langJava ? "$" : "") && !isDigit(text[i])) {
      // A character beyond ASCII is shown whole: its lead byte and the
      // continuation bytes after it.
      std::size_t end = i + 1;
      while (static_cast<unsigned char>(text[i]) >= 0xC0 && end < text.size() &&
             (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
      return messages->loadString(KIV_MSG_WHY_CHARACTER, shownInMessage(IString(std::string(text.substr(i, end - i)))));
    }
  return messages->loadString(KIV_MSG_WHY_KEYWORD);
}

IString InfoCheckNameItem::invalidClassNameReason(const IString& name, genLanguage language) {
  IString reason = invalidNameReason(name, language);
  if (reason.isEmpty() && !isValidClassName(name, language))
    reason = KivMessages::instance()->loadString(KIV_MSG_WHY_USED_TYPE);
  return reason;
}

void InfoCheckNameItem::refuseInvalidName(const IString& name) const {
  throwInvalidName(getGenLanguageAsString(), name, invalidNameReason(name, language_));
}
