// Modules by name: a module's own identity, the two-letter sibling rule,
// and IDynamicLinkLibrary, which loads a shared library by module name.
//
// A module records its identity once, when it is loaded, from an address
// inside itself:
//
//     static const IModuleIdentity thisModule = IModuleIdentity::containing(&thisModule);
//
// Loading by name (IDynamicLinkLibrary):
// - a name with a "/" is a path and is loaded as given;
// - a platform library name ("ODBC32", "ODBCINST", "SKARNCLI", "SKARNAPP",
//   "zorajd10", any case) maps to its Linux file through a fixed table; the environment
//   variable KIV_LIB_<NAME> (KIV_LIB_ODBC32 ...) replaces the table's file;
// - any other name, without its extension, becomes its lower-case form plus
//   ".so".
// A file name without "/" is looked for first in the directory of the
// asking module, then along the ordinary dynamic-loader path.
#pragma once

#include "trellis/iexception.hpp"

class IModuleIdentity {
public:
  IModuleIdentity() = default;
  // The identity of the loaded module (library or program) that holds the
  // address. An address outside every module raises IInvalidParameter.
  static IModuleIdentity containing(const void* address);
  // The identity of a module file that need not be loaded.
  static IModuleIdentity forFile(const IString& path);
  // trellis.so itself: the library directory of the installation.
  static const IModuleIdentity& platform();

  const IString& fileName() const { return fileName_; }    // full path, as on disk
  const IString& baseName() const { return baseName_; }    // no directory, no extension, as on disk
  const IString& directory() const { return directory_; }  // no trailing "/"

  // The upper-cased base name with code over characters 5 and 6 (padded with
  // blanks to 4 characters first): ZORACL10 with "R4" gives ZORAR410.
  IString siblingName(const IString& code) const;
  static IString siblingName(const IString& baseName, const IString& code);

private:
  IString fileName_;
  IString baseName_;
  IString directory_;
};

class IDynamicLinkLibrary {
public:
  // Loads the module of that name for the asking module (by default the
  // platform library's directory is searched first). A module that is not
  // found or cannot be loaded raises IAccessError naming the module, the
  // file looked for and the loader's reason.
  explicit IDynamicLinkLibrary(const IString& moduleName,
                               const IModuleIdentity& asker = IModuleIdentity::platform());
  // Unloads the module.
  virtual ~IDynamicLinkLibrary();

  IDynamicLinkLibrary(const IDynamicLinkLibrary&) = delete;
  IDynamicLinkLibrary& operator=(const IDynamicLinkLibrary&) = delete;

  // The address of an exported procedure; IAccessError when there is none.
  void* procAddress(const IString& procedureName) const;
  template <class Fn> Fn procAddressAs(const IString& procedureName) const {
    return reinterpret_cast<Fn>(procAddress(procedureName));
  }

  const IString& moduleName() const { return moduleName_; }  // as asked for
  const IString& fileName() const { return fileName_; }      // the file actually loaded
  void* handle() const { return handle_; }

  // The file a module name stands for, without directory unless the name
  // or an override gives one: "ODBC32" -> "libodbc.so.2", "zoraR410" ->
  // "zorar410.so".
  static IString fileNameFor(const IString& moduleName);
  // The file of a module name with another ending (".res" for resource
  // catalogs), found beside the asker, in the platform library's directory
  // or along LD_LIBRARY_PATH; empty when there is none.
  static IString locate(const IString& moduleName, const IString& ending, const IModuleIdentity& asker);

private:
  IString moduleName_;
  IString fileName_;
  void* handle_ = nullptr;
};
