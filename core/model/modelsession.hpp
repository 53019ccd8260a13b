// modelsession.hpp - what model objects ask of the session they belong to.
//
// A few decisions of the model depend on the session as a whole: classes do
// not rebuild their default methods while the session is in a batch update
// (a reset, a load, a mapping of many tables), and a Java class gets a
// default package only when the session does not run inside the Java IDE
// host. The code generator also asks which host runs the session, since
// the hosts keep generated files their own way, and puts the session names
// into the generated code. The session root answers these questions by
// installing itself here; until one is installed every answer is "no" and
// every name is empty, which is the state of a plain session outside any
// host.
#ifndef CORE_MODEL_MODELSESSION_HPP
#define CORE_MODEL_MODELSESSION_HPP

#include "trellis/istring.hpp"

class ModelSession {
public:
  virtual ~ModelSession();

  virtual bool isBatchUpdate() const;
  virtual bool isNoxModel() const;
  virtual bool isKstModel() const;
  // The name of the open mapping, and the C++ IDE host's own session name.
  virtual IString getSessionName() const;
  // The mapping that generated code names as its source: the open one, or
  // the older file that a session without a name was converted from.
  virtual IString getSourceName() const;
  // The mapping as generation records it (outputrecord.hpp): the source
  // name, as the absolute path it had when the mapping file was read or
  // written under that name, so that runs from other folders agree.
  virtual IString getMappingPath() const;
  virtual IString getKstSessionName() const;

  // The installed session, or the plain one.
  static const ModelSession& current();
  // Installs a session (not owned); null brings the plain one back.
  static void install(const ModelSession* session);
};

#endif
