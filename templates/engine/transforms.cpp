// The sixteen string transforms and the factory that makes them by name.
//
// Positions are 1-based and follow IString: a start before 1 counts as 1,
// a start past the end selects nothing, and stretches that run past the end
// are padded with blanks. The characters given to "strip" and its two
// relatives are a set, not a sequence. An empty search text is never found,
// so "occurrencesOf" and "indexOf" with an empty argument give 0.
#include "transforms.hpp"

#include "zoragn/generator_error.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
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

class ChangeTransform final : public Transform {
public:
  void apply(IString& text) override {
    std::int32_t count = argumentCount() > 2 ? argumentNumber(2) : -1;
    text.change(argumentText(0), argumentText(1), 1,
                count < 0 ? IString::npos : static_cast<std::size_t>(count));
  }
  int minArguments() const override { return 2; }
  int maxArguments() const override { return 3; }
};

std::wstring toWide(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < text.size()) {
    wchar_t c;
    std::size_t used = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2))
      throw IGeneratorError("Invalid string");
    if (used == 0) used = 1;  // an embedded NUL
    wide.push_back(c);
    i += used;
  }
  return wide;
}

std::string toMultibyte(std::wstring_view wide) {
  std::string text;
  text.reserve(wide.size());
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (wchar_t c : wide) {
    std::size_t used = std::wcrtomb(buffer, c, &state);
    if (used == static_cast<std::size_t>(-1)) throw IGeneratorError("Invalid string");
    text.append(buffer, used);
  }
  return text;
}

// The end of the word that starts at i: a run of blanks, an identifier, a
// %name% placeholder, a quoted literal, a run of digits, or one character.
std::size_t wordEnd(std::wstring_view s, std::size_t i) {
  const std::size_t n = s.size();
  auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };
  wchar_t c = s[i];
  if (isBlank(c)) {
    while (i < n && isBlank(s[i])) ++i;
  } else if (std::iswalpha(c)) {
    ++i;
    while (i < n && (std::iswalnum(s[i]) || s[i] == L'_')) ++i;
  } else if (c == L'%') {
    ++i;
    while (i < n && std::iswalpha(s[i])) ++i;
    if (i < n && s[i] == L'%') ++i;
  } else if (c == L'"' || c == L'\'') {
    std::size_t close = s.find(c, i + 1);
    i = close == std::wstring_view::npos ? n : close + 1;
  } else if (std::iswdigit(c)) {
    while (i < n && std::iswdigit(s[i])) ++i;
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
    std::wstring from = toWide(argumentText(0));
    std::wstring to = toWide(argumentText(1));
    std::wstring source = toWide(text.view());
    std::wstring_view rest = source;
    std::wstring result;
    result.reserve(source.size());
    while (!rest.empty()) {
      std::size_t end = wordEnd(rest, 0);
      std::wstring_view word = rest.substr(0, end);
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
    text = IString(toMultibyte(result));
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
