// The GUI library's seven C entry points through which the Java IDE host
// runs the mapping guide alone. They pass each call on to the wizard
// library through its gate (framework/wizardgate.hpp). Builder and session
// travel as untyped pointers; texts returned point into the session's own
// members and stay valid while the session lives.
#pragma once

#include "framework/guiapi.hpp"

extern "C" {
KIV_GUI_API void* kivCtor();
KIV_GUI_API void* kivModelCtor(void* builder, char* unused, char* fileName);
KIV_GUI_API void kivUIRun(void* builder, void* session);
KIV_GUI_API void kivModelCommit(void* session);
KIV_GUI_API const char* kivModelSummary(void* session);
KIV_GUI_API const char* kivGetName(void* session);
KIV_GUI_API void kivModelDelete(void* session);
}
