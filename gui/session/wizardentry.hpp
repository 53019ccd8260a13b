// The GUI library's seven C entry points through which the Java IDE host
// runs the mapping guide alone. They pass each call on to the wizard
// library through its gate (framework/wizardgate.hpp). Builder and session
// travel as untyped pointers; texts returned point into the session's own
// members and stay valid while the session lives.
#pragma once

extern "C" {
void* kivCtor();
void* kivModelCtor(void* builder, char* unused, char* fileName);
void kivUIRun(void* builder, void* session);
void kivModelCommit(void* session);
const char* kivModelSummary(void* session);
const char* kivGetName(void* session);
void kivModelDelete(void* session);
}
