// The GUI library's C entry points for the Java IDE host's guide, passed on
// to the wizard library.
#include "session/wizardentry.hpp"

#include "framework/wizardgate.hpp"
#include "trellis/itrace.hpp"

// Each entry point opens a trace scope, fetches the wizard library's gate under a name of its own
// and forwards its arguments unchanged, keeping no state between calls. The builder returned here
// goes to kivModelCtor and, with the session made there, to kivUIRun.
void* kivCtor() {
  ITraceScope scope("kivCtor()", __LINE__);
  const WizardGate& gate = wizardGate("kivbldc");
  return gate.builder();
}

// The middle argument is ignored, so whatever a caller passes there has no effect.
void* kivModelCtor(void* builder, char*, char* fileName) {
  ITraceScope scope("kivModelCtor(void*,char*,char*)", __LINE__);
  return wizardGate("kivmodc").newSession(builder, fileName);
}

void kivUIRun(void* builder, void* session) {
  ITraceScope scope("kivUIRun(void*,void*)", __LINE__);
  wizardGate("kivuirn").run(builder, session);
}

void kivModelCommit(void* session) {
  ITraceScope scope("kivModelCommit(void*)", __LINE__);
  wizardGate("kivmodcm").commit(session);
}

const char* kivModelSummary(void* session) {
  ITraceScope scope("kivModelSummary(void*)", __LINE__);
  return wizardGate("kivmods").summary(session);
}

const char* kivGetName(void* session) {
  ITraceScope scope("kivGetName(void*)", __LINE__);
  return wizardGate("kivgetn").name(session);
}

// Texts from kivModelSummary and kivGetName must be used or copied before this call.
void kivModelDelete(void* session) {
  ITraceScope scope("kivModelDelete(void*)", __LINE__);
  wizardGate("kivmodd").end(session);
}
