// SessionCnr: the mapping tree of the session window.
#include "session/sessioncnr.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "framework/guithread.hpp"
#include "framework/schemares.hpp"
#include "help/ihelpwindow.hpp"
#include "session/kivaction.hpp"
#include "session/kivnode.hpp"
#include "session/sessionview.hpp"
#include "trellis/itrace.hpp"

SessionCnr::SessionCnr(SessionView* view) : IContainerControl(SchemaRes::fNextResourceId++, view), view_(view) {
  IHelpHandler::handleEventsFor(static_cast<IWindow*>(this));
  // The tree fills the window: F1 anywhere in it, the tree's help.
  IHelpHandler::handleEventsFor(static_cast<IWindow*>(view));
  ICnrMenuHandler::handleEventsFor(static_cast<IWindow*>(this));
  ICnrHandler::handleEventsFor(static_cast<IWindow*>(this));
  showTreeView();
  setSingleSelection();
  // Every row is one line of text beside an icon of one size: the view
  // need not ask each row for its height when it lays out the tree.
  setUniformRowHeights(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, QColor(192, 192, 192));
  // The tree is disabled while the model works and while a message box
  // is up; its names stay readable on the grey then, only dimmer.
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::HighlightedText})
    colours.setColor(QPalette::Disabled, role, QColor(64, 64, 64));
  colours.setColor(QPalette::Disabled, QPalette::Highlight, QColor(160, 160, 164));
  setPalette(colours);

  codaModel* model = codaModel::instance();
  if (model->isNoxModel())
    root_ = std::make_unique<JavaPackageNode>(this);
  else
    root_ = std::make_unique<KivFileNode>(this);
  addNode(root_.get(), nullptr);

  handleNotificationsFor(*model);
  handleNotificationsFor(*GlobClass::instance());
  handleNotificationsFor(*ColumnSetDictionary::instance());
}

SessionCnr::~SessionCnr() {
  ICnrHandler::stopHandlingEventsFor(static_cast<IWindow*>(this));
  ICnrMenuHandler::stopHandlingEventsFor(static_cast<IWindow*>(this));
  IHelpHandler::stopHandlingEventsFor(static_cast<IWindow*>(this));
  IHelpHandler::stopHandlingEventsFor(static_cast<IWindow*>(view_));
  if (codaModel::pCodaModel) stopHandlingNotificationsFor(*codaModel::pCodaModel);
  stopHandlingNotificationsFor(*GlobClass::instance());
  stopHandlingNotificationsFor(*ColumnSetDictionary::instance());
  emptyToRoot();
  removeAllObjects();
}

void SessionCnr::emptyToRoot() {
  std::vector<IContainerObject*> all = objects();
  removeAllObjects();
  nodes_.clear();
  for (IContainerObject* o : all)
    if (o != root_.get()) delete o;
  addNode(root_.get(), nullptr);
}

void SessionCnr::addNode(KivNode* node, KivNode* parent) {
  addObject(node, parent);
  nodes_[node->getObject()] = node;
}

void SessionCnr::removeNode(KivNode* node) {
  std::vector<IContainerObject*> doomed{node};
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    std::vector<IContainerObject*> children = childrenOf(doomed[i]);
    doomed.insert(doomed.end(), children.begin(), children.end());
  }
  removeObject(node);
  for (IContainerObject* o : doomed) {
    if (auto* gone = dynamic_cast<KivNode*>(o)) {
      auto entry = nodes_.find(gone->getObject());
      if (entry != nodes_.end() && entry->second == gone) nodes_.erase(entry);
    }
    delete o;
  }
}

void SessionCnr::displayMapping() {
  ITraceScope scope("SessionCnr::displayMapping()", __LINE__);
  emptyToRoot();
  const ColumnSetDictionary::Dictionary& sets = ColumnSetDictionary::instance()->getRdbDict();
  ITrace::write(IString("column sets: ") + IString(static_cast<unsigned long>(sets.size())));
  for (const auto& entry : sets) {
    columnSetInfo* columnSet = entry.second;
    ITrace::write(columnSet->getName());
    ColumnSetNode* node = createTableNode(columnSet);
    ITrace::write("creating class node");
    createClassNodes(node, columnSet);
    expand(node);
    ITrace::write("done with this table");
  }
}

ColumnSetNode* SessionCnr::createTableNode(columnSetInfo* columnSet) {
  unsigned long icon = tableIcon;
  if (columnSet->isTableInfo())
    icon = tableIcon;
  else if (columnSet->isViewInfo())
    icon = viewIcon;
  else if (columnSet->isValueObjectInfo())
    icon = queryIcon;
  auto* node = new ColumnSetNode(columnSet, icon, this);
  ITrace::write("node created - adding now");
  // The tree lists the column sets in the mapping's own order, the one a
  // load shows them in: a set made later takes its place among them, so
  // that a save and a load leave the tree as it was.
  ColumnSetNode* next = nullptr;
  const ColumnSetDictionary::Dictionary& sets = ColumnSetDictionary::instance()->getRdbDict();
  for (auto entry = sets.upper_bound(columnSet->getName()); entry != sets.end() && !next; ++entry)
    next = findColumnSetNode(entry->second);
  if (next) {
    addObjectBefore(node, next);
    nodes_[node->getObject()] = node;
  } else {
    addNode(node, root_.get());
  }
  expand(root_.get());
  return node;
}

void SessionCnr::createClassNodes(ColumnSetNode* parent, columnSetInfo* columnSet) {
  for (ClassInfo* cls : columnSet->getAllClasses()) createClassNode(cls, parent);
}

ClassNode* SessionCnr::createClassNode(ClassInfo* cls, ColumnSetNode* parent) {
  if (ITrace::isEnabled()) ITrace::write(IString("Class: ") + cls->getName());
  auto* node = new ClassNode(cls, ClassNode::getIconId(cls), this);
  // The class goes in with its attributes as one change of the view.
  std::vector<IContainerObject*> attributes;
  attributes.reserve(cls->getAttributes().size());
  for (attrInfo* attribute : cls->getAttributes()) {
    AttributeNode* added = createAttributeNode(attribute, cls);
    attributes.push_back(added);
    nodes_[added->getObject()] = added;
  }
  addObjectWithChildren(node, parent, attributes);
  nodes_[node->getObject()] = node;
  return node;
}

AttributeNode* SessionCnr::createAttributeNode(attrInfo* attribute, ClassInfo* cls) {
  return new AttributeNode(attribute, cls, attribute->isDataId() ? AttributeNode::dataIdIcon : AttributeNode::plainIcon,
                           this);
}

template <class Node> Node* SessionCnr::findNode(const void* object) const {
  auto entry = nodes_.find(object);
  if (entry == nodes_.end() || !containsObject(entry->second)) return nullptr;
  return dynamic_cast<Node*>(entry->second);
}

ColumnSetNode* SessionCnr::findColumnSetNode(const columnSetInfo* columnSet) const {
  return findNode<ColumnSetNode>(columnSet);
}

ClassNode* SessionCnr::findClassNode(const ClassInfo* cls) const { return findNode<ClassNode>(cls); }

AttributeNode* SessionCnr::findAttributeNode(const attrInfo* attribute) const {
  return findNode<AttributeNode>(attribute);
}

// The worker thread sends creations while it loads or maps; the tree
// changes on the GUI thread, while the sender waits.
GuiThreadGate& SessionCnr::gate() { return view_->gate(); }

void SessionCnr::windowNotification(const INotificationEvent& event) { handle(event); }

void SessionCnr::showCreated(columnSetInfo* columnSet, ClassInfo* cls) {
  ColumnSetNode* node = findColumnSetNode(columnSet);
  if (cls == nullptr) {
    if (!node) expand(createTableNode(columnSet));
  } else if (node) {
    createClassNode(cls, node);
  } else {
    ColumnSetNode* added = createTableNode(columnSet);
    createClassNode(cls, added);
    expand(added);
  }
}

bool SessionCnr::keptForLater(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id != codaModel::mapCreateClassId && id != codaModel::mapCreateTableId) return false;
  if (batch_) return false;  // the rebuild at the batch's end shows them
  columnSetInfo* columnSet = nullptr;
  ClassInfo* cls = nullptr;
  if (id == codaModel::mapCreateClassId) {
    cls = event.eventData().asPointer<ClassInfo>();
    KIV_ASSERT(cls);
    columnSet = cls->getColumnSet();
  } else {
    columnSet = event.eventData().asPointer<columnSetInfo>();
    KIV_ASSERT(columnSet);
  }
  // Only a background action's worker goes on without waiting: its end
  // shows what it left queued. Any other sender waits for its creation to
  // show.
  bool streaming = !GuiThreadGate::onGuiThread() && modelIsBusy();
  std::lock_guard<std::mutex> hold(heldLock_);
  heldBack_.emplace_back(columnSet, cls);
  return streaming && std::chrono::steady_clock::now() - lastShown_ < std::chrono::milliseconds(100);
}

void SessionCnr::showHeldBack() {
  std::vector<std::pair<columnSetInfo*, ClassInfo*>> waiting;
  {
    std::lock_guard<std::mutex> hold(heldLock_);
    if (heldBack_.empty()) return;
    waiting.swap(heldBack_);
  }
  for (const auto& [columnSet, cls] : waiting) showCreated(columnSet, cls);
  std::lock_guard<std::mutex> hold(heldLock_);
  lastShown_ = std::chrono::steady_clock::now();
}

void SessionCnr::handle(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  ITrace::write(IString(id));
  // What is held back is shown before anything else changes the tree, and
  // when the action's end changes the model's status.
  if (id == codaModel::modelResetPendingId) {
    std::lock_guard<std::mutex> hold(heldLock_);
    heldBack_.clear();  // their objects go with the session
  } else if (id == codaModel::batchUpdateStartId || id == codaModel::batchUpdateStopId || id == codaModel::statusId ||
             id == codaModel::kivLoadId || id == GlobClass::deleteClassPendingId ||
             id == ColumnSetDictionary::deleteTablePendingId) {
    showHeldBack();
  }
  if (id == codaModel::batchUpdateStartId) {
    if (!batch_) batch_ = true;
  } else if (id == codaModel::batchUpdateStopId) {
    if (batch_) {
      batch_ = false;
      displayMapping();
    }
  } else if (id == codaModel::modelResetPendingId) {
    emptyToRoot();
  } else if (batch_) {
    return;  // the rebuild at the batch's end shows the final state
  } else if (id == codaModel::mapCreateClassId || id == codaModel::mapCreateTableId) {
    // Queued on the sender's thread (keptForLater); shown now, with what
    // came before it.
    showHeldBack();
  } else if (id == GlobClass::deleteClassPendingId) {
    auto* cls = event.eventData().asPointer<ClassInfo>();
    KIV_ASSERT(cls);
    if (ClassNode* node = findClassNode(cls)) removeNode(node);
  } else if (id == ColumnSetDictionary::deleteTablePendingId) {
    auto* columnSet = event.eventData().asPointer<columnSetInfo>();
    KIV_ASSERT(columnSet);
    if (ColumnSetNode* node = findColumnSetNode(columnSet)) removeNode(node);
  }
}

IPopUpMenu* SessionCnr::buildPopUpMenu(KivNode* node) {
  auto* menu = new IPopUpMenu(this, this);
  menu->setId(SchemaRes::fNextResourceId++);
  view_->clearNodeActions();
  node->setSelectedMenu(view_->nodeActions());
  for (const auto& action : view_->nodeActions()) {
    if (action->hasSeparator()) {
      ITrace::write("Adding separator");
      menu->addSeparator();
    }
    ITrace::write(IString("Adding menu: ") + IString(action->commandId()));
    menu->addItem(action->commandId(), action->text());
  }
  return menu;
}

bool SessionCnr::makePopUpMenu(ICnrEvent& event) {
  auto* node = dynamic_cast<KivNode*>(event.object());
  if (!node) return true;
  IPopUpMenu* menu = buildPopUpMenu(node);
  menu->showAt(event.position());
  menu->deleteLater();
  return true;
}

bool SessionCnr::enter(ICnrEvent& event) {
  if (auto* node = dynamic_cast<KivNode*>(event.object())) node->handleOpen(this);
  return true;
}

bool SessionCnr::help(IHelpEvent&) {
  if (IHelpWindow* help = IHelpWindow::helpWindow(view_)) help->show(IResourceId(helpPanel));
  return true;
}
