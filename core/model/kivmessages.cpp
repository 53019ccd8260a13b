// kivmessages.cpp - the core's message catalog and its placeholders.
#include "core/model/kivmessages.hpp"

#include "core/model/moduleidentity.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

KivMessages* KivMessages::kivMsg = nullptr;

namespace {
std::mutex instanceLock;
}  // namespace

KivMessages* KivMessages::instance() {
  // Threads that ask first at the same time must not open two catalogs.
  std::lock_guard<std::mutex> guard(instanceLock);
  if (kivMsg == nullptr)
    kivMsg = new KivMessages(IModuleIdentity::siblingName(moduleBaseName, "R1"));
  return kivMsg;
}

KivMessages::KivMessages(const IString& moduleName) : IResourceLibrary(moduleName, coreModule()) {
  ITraceScope scope("KivMessages::KivMessages(const IString&)", __LINE__);
}

KivMessages::~KivMessages() = default;

IString KivMessages::loadString(unsigned long id) const { return IResourceLibrary::loadString(id); }

IString KivMessages::loadString(unsigned long id, const IString& arg1, const IString& arg2,
                                const IString& arg3, const IString& arg4, const IString& arg5,
                                const IString& arg6, const IString& arg7, const IString& arg8,
                                const IString& arg9) const {
  const IString text = loadString(id);
  const IString* args[9] = {&arg1, &arg2, &arg3, &arg4, &arg5, &arg6, &arg7, &arg8, &arg9};
  // One pass over the message's own text: each placeholder is replaced by
  // its argument, and an argument is never read for placeholders, so a
  // name holding "%2" is shown as it is. An empty argument leaves nothing,
  // as an empty name shows as nothing.
  const std::string_view source = text.view();
  std::string filled;
  filled.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '%' && i + 1 < source.size() && source[i + 1] >= '1' && source[i + 1] <= '9') {
      filled += args[source[i + 1] - '1']->view();
      ++i;
    } else {
      filled += source[i];
    }
  }
  return IString(std::move(filled));
}

bool showsNothing(char32_t code) {
  // The C1 controls, the blanks and separators of Unicode (the line and
  // paragraph separators break a line), its format characters (soft
  // hyphen, joiners, marks and overrides of the writing direction, the
  // byte order mark, tags) and the other characters that show nothing
  // (fillers, variation selectors, the blank of Braille).
  constexpr std::pair<char32_t, char32_t> kRanges[] = {
      {0x80, 0xA0},       {0xAD, 0xAD},       {0x34F, 0x34F},     {0x600, 0x605},     {0x61C, 0x61C},
      {0x6DD, 0x6DD},     {0x70F, 0x70F},     {0x890, 0x891},     {0x8E2, 0x8E2},     {0x115F, 0x1160},
      {0x1680, 0x1680},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},   {0x2028, 0x202F},
      {0x205F, 0x206F},   {0x2800, 0x2800},   {0x3000, 0x3000},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
      {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}};
  return std::any_of(std::begin(kRanges), std::end(kRanges),
                     [&](const auto& range) { return code >= range.first && code <= range.second; });
}

std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t& code) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) {
    code = byte;
    return 1;
  }
  const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  code = length == 4 ? byte & 0x07 : length == 3 ? byte & 0x0F : byte & 0x1F;
  bool wellFormed = length > 1 && at + length <= text.size() && byte < 0xF5;
  for (std::size_t k = 1; wellFormed && k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    wellFormed = (next & 0xC0) == 0x80;
    code = (code << 6) | (next & 0x3F);
  }
  const char32_t smallest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
  wellFormed = wellFormed && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  return wellFormed ? length : 0;
}

IString shownInMessage(const IString& name) {
  const std::string_view text = name.view();
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // A character that shows nothing, turns the text around or breaks
      // its line is written as its escape; bytes that make no character
      // are kept, as a text of another encoding holds them.
      char32_t code = 0;
      const std::size_t length = decodeUtf8(text, i, code);
      if (length == 0) {
        shown += c;
        ++i;
      } else if (showsNothing(code)) {
        char escape[16];
        if (code > 0xFFFF)
          std::snprintf(escape, sizeof escape, "\\U%08X", static_cast<unsigned>(code));
        else
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
        shown += escape;
        i += length;
      } else {
        shown.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    ++i;
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
      shown += escape;
    }
  }
  return IString(std::move(shown));
}
