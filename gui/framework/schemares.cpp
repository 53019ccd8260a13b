// SchemaRes: GUI texts and icons by number.
#include "framework/schemares.hpp"

#include "trellis/itrace.hpp"

#include <QFile>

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

IIconHandle SchemaRes::loadIcon(unsigned long id) const {
  IString file = iconFile(id);
  if (!QFile::exists(QString::fromUtf8(file.c_str()))) {
    ITrace::write(IString("SchemaRes: no icon ") + IString(id) + " at " + file);
    return IIconHandle();
  }
  return IIconHandle(QIcon(QString::fromUtf8(file.c_str())));
}
