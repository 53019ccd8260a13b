// The sixteen string transforms and the factory that makes them by name.
//
// Positions are 1-based and follow IString: a start before 1 counts as 1,
// a start past the end selects nothing, and stretches that run past the end
// are padded with blanks. The characters given to "strip" and its two
// relatives are a set, not a sequence. An empty search text is never found,
// so "occurrencesOf" and "indexOf" with an empty argument give 0.
#include "transforms.hpp"

#include "zoragn/generator_error.hpp"

#include <cstdlib>
#include <string>

namespace {

std::size_t position(std::int32_t pos) { return pos < 1 ? 1 : static_cast<std::size_t>(pos); }

std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

std::int32_t transformNumber(std::string_view text) {
  std::string terminated(text);
  return static_cast<std::int32_t>(std::strtol(terminated.c_str(), nullptr, 10));
}

// --- Transform

Transform::~Transform() = default;

void Transform::resolve(Scope* scope) {
  for (auto& argument : arguments_) argument->resolve(scope);
}

std::string Transform::argumentText(std::size_t index) const {
  std::string text;
  if (index < arguments_.size()) arguments_[index]->evaluate(text);
  return text;
}

std::string_view Transform::argumentView(std::size_t index, std::string& scratch) const {
  return index < arguments_.size() ? arguments_[index]->text(scratch) : std::string_view();
}

std::int32_t Transform::argumentNumber(std::size_t index) const {
  return transformNumber(argumentText(index));
}

void RangeTransform::readArguments() {
  if (argumentCount() > 0) start_ = argumentNumber(0);
  if (argumentCount() > 1) length_ = argumentNumber(1);
}

void TextArgumentTransform::readArguments() {
  text_ = argumentCount() > 0 ? argumentText(0) : std::string();
}

void NumberArgumentTransform::readArguments() { number_ = argumentNumber(0); }

namespace {

// --- the range family

class RangeBase : public RangeTransform {
protected:
  IString part(const IString& text) const {
    if (length_ == -1) return text.subString(position(start_));
    return text.subString(position(start_), length_ < 0 ? 0 : static_cast<std::size_t>(length_), ' ');
  }
  void removePart(IString& text) const {
    if (length_ == -1)
      text.remove(position(start_));
    else
      text.remove(position(start_), length_ < 0 ? 0 : static_cast<std::size_t>(length_));
  }
};

// The part is cut out, converted and put back, so padding blanks of a part
// that runs past the end are inserted too.
template <bool upper> class CaseTransform final : public RangeBase {
public:
  void apply(IString& text) override {
    readArguments();
    IString converted = part(text);
    if (upper)
      converted.upperCase();
    else
      converted.lowerCase();
    removePart(text);
    text.insert(converted.view(), position(start_) - 1, ' ');
  }
  int minArguments() const override { return 0; }
  int maxArguments() const override { return 2; }
};

template <bool upper> class CaseTest final : public RangeBase {
public:
  void apply(IString& text) override {
    readArguments();
    IString tested = part(text);
    text = (upper ? tested.isUpperCase() : tested.isLowerCase()) ? "true" : "false";
  }
  int minArguments() const override { return 0; }
  int maxArguments() const override { return 2; }
};

class SubStringTransform final : public RangeBase {
public:
  void apply(IString& text) override {
    readArguments();
    text = part(text);
  }
  int minArguments() const override { return 1; }
  int maxArguments() const override { return 2; }
};

class RemoveTransform final : public RangeBase {
public:
  void apply(IString& text) override {
    readArguments();
    removePart(text);
  }
  int minArguments() const override { return 1; }
  int maxArguments() const override { return 2; }
};

// --- direct transforms

class InsertTransform final : public Transform {
public:
  void apply(IString& text) override {
    std::int32_t after = argumentCount() > 1 ? argumentNumber(1) : 0;
    text.insert(argumentText(0), after < 0 ? 0 : static_cast<std::size_t>(after), ' ');
  }
  int minArguments() const override { return 1; }
  int maxArguments() const override { return 2; }
};

// Where the replacement only reads texts (quoting a name with the quote
// character doubled, most often), it is made only when the text holds what
// it replaces; otherwise its references are still looked up, so that a
// missing one fails as before, unless they all read what the searched text
// was just read from. Reading the replacement changes no set, so the
// searched text may stay borrowed from its set meanwhile.
class ChangeTransform final : public Transform {
public:
  void resolve(Scope* scope) override {
    Transform::resolve(scope);
    auto* from = dynamic_cast<ValueArgument*>(argument(0));
    auto* to = dynamic_cast<ValueArgument*>(argument(1));
    const ReferenceNode* read = from ? from->value().soleReference() : nullptr;
    checkReplacement_ = !(read && to && to->onlyReads() && to->value().readsOnlyAsIn(*read));
    constant_ = argumentCount() == 2 && constantText(from, from_) && constantText(to, to_);
  }

  void apply(IString& text) override {
    if (constant_) {
      if (!from_.empty() && text.view().find(from_) != std::string_view::npos) text.change(from_, to_);
      return;
    }
    std::int32_t count = argumentCount() > 2 ? argumentNumber(2) : -1;
    std::string fromScratch, toScratch;
    if (Argument* replacement = argument(1); replacement->onlyReads()) {
      std::string_view from = argument(0)->readText(fromScratch);
      if (from.empty() || text.view().find(from) == std::string_view::npos) {
        if (checkReplacement_) replacement->check();
        return;
      }
      text.change(from, replacement->readText(toScratch), 1, count < 0 ? IString::npos : static_cast<std::size_t>(count));
      return;
    }
    std::string_view from = argumentView(0, fromScratch);
    std::string_view to = argumentView(1, toScratch);
    text.change(from, to, 1, count < 0 ? IString::npos : static_cast<std::size_t>(count));
  }
  int minArguments() const override { return 2; }
  int maxArguments() const override { return 3; }

private:
  // Whether argument is the template's own text, which never changes;
  // into is then that text.
  static bool constantText(ValueArgument* argument, std::string_view& into) {
    if (!argument || !argument->value().lendsText() || argument->value().lendsSetText()) return false;
    std::string scratch;
    into = argument->readText(scratch);
    return true;
  }

  bool checkReplacement_ = true;  // found by the binding pass
  // Both texts are the template's own and no count is given (found by
  // the binding pass): they are read once, here, rather than at each use.
  bool constant_ = false;
  std::string_view from_;
  std::string_view to_;
};

// Template texts are UTF-8. The C library's "C" locale refuses every byte
// above 0x7f, so the word scanner works on the UTF-8 bytes directly: text
// that is not valid UTF-8 is refused, and the bytes of a multi-byte
// character count as letters.
bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 4;
    if (extra == 4 || (extra == 1 && c < 0xc2) || i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

bool isLetter(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the word that starts at i: a run of blanks, an identifier, a
// %name% placeholder, a quoted literal, a run of digits, or one character.
std::size_t wordEnd(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  char c = s[i];
  if (isBlank(c)) {
    while (i < n && isBlank(s[i])) ++i;
  } else if (isLetter(c)) {
    ++i;
    while (i < n && (isLetter(s[i]) || isDigit(s[i]) || s[i] == '_')) ++i;
  } else if (c == '%') {
    ++i;
    while (i < n && isLetter(s[i])) ++i;
    if (i < n && s[i] == '%') ++i;
  } else if (c == '"' || c == '\'') {
    std::size_t close = s.find(c, i + 1);
    i = close == std::string_view::npos ? n : close + 1;
  } else if (isDigit(c)) {
    while (i < n && isDigit(s[i])) ++i;
  } else {
    ++i;
  }
  return i;
}

// Replaces whole words only: changing "id" leaves "identity" and "id_1".
class ChangeTokenTransform final : public Transform {
public:
  void apply(IString& text) override {
    std::int32_t count = argumentCount() > 2 ? argumentNumber(2) : -1;
    if (count == 0) return;
    std::string from = argumentText(0);
    std::string to = argumentText(1);
    if (!isValidUtf8(text.view()) || !isValidUtf8(from) || !isValidUtf8(to)) throw IGeneratorError("Invalid string");
    std::string_view rest = text.view();
    std::string result;
    result.reserve(rest.size());
    while (!rest.empty()) {
      std::size_t end = wordEnd(rest, 0);
      std::string_view word = rest.substr(0, end);
      rest.remove_prefix(end);
      if (word == from) {
        result += to;
        if (count > 0 && --count == 0) {
          result += rest;
          break;
        }
      } else {
        result += word;
      }
    }
    text = IString(std::move(result));
  }
  int minArguments() const override { return 2; }
  int maxArguments() const override { return 3; }
};

// --- text-argument family

enum class StripSide { both, leading, trailing };

template <StripSide side> class StripTransform final : public TextArgumentTransform {
public:
  void apply(IString& text) override {
    readArguments();
    if (text_.empty()) {
      if (side == StripSide::both) text.strip();
      if (side == StripSide::leading) text.stripLeading();
      if (side == StripSide::trailing) text.stripTrailing();
    } else {
      if (side == StripSide::both) text.strip(std::string_view(text_));
      if (side == StripSide::leading) text.stripLeading(std::string_view(text_));
      if (side == StripSide::trailing) text.stripTrailing(std::string_view(text_));
    }
  }
  int minArguments() const override { return 0; }
  int maxArguments() const override { return 1; }
};

class OccurrencesOfTransform final : public TextArgumentTransform {
public:
  void apply(IString& text) override {
    readArguments();
    text = IString(static_cast<unsigned long>(text.occurrencesOf(text_)));
  }
  int minArguments() const override { return 0; }
  int maxArguments() const override { return 1; }
};

class IndexOfTransform final : public TextArgumentTransform {
public:
  void apply(IString& text) override {
    readArguments();
    text = IString(static_cast<unsigned long>(text.indexOf(std::string_view(text_))));
  }
  int minArguments() const override { return 0; }
  int maxArguments() const override { return 1; }
};

// --- number-argument family

template <bool subtract> class ArithmeticTransform final : public NumberArgumentTransform {
public:
  void apply(IString& text) override {
    readArguments();
    std::int32_t value = transformNumber(text.view());
    std::int32_t operand = subtract ? wrappingAdd(~number_, 1) : number_;
    text = IString(static_cast<int>(wrappingAdd(value, operand)));
  }
  int minArguments() const override { return 1; }
  int maxArguments() const override { return 1; }
};

template <class T> std::unique_ptr<Transform> make() { return std::make_unique<T>(); }

struct Factory {
  std::string_view name;
  std::unique_ptr<Transform> (*make)();
};

constexpr Factory factories[] = {
    {"upperCase", make<CaseTransform<true>>},
    {"lowerCase", make<CaseTransform<false>>},
    {"isUpperCase", make<CaseTest<true>>},
    {"isLowerCase", make<CaseTest<false>>},
    {"subString", make<SubStringTransform>},
    {"remove", make<RemoveTransform>},
    {"insert", make<InsertTransform>},
    {"change", make<ChangeTransform>},
    {"changeToken", make<ChangeTokenTransform>},
    {"strip", make<StripTransform<StripSide::both>>},
    {"stripTrailing", make<StripTransform<StripSide::trailing>>},
    {"stripLeading", make<StripTransform<StripSide::leading>>},
    {"occurrencesOf", make<OccurrencesOfTransform>},
    {"indexOf", make<IndexOfTransform>},
    {"add", make<ArithmeticTransform<false>>},
    {"subtract", make<ArithmeticTransform<true>>},
};

}  // namespace

std::unique_ptr<Transform> Transform::create(std::string_view name) {
  for (const Factory& f : factories)
    if (f.name == name) return f.make();
  return nullptr;
}
