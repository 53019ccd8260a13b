// SchemaRes: GUI texts and icons by number.
#include "framework/schemares.hpp"

#include "trellis-gui/gatedreads.hpp"
#include "trellis/itrace.hpp"

#include <mutex>
#include <unordered_map>

namespace {
const IModuleIdentity thisModule = IModuleIdentity::containing(&thisModule);

IString iconFolder(const IString& catalog) {
  std::string path = catalog.str();
  if (path.size() > 4 && path.substr(path.size() - 4) == ".res") path.resize(path.size() - 4);
  return IString(path);
}
}  // namespace

SchemaRes* SchemaRes::fSchemaRes = nullptr;
unsigned long SchemaRes::fNextResourceId = 20000;

const IString& SchemaRes::guiModuleBaseName() { return thisModule.baseName(); }

SchemaRes* SchemaRes::instance() {
  if (!fSchemaRes) fSchemaRes = new SchemaRes(thisModule.siblingName("R3"));
  return fSchemaRes;
}

SchemaRes::SchemaRes(const IString& moduleName) : IResourceLibrary(moduleName, thisModule) {}

SchemaRes::~SchemaRes() {
  if (fSchemaRes == this) fSchemaRes = nullptr;
}

IString SchemaRes::fallbackText(unsigned long id) { return IString("[text ") + IString(id) + "]"; }

IString SchemaRes::loadString(unsigned long id) const {
  if (containsString(id)) return IResourceLibrary::loadString(id);
  ITrace::write(IString("SchemaRes: no text ") + IString(id) + " in " + fileName());
  return fallbackText(id);
}

IString SchemaRes::iconFile(unsigned long id) const { return iconFolder(fileName()) + "/" + IString(id) + ".png"; }

// Every node of a tree asks for its icon, and a tree may hold tens of
// thousands: each icon is made once from its file and then shared (icons
// are shared copies of one image). The catalog the icon's file sits beside
// is compared each time, so a library opened from elsewhere never answers
// another's icon; the file's path is only put together for a new icon. The
// icons are kept to the end of the process and never destroyed: that would
// happen after the application, which their images must not outlive.
IIconHandle SchemaRes::loadIcon(unsigned long id) const {
  struct Made {
    IString catalog;
    IIconHandle icon;
  };
  static std::mutex lock;
  static auto& made = *new std::unordered_map<unsigned long, Made>;
  const IString& catalog = fileName();
  std::lock_guard<std::mutex> guard(lock);
  auto known = made.find(id);
  if (known != made.end() && known->second.catalog == catalog) return known->second.icon;
  // The icon's file is read through the file gate: one that is no plain
  // file is refused, not waited on.
  IString file = iconFile(id);
  QIcon image = iconFromFile(file.str());
  if (image.isNull()) {
    ITrace::write(IString("SchemaRes: no icon ") + IString(id) + " at " + file);
    return IIconHandle();
  }
  IIconHandle icon(image);
  made[id] = Made{catalog, icon};
  return icon;
}
