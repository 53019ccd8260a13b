// attributepage.cpp - the attribute notebook's first page.
#include "notebooks/attributepage.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/codaenv.hpp"
#include "framework/kivdialog.hpp"
#include "notebooks/attributefields.hpp"
#include "notebooks/nbcommon.hpp"
#include "trellis/itrace.hpp"

// Builds the form for one attribute and reacts to later changes in the model. createClientControls
// creates the fields, fills each from the attribute, registers for notifications and then places
// the controls in a grid. Fields that do not apply to the attribute are not created, and their
// null pointers steer the layout, the notification handling and the destructor. windowNotification
// receives events from the attribute and, when there is a stream-type field, from the type field
// too.
AttributePage::AttributePage(KivDialog* frame, KivClient* parent, IWindow* parentWindow, attrInfo* attr,
                             ClassInfo* cls)
    : IMultiCellCanvas(nbNextId(), parentWindow), KivClient(parent), frame_(frame), parent_(parent),
      parentWindow_(parentWindow), attr_(attr), class_(cls) {}

AttributePage::~AttributePage() {
  // Null here means the deletion notice came first, so there is no attribute left to unregister
  // from.
  if (attr_)
    stopHandlingNotificationsFor(*attr_);
  // Mirrors the registration in createClientControls, which observes the type field only when a
  // stream-type field exists. The members are destroyed after this body, so type_ is still alive
  // here.
  if (type_ && streamType_) stopHandlingNotificationsFor(*type_);
}

IWindow* AttributePage::createClientControls() {
  name_ = std::make_unique<AttrNameField>(this, this, attr_, class_);
  name_->populateView();
  displayName_ = std::make_unique<DisplayNamePV>(this, this, attr_, false);
  displayName_->populateView();
  type_ = std::make_unique<AttrTypeField>(this, this, attr_);
  type_->populateView();
  sqlType_ = std::make_unique<AttrSqlTypeField>(this, this, attr_);
  sqlType_->populateView();
  if (attr_->hasUpdateMethods()) {
    method_ = std::make_unique<AttrMethodField>(this, this, attr_);
    method_->populateView();
  }
  if (attr_->isLargeObject() && codaEnv::isJava()) {
    streamType_ = std::make_unique<AttrStreamTypeField>(this, this, attr_);
    streamType_->populateView();
    handleNotificationsFor(*type_);
  }
  if (attr_->isDataIdAllowed()) {
    dataId_ = std::make_unique<AttrDataIdBox>(this, this, this, attr_, class_);
    dataId_->populateView();
  }
  display_ = std::make_unique<AttrDisplayBox>(this, this, attr_);
  display_->populateView();
  handleNotificationsFor(*attr_);

  // Rows advance by two, leaving an empty row between fields, and a field that was not created
  // takes no row. With no optional field the rows are name 2, display name 4, type 6, SQL type 8
  // and display box 10; a method field would take 10 and move the box to 12.
  unsigned long row = 2;
  auto labelled = [&](IWindow* label, IWindow* control) {
    addToCell(label, 2, row, 12, 1);
    addToCell(control, 15, row, 12, 1);
    row += 2;
  };
  labelled(name_->labelControl(), name_->entryField());
  labelled(displayName_->labelControl(), displayName_->entryField());
  labelled(type_->labelControl(), type_->comboBox());
  labelled(sqlType_->labelControl(), sqlType_->valueControl());
  if (method_)
    labelled(method_->labelControl(), method_->comboBox());
  if (streamType_)
    labelled(streamType_->labelControl(), streamType_->comboBox());
  if (dataId_) {
    addToCell(dataId_->checkBox(), 2, row, 26, 1);
    row += 2;
  }
  addToCell(display_->checkBox(), 2, row, 26, 1);
  nbDefaultColumns(this, 15, 27, true);

  // Filling the lists counts as changes; the page starts unchanged.
  KivClient::disableChange();
  return this;
}

// The type field can be a notifier here as well, so a deletion clears attr_ only when the sender
// is the attribute itself.
void AttributePage::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == IStandardNotifier::deleteId) {
    // The attribute is gone (its frame closes): never touch it again.
    if (attr_ && &event.notifier() == static_cast<INotifier*>(attr_))
      attr_ = nullptr;
  } else if (id == AttrTypeField::DAIOStreamId) {
    if (streamType_) {
      streamType_->enableControls();
      streamType_->updateComboList();
    }
  } else if (id == AttrTypeField::NonStreamId) {
    if (streamType_) {
      streamType_->disableControls();
      streamType_->updateComboList();
    }
  } else if (id == attrInfo::dataIdChangedId) {
    if (dataId_)
      dataId_->resetControls();
  } else if (id == attrInfo::isDisplayedId) {
    if (display_)
      display_->resetControls();
  }
}
