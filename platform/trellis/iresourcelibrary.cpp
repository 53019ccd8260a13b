// IResourceLibrary: reading ".res" text catalogs.
#include "trellis/iresourcelibrary.hpp"

#include "trellis/filegate.hpp"

#include <sstream>
#include <string>

namespace {

// Loads a numbered text catalog whole while the object is being constructed. The constructor
// settles the file name, reads the file into memory and hands it to parse, which splits it into
// lines and passes each entry's text through the unescaping helper. Later lookups use only the
// finished table and do not touch the file again.
IString unescapeResourceText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash before another character, or as the last character, falls through and is kept as
    // it stands, so \q stays \q.
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return IString(std::move(out));
}

}  // namespace

std::map<unsigned long, IString> IResourceLibrary::parse(std::istream& in) {
  std::map<unsigned long, IString> texts;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t tab = line.find('\t');
    // The first character that is not a digit must be the tab itself: "12", tab, "Hi" passes,
    // while "12a", tab, "Hi" is skipped.
    if (tab == 0 || tab == std::string::npos || line.find_first_not_of("0123456789") != tab) continue;
    texts[std::stoul(line.substr(0, tab))] = unescapeResourceText(std::string_view(line).substr(tab + 1));
  }
  return texts;
}

IResourceLibrary::IResourceLibrary(const IString& moduleName, const IModuleIdentity& asker)
    : moduleName_(moduleName) {
  // This name serves only the error message below; the search itself gets the name as the caller
  // gave it.
  IString wanted = moduleName.includes('/') ? moduleName : IString(moduleName).lowerCase() + ".res";
  fileName_ = moduleName.includes('/') ? moduleName : IDynamicLinkLibrary::locate(moduleName, ".res", asker);
  if (fileName_.isEmpty())
    throw IAccessError("The resource module " + wanted + " was not found beside " + asker.fileName() +
                       " nor along the library path");
  std::string text;
  if (const int error = fileGate::readFile(fileName_.str(), text); error != 0)
    throw IAccessError("The resource module " + fileName_ + " could not be read: " + IString(fileGate::reason(error)));
  std::istringstream in(std::move(text));
  texts_ = parse(in);
}

IResourceLibrary::~IResourceLibrary() = default;

IString IResourceLibrary::loadString(unsigned long id) const {
  auto it = texts_.find(id);
  if (it == texts_.end())
    throw IAccessError("The resource module " + fileName_ + " has no text number " + IString(id));
  return it->second;
}
