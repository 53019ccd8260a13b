// IProfile: INI file read once, written whole and atomically on each change.
#include "trellis/iprofile.hpp"

#include "trellis/filegate.hpp"
#include "trellis/replacedfile.hpp"

#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Keeps a value on one line, because read() splits the file at line ends. The backslash is doubled
// so that text already holding one survives: C:\new is written as C:\\new and comes back
// unchanged.
std::string escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// Undoes escape(). A backslash before any other character is dropped and the character kept, so a
// hand-written C:\dir reads as C:dir; a lone backslash at the end stays.
IString unescapeProfileValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      // Stepping past the second character here keeps an escaped backslash from starting another
      // escape: \\n gives a backslash and an n, not a line end.
      char n = text[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n;
    } else {
      out += text[i];
    }
  }
  return IString(std::move(out));
}

IString configHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is ignored, as if it were unset.
  if (xdg && *xdg == '/') return IString(xdg);
  const char* home = std::getenv("HOME");
  return IString(home ? home : "") + "/.config";
}

// The temporary file of a rewrite is "<file>.tmp-" and random digits
// (replacedfile.hpp), locked while it is written; those of writers that
// died before their rename are swept on the next rewrite.
constexpr std::string_view temporaryMark = ".tmp-";

// Removes the temporary files of this profile that no writer holds locked:
// those of writers killed before their rename.
void removeAbandonedTemporaries(const std::string& path) {
  const std::string prefix = replacedFile::temporaryPrefix(path, temporaryMark);
  const std::size_t slash = prefix.rfind('/');
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole prefix is the name.
  const std::string prefixName = prefix.substr(slash + 1);
  std::error_code error;
  const std::filesystem::path folder = slash == std::string::npos ? "." : prefix.substr(0, slash);
  // An error ends the sweep quietly: by now the profile itself has been replaced, and leftovers
  // can wait for the next write.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (replacedFile::isTemporaryOf(it->path().filename().string(), prefixName))
      replacedFile::removeIfAbandoned(it->path().string());
}

}  // namespace

IString IProfile::fileNameFor(const IString& productKey) {
  IString rest(productKey);
  rest.change("\\", "/");
  IString name;
  bool leading = true;
  for (std::size_t from = 1; from <= rest.length() + 1;) {
    std::size_t slash = rest.indexOf('/', from);
    // Positions count from 1, and 0 means no further slash. The end then acts as a separator: in
    // "a/b" the last part starts at 3, slash becomes 4, and from = 5 ends the loop.
    if (slash == 0) slash = rest.length() + 1;
    IString part = rest.subString(from, slash - from).strip();
    from = slash + 1;
    if (part.isEmpty()) continue;
    IString upper = IString(part).upperCase();
    // Dropped in upper or lower case, but only ahead of the first part that is kept:
    // "Acme\Software" still gives "Acme-Software".
    if (leading && (upper == "HKEY_CURRENT_USER" || upper == "SOFTWARE")) continue;
    leading = false;
    if (!name.isEmpty()) name += '-';
    name += part;
  }
  // Reached by an empty key, or by one with nothing but separators and dropped parts, such as
  // "HKEY_CURRENT_USER\Software".
  if (name.isEmpty()) throw IInvalidParameter("The profile key \"" + productKey + "\" names no product");
  return configHome() + "/kiv/" + name + ".ini";
}

IProfile::IProfile(const IString& productKey) : fileName_(fileNameFor(productKey)) { read(); }

IProfile::~IProfile() = default;

IProfile& IProfile::setDefaultApplicationName(const IString& application) {
  defaultApplication_ = application;
  return *this;
}

// An empty name stands for the default application. The result refers to the argument or to the
// member, so use it at once rather than store it.
const IString& IProfile::app(const IString& application) const {
  return application.isEmpty() ? defaultApplication_ : application;
}

bool IProfile::containsApplication(const IString& application) const { return sections_.count(app(application)) != 0; }

bool IProfile::containsKeyName(const IString& key, const IString& application) const {
  // Looked up with find, since indexing the map would add an empty section that the next write()
  // puts into the file.
  auto s = sections_.find(app(application));
  return s != sections_.end() && s->second.count(key) != 0;
}

IString IProfile::elementWithKey(const IString& key, const IString& application) const {
  auto s = sections_.find(app(application));
  if (s != sections_.end()) {
    auto k = s->second.find(key);
    if (k != s->second.end()) return k->second;
  }
  throw IAccessError("The profile " + fileName_ + " has no key " + key + " for " + app(application));
}

long IProfile::integerWithKey(const IString& key, const IString& application) const {
  return elementWithKey(key, application).asInt();
}

unsigned long IProfile::numberOfKeys(const IString& application) const {
  auto s = sections_.find(app(application));
  return s == sections_.end() ? 0 : s->second.size();
}

IProfile& IProfile::addOrReplaceElementWithKey(const IString& key, const IString& value,
                                               const IString& application) {
  // Copied before the change, because the next line may create both section and key; if write()
  // throws, the copy goes back and memory again matches the file.
  auto saved = sections_;
  sections_[app(application)][key] = value;
  try {
    write();
  } catch (...) {
    sections_ = std::move(saved);
    throw;
  }
  return *this;
}

IProfile& IProfile::addOrReplaceElementWithKey(const IString& key, long value, const IString& application) {
  return addOrReplaceElementWithKey(key, IString(value), application);
}

IProfile& IProfile::removeElementWithKey(const IString& key, const IString& application) {
  auto s = sections_.find(app(application));
  // Nothing to remove means no rewrite of the file.
  if (s == sections_.end() || s->second.count(key) == 0) return *this;
  auto saved = sections_;
  // A section that loses its last key remains: write() still puts out its header and
  // containsApplication() stays true.
  s->second.erase(key);
  try {
    write();
  } catch (...) {
    sections_ = std::move(saved);
    throw;
  }
  return *this;
}

IProfile& IProfile::deleteApplication(const IString& application) {
  // An empty name selects the default application here too, so its section is the one deleted.
  if (sections_.count(app(application)) == 0) return *this;
  auto saved = sections_;
  sections_.erase(app(application));
  try {
    write();
  } catch (...) {
    sections_ = std::move(saved);
    throw;
  }
  return *this;
}

void IProfile::read() {
  // A FIFO, a socket or a device in the profile's place is refused at
  // once: nothing is waited for before the window opens.
  std::string text;
  const int error = fileGate::readFile(fileName_.str(), text);
  if (error == ENOENT || error == ENOTDIR) return;  // no profile yet: empty
  if (error != 0)
    throw IAccessError("The profile " + fileName_ + " could not be read: " + IString(fileGate::reason(error)));
  std::istringstream in(std::move(text));
  std::string line;
  Section* section = nullptr;
  while (std::getline(in, line)) {
    // Accepts files with CR LF line ends. A value's own trailing CR is not lost, as escape() wrote
    // it as \r.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comment lines are not stored, so the next write() leaves them out of the file.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      std::size_t close = line.find(']');
      // A header that appears twice continues the same section. Without a closing bracket the rest
      // of the line is the name. The pointer stays valid as sections are added, since map elements
      // do not move.
      section = &sections_[IString(line.substr(1, close == std::string::npos ? std::string::npos : close - 1))];
      continue;
    }
    // Split at the first equals sign, so "path=a=b" gives the key "path" and the value "a=b".
    // Lines ahead of the first header or without the sign are skipped.
    std::size_t eq = line.find('=');
    if (section && eq != std::string::npos)
      (*section)[IString(line.substr(0, eq))] = unescapeProfileValue(std::string_view(line).substr(eq + 1));
  }
}

void IProfile::write() const {
  std::string text;
  // Sections come out in the map's sorted order, keys in the order they were added.
  for (const auto& [name, keys] : sections_) {
    text += "[" + name.str() + "]\n";
    for (const auto& [key, value] : keys) text += key.str() + "=" + escape(value.view()) + "\n";
    text += "\n";
  }

  // The profile is private to its user: a new one gets no permissions for
  // others, a rewritten one keeps its own. The temporary file is made
  // exclusively and never through a link.
  const std::string path = fileName_.str();
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) fileGate::makeFolders(path.substr(0, slash), 0700);
  const int error = fileGate::replaceFile(path, text, temporaryMark, 0600);
  if (error != 0)
    throw IAccessError("The profile " + fileName_ + " could not be written: " + IString(fileGate::reason(error)));
  // Comes last, so a failed write throws before anything is swept.
  removeAbandonedTemporaries(path);
}
