// kstClient: serves the C++ IDE host's requests and sends the session's
// replies.
//
// The message library calls the requests on its reader thread; each does
// its work on the GUI thread, where the model's background actions start
// and report, and answers 0 (done or started) or 1 (refused or failed).
// While the model's executor is busy every request is refused. Shutdown
// and user exit offer a changed mapping for saving first; where the user
// keeps the session instead they are refused and the session goes on.
//
// Part files are the generated files "*.vbe" and "*.vbf" of the classes;
// the IDE names its parts by them. The client keeps the part files as
// they stood after the last load or save, and a save's reply lists the
// ones added, changed (already there) and deleted since; deleted ones are
// removed from the generation directory.
#pragma once

#include "kesuip40/ipcmessages.hpp"

class ClassInfo;

class kstClient : public IPCToolsRegisteredMethods {
public:
  explicit kstClient(const IString& mappingFile);
  ~kstClient() override;

  int userExit() override;
  int generate(IString part, IBag<IString>& parts, IString libraryName, IString targetType) override;
  int save() override;
  int refocus(IString part, IString text, bool flag) override;
  int shutdown(bool flag) override;
  int launchPart(IString part, IString text, bool flag) override;
  // The IDE has gone: once a running background action has ended, the
  // session model decides on the GUI thread how the session ends.
  void connectionEnded() override;

  void loadDone(bool result);
  void saveDone(bool result);
  void generateDone(bool result);

  // The class whose part files hold the part's file name (a directory
  // before it is ignored), or null.
  static ClassInfo* findClass(const IString& part);
  // The part files of all classes.
  static void partFiles(IBag<IString>& files);
  // Removes the named part files from the generation directory. Only
  // plain file names are taken: a name with a directory part (absolute,
  // parent or any other) names a file outside it and is left alone.
  static void removePartFiles(const IString& directory, const IBag<IString>& names);
  void setInitialFilesList();
  const IBag<IString>& initialFiles() const { return initial_; }

private:
  IBag<IString> initial_;
};
