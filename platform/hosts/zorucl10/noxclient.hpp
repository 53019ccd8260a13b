// noxClient: the session's connection to the Java IDE host.
//
// The constructor connects to the IDE on 127.0.0.1 at the given port and
// introduces the session with the IDE's token, its context and target
// directory; the IDE must welcome it, or the constructor throws. From then on a thread of the
// client reads the connection: the IDE's requests arrive there as calls of
// the registered methods (refocus, userExit), on that thread. queryFiles
// asks the IDE and waits for its answer; saveFile and deleteFile only tell
// it. When the IDE goes away, the registered connectionEnded is called.
// The destructor says goodbye and closes the connection.
//
// Failures are IAccessError (connection refused or broken, no answer) and
// IInvalidParameter (a port that is no port number). An IDE that does not
// take the connection or answer the hello within the first answer's time
// fails the constructor with an IAccessError whose error id is noAnswer.
#pragma once

#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <chrono>
#include <memory>

class noxClient {
public:
  // The IDE's requests to the session. Called on the client's reading
  // thread, one at a time, in the order the IDE sent them.
  class registeredMethods {
  public:
    virtual ~registeredMethods();
    virtual void refocus() = 0;
    virtual void userExit() = 0;
    // The IDE ended the connection (it closed it, or its process died);
    // not called when the client closed it. Called once, after the last
    // request; the default does nothing.
    virtual void connectionEnded();
  };

  // The error id of the failure of an IDE that never answered the hello.
  static constexpr unsigned long noAnswer = 1;
  // How long the connection and the hello wait for the IDE unless told.
  static constexpr std::chrono::milliseconds defaultFirstAnswer{std::chrono::seconds(10)};

  // The callbacks object must outlive the client. The token is the one the
  // IDE handed to the session (noxwire.hpp). firstAnswer bounds the wait
  // for the connection and for the IDE's answer to the hello.
  noxClient(registeredMethods* callbacks, const char* port, const char* context, const char* directory,
            const char* token, std::chrono::milliseconds firstAnswer = defaultFirstAnswer);
  virtual ~noxClient();
  noxClient(const noxClient&) = delete;
  noxClient& operator=(const noxClient&) = delete;

  // The names the IDE holds for the session's classes; the caller deletes
  // the collection.
  ISequence<IString>* queryFiles();
  // Tells the IDE which files the session wrote.
  void saveFile(const char** names, unsigned long count);
  // Asks the IDE to delete these classes.
  void deleteFile(const char** names, unsigned long count);
  // How long a request waits for its answer (30 s unless set).
  void setAnswerTimeout(std::chrono::milliseconds timeout);

private:
  struct Connection;
  std::shared_ptr<Connection> connection_;
};
