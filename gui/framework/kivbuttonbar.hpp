// kivbuttonbar.hpp - the rows of push buttons of dialogs and list editors.
//
// A bar belongs to one client and turns its buttons' commands into calls on
// that client: OK applies and closes, Apply applies, Cancel resets and
// closes, Close closes, Help shows the client's help panel. The property
// bars follow the client's change state (OK and Apply enabled once a field
// changed); the edit bars call a KivEditClient's list operations and follow
// the list's selection. Every button's window id is its command id and its
// label is the GUI text of the command id minus 1.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/ihandlers.hpp"

#include <cstdint>
#include <memory>

class KivClient;
class KivEditClient;
class KivButtonBar;
class KivEditButtonBar;

// Command ids of the bars' buttons; the text id of each is one less.
namespace KivCommand {
enum : unsigned long {
  ok = 11001,
  close = 11003,
  apply = 11011,
  reset = 11013,
  cancel = 11015,
  help = 11021,
  remove = 11033,
  add = 11039,
  modify = 11051,
  copy = 11053,
  moveUp = 11055,
  moveDown = 11057,
  toggle = 11066
};
}

class KivPushButton : public IPushButton {
public:
  // The label is the GUI text textId; the window id is commandId.
  KivPushButton(IWindow* parent, IWindow* owner, unsigned long textId, unsigned long commandId);
  ~KivPushButton() override;
};

// Dialog commands (OK, Close, Apply, Reset, Cancel, Help) to the bar.
class KivButtonBarHandler : public ICommandHandler {
public:
  KivButtonBarHandler(IWindow* window, KivButtonBar* bar);
  ~KivButtonBarHandler() override;

protected:
  bool command(ICommandEvent& event) override;

private:
  IWindow* window_;
  KivButtonBar* bar_;
};

class KIV_GUI_API KivButtonBar : public ISetCanvas {
public:
  KivButtonBar(IWindow* parent, KivClient* client);
  ~KivButtonBar() override;

  virtual void enableChange(bool) {}
  virtual void disableChange() {}
  virtual void apply();
  virtual void applyClose();
  virtual void closeDialog();
  virtual void reset();
  virtual void cancel();
  virtual void clear() {}
  virtual void help();
  virtual void itemSelected() {}
  virtual void noSelection() {}

  KivClient* client() const { return client_; }
  // The bar's button of that command, or null.
  KivPushButton* button(unsigned long commandId) const;

private:
  std::unique_ptr<KivButtonBarHandler> handler_;
  IWindow* parent_;
  KivClient* client_;
};

// OK, Cancel, Apply, Help: OK and Apply wait for the first change.
class KIV_GUI_API KivPropertyButtons : public KivButtonBar {
public:
  KivPropertyButtons(IWindow* parent, KivClient* client);
  void enableChange(bool enable) override;
  void disableChange() override;

  KivPushButton* okButton() const { return ok_; }
  KivPushButton* cancelButton() const { return cancel_; }
  KivPushButton* applyButton() const { return apply_; }
  KivPushButton* helpButton() const { return help_; }

private:
  KivPushButton* ok_;
  KivPushButton* cancel_;
  KivPushButton* apply_;
  KivPushButton* help_;
};

// Close and Help of a read-only dialog; Close is always enabled.
class KIV_GUI_API KivRoPropertyButtons : public KivButtonBar {
public:
  KivRoPropertyButtons(IWindow* parent, KivClient* client);

  KivPushButton* closeButton() const { return close_; }
  KivPushButton* helpButton() const { return help_; }

private:
  KivPushButton* close_;
  KivPushButton* help_;
};

// OK, Cancel, Help: the property bar without Apply.
class KIV_GUI_API KivBasicButtons : public KivButtonBar {
public:
  KivBasicButtons(IWindow* parent, KivClient* client);
  void enableChange(bool enable) override;
  void disableChange() override;

  KivPushButton* okButton() const { return ok_; }
  KivPushButton* cancelButton() const { return cancel_; }
  KivPushButton* helpButton() const { return help_; }

private:
  KivPushButton* ok_;
  KivPushButton* cancel_;
  KivPushButton* help_;
};

// List commands (add, modify, delete, copy, move, toggle) to the edit client.
class EditButtonHandler : public ICommandHandler {
public:
  EditButtonHandler(KivEditClient* client, KivEditButtonBar* bar);
  ~EditButtonHandler() override;

protected:
  bool command(ICommandEvent& event) override;

private:
  KivEditClient* client_;
  KivEditButtonBar* bar_;
};

class KivEditButtonBar : public KivButtonBar {
public:
  KivEditButtonBar(IWindow* parent, KivEditClient* client);
  ~KivEditButtonBar() override;

private:
  std::unique_ptr<EditButtonHandler> editHandler_;
};

// Add, Modify, Delete, Copy.
class KIV_GUI_API KivEditButtons : public KivEditButtonBar {
public:
  KivEditButtons(IWindow* parent, KivEditClient* client);
  void itemSelected() override;
  void noSelection() override;

  KivPushButton* addButton() const { return add_; }
  KivPushButton* modifyButton() const { return modify_; }
  KivPushButton* deleteButton() const { return delete_; }
  KivPushButton* copyButton() const { return copy_; }

protected:
  // For KivEditToggleButtons, which adds Toggle after these four.
  struct Toggle {};
  KivEditButtons(IWindow* parent, KivEditClient* client, Toggle);

private:
  void makeButtons();
  KivPushButton* add_;
  KivPushButton* modify_;
  KivPushButton* delete_;
  KivPushButton* copy_;
};

// Add, Modify, Delete, Copy, Toggle.
class KIV_GUI_API KivEditToggleButtons : public KivEditButtons {
public:
  KivEditToggleButtons(IWindow* parent, KivEditClient* client);
  void itemSelected() override;
  void noSelection() override;

  KivPushButton* toggleButton() const { return toggle_; }

private:
  KivPushButton* toggle_;
};

// Delete, Copy, Move up, Move down of an ordered list.
class KIV_GUI_API KivListEditButtons : public KivEditButtonBar {
public:
  // Where the selected item stands, as the list editors compute it.
  enum : std::uint8_t { noPosition = 0, firstOfMany = 1, middle = 2, lastOfMany = 3 };

  KivListEditButtons(IWindow* parent, KivEditClient* client);
  void itemSelected() override;
  void noSelection() override;
  virtual void setMovePosition(std::uint8_t position);
  virtual void enableCopyButton(bool enable);
  virtual void disableCopyButton();

  std::uint8_t movePosition() const { return position_; }
  KivPushButton* deleteButton() const { return delete_; }
  KivPushButton* copyButton() const { return copy_; }
  KivPushButton* moveUpButton() const { return moveUp_; }
  KivPushButton* moveDownButton() const { return moveDown_; }

private:
  KivPushButton* delete_;
  KivPushButton* copy_;
  KivPushButton* moveUp_;
  KivPushButton* moveDown_;
  std::uint8_t position_ = noPosition;
};

// Add, Modify.
class KIV_GUI_API KivBasicEditButtons : public KivEditButtonBar {
public:
  KivBasicEditButtons(IWindow* parent, KivEditClient* client);
  void itemSelected() override;
  void noSelection() override;

  KivPushButton* addButton() const { return add_; }
  KivPushButton* modifyButton() const { return modify_; }

private:
  KivPushButton* add_;
  KivPushButton* modify_;
};

// Modify alone.
class KIV_GUI_API KivEditModifyButton : public KivEditButtonBar {
public:
  KivEditModifyButton(IWindow* parent, KivEditClient* client);
  void itemSelected() override;
  void noSelection() override;

  KivPushButton* modifyButton() const { return modify_; }

private:
  KivPushButton* modify_;
};
