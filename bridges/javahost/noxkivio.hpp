// NOXKivIO: the mapping-file front of a session under the Java IDE host.
//
// Its generation directory is the IDE's target directory, fixed for the
// session; every class is generated into the package of the command line.
// A save first asks the IDE to delete the classes that the mapping no
// longer generates, then generates the changed classes, writes the mapping
// file and tells the IDE the names of the files written, the mapping file
// last. An import marks the whole session changed, so that the next save
// generates every class.
#pragma once

#include "core/services/kivio.hpp"
#include "trellis/ikeysortedset.hpp"

class NOXKivIO : public FileKivIO {
public:
  NOXKivIO(const IString& path, const IString& targetDirectory, const IString& packageName);
  ~NOXKivIO() override;

  unsigned char kivLoad(const IString& file) override;
  void kivSave(const IString& file) override;
  unsigned char kivImport(const IString& file) override;
  void kivExport(const IString& file) override;
  // The target directory stays as the IDE gave it.
  void setGenerateDirectory(const IString& directory) override;
  IString getPackagePath() const override { return packageName_; }

  // Asks the IDE to delete every class it holds for the session that no
  // class of the mapping generates any more.
  void cleanupNOX();

private:
  IBag<IString> toDelete_;
  IString packageName_;
};
