// The wizard library's entry: the builder singleton that the GUI library
// and hosts reach through KivWayfarerBuilderInstance, its two host-session
// factories (each loads its host bridge by module name and takes the
// bridge's session root), and the eight C entry points through which the
// C++ IDE host runs the guide alone.
//
// The order of the builder's virtual operations is part of the interface.
#pragma once

#include "trellis/ibase.hpp"
#include "trellis/istring.hpp"

class IWindow;
class KivWfIO;
class KivWfBuilderImp;
class Wayfarer;

class KivWayfarerBuilder : public IVBase {
public:
  static KivWayfarerBuilder* fWfBuilder;
  static KivWayfarerBuilder* instance();

  ~KivWayfarerBuilder() override;
  virtual void openWayfarer(KivWfIO* session);
  virtual void openWayfarer(IWindow* owner, KivWfIO* session);
  virtual void openWayfarer(Wayfarer& parent, KivWfIO* session);
  virtual void openWayfarer(IWindow* owner);
  virtual KivWfIO* kivWfModel(char* fileName);
  virtual KivWfIO* kivWfModelKst(char* directory, char* fileName);

private:
  KivWayfarerBuilder();
  static KivWfBuilderImp* imp_;
};

// The mapping-file name a C++ host session uses: the given name, or, when
// directory + name exists, the first free "<base>N.kiv" in that directory
// (the base cut to six characters where the drive keeps only short names).
IString chooseMappingFileName(const IString& directory, const IString& fileName);

extern "C" {
KivWayfarerBuilder* KivWayfarerBuilderInstance();
void* kivCtor();
void* kivModelCtor(void* builder, char* directory, char* fileName);
void kivUIRun(void* builder, void* session);
void kivModelCommit(void* session);
const char* kivModelSummary(void* session);
int kivModelUserExit(void* session);
void kivModelDelete(void* session);
}
// The one entry point exported under its decorated name.
const char* kivGetName(void* session);
