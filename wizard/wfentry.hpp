// The C entry points of the wizard library, through which the C++ IDE host
// runs the guide alone: the builder, a session for a mapping file, the
// guide over it, and the session's answers, commit and end. Builder and
// session travel as untyped pointers. Texts returned point into the
// session's own members and stay valid while the session lives.
#pragma once

#include "wfbuilder.hpp"
#include "wizardapi.hpp"

// The mapping-file name a C++ host session uses: the given name, or, when
// directory + name exists, the first free "<base>N.kiv" in that directory
// (the base cut to six characters where the drive keeps only short names).
KIV_WIZARD_API IString chooseMappingFileName(const IString& directory, const IString& fileName);
// The directory and the name joined with "/" unless the directory ends in a
// separator already ("/" or "\\").
KIV_WIZARD_API IString mappingFilePath(const IString& directory, const IString& fileName);

extern "C" {
KIV_WIZARD_API KivWayfarerBuilder* KivWayfarerBuilderInstance();
KIV_WIZARD_API void* kivCtor();
KIV_WIZARD_API void* kivModelCtor(void* builder, char* directory, char* fileName);
KIV_WIZARD_API void kivUIRun(void* builder, void* session);
KIV_WIZARD_API void kivModelCommit(void* session);
KIV_WIZARD_API const char* kivModelSummary(void* session);
KIV_WIZARD_API int kivModelUserExit(void* session);
KIV_WIZARD_API void kivModelDelete(void* session);
}
// The one entry point exported under its decorated name.
KIV_WIZARD_API const char* kivGetName(void* session);
