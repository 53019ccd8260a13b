// IProfile: INI file read once, written whole and atomically on each change.
#include "trellis/iprofile.hpp"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <string>
#include <unistd.h>

namespace {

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

IString unescapeProfileValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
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
  if (xdg && *xdg == '/') return IString(xdg);
  const char* home = std::getenv("HOME");
  return IString(home ? home : "") + "/.config";
}

std::atomic<unsigned long> tempCounter{0};

// Removes temporary files that writers which died before their rename left
// beside the profile ("<file>.tmp-<pid>-<n>" of a process that is gone).
void removeStaleTemporaries(const std::filesystem::path& target) {
  std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
    std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

IString IProfile::fileNameFor(const IString& productKey) {
  IString rest(productKey);
  rest.change("\\", "/");
  IString name;
  bool leading = true;
  for (std::size_t from = 1; from <= rest.length() + 1;) {
    std::size_t slash = rest.indexOf('/', from);
    if (slash == 0) slash = rest.length() + 1;
    IString part = rest.subString(from, slash - from).strip();
    from = slash + 1;
    if (part.isEmpty()) continue;
    IString upper = IString(part).upperCase();
    if (leading && (upper == "HKEY_CURRENT_USER" || upper == "SOFTWARE")) continue;
    leading = false;
    if (!name.isEmpty()) name += '-';
    name += part;
  }
  if (name.isEmpty()) throw IInvalidParameter("The profile key \"" + productKey + "\" names no product");
  return configHome() + "/kiv/" + name + ".ini";
}

IProfile::IProfile(const IString& productKey) : fileName_(fileNameFor(productKey)) { read(); }

IProfile::~IProfile() = default;

IProfile& IProfile::setDefaultApplicationName(const IString& application) {
  defaultApplication_ = application;
  return *this;
}

const IString& IProfile::app(const IString& application) const {
  return application.isEmpty() ? defaultApplication_ : application;
}

bool IProfile::containsApplication(const IString& application) const { return sections_.count(app(application)) != 0; }

bool IProfile::containsKeyName(const IString& key, const IString& application) const {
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
  if (s == sections_.end() || s->second.count(key) == 0) return *this;
  auto saved = sections_;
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
  std::ifstream in(fileName_.c_str());
  if (!in) return;  // no profile yet: empty
  std::string line;
  Section* section = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      std::size_t close = line.find(']');
      section = &sections_[IString(line.substr(1, close == std::string::npos ? std::string::npos : close - 1))];
      continue;
    }
    std::size_t eq = line.find('=');
    if (section && eq != std::string::npos)
      (*section)[IString(line.substr(0, eq))] = unescapeProfileValue(std::string_view(line).substr(eq + 1));
  }
}

void IProfile::write() const {
  std::string text;
  for (const auto& [name, keys] : sections_) {
    text += "[" + name.str() + "]\n";
    for (const auto& [key, value] : keys) text += key.str() + "=" + escape(value.view()) + "\n";
    text += "\n";
  }

  std::filesystem::path target(fileName_.str());
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  std::string temp = fileName_.str() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter);
  auto fail = [&](const char* what) {
    int err = errno;
    ::unlink(temp.c_str());
    throw IAccessError("The profile " + fileName_ + " could not be written (" + what + ": " +
                       std::strerror(err) + ")");
  };

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail("create");
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    fail("sync");
  }
  if (::close(fd) != 0) fail("close");
  if (::rename(temp.c_str(), fileName_.c_str()) != 0) fail("rename");
  // Make the rename itself durable.
  int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  removeStaleTemporaries(target);
}
