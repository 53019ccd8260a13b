// kivload2.cpp - kivLoad2, the loader of version 1 and 2 mapping files.
//
// The old file is converted to version-3 text first, in memory, and only
// that text reaches the model, through the same reader as a current file.
// The reader's own result is not passed on: the caller learns that an old
// file was loaded, which it must not save over unasked. What the conversion
// left out goes to the load report once the reader, which clears it, is
// done.
#include "mappingfile/kiventries.hpp"

#include "core/services/codamodel.hpp"
#include "core/services/loadreport.hpp"
#include "mappingfile/kivfile2.hpp"
#include "trellis/itrace.hpp"

#include <sstream>

extern "C" unsigned char kivLoad2(const IString& fileName) {
  ITraceScope scope("kivLoad2(const IString&)", __LINE__);
  std::vector<IString> notices;
  std::istringstream text(convertKivFile2(fileName, &notices));
  kivLoad3(text);
  for (const IString& notice : notices) loadReport::addNotice(notice);
  codaModel::instance()->setDirty(true);
  return 2;
}
