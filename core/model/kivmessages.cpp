// kivmessages.cpp - reading the message catalog and filling placeholders.
//
// A catalog is UTF-8 text, one message a line: the number, a tab, the text,
// with \n, \t and \\ standing for a line end, a tab and a backslash. Lines
// that do not start with a number are ignored, so a catalog may carry
// comments.
#include "core/model/kivmessages.hpp"

#include "core/model/codaenv.hpp"
#include "core/model/moduleidentity.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <fstream>
#include <mutex>
#include <string>

KivMessages* KivMessages::kivMsg = nullptr;

namespace {

std::mutex instanceLock;

IString unescape(std::string_view text) {
  IString result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      result += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    } else {
      result += c;
    }
  }
  return result;
}

// The catalog file of a module: beside the core library first, then in the
// directories the dynamic loader searches.
IString findCatalog(const IString& moduleName) {
  IString file = IString(moduleName).lowerCase() + ".res";
  std::vector<IString> dirs{codaEnv::getDllDir()};
  IString path = codaEnv::getEnv("LD_LIBRARY_PATH");
  while (!path.isEmpty()) {
    std::size_t sep = path.indexOf(':');
    dirs.push_back(sep ? path.subString(1, sep - 1) : path);
    path = sep ? path.subString(sep + 1) : IString();
  }
  for (const IString& dir : dirs) {
    if (dir.isEmpty())
      continue;
    IString candidate = dir + "/" + file;
    if (std::ifstream(candidate.c_str()).good())
      return candidate;
  }
  return IString();
}

}  // namespace

KivMessages* KivMessages::instance() {
  std::lock_guard<std::mutex> guard(instanceLock);
  if (kivMsg == nullptr)
    kivMsg = new KivMessages(siblingModuleName(moduleBaseName, "R1"));
  return kivMsg;
}

KivMessages::KivMessages(const IString& moduleName) : fileName_(findCatalog(moduleName)) {
  ITraceScope scope("KivMessages::KivMessages(const IString&)", __LINE__);
  std::ifstream in;
  if (!fileName_.isEmpty())
    in.open(fileName_.c_str());
  if (!in.is_open())
    throwLocated(IAccessError("The message catalog " + IString(moduleName).lowerCase() +
                              ".res could not be opened."));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    std::size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string::npos ||
        line.find_first_not_of("0123456789") != tab)
      continue;
    texts_[std::stoul(line.substr(0, tab))] = unescape(std::string_view(line).substr(tab + 1));
  }
}

KivMessages::~KivMessages() = default;

IString KivMessages::loadString(unsigned long id) const {
  auto found = texts_.find(id);
  if (found == texts_.end())
    throwLocated(IAccessError("The message catalog " + fileName_ + " has no message " + IString(id) + "."));
  return found->second;
}

IString KivMessages::loadString(unsigned long id, const IString& arg1, const IString& arg2,
                                const IString& arg3, const IString& arg4, const IString& arg5,
                                const IString& arg6, const IString& arg7, const IString& arg8,
                                const IString& arg9) const {
  IString text = loadString(id);
  const IString* args[9] = {&arg1, &arg2, &arg3, &arg4, &arg5, &arg6, &arg7, &arg8, &arg9};
  char placeholder[3] = {'%', '0', '\0'};
  for (int k = 0; k < 9; ++k) {
    if (args[k]->isEmpty())
      continue;
    placeholder[1] = static_cast<char>('1' + k);
    text.change(placeholder, args[k]->view());
  }
  return text;
}
