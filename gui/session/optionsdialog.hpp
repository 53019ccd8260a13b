// The options dialog: where generated source files go. The user chooses
// the process's current directory or a directory of their own; a preview
// field shows the directory that choice gives. Both values belong to the
// mapping (the model holds them and saves them with the mapping file) and
// change only when the user presses OK.
//
//   OptionsDialog          the frame, one per settings object
//   OptionsDialogControl   its grid of controls; updates the preview
//   GenerateDirectoryType  the two radio buttons (the model's flag)
//   GenerateDirectory      the entry field of the user's directory (typed, or
//                          chosen with the Browse button's folder dialog)
//   CwdSelectHandler       a radio button's click, as a change of the flag
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivdialog.hpp"
#include "framework/propertyfields.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis/inotifier.hpp"

#include <memory>
#include <utility>

class KivSettings;
class OptionsDialogControl;
class CwdSelectHandler;

class KIV_GUI_API OptionsDialog : public KivDialog {
public:
  static constexpr unsigned long titleTextId = 16410;
  static constexpr unsigned long helpTableId = 16490;
  static constexpr unsigned long frameId = 16400;

  // Opens the dialog, or raises the one open for these settings.
  static void open(IWindow* owner, KivSettings* settings);
  // The open dialog of these settings; null when none.
  static OptionsDialog* openDialogOf(KivSettings* settings);

  OptionsDialog(IWindow* owner, KivSettings* settings);
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  // Help shows the dialog's own page.
  unsigned long helpId() override { return helpTableId; }
  // OK closes the dialog unless the choice was left to be changed.
  void closeDialog() override;
  OptionsDialogControl* control() const { return control_; }

private:
  IWindow* owner_;
  KivSettings* settings_;
  OptionsDialogControl* control_ = nullptr;
};

class GenerateDirectoryType : public PropertyView, public IStandardNotifier {
public:
  static const INotificationId CwdSelectedId;
  static const INotificationId UwdSelectedId;

  GenerateDirectoryType(KivClient* parentClient, IWindow* parentControl);
  ~GenerateDirectoryType() override;

  IWindow* createClientControls() override;
  // Selects the button of the model's flag.
  void resetControls() override;
  // A click: the dialog counts as changed, the observers learn which
  // button is selected; the model is not touched.
  void controlChanged() override;
  // The model's flag, "1" or "0".
  IString property() const override;
  // The selection of the current-directory button, "1" or "0".
  IString controlValue() override;
  void setProperty(const IString& value) override;

  IRadioButton* currentDirectoryButton() const { return cwd_; }
  IRadioButton* userDirectoryButton() const { return uwd_; }

private:
  KivClient* parentClient_;
  IWindow* parentControl_;
  ISetCanvas* canvas_ = nullptr;
  IRadioButton* cwd_ = nullptr;
  IRadioButton* uwd_ = nullptr;
  std::unique_ptr<CwdSelectHandler> handler_;
};

class GenerateDirectory : public PropertyLabeledField, public IStandardNotifier {
public:
  static const INotificationId UwdUpdateId;

  GenerateDirectory(KivClient* parentClient, IWindow* parentControl);
  ~GenerateDirectory() override;
  IWindow* createClientControls() override;
  // The model's generation directory.
  IString property() const override;
  void setProperty(const IString& value) override;
  void controlChanged() override;

private:
  // Each keystroke reaches the preview at once, not only when committed.
  class EditHandler : public IEditHandler {
  public:
    EditHandler(GenerateDirectory& view, IWindow* entry);
    ~EditHandler() override;

  protected:
    bool edit(IControlEvent& event) override;

  private:
    GenerateDirectory& view_;
    IWindow* entry_;
  };
  // Enter commits the directory and goes on to the dialog, which presses
  // OK: the field has nothing else for Enter to do.
  class EnterHandler : public IKeyboardHandler {
  public:
    EnterHandler(GenerateDirectory& view, IWindow* entry);
    ~EnterHandler() override;

  protected:
    bool virtualKeyPress(IKeyboardEvent& event) override;

  private:
    GenerateDirectory& view_;
    IWindow* entry_;
  };
  std::unique_ptr<EditHandler> editHandler_;
  std::unique_ptr<EnterHandler> enterHandler_;
};

class OptionsDialogControl : public IMultiCellCanvas, public KivClient, public KivWindowObserver {
public:
  static constexpr unsigned long windowId = 32776;
  static constexpr unsigned long browseTextId = 16416, browseTitleId = 16417;

  OptionsDialogControl(IWindow* parent, KivClient* parentClient, KivSettings* settings);
  ~OptionsDialogControl() override;

  IWindow* createClientControls() override;
  void windowNotification(const INotificationEvent& event) override;
  // Applies the choice; a folder that generation could not use is refused
  // with what is wrong with it, and the dialog keeps the typed name. A
  // folder that is not there yet is made when the user says so; when not,
  // nothing is applied and the dialog stays open on the typed name.
  void performAction() override;
  // Whether the last performAction left the choice to be changed, which
  // the dialog asks once, as it is about to close.
  bool takeStayOpen() { return std::exchange(stayOpen_, false); }

  GenerateDirectoryType* typeView() const { return type_.get(); }
  GenerateDirectory* directoryView() const { return directory_.get(); }
  // The preview of the directory generation would write into, under its
  // label.
  IEntryField* effectiveDirectory() const { return effective_; }
  IStaticText* effectiveLabel() const { return effectiveLabel_; }
  // Chooses the user's directory in a folder dialog.
  IPushButton* browseButton() const { return browse_; }
  void browse();

private:
  KivSettings* settings_;
  std::unique_ptr<GenerateDirectoryType> type_;
  std::unique_ptr<GenerateDirectory> directory_;
  IPushButton* browse_ = nullptr;
  IStaticText* effectiveLabel_ = nullptr;
  IEntryField* effective_ = nullptr;
  bool stayOpen_ = false;
};

class CwdSelectHandler : public ISelectHandler {
public:
  CwdSelectHandler(PropertyView& view, ISetCanvas* canvas);
  ~CwdSelectHandler() override;

protected:
  bool selected(IControlEvent& event) override;

private:
  PropertyView& view_;
  ISetCanvas* canvas_;
};
