// methodcnr.hpp - the list of the methods of one kind of a class: one row
// per method with an icon for its state (invalid; valid and enabled; valid
// and disabled), its name, its return type and its parameter list.
//
// Each row observes its method and redraws itself on a rename or a change
// of validity; enabling sends no notification, so the list that toggles a
// method refreshes the row itself. The handler passes the user's gestures
// (selection, Enter or double click, help) to the list's edit client.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/icontainer.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class KivEditClient;
class MethodCnrControl;
class MethodObject;

class MethodCnrObject : public IContainerObject, public KivWindowObserver {
public:
  static constexpr unsigned long invalidIcon = 5009;
  static constexpr unsigned long enabledIcon = kIconMethod;
  static constexpr unsigned long disabledIcon = 5006;

  explicit MethodCnrObject(MethodObject* method);
  ~MethodCnrObject() override;

  // Re-reads the texts and the icon from the method and redraws the row.
  void refreshFromObject();
  IString textForColumn(unsigned long column) const override;
  void windowNotification(const INotificationEvent& event) override;

  // The icon a method's row shows.
  static unsigned long iconIdFor(const MethodObject& method);

  // Null once the method is deleted; the row then keeps its last texts.
  MethodObject* method() const { return method_; }
  unsigned long iconId() const { return iconId_; }
  const IString& returnTypeText() const { return returnType_; }
  const IString& parameterListText() const { return parameters_; }
  void setContainer(IContainerControl* container) { container_ = container; }

private:
  MethodObject* method_;
  IString returnType_;
  IString name_;
  IString parameters_;
  unsigned long iconId_ = 0;
  IContainerControl* container_ = nullptr;
};

class MethodCnrHandler : public ICnrHandler {
public:
  MethodCnrHandler(KivEditClient* client, MethodCnrControl* container);

  // Help on the container: the client's panel; unhandled when it has none.
  bool dispatchHandlerEvent(IEvent& event) override;
  virtual bool help(IHelpEvent& event);

protected:
  bool enter(ICnrEvent& event) override;
  bool selectedChanged(ICnrEvent& event) override;

private:
  KivEditClient* client_;
  MethodCnrControl* container_;
};

class KIV_GUI_API MethodCnrControl : public IContainerControl {
public:
  static constexpr unsigned long windowId = 1999;

  MethodCnrControl(IWindow* parent, KivEditClient* client);
  ~MethodCnrControl() override;

  // Adds a row at the end and lets it redraw itself here.
  void addRow(MethodCnrObject* row);
  std::vector<MethodCnrObject*> rows() const;
  // The cursored row when it is selected, else null.
  MethodCnrObject* selectedRow() const;
  MethodCnrHandler* handler() const { return handler_.get(); }
  // As wide as its columns together, each as wide as its heading and its
  // widest text, so that the window opens showing the methods whole; but
  // no wider than half the screen, and once shown it keeps that width: a
  // method added later, or a longer row, scrolls sideways rather than
  // widening the window, which would outgrow the screen.
  QSize minimumSizeHint() const override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  int columnsWidth() const;
  int shownWidth_ = -1;  // the width taken at the first show
  std::unique_ptr<MethodCnrHandler> handler_;
};
