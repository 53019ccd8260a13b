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

#include <memory>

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
  std::unique_ptr<KivWfBuilderImp> imp_;
};
