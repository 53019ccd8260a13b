// StartupWindow: the window that greets a stand-alone session with the
// choice of starting the mapping guide or opening a mapping file, and a
// check box that says whether it greets the next session too (the
// "STARTUP" setting, stored when the window's action runs). At most one
// exists; open() raises it. Open here is the File menu's Open, which asks
// before dropping unsaved changes.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivdialog.hpp"
#include "framework/propertyfields.hpp"
#include "framework/windowobserver.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class KivSettings;
class SessionView;
class StartupDialogControl;

class DisplayStartupBox : public PropertyCheckBox, public IStandardNotifier {
public:
  static const INotificationId displayUpdatedId;
  static const INotificationId resetId;

  DisplayStartupBox(KivClient* parent, IWindow* parentControl);
  IString property() const override;
  void setProperty(const IString& value) override;
  void controlChanged() override;
  void resetControls() override;

private:
  int value_ = 0;
};

class StartupDialogControl : public IMultiCellCanvas,
                             public KivClient,
                             public KivWindowObserver,
                             public ICommandHandler {
public:
  enum : unsigned long { windowId = 32776, wizardCommand = 11067, openCommand = 11068 };

  StartupDialogControl(class StartupWindow* window, KivClient* parent, KivSettings* settings);
  ~StartupDialogControl() override;

  IWindow* createClientControls() override;
  void performAction() override;
  void closeDialog() override {}
  KivButtonBar* createButtonBar() override { return nullptr; }
  void installButtonBar(KivButtonBar*) override {}

  bool isEnabledForChange() const { return changed_ == 1; }
  void getAction(IBoolean& wizard, IBoolean& open);
  DisplayStartupBox* checkBox() const { return box_.get(); }
  KivIconButton* wizardButton() const { return wizardButton_; }
  void clearChanged() { changed_ = 0; }

protected:
  bool command(ICommandEvent& event) override;
  // The check box's changes.
  void windowNotification(const INotificationEvent& event) override;

private:
  KivSettings* settings_;
  std::unique_ptr<DisplayStartupBox> box_;
  StartupWindow* window_;
  int changed_ = 0;
  // The first choice, the guide, is chosen until a button chooses: OK
  // and Enter start the guide.
  int wizard_ = 1;
  int open_ = 0;
  KivIconButton* wizardButton_ = nullptr;
};

class KIV_GUI_API StartupWindow : public KivDialog {
public:
  // Opens the start-up window for the session window, or raises it.
  static void open(SessionView* view, KivSettings* settings);
  // The window open now; null when none.
  static StartupWindow* current();

  StartupWindow(SessionView* view, KivSettings* settings);
  ~StartupWindow() override;

  IWindow* createClientControls() override;
  void performAction() override;
  void closeDialog() override;
  KivButtonBar* createButtonBar() override;
  // Help shows the window's own page.
  unsigned long helpId() override;

  StartupDialogControl* control() const { return control_; }

private:
  SessionView* view_;
  StartupDialogControl* control_ = nullptr;
  KivSettings* settings_;
};
