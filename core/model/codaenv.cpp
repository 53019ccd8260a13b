// codaenv.cpp - environment services on a POSIX system.
#include "core/model/codaenv.hpp"

#include "core/model/generatedsuffixes.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/moduleidentity.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Both separators are accepted, since paths may come from mapping files
// written on another system.
IString directoryOf(const IString& fileName) {
  std::size_t sep = fileName.lastIndexOfAnyOf("/\\");
  return sep == 0 ? IString() : fileName.subString(1, sep - 1);
}

// A search looks without opening: opening a FIFO to read waits for a
// writer without end, and opening a device may act on it. A name that is
// there and may be read but is no plain file (a FIFO, a socket, a device)
// is still found, so the reader that takes it refuses it naming it, rather
// than a file further along the path being taken in its place.
bool isReadableFile(const IString& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

// Starts argv without a shell; returns the child's id, or -1.
pid_t spawn(const std::vector<IString>& argv) {
  if (argv.empty() || argv.front().isEmpty())
    return -1;
  std::vector<char*> args;
  for (const IString& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    return -1;
  return pid;
}

void waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The limit of the file system that holds the directory (the current one
// when the name is empty).
long pathLimit(const IString& cwd, int which, long fallback) {
  errno = 0;
  long limit = ::pathconf(cwd.isEmpty() ? "." : cwd.c_str(), which);
  return limit > 0 ? limit : fallback;  // -1 with errno 0 means "no limit"
}

}  // namespace

IString codaEnv::getDllDir() { return directoryOf(moduleFileName); }

IString codaEnv::getExeDir() {
  std::vector<char> buffer(PATH_MAX + 1);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0)
    return IString();
  return directoryOf(IString(buffer.data(), static_cast<std::size_t>(n)));
}

IString codaEnv::getCWD() {
  std::vector<char> buffer(PATH_MAX + 1);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE)
      return IString();
    buffer.resize(buffer.size() * 2);
  }
  return IString(buffer.data());
}

void codaEnv::setCWD(const IString& dir) {
  ITraceScope scope("codaEnv::setCWD(const IString&)", __LINE__);
  // Names are compared exactly: on a case-sensitive file system two
  // spellings are two directories.
  IString previous = getCWD();
  if (previous == dir)
    return;
  // A refused chdir leaves the previous directory current, so there is
  // nothing to restore before reporting.
  if (::chdir(dir.c_str()) != 0) {
    const int reason = errno;
    IString text = KivMessages::instance()->loadString(KIV_MSG_NO_CURRENT_DIRECTORY, dir);
    IString problem = folderProblem(dir);
    if (problem.isEmpty())
      problem = KivMessages::instance()->loadString(KIV_MSG_FOLDER_REFUSED, dir, std::strerror(reason));
    throwLocated(IException(text + " " + problem));
  }
}

IString codaEnv::folderProblem(const IString& dir) {
  KivMessages* messages = KivMessages::instance();
  struct stat status {};
  if (::stat(dir.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return messages->loadString(KIV_MSG_NO_SUCH_FOLDER, dir);
    return messages->loadString(KIV_MSG_FOLDER_REFUSED, dir, std::strerror(errno));
  }
  if (!S_ISDIR(status.st_mode)) return messages->loadString(KIV_MSG_NOT_A_FOLDER, dir);
  // Generation enters the folder and makes files in it.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return messages->loadString(KIV_MSG_FOLDER_REFUSED, dir, std::strerror(errno));
  return IString();
}

IString codaEnv::getIniFile() {
  return isJava() ? "HKEY_CURRENT_USER\\Software\\Norvex\\Lumafold for Java for Linux\\1.0"
                  : "HKEY_CURRENT_USER\\Software\\Norvex\\Lumafold for C++ for Linux\\4.0";
}

IString codaEnv::getFormerIniFile() {
  return isJava() ? "HKEY_CURRENT_USER\\Software\\Norvex\\Lumafold for Java for Windows\\1.0"
                  : "HKEY_CURRENT_USER\\Software\\Norvex\\Lumafold for C++ for Windows\\4.0";
}

bool codaEnv::isBrisk() { return pathLimit(getCWD(), _PC_NAME_MAX, NAME_MAX) > 8; }

unsigned codaEnv::getMaxPathLen() { return static_cast<unsigned>(pathLimit(getCWD(), _PC_PATH_MAX, PATH_MAX)); }

unsigned codaEnv::getMaxFilenameLen() {
  // One look at the current directory for all three: a class mapped asks
  // once for each.
  const IString cwd = getCWD();
  const long nameLimit = pathLimit(cwd, _PC_NAME_MAX, NAME_MAX);
  if (nameLimit <= 8)
    return 8;
  // Room for the longest ending a generated file gets: the suffix of a
  // generated class ("DataIdManagerBeanInfo", "DataIdManagerTemplate")
  // and the longest extension with its dot (".class" of the compiled
  // Java class, one longer than ".java"), 27 bytes, so that every file of a
  // class, compiled ones too, fits where its base name does.
  static const long kEnding = [] {
    std::size_t longest = 0;
    for (const auto* list : {&generatedSuffixes::java, &generatedSuffixes::cpp})
      for (const char* suffix : *list) longest = std::max(longest, std::strlen(suffix));
    return static_cast<long>(longest + std::strlen(".class"));
  }();
  long perName = nameLimit - kEnding;
  // The whole path must fit too: directory, separator, stem and ending.
  long perPath = pathLimit(cwd, _PC_PATH_MAX, PATH_MAX) - static_cast<long>(cwd.length()) - 1 - kEnding;
  long limit = std::min(perName, perPath);
  return limit > 0 ? static_cast<unsigned>(limit) : 0;
}

IString codaEnv::getEnv(const IString& name) {
  const char* value = std::getenv(name.c_str());
  return value ? IString(value) : IString();
}

IString codaEnv::searchenv(const IString& fileName, const IString& pathVariable) {
  ITraceScope scope("codaEnv::searchenv(const IString&,const IString&)", __LINE__);
  IString candidate = getCWD() + "/" + fileName;
  if (isReadableFile(candidate))
    return candidate;
  IString list = getEnv(pathVariable);
  while (!list.isEmpty()) {
    std::size_t sep = list.indexOfAnyOf(";:");
    IString dir = sep ? list.subString(1, sep - 1) : list;
    list = sep ? list.subString(sep + 1) : IString();
    candidate = dir + "/" + fileName;
    if (isReadableFile(candidate))
      return candidate;
  }
  return IString();
}

IString codaEnv::getTemplateDir(genLanguage language) {
  const char* set = language == langJava ? "java" : language == langCpp ? "cpp" : nullptr;
  if (set == nullptr)
    return IString();
  for (const IString& dir : {getDllDir(), getExeDir()}) {
    if (dir.isEmpty())
      continue;
    std::filesystem::path candidate = (std::filesystem::path(dir.str()).parent_path() / "share" / "kiv" / set);
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      return IString(candidate.lexically_normal().string());
  }
  return IString();
}

void codaEnv::sysCmd(const std::vector<IString>& argv) {
  pid_t pid = spawn(argv);
  if (pid > 0)
    waitFor(pid);
}

void codaEnv::sysEdit(const IString& fileName, bool) {
  ITraceScope scope("codaEnv::sysEdit(const IString&,IBoolean)", __LINE__);
  if (!isJava())
    return;
  IString editor = getEnv("VISUAL");
  if (editor.strip().isEmpty())
    editor = getEnv("EDITOR");
  if (editor.strip().isEmpty())
    return;
  IString path = fileName;
  if (path.indexOfAnyOf("/\\") == 0)
    path = getCWD() + "/" + path;
  else if (path.startsWith("-"))
    path = "./" + path;  // never let a name read as an option of the editor
  // The editor setting may carry options ("code -w"); its words are split
  // on white space only, with no shell to expand them. The file name is one
  // argument of its own whatever it holds.
  std::vector<IString> argv;
  for (std::size_t i = 1; i <= editor.numWords(); ++i)
    argv.push_back(editor.word(i));
  argv.push_back(path);
  pid_t pid = spawn(argv);
  if (pid > 0)
    std::thread(waitFor, pid).detach();  // reap the editor when it ends, without waiting here
}

bool codaEnv::isJava() {
  IString lang = getEnv("KIVLANG").upperCase();
  if (lang == "CPP")
    return false;
  if (lang == "JAVA")
    return true;
  return moduleBaseName.subString(1, 4).upperCase() == "ZORA";
}

bool codaEnv::isSupportedLanguage(genLanguage language) {
  return language == (isJava() ? langJava : langCpp);
}
