// methodcomments.cpp - the comment fields of a class's methods.
#include "methods/methodcomments.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/methodobject.hpp"
#include "framework/kivstatictext.hpp"
#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>

// ------------------------------------------------------------ the field

MethodCommentMle::MethodCommentMle(KivClient* owner, ClassInfo* cls, IWindow* parentControl, MethodObject& method)
    : PropertyLabeledMle(owner, parentControl, method.getName(),
                         Style(defaultStyle().asUnsignedLong() | PropertyLabeledField::emptyValid)),
      method_(&method), class_(cls) {
  // An emptied comment is a change like any other; it is written by OK.
  setImmediateAction(false);
  handleNotificationsFor(*class_);
  handleNotificationsFor(*method_);
}

MethodCommentMle::~MethodCommentMle() {
  if (class_) stopHandlingNotificationsFor(*class_);
  if (method_) stopHandlingNotificationsFor(*method_);
}

IWindow* MethodCommentMle::createClientControls() {
  knownComment_ = property();
  return PropertyLabeledMle::createClientControls();
}

void MethodCommentMle::updateEntryField() {
  knownComment_ = property();
  PropertyLabeledMle::updateEntryField();
}

IString MethodCommentMle::property() const {
  if (deleted_) {
    ITrace::write("Method has been deleted. Cannot store current value.");
    return IString();
  }
  return method_->getComment();
}

void MethodCommentMle::setProperty(const IString& comment) {
  if (deleted_) {
    ITrace::write("Method has been deleted. Cannot set it.");
    return;
  }
  bool changed = comment != method_->getComment();
  method_->setComment(comment);
  knownComment_ = comment;
  // The comment is saved with the class: mark it changed, so that leaving
  // the session asks to save it.
  if (changed && class_) class_->setDirty(true);
}

void MethodCommentMle::relabel() {
  if (deleted_ || labelControl() == nullptr) return;
  IString old = labelControl()->text();
  if (old == method_->getName()) return;
  ITrace::write("method modified:" + old + " -> " + method_->getName());
  labelControl()->setText(method_->getName());
}

// Some method of the class was committed; the class does not say which.
// The comment this field last knew tells whether it was this one's.
void MethodCommentMle::methodCommitted() {
  if (deleted_ || editControl() == nullptr) return;
  relabel();
  if (method_->getComment() == knownComment_) return;
  ITrace::write("method modified:" + method_->getName() + " comment");
  knownComment_ = method_->getComment();
  editControl()->setText(knownComment_);
  resetFieldChanged();
}

void MethodCommentMle::methodGone() {
  ITrace::write("method deleted");
  // The dying method forgets its observers itself.
  method_ = nullptr;
  deleted_ = true;
  if (editControl()) editControl()->disable();
}

void MethodCommentMle::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  INotifier* notifier = &event.notifier();
  if (method_ && notifier == static_cast<INotifier*>(method_)) {
    if (id == IStandardNotifier::deleteId)
      methodGone();
    else if (id == InfoItem::nameChangedId)
      relabel();
    return;
  }
  if (id == IStandardNotifier::deleteId) {
    // The class goes after its methods; only its address is left.
    class_ = nullptr;
  } else if (id == ClassInfo::udmModifiedId || id == ClassInfo::pdqModifiedId ||
             id == ClassInfo::spcManagerModifiedId || id == ClassInfo::spcPOModifiedId) {
    methodCommitted();
  } else if (id == ClassInfo::udmAddedId || id == ClassInfo::pdqAddedId || id == ClassInfo::spcManagerAddedId ||
             id == ClassInfo::spcPOAddedId) {
    ITrace::write("method added");
  }
}

// ------------------------------------------------------------- the view

CommentViewPort::CommentViewPort(KivClient* owner, IWindow* parent, ClassInfo* cls, bool manager)
    : owner_(owner), parent_(parent), class_(cls), manager_(manager),
      headingText_(SchemaRes::instance()->loadString(kTextComment)) {}

CommentViewPort::~CommentViewPort() = default;

std::vector<MethodCommentMle*> CommentViewPort::fields() const {
  std::vector<MethodCommentMle*> fields;
  for (const auto& field : fields_) fields.push_back(field.get());
  return fields;
}

void CommentViewPort::populateView() {
  heading_ = new KivStaticText(0, parent_, parent_);
  heading_->setText(headingText_);
  viewPort_ = new IViewPort(SchemaRes::fNextResourceId++, parent_);
  canvas_ = new IMultiCellCanvas(SchemaRes::fNextResourceId++, viewPort_);
  viewPort_->setViewWindow(canvas_);

  std::vector<const MethodList*> lists;
  if (manager_)
    lists = {&class_->getPDQList(), &class_->getSPCManagerList()};
  else
    lists = {&class_->getUDMList(), &class_->getPredefinedUDMList(), &class_->getSPCPOList()};
  for (const MethodList* list : lists)
    for (MethodObject* method : *list) {
      fields_.push_back(makePopulated<MethodCommentMle>(owner_, class_, canvas_, *method));
    }

  unsigned long row = 1;
  for (const auto& field : fields_) {
    canvas_->addToCell(field->labelControl(), 1, row);
    canvas_->setRowHeight(row + 1, canvas_->defaultCell().height(), true);
    canvas_->addToCell(field->editControl(), 1, row + 1);
    row += 2;
  }
  canvas_->setColumnWidth(1, canvas_->defaultCell().width(), true);
  // A scrolled area asks for no height of its own: show the fields up to
  // about twenty lines, and scroll beyond.
  int lines = 20 * static_cast<int>(canvas_->defaultCell().height());
  viewPort_->setMinimumHeight(std::min(canvas_->sizeHint().height() + 2 * viewPort_->frameWidth(), lines));
}
