// The Java IDE host bridge (zoranb10): the session root of a session that
// the Java IDE runs.
//
// NOXcodaModelInstance installs NOXcodaModel as the process's codaModel.
// The model reads its parameters from the command line (port, context,
// target directory, mapping file, package and class name), gives itself the
// mapping-file front NOXKivIO and connects to the IDE through noxClient. The
// IDE calls back through registerNOX: refocus brings the session window up,
// userExit ends the session with exit code 8 once unsaved changes were
// offered for saving (unless the user keeps them), and the end of the
// connection (the IDE closed it or died) ends the session too.
#pragma once

#include "core/services/codamodel.hpp"
#include "zorucl10/noxclient.hpp"

#include <memory>

// The IDE's requests to the session, on the client's reading thread.
class registerNOX : public noxClient::registeredMethods {
public:
  void refocus() override;
  void userExit() override;
  // Once a running background action has ended, the session model decides
  // on the GUI thread how the session ends.
  void connectionEnded() override;
};

class NOXcodaModel : public codaModel {
public:
  // The installed session root: the one already installed, whatever its
  // class, else a new NOXcodaModel.
  static codaModel* instance();

  NOXcodaModel();
  ~NOXcodaModel() override;

  bool isNoxModel() const override { return true; }
  // The session keeps the name of the IDE's mapping file.
  void resetSessionName() override {}
  void generateAll(const IString& directory, bool background) override;
  IString getPackageName() const override { return packageName_; }
  // Releases the connection to the IDE.
  void cleanForExit() override;

  // The IDE has gone (on the GUI thread). A session with unsaved changes
  // in its open window tells the user (message 331) and saves on Yes,
  // without the IDE; then the process ends with exit code 8, whatever the
  // answer.
  void hostGone();
  // The IDE's user exit (on the GUI thread). A session with unsaved
  // changes in its open window asks whether to save them (message 401,
  // Yes, No or Cancel: the IDE waits for no answer) and saves on Yes,
  // telling the IDE the files while it is there; on Yes or No the process
  // then ends with exit code 8. Cancel (Escape, closing the box) keeps the
  // session open with its changes, as if no user exit had come.
  void userExit();
  // True once the IDE has gone: a save writes its files without telling
  // anyone.
  bool isHostGone() const { return hostGone_; }

  // Null when the connection failed or was released.
  noxClient* hostClient() const { return client_.get(); }
  const IString& port() const { return port_; }
  const IString& context() const { return context_; }
  const IString& targetDirectory() const { return targetDir_; }
  const IString& mappingFile() const { return kivFile_; }
  const IString& className() const { return className_; }

private:
  // Asks question while the open window shows unsaved changes, saving on
  // Yes until a save works, then ends the process with exit code 8. The
  // first end to come asks; one that comes while its question is open
  // (the IDE goes while the user answers its user exit) leaves the end to
  // it. While the IDE is there Cancel returns and the session goes on.
  void offerToSaveAndEnd(unsigned long question);

  IString port_;
  IString context_;
  IString targetDir_;
  IString kivFile_;
  IString packageName_;
  IString className_;
  std::unique_ptr<noxClient> client_;
  std::unique_ptr<registerNOX> callbacks_;
  bool hostGone_ = false;
  bool ending_ = false;
};

extern "C" codaModel* NOXcodaModelInstance();
