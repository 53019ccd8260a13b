// SchemaRes: the GUI's texts and icons by number, from the GUI resource
// module beside the GUI library (zorar310 for zoraui10: the library's base
// name with "R3" over characters 5 and 6). Icons are PNG files
// "<number>.png" in the folder of the module's name beside its catalog.
//
// A number without a text gives a visible stand-in text ("[text N]") and a
// trace line, never an exception: texts are read while windows and boxes
// are being built, where an exception would lose the whole window.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis-gui/iframe.hpp"
#include "trellis/iresourcelibrary.hpp"

class KIV_GUI_API SchemaRes : public IResourceLibrary {
public:
  static SchemaRes* fSchemaRes;
  // Window id for the next control made at run time; take it and increment.
  static unsigned long fNextResourceId;

  static SchemaRes* instance();
  // A module name, or a catalog path (with "/").
  explicit SchemaRes(const IString& moduleName);
  ~SchemaRes() override;

  IString loadString(unsigned long id) const override;
  // Null handle when the module has no such icon.
  virtual IIconHandle loadIcon(unsigned long id) const;
  // The icon's file path, whether or not it exists.
  IString iconFile(unsigned long id) const;
  static IString fallbackText(unsigned long id);

  // The base name of the GUI library as it was loaded.
  static const IString& guiModuleBaseName();
};
