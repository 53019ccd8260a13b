// kivmessages.cpp - the core's message catalog and its placeholders.
#include "core/model/kivmessages.hpp"

#include "core/model/moduleidentity.hpp"
#include "trellis/itrace.hpp"

#include <cstdio>
#include <mutex>
#include <string>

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

IString shownInMessage(const IString& name) {
  std::string shown;
  for (char c : name.view()) {
    const auto byte = static_cast<unsigned char>(c);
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
