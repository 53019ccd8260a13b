// The Java IDE host bridge (zoranb10): the session root of a session that
// the Java IDE runs.
//
// NOXcodaModelInstance installs NOXcodaModel as the process's codaModel.
// The model reads its parameters from the command line (port, context,
// target directory, mapping file, package and class name), gives itself the
// mapping-file front NOXKivIO and connects to the IDE through noxClient. The
// IDE calls back through registerNOX: refocus brings the session window up,
// userExit ends the process at once with exit code 8.
#pragma once

#include "core/services/codamodel.hpp"
#include "zorucl10/noxclient.hpp"

// The IDE's requests to the session, on the client's reading thread.
class registerNOX : public noxClient::registeredMethods {
public:
  void refocus() override;
  void userExit() override;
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

  // Null when the connection failed or was released.
  noxClient* hostClient() const { return client_; }
  const IString& port() const { return port_; }
  const IString& context() const { return context_; }
  const IString& targetDirectory() const { return targetDir_; }
  const IString& mappingFile() const { return kivFile_; }
  const IString& className() const { return className_; }

private:
  IString port_;
  IString context_;
  IString targetDir_;
  IString kivFile_;
  IString packageName_;
  IString className_;
  noxClient* client_ = nullptr;
  registerNOX* callbacks_ = nullptr;
};

extern "C" codaModel* NOXcodaModelInstance();
