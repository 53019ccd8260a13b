// The message channel between the C++ IDE host and a tool.
//
// IPCRegisteredMethods: the requests the IDE can make of a tool, one virtual
// operation each; the int result is the answer sent back to the IDE (0 done
// or started, 1 refused or failed). IPCToolsRegisteredMethods answers every
// request with 1; a tool derives from it and serves the requests it knows.
//
// IPCMessages: reads the IDE's requests from the connection on a thread of
// its own, calls the tool's operation for each and sends the answer at
// once; its reply operations send the tool's own messages (a project was
// opened, a save or a generation has ended).
//
// Lines, as ipcwire.hpp encodes them (IDE to tool, then tool to IDE):
//
//   refocus|launchPart <part> <text> <flag>   save   shutdown <flag>
//   userExit   generate <part> <library> <target type> <list of parts>
//   deactivate|exportPart|deletePart|addPart|changePart <text>
//   openProject <text> <text> <list>   serverReply   parts <list>
//   processMessage <character> <text>
//
//   answer <request> <number>
//   openProjectDone <flag>   generateDone <flag>
//   saveDone <flag> <list added> <list changed> <list deleted>
#pragma once

#include "trellis/ikeysortedset.hpp"
#include "trellis/istring.hpp"

#include <memory>
#include <thread>

class IPCClient;
class IPCSocket;

class IPCRegisteredMethods {
public:
  explicit IPCRegisteredMethods(const IString& name);
  virtual ~IPCRegisteredMethods();

  virtual int userExit() = 0;
  virtual int processMessage(char kind, IString text) = 0;
  virtual int openClientSocket(IPCClient* client, IString name);
  virtual int generate(IString part, IBag<IString>& parts, IString libraryName, IString targetType) = 0;
  virtual int save() = 0;
  virtual int deactivate(IString part) = 0;
  virtual int refocus(IString part, IString text, bool flag) = 0;
  virtual int shutdown(bool flag) = 0;
  virtual int launchPart(IString part, IString text, bool flag) = 0;
  virtual int exportPart(IString part) = 0;
  virtual int openProject(IString project, IString text, IBag<IString>& parts) = 0;
  virtual int deletePart(IString part) = 0;
  virtual int addPart(IString part) = 0;
  virtual int changePart(IString part) = 0;
  virtual int serverReply() = 0;
  virtual int parts(IBag<IString>& parts) = 0;
  // The IDE ended the connection (it closed it, or its process died); not
  // called when this end closed it. Called once, on the reader's thread,
  // after the last request; the default does nothing.
  virtual void connectionEnded();

  // The name given at construction.
  const IString& name() const { return name_; }

private:
  IString name_;
};

class IPCToolsRegisteredMethods : public IPCRegisteredMethods {
public:
  explicit IPCToolsRegisteredMethods(const IString& name);
  ~IPCToolsRegisteredMethods() override;

  int userExit() override;
  int processMessage(char kind, IString text) override;
  int generate(IString part, IBag<IString>& parts, IString libraryName, IString targetType) override;
  int save() override;
  int deactivate(IString part) override;
  int refocus(IString part, IString text, bool flag) override;
  int shutdown(bool flag) override;
  int launchPart(IString part, IString text, bool flag) override;
  int exportPart(IString part) override;
  int openProject(IString project, IString text, IBag<IString>& parts) override;
  int deletePart(IString part) override;
  int addPart(IString part) override;
  int changePart(IString part) override;
  int serverReply() override;
  int parts(IBag<IString>& parts) override;
};

class IPCMessages {
public:
  // Starts reading requests from the client's connection; methods is not
  // owned and must outlive the channel.
  IPCMessages(IPCClient* client, IPCRegisteredMethods* methods);
  // Stops reading and waits for the reader to answer the request it serves
  // (unless called on it); the connection ends with its last user.
  ~IPCMessages();
  IPCMessages(const IPCMessages&) = delete;
  IPCMessages& operator=(const IPCMessages&) = delete;

  // The replies; each is one line, sent on the calling thread.
  void openProjectDone(bool result);
  void saveDone(bool result, IBag<IString>& added, IBag<IString>& changed, IBag<IString>& deleted);
  void generateDone(bool result);

private:
  void read();
  int dispatch(const std::vector<std::string>& fields);

  std::shared_ptr<IPCSocket> socket_;
  IPCRegisteredMethods* methods_;
  std::thread reader_;
};
