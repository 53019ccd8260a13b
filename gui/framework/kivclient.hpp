// kivclient.hpp - the tree of clients that every editing window is built of.
//
// A client owns one part of a window's content: it makes its controls, may
// carry a button bar, passes "apply" (performAction) and "reset"
// (resetControls) down to its children and reports "changed" up to its
// parents, so that every bar on the way (OK and Apply of the dialog) follows
// the state of every field below it. Children are not owned: each goes with
// its window or its owner.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis/isequence.hpp"

#include <memory>
#include <utility>

class IWindow;
class KivButtonBar;

class KIV_GUI_API KivClient {
public:
  explicit KivClient(KivClient* parent);
  virtual ~KivClient();

  KivClient(const KivClient&) = delete;
  KivClient& operator=(const KivClient&) = delete;

  // Makes and installs the bar, makes the controls, then joins the parent's
  // children. Called once, after construction.
  virtual void populateView();
  // Makes the client's controls (and its child clients, populated) and
  // returns the window that holds them.
  virtual IWindow* createClientControls() = 0;
  // Apply: every child in child order (depth first), then own disableChange.
  // A child that throws stops the walk; what ran before it stays applied and
  // the client stays changed.
  virtual void performAction();
  // Reset: the same walk with resetControls.
  virtual void resetControls();
  virtual void closeDialog() {}
  virtual KivButtonBar* createButtonBar() { return nullptr; }
  virtual void installButtonBar(KivButtonBar*) {}
  // The help panel of this client; 0 for none.
  virtual unsigned long helpId() { return 0; }
  // true: the bar and every parent learn of a change, and this client is
  // marked changed; false: the same as disableChange.
  virtual void enableChange(bool enable);
  // The bar and every parent drop their change state.
  virtual void disableChange();

  void addChild(KivClient* child);
  // Sets the field-changed flag; true only when it was clear (the first edit
  // since the last commit).
  bool setFieldChanged();
  void resetFieldChanged() { fieldChanged_ = false; }

  bool isFieldChanged() const { return fieldChanged_; }
  bool isChanged() const { return changed_; }
  KivClient* parentClient() const { return parent_; }
  KivButtonBar* buttonBar() const { return buttonBar_; }
  IWindow* clientControl() const { return clientControl_; }
  const ISequence<KivClient*>& children() const { return children_; }

private:
  ISequence<KivClient*> children_{100};
  bool fieldChanged_ = false;
  bool changed_ = false;
  KivClient* parent_;
  KivButtonBar* buttonBar_ = nullptr;
  IWindow* clientControl_ = nullptr;
};

// Makes a client for its maker to own and populates it: its controls are
// made and it joins its parent's children.
template <class Client, class... Args>
std::unique_ptr<Client> makePopulated(Args&&... args) {
  auto client = std::make_unique<Client>(std::forward<Args>(args)...);
  client->populateView();
  return client;
}

// A client that edits a list of items through an edit bar; the bar's
// buttons call these actions. Subclasses override what they offer.
class KivEditClient : public KivClient {
public:
  explicit KivEditClient(KivClient* parent) : KivClient(parent) {}

  virtual void addAction() {}
  virtual void modifyAction() {}
  // A double click or Enter on the list; modifying the item by default.
  virtual void openAction() { modifyAction(); }
  virtual void deleteAction() {}
  virtual void copyAction() {}
  virtual void toggleAction() {}
  virtual void moveUpAction() {}
  virtual void moveDownAction() {}
  // Refills the list from its collection.
  virtual void updateCollection() {}
};
