// Module identity, the sibling rule and loading shared libraries by name.
#include "trellis/imodule.hpp"

#include "trellis/itrace.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <vector>

namespace {

struct PlatformLibrary {
  const char* name;  // upper case
  const char* file;
  const char* overrideVariable;
};

const PlatformLibrary platformLibraries[] = {
    {"ODBC32", "libodbc.so.2", "KIV_LIB_ODBC32"},
    // The driver manager's installer library, which reads odbc.ini and
    // odbcinst.ini (the ODBC registry entries).
    {"ODBCINST", "libodbcinst.so.2", "KIV_LIB_ODBCINST"},
    {"SKARNCLI", "skarncli.so", "KIV_LIB_SKARNCLI"},
    {"SKARNAPP", "skarnapp.so", "KIV_LIB_SKARNAPP"},
    {"ZORAJD10", "zorajd10.so", "KIV_LIB_ZORAJD10"},
};

IString upper(IString s) { return s.upperCase(); }
IString lower(IString s) { return s.lowerCase(); }

// Base name of a path: after the last "/" or "\", before the last dot. A
// library loaded by its versioned name (zoracl10.so.1, as a program that
// linked it asks for it) is named without the version, as on its own.
IString baseOf(const IString& path) {
  std::size_t slash = path.lastIndexOfAnyOf("/\\");
  IString name = path.subString(slash + 1);
  IString unversioned = name;
  for (std::size_t dot = unversioned.lastIndexOf('.'); dot && unversioned.subString(dot + 1).isDigits();
       dot = unversioned.lastIndexOf('.'))
    unversioned = unversioned.subString(1, dot - 1);
  if (unversioned != name && unversioned.endsWith(".so")) name = unversioned;
  std::size_t dot = name.lastIndexOf('.');
  return dot ? name.subString(1, dot - 1) : name;
}

bool isReadable(const IString& path) { return ::access(path.c_str(), R_OK) == 0; }

const int platformAnchor = 0;  // an address inside trellis.so

}  // namespace

IModuleIdentity IModuleIdentity::containing(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0')
    throw IInvalidParameter("The address belongs to no loaded module");
  IString path(info.dli_fname);
  if (!path.startsWith("/")) {
    // A relative name: the program started by a relative path (its true
    // file is in /proc, whatever the current directory is now), or a
    // library loaded by a relative path.
    char buf[PATH_MAX];
    ssize_t n = -1;
    if (path == program_invocation_name) n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n > 0)
      path = IString(buf, static_cast<std::size_t>(n));
    else if (::realpath(path.c_str(), buf))
      path = IString(buf);
  }
  return forFile(path);
}

IModuleIdentity IModuleIdentity::forFile(const IString& path) {
  IModuleIdentity id;
  id.fileName_ = path;
  id.baseName_ = baseOf(path);
  std::size_t slash = path.lastIndexOf('/');
  id.directory_ = slash > 1 ? path.subString(1, slash - 1) : slash == 1 ? IString("/") : IString(".");
  return id;
}

const IModuleIdentity& IModuleIdentity::platform() {
  static const IModuleIdentity identity = containing(&platformAnchor);
  return identity;
}

IString IModuleIdentity::siblingName(const IString& code) const { return siblingName(baseName_, code); }

IString IModuleIdentity::siblingName(const IString& baseName, const IString& code) {
  IString name = upper(baseName);
  if (name.length() < 4) name.leftJustify(4);
  return name.overlayWith(upper(code).subString(1, 2), 5);
}

IString IDynamicLinkLibrary::fileNameFor(const IString& moduleName) {
  if (moduleName.includes('/')) return moduleName;
  IString key = upper(moduleName);
  for (const PlatformLibrary& lib : platformLibraries) {
    if (key != lib.name) continue;
    const char* over = std::getenv(lib.overrideVariable);
    return over && *over ? IString(over) : IString(lib.file);
  }
  return lower(baseOf(moduleName)) + ".so";
}

IString IDynamicLinkLibrary::locate(const IString& moduleName, const IString& ending,
                                    const IModuleIdentity& asker) {
  IString file = lower(baseOf(moduleName)) + ending;
  std::vector<IString> dirs{asker.directory(), IModuleIdentity::platform().directory()};
  const char* path = std::getenv("LD_LIBRARY_PATH");
  IString rest(path ? path : "");
  while (!rest.isEmpty()) {
    std::size_t sep = rest.indexOf(':');
    dirs.push_back(sep ? rest.subString(1, sep - 1) : rest);
    rest = sep ? rest.subString(sep + 1) : IString();
  }
  for (const IString& dir : dirs) {
    if (dir.isEmpty()) continue;
    IString candidate = dir + "/" + file;
    if (isReadable(candidate)) return candidate;
  }
  return IString();
}

IDynamicLinkLibrary::IDynamicLinkLibrary(const IString& moduleName, const IModuleIdentity& asker)
    : moduleName_(moduleName) {
  IString file = fileNameFor(moduleName);
  IString beside = asker.directory() + "/" + file;
  IString target = file.includes('/') ? file : isReadable(beside) ? beside : file;
  handle_ = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = ::dlerror();
    throw IAccessError("The module " + moduleName + " (file " + file + ") could not be loaded: " +
                       (reason ? reason : "unknown reason"));
  }
  // Report the file that the loader actually took.
  struct link_map* map = nullptr;
  if (::dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
    fileName_ = IString(map->l_name);
  else
    fileName_ = target;
  if (ITrace::isEnabled()) ITrace::write("Loaded module " + moduleName + " from " + fileName_);
}

IDynamicLinkLibrary::~IDynamicLinkLibrary() {
  if (handle_) ::dlclose(handle_);
}

void* IDynamicLinkLibrary::procAddress(const IString& procedureName) const {
  ::dlerror();
  void* address = ::dlsym(handle_, procedureName.c_str());
  if (!address)
    throw IAccessError("The module " + fileName_ + " has no entry point " + procedureName);
  return address;
}
