// kivclient.cpp - the client tree: populate, apply, reset, change state.
#include "framework/kivclient.hpp"

#include "framework/kivbuttonbar.hpp"
#include "trellis/itrace.hpp"

KivClient::KivClient(KivClient* parent) : parent_(parent) {}

KivClient::~KivClient() = default;

void KivClient::populateView() {
  // The bar is stored before the controls are made, so a change reported while they are being
  // built already reaches it.
  buttonBar_ = createButtonBar();
  if (buttonBar_)
    installButtonBar(buttonBar_);
  clientControl_ = createClientControls();
  if (parent_)
    parent_->addChild(this);
}

void KivClient::performAction() {
  ITrace::write("Number of nested KivClients: " + IString(children_.numberOfElements()));
  // Positions count from 1, so the last child sits at numberOfElements().
  for (unsigned long i = 1; i <= children_.numberOfElements(); ++i)
    children_.elementAtPosition(i)->performAction();
  disableChange();
}

void KivClient::resetControls() {
  for (unsigned long i = 1; i <= children_.numberOfElements(); ++i)
    children_.elementAtPosition(i)->resetControls();
  disableChange();
}

void KivClient::enableChange(bool enable) {
  if (!enable) {
    disableChange();
    // disableChange is virtual; clearing here too holds even if an override leaves the flag alone.
    changed_ = false;
    return;
  }
  if (buttonBar_)
    buttonBar_->enableChange(true);
  // The parent repeats this step, so a change two levels down marks three clients; siblings stay
  // untouched.
  if (parent_)
    parent_->enableChange(true);
  changed_ = true;
}

void KivClient::disableChange() {
  if (buttonBar_)
    buttonBar_->disableChange();
  if (parent_)
    parent_->disableChange();
  changed_ = false;
}

void KivClient::addChild(KivClient* child) {
  // Only the pointer is kept, with no check for duplicates: a child added twice would be applied
  // twice.
  children_.addAsLast(child);
  ITrace::write("Number of children: " + IString(children_.numberOfElements()));
}

bool KivClient::setFieldChanged() {
  bool first = !fieldChanged_;
  // disableChange leaves this flag set, so later calls return false until resetFieldChanged runs.
  fieldChanged_ = true;
  return first;
}
