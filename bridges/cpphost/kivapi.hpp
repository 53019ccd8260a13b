// The mapping-file query interface: what a mapping file maps and
// generates, read without a session window and without a connection.
//
// A query object holds one answer list and a state code; the list
// functions return that same list, refilled by each call, which the caller
// reads and never frees. The object owns the process's session model (a
// KSTcodaModel), so at most one may exist at a time, and never in a
// process that runs a session for the IDE.
#pragma once

#include "trellis/ikeysortedset.hpp"
#include "trellis/istring.hpp"

class codaModel;

class getKivInfo : public IBag<IString> {
public:
  enum State {
    ok = 0,
    emptyName = 1,
    missingFile = 2,
    noParts = 3,
    noGeneratedFiles = 4,
    noClasses = 5,
    failed = 100
  };

  explicit getKivInfo(IString& name);
  ~getKivInfo();

  IBag<IString>* parts();
  IBag<IString>* classes();
  IBag<IString>* generatedFiles();
  int load(IString& name);

  IString name;
  int state = ok;
  codaModel* model = nullptr;

private:
  // The empty-name and missing-file tests; false when one failed.
  bool checkName();
};

extern "C" {
getKivInfo* createKestrelKIVAPIInstance(IString& name);
void deleteKestrelKIVAPIInstance(const getKivInfo* handle);
IBag<IString>* getParts(const getKivInfo* handle);
IBag<IString>* getClasses(const getKivInfo* handle);
IBag<IString>* getGeneratedFiles(const getKivInfo* handle);
IString getTitle(const getKivInfo* handle);
int getState(const getKivInfo* handle);
int load(const getKivInfo* handle, IString& name);
}
