// The GUI library's way into the mapping wizard: the wizard library,
// loaded by module name (this library's base name with "WF" over
// characters 5 and 6) and kept loaded, and its builder; and the seven C
// entry points through which the Java IDE host runs the guide alone.
// Builder and session travel as untyped pointers; texts returned point
// into the session's own members and stay valid while the session lives.
#pragma once

class KivWayfarerBuilder;

// The wizard's builder. A library that cannot be loaded, or that yields no
// builder, fails the class library's assertion naming source.
KivWayfarerBuilder* wizardBuilder(const char* source);

extern "C" {
void* kivCtor();
void* kivModelCtor(void* builder, char* unused, char* fileName);
void kivUIRun(void* builder, void* session);
void kivModelCommit(void* session);
const char* kivModelSummary(void* session);
const char* kivGetName(void* session);
void kivModelDelete(void* session);
}
