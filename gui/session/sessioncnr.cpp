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

#include <algorithm>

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
  std::lock_guard<std::mutex> hold(heldLock_);
  shown_ = 0;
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
  std::size_t rows = 0;
  for (IContainerObject* o : doomed) {
    if (auto* gone = dynamic_cast<KivNode*>(o)) {
      auto entry = nodes_.find(gone->getObject());
      if (entry != nodes_.end() && entry->second == gone) nodes_.erase(entry);
      if (dynamic_cast<ColumnSetNode*>(gone) || dynamic_cast<ClassNode*>(gone)) ++rows;
    }
    delete o;
  }
  std::lock_guard<std::mutex> hold(heldLock_);
  shown_ -= std::min(rows, shown_);
}

void SessionCnr::displayMapping() {
  ITraceScope scope("SessionCnr::displayMapping()", __LINE__);
  emptyToRoot();
  const ColumnSetDictionary::Dictionary& sets = ColumnSetDictionary::instance()->getRdbDict();
  ITrace::write(IString("column sets: ") + IString(static_cast<unsigned long>(sets.size())));
  // The dictionary's order is the tree's: the nodes go in as they are.
  std::vector<IContainerControl::Branch> branches;
  branches.reserve(sets.size());
  std::size_t rows = 0;
  for (const auto& entry : sets) {
    columnSetInfo* columnSet = entry.second;
    ITrace::write(columnSet->getName());
    branches.push_back(tableBranch(columnSet));
    ITrace::write("creating class node");
    for (ClassInfo* cls : columnSet->getAllClasses()) branches.back().children.push_back(classBranch(cls));
    ITrace::write("done with this table");
    rows += 1 + branches.back().children.size();
  }
  addTableBranches(branches, true);
  std::lock_guard<std::mutex> hold(heldLock_);
  shown_ = rows;
}

IContainerControl::Branch SessionCnr::tableBranch(columnSetInfo* columnSet) {
  unsigned long icon = tableIcon;
  if (columnSet->isTableInfo())
    icon = tableIcon;
  else if (columnSet->isViewInfo())
    icon = viewIcon;
  else if (columnSet->isValueObjectInfo())
    icon = queryIcon;
  auto* node = new ColumnSetNode(columnSet, icon, this);
  ITrace::write("node created - adding now");
  nodes_[node->getObject()] = node;
  // A new table, view or query shows what is mapped to it.
  return {node, {}, true};
}

void SessionCnr::addTableBranches(const std::vector<IContainerControl::Branch>& branches, bool placed) {
  if (branches.empty()) return;
  // The tree lists the column sets in the mapping's own order, the one a
  // load shows them in: sets made later take their places among them, so
  // that a save and a load leave the tree as it was. New ones are put in
  // their places all at once, by one sort of the root's children.
  auto byName = [](const IContainerObject* a, const IContainerObject* b) {
    auto* first = dynamic_cast<const ColumnSetNode*>(a);
    auto* second = dynamic_cast<const ColumnSetNode*>(b);
    return first && second && first->columnSet()->getName() < second->columnSet()->getName();
  };
  addBranches(branches, root_.get(), placed ? IContainerControl::Ordering() : IContainerControl::Ordering(byName));
  expand(root_.get());
}

ClassNode* SessionCnr::createClassNode(ClassInfo* cls, ColumnSetNode* parent) {
  IContainerControl::Branch branch = classBranch(cls);
  addBranches({branch}, parent);
  return static_cast<ClassNode*>(branch.object);
}

IContainerControl::Branch SessionCnr::classBranch(ClassInfo* cls) {
  if (ITrace::isEnabled()) ITrace::write(IString("Class: ") + cls->getName());
  auto* node = new ClassNode(cls, ClassNode::getIconId(cls), this);
  nodes_[node->getObject()] = node;
  // The class goes in with its attributes; it is shown collapsed.
  IContainerControl::Branch branch{node, {}, false};
  branch.children.reserve(cls->getAttributes().size());
  for (attrInfo* attribute : cls->getAttributes()) {
    AttributeNode* added = createAttributeNode(attribute, cls);
    nodes_[added->getObject()] = added;
    branch.children.push_back({added, {}, false});
  }
  return branch;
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

void SessionCnr::showCreated(const std::vector<std::pair<columnSetInfo*, ClassInfo*>>& created) {
  // New column sets, each with the classes that came for it, in the order
  // they came, go into the tree together; a class of a set already shown
  // goes under its node, which is not expanded again (the user may have
  // collapsed it). A set told twice keeps one node.
  std::vector<IContainerControl::Branch> branches;
  std::unordered_map<const columnSetInfo*, std::size_t> fresh;
  for (const auto& [columnSet, cls] : created) {
    auto entry = fresh.find(columnSet);
    if (entry == fresh.end()) {
      if (ColumnSetNode* node = findColumnSetNode(columnSet)) {
        if (cls) createClassNode(cls, node);
        continue;
      }
      entry = fresh.emplace(columnSet, branches.size()).first;
      branches.push_back(tableBranch(columnSet));
    }
    if (cls) branches[entry->second].children.push_back(classBranch(cls));
  }
  addTableBranches(branches, false);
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
  if (!streaming) return false;
  const bool recent = std::chrono::steady_clock::now() - lastShown_ < std::chrono::milliseconds(100);
  return recent || 2 * heldBack_.size() < shown_;
}

void SessionCnr::showHeldBack() {
  std::vector<std::pair<columnSetInfo*, ClassInfo*>> waiting;
  {
    std::lock_guard<std::mutex> hold(heldLock_);
    if (heldBack_.empty()) return;
    waiting.swap(heldBack_);
  }
  showCreated(waiting);
  std::lock_guard<std::mutex> hold(heldLock_);
  lastShown_ = std::chrono::steady_clock::now();
  shown_ += waiting.size();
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
