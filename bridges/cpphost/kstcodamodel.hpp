// KSTcodaModel: the session root when the C++ IDE host runs the session.
//
// Started by one of the host's launcher programs (kstkiv, keskstkv), it
// reads the IDE's port, the mapping file and the build target from the
// command line, connects to the IDE, loads the mapping file in the
// background and tells the IDE the result. It starts the session window
// when the IDE asks to see the session and ends the process (exit code 8)
// when the IDE shuts it down (unless the user keeps a changed session) or
// goes away. Its loads, saves and
// generations started for the IDE are answered through one-shot observers
// with the replies of the request client (kstClient). Without a launcher
// (the wizard, the query interface) the model has no connection;
// setupKestrelWFEnvironment gives it its mapping-file front.
//
// The generation directory is the mapping file's directory, fixed for the
// session. Paths are split on "/" and "\" alike.
#pragma once

#include "core/services/codamodel.hpp"
#include "trellis/ikeysortedset.hpp"

#include <memory>

class IPCClient;
class IPCMessages;
class kstClient;

class KSTcodaModel : public codaModel {
public:
  // The installed model, whatever its class; a new KSTcodaModel installed
  // when there is none.
  static codaModel* instance();
  // The installed model when it is a KSTcodaModel, else null.
  static KSTcodaModel* current();

  // Whether a program path names one of the host's launchers: its base
  // name is kstkiv or keskstkv, with or without ".exe", in any case.
  static bool isLauncher(const IString& programPath);
  // A mapping-file path and its directory (with the trailing separator); a
  // path without a directory becomes "./name" in directory "./".
  static void splitMappingPath(IString& path, IString& directory);
  // Whether a mapping file of that name exists: a file, not a folder.
  static bool mappingFileExists(const IString& path);

  KSTcodaModel();
  ~KSTcodaModel() override;

  bool isKstModel() const override { return true; }
  // The session keeps its mapping file's name through reset and
  // conversion.
  void resetSessionName() override {}
  // Releases the connection, the message channel and the request client.
  void cleanForExit() override;

  // Loads; with notify the load runs in the background and its end is
  // reported to the IDE.
  unsigned char kivLoad(const IString& file, bool notify);
  // Saves, reporting the end to the IDE.
  void kivSave(const IString& file, bool background);
  // Generates the classes of the mapping (a part naming the mapping file)
  // or the class whose part files hold the part, in the background,
  // reporting the end to the IDE. An unknown part or target type throws.
  void generateOne(const IString& part, IBag<IString>& parts, const IString& libraryName,
                   const IString& targetType);
  // The IDE has gone (on the GUI thread). A session with unsaved changes
  // in its open window tells the user (message 331) and saves on Yes;
  // then the process ends with exit code 8, whatever the answer.
  [[noreturn]] void hostGone();
  // The set-up without a connection, for the wizard and the query
  // interface: a front for that file, loaded in the foreground.
  void setupKestrelWFEnvironment(IString& path);

  // Whether a part names the session's mapping file: its file name, a
  // directory before it ignored, equals the mapping file's in any case.
  bool namesMappingFile(const IString& part) const;

  bool isHostAbsent() const { return hostAbsent_; }
  kstClient* client() const { return client_.get(); }
  IPCMessages* messages() const { return messages_.get(); }
  const IString& mappingFile() const { return path_; }
  const IString& port() const { return port_; }

private:
  bool hostAbsent_ = false;
  std::unique_ptr<IPCMessages> messages_;
  IString port_;
  IString path_;
  IString target_;
  std::unique_ptr<kstClient> client_;
  std::unique_ptr<IPCClient> connection_;
};

// The thread functions of the GUI's start and of the session's end.
void startGUI(unsigned long);
void stopGUI(unsigned long);

// Runs work on the GUI thread and waits for it (at once on the GUI thread
// or where there is no GUI application); an exception reaches the caller.
void runOnGuiThread(const std::function<void()>& work);

extern "C" codaModel* KestrelcodaModelInstance();
extern "C" codaModel* KestrelcodaModelInstanceWF(IString& path);
