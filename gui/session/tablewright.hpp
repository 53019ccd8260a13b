// Tablewright: the GUI library's entry. A host asks TablewrightInstance()
// for the singleton and tells it to open the session window for its kind
// of host; it can ask whether the GUI is up, bring a class into view and
// shut the GUI down. The GUI library runs no event loop of its own: the
// caller's GUI thread does.
//
// The three open operations are virtual, in this order, because hosts call
// them through the object's table.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis/ibase.hpp"
#include "trellis/istring.hpp"

#include <memory>

class ClassInfo;
class IFrameWindow;
class KivBuilderImp;

class KIV_GUI_API Tablewright : public IVBase {
public:
  static Tablewright* instance();
  // True from the singleton's creation to finished().
  static bool isGUIup();
  // Runs the host's exit road (C++ IDE host) and deletes the singleton,
  // and with it the session window. False when the user kept the session
  // on that road (Cancel, Escape or a failed save): the singleton and the
  // window stay. A second call finds nothing to do and returns true.
  static bool finished();

  ~Tablewright() override;
  // A named mapping file (empty: none); stand-alone callers and the Java
  // IDE host's refocus.
  virtual void openSchemaView(IFrameWindow* owner, const IString& fileName);
  // The Java IDE host's launcher: the session name, when that file exists.
  virtual void openSchemaViewNOX(IFrameWindow* owner);
  // The C++ IDE host: an empty window, brought up to date shortly after.
  virtual void openSchemaViewKST(IFrameWindow* owner);

  void selectClass(ClassInfo* cls);

private:
  Tablewright();
  static Tablewright* theInstance_;
  std::unique_ptr<KivBuilderImp> imp_;
};

extern "C" KIV_GUI_API Tablewright* TablewrightInstance();

// The work behind Tablewright. Its constructor sets the thread defaults
// that every thread the class library starts afterwards inherits.
class KivBuilderImp {
public:
  static constexpr unsigned long queueSize = 2000;
  static constexpr unsigned long stackSize = 0x20000;

  KivBuilderImp();
  virtual ~KivBuilderImp();
  void openSchemaView(IFrameWindow* owner, const IString& fileName);
  void openSchemaViewNOX(IFrameWindow* owner);
  void openSchemaViewKST(IFrameWindow* owner);
  // False when the user kept the session.
  bool shutdown();
  void selectClass(ClassInfo* cls);
};

// The C++ IDE host's refresh: after refreshDelay ms the session root sends
// the batch-update pair (the tree rebuilds itself from the mapping the host
// loaded) and every window is enabled. Window work goes to the GUI thread.
void refreshGUI(unsigned long);
// The delay, shortened by tests.
extern KIV_GUI_API unsigned long refreshDelay;
// Waits for a refresh thread that is running (tests and shut-down).
KIV_GUI_API void waitForRefresh();
