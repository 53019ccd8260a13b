// KSTKivIO: the mapping-file front of a C++ IDE host session.
//
// Its generation directory is fixed when it is made. A save first writes
// the part files ("*.vbe", "*.vbf") of every class that is dirty or misses
// one of them, in the generation directory, and writes the mapping file
// only when the model is dirty. An import marks every class dirty, so the
// next save writes all part files.
#pragma once

#include "core/services/kivio.hpp"

class kstClient;

class KSTKivIO : public FileKivIO {
public:
  KSTKivIO(const IString& path, const IString& generateDirectory, kstClient* client);
  ~KSTKivIO() override;

  unsigned char kivLoad(const IString& file) override;
  void kivSave(const IString& file) override;
  unsigned char kivImport(const IString& file) override;
  void kivExport(const IString& file) override;
  // The generation directory stays the one given at construction.
  void setGenerateDirectory(const IString& directory) override;
  IString getPackagePath() const override { return IString(); }

private:
  kstClient* client_;
};
