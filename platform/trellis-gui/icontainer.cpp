// IContainerControl over QTreeWidget; each item keeps its object's address.
#include "trellis-gui/icontainer.hpp"

#include "trellis-gui/icontrols.hpp"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace {

// An item that knows its object and keeps the text and icon of its first
// column itself, answering the view's questions for them from members: the
// item's own store of values would take a list of variants for each item,
// and every value set in it, one more change told to the view.
class ObjectItem : public QTreeWidgetItem {
public:
  static constexpr int itemType = QTreeWidgetItem::UserType + 1;
  explicit ObjectItem(IContainerObject* object) : QTreeWidgetItem(itemType), object_(object) {}
  IContainerObject* object() const { return object_; }

  // Sets the first column; a view that shows the item is told once.
  void show(QString text, QIcon icon) {
    text_ = std::move(text);
    icon_ = std::move(icon);
    if (treeWidget()) emitDataChanged();
  }

  // The order of a reordering in progress (addBranches), through which
  // the model's sort of one parent's children compares its items.
  static inline const IContainerControl::Ordering* ordering = nullptr;

  bool operator<(const QTreeWidgetItem& other) const override {
    if (ordering && other.type() == itemType)
      return (*ordering)(object_, static_cast<const ObjectItem&>(other).object_);
    return QTreeWidgetItem::operator<(other);
  }

  QVariant data(int column, int role) const override {
    if (column == 0) {
      if (role == Qt::DisplayRole || role == Qt::EditRole) return text_;
      if (role == Qt::DecorationRole) return icon_;
    }
    return QTreeWidgetItem::data(column, role);
  }

private:
  IContainerObject* object_;
  QString text_;
  QIcon icon_;
};

}  // namespace

IContainerObject::~IContainerObject() = default;

IString IContainerObject::textForColumn(unsigned long columnNumber) const {
  return columnNumber == 1 ? text_ : IString();
}

IContainerControl::IContainerControl(unsigned long id, IWindow* parent) : IWindowOn<QTreeWidget>(widgetOf(parent)) {
  setId(id);
  setColumnCount(1);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (setting_) return;
    ICnrEvent event(IEventIds::containerSelected, this, this, cursoredObject());
    dispatchEvent(event, true);
  });
  QObject::connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    ICnrEvent event(IEventIds::containerEnter, this, this, objectOf(item));
    enterTaken_ = dispatchEvent(event, true);
  });
  QObject::connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The position is the viewport's, as the menu is shown over it.
    ICnrEvent event(IEventIds::containerMenu, this, this, objectOf(itemAt(at)), IPoint(at.x(), at.y()));
    dispatchEvent(event, true);
  });
}

void IContainerControl::updateGeometries() {
  // Changing the margin resizes the viewport, which lays the view out again
  // from within this call.
  if (fittingRows_) return;
  QTreeWidget::updateGeometries();
  QModelIndex first = model()->index(0, 0);
  int row = first.isValid() ? rowHeight(first) : 0;
  QMargins margins = viewportMargins();
  int spare = row > 0 ? (viewport()->height() + margins.bottom()) % row : 0;
  if (spare == margins.bottom()) return;
  fittingRows_ = true;
  setViewportMargins(margins.left(), margins.top(), margins.right(), spare);
  fittingRows_ = false;
}

IContainerControl::~IContainerControl() = default;

void IContainerControl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    // The platform sends no context-menu event for this key: the menu is
    // asked for here, over the current item (the viewport's position).
    QRect item = visualItemRect(currentItem());
    emit customContextMenuRequested(item.isValid() ? item.center() : viewport()->rect().center());
    event->accept();
    return;
  }
  enterTaken_ = false;
  QTreeWidget::keyPressEvent(event);
  // Enter on an item that a handler opened (containerEnter) is the
  // container's, and goes no further up to a dialog that would press its
  // default button; one that nothing took goes on to press it.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enterTaken_) event->accept();
}

IContainerControl& IContainerControl::showTreeView() {
  details_ = false;
  setHeaderHidden(true);
  setRootIsDecorated(true);
  return *this;
}

IContainerControl& IContainerControl::showDetailsView() {
  details_ = true;
  setHeaderHidden(false);
  setRootIsDecorated(false);
  refresh();
  return *this;
}

IContainerControl& IContainerControl::setSingleSelection() {
  setSelectionMode(QAbstractItemView::SingleSelection);
  return *this;
}

IContainerControl& IContainerControl::setMultipleSelection() {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  return *this;
}

unsigned long IContainerControl::addColumn(const IString& heading, long width) {
  int n = columns_++;
  setColumnCount(columns_);
  headerItem()->setText(n, toQString(heading));
  if (width > 0) setColumnWidth(n, int(width));
  return static_cast<unsigned long>(n) + 1;
}

void IContainerControl::fill(QTreeWidgetItem* item, IContainerObject* object) const {
  // The first column of the details view shows the object's first column
  // text; the tree view its icon text.
  static_cast<ObjectItem*>(item)->show(toQString(details_ ? object->textForColumn(1) : object->iconText()),
                                       object->icon().icon());
  if (details_)
    for (int c = 1; c < columnCount(); ++c) item->setText(c, toQString(object->textForColumn(c + 1)));
}

// Items are filled while no view holds them: each change of an item a view
// shows is told to the view's model, so filling one after adding it would
// tell it three times more.
QTreeWidgetItem* IContainerControl::newItem(IContainerObject* object) {
  if (!object) throw IInvalidParameter("A container object must not be null");
  auto* item = new ObjectItem(object);
  fill(item, object);
  items_[object] = item;
  return item;
}

// Puts a new item, with the items under it, at the end of parent's
// children (at the top when null). It goes in as a list of one: inserted
// alone, an item and each one under it would also get a value store for
// every column, which these items do not use.
void IContainerControl::attach(QTreeWidgetItem* item, QTreeWidgetItem* parent) {
  QList<QTreeWidgetItem*> one{item};
  if (parent)
    parent->addChildren(one);
  else
    addTopLevelItems(one);
}

IContainerControl& IContainerControl::addObject(IContainerObject* object, IContainerObject* parent) {
  checkGuiThread("IContainerControl::addObject");
  QTreeWidgetItem* parentItem = parent ? itemOf(parent) : nullptr;
  attach(newItem(object), parentItem);
  return *this;
}

IContainerControl& IContainerControl::addObjects(const std::vector<IContainerObject*>& objects,
                                                 IContainerObject* parent) {
  checkGuiThread("IContainerControl::addObjects");
  for (IContainerObject* object : objects)
    if (!object) throw IInvalidParameter("A container object must not be null");
  QTreeWidgetItem* parentItem = parent ? itemOf(parent) : nullptr;
  QList<QTreeWidgetItem*> added;
  added.reserve(static_cast<qsizetype>(objects.size()));
  for (IContainerObject* object : objects) added.append(newItem(object));
  if (parentItem)
    parentItem->addChildren(added);
  else
    addTopLevelItems(added);
  return *this;
}

IContainerControl& IContainerControl::addObjectWithChildren(IContainerObject* object, IContainerObject* parent,
                                                            const std::vector<IContainerObject*>& children) {
  for (IContainerObject* child : children)
    if (!child) throw IInvalidParameter("A container object must not be null");
  QTreeWidgetItem* parentItem = parent ? itemOf(parent) : nullptr;
  QTreeWidgetItem* item = newItem(object);
  // Children given to an item no view holds yet are only listed: the walks
  // and notices an inserted item costs are paid once, for the whole subtree.
  QList<QTreeWidgetItem*> added;
  added.reserve(static_cast<qsizetype>(children.size()));
  for (IContainerObject* child : children) added.append(newItem(child));
  item->addChildren(added);
  attach(item, parentItem);
  return *this;
}

namespace {
void checkBranch(const IContainerControl::Branch& branch) {
  if (!branch.object) throw IInvalidParameter("A container object must not be null");
  for (const IContainerControl::Branch& child : branch.children) checkBranch(child);
}

bool asksExpansion(const IContainerControl::Branch& branch) {
  return branch.expanded || std::any_of(branch.children.begin(), branch.children.end(), asksExpansion);
}
}  // namespace

QTreeWidgetItem* IContainerControl::newBranch(const Branch& branch) {
  QTreeWidgetItem* item = newItem(branch.object);
  if (branch.children.empty()) return item;
  QList<QTreeWidgetItem*> children;
  children.reserve(static_cast<qsizetype>(branch.children.size()));
  for (const Branch& child : branch.children) children.append(newBranch(child));
  item->addChildren(children);
  return item;
}

// Indexes are made from rows, which are known here: finding an item's row
// from the item searches its parent's children.
void IContainerControl::expandBranch(const Branch& branch, const QModelIndex& index) {
  if (branch.expanded) QTreeView::expand(index);
  for (std::size_t row = 0; row < branch.children.size(); ++row)
    if (asksExpansion(branch.children[row]))
      expandBranch(branch.children[row], model()->index(static_cast<int>(row), 0, index));
}

IContainerControl& IContainerControl::addBranches(const std::vector<Branch>& branches, IContainerObject* parent,
                                                  const Ordering& before) {
  checkGuiThread("IContainerControl::addBranches");
  for (const Branch& branch : branches) checkBranch(branch);
  QTreeWidgetItem* parentItem = parent ? itemOf(parent) : nullptr;
  if (!parentItem) parentItem = invisibleRootItem();
  // Whole branches go in while no view holds them, in one insertion.
  QList<QTreeWidgetItem*> added;
  added.reserve(static_cast<qsizetype>(branches.size()));
  for (const Branch& branch : branches) added.append(newBranch(branch));
  setting_ = true;
  parentItem->addChildren(added);
  if (before) {
    // One sort of the parent's children, told to the view as one change
    // of layout: inserting each object at its place would have the model
    // move every index kept on a later row (each expanded one), once for
    // each object.
    ObjectItem::ordering = &before;
    parentItem->sortChildren(0, Qt::AscendingOrder);
    ObjectItem::ordering = nullptr;
  }
  if (std::any_of(branches.begin(), branches.end(), asksExpansion)) {
    // An expansion while a layout is pending is only noted; the view lays
    // out once, when it next needs to.
    scheduleDelayedItemsLayout();
    std::unordered_map<const QTreeWidgetItem*, const Branch*> branchOf;
    for (std::size_t i = 0; i < branches.size(); ++i) branchOf.emplace(added[static_cast<qsizetype>(i)], &branches[i]);
    const QModelIndex parentIndex = parentItem == invisibleRootItem() ? QModelIndex() : indexFromItem(parentItem);
    for (int row = 0, rows = parentItem->childCount(); row < rows; ++row) {
      auto found = branchOf.find(parentItem->child(row));
      if (found != branchOf.end()) expandBranch(*found->second, model()->index(row, 0, parentIndex));
    }
  }
  setting_ = false;
  return *this;
}

IContainerControl& IContainerControl::addObjectAfter(IContainerObject* object, IContainerObject* after) {
  checkGuiThread("IContainerControl::addObjectAfter");
  QTreeWidgetItem* afterItem = itemOf(after);
  if (!afterItem) return addObject(object);
  QTreeWidgetItem* parentItem = afterItem->parent();
  QTreeWidgetItem* item = newItem(object);
  if (parentItem)
    parentItem->insertChild(parentItem->indexOfChild(afterItem) + 1, item);
  else
    insertTopLevelItem(indexOfTopLevelItem(afterItem) + 1, item);
  return *this;
}

IContainerControl& IContainerControl::addObjectBefore(IContainerObject* object, IContainerObject* before) {
  checkGuiThread("IContainerControl::addObjectBefore");
  QTreeWidgetItem* beforeItem = itemOf(before);
  if (!beforeItem) return addObject(object);
  QTreeWidgetItem* parentItem = beforeItem->parent();
  QTreeWidgetItem* item = newItem(object);
  if (parentItem)
    parentItem->insertChild(parentItem->indexOfChild(beforeItem), item);
  else
    insertTopLevelItem(indexOfTopLevelItem(beforeItem), item);
  return *this;
}

void IContainerControl::forget(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
  items_.erase(objectOf(item));
}

IContainerControl& IContainerControl::removeObject(IContainerObject* object) {
  checkGuiThread("IContainerControl::removeObject");
  QTreeWidgetItem* item = itemOf(object);
  if (!item) return *this;
  setting_ = true;
  forget(item);
  delete item;
  setting_ = false;
  return *this;
}

IContainerControl& IContainerControl::removeAllObjects() {
  checkGuiThread("IContainerControl::removeAllObjects");
  setting_ = true;
  clear();
  items_.clear();
  setting_ = false;
  return *this;
}

IContainerControl& IContainerControl::deleteAllObjects() {
  checkGuiThread("IContainerControl::deleteAllObjects");
  std::vector<IContainerObject*> all = objects();
  removeAllObjects();
  for (IContainerObject* o : all) delete o;
  return *this;
}

bool IContainerControl::containsObject(const IContainerObject* object) const { return items_.count(object) != 0; }

unsigned long IContainerControl::objectCount() const { return items_.size(); }

std::vector<IContainerObject*> IContainerControl::objects() const {
  std::vector<IContainerObject*> result;
  for (QTreeWidgetItemIterator it(const_cast<IContainerControl*>(this)); *it; ++it) result.push_back(objectOf(*it));
  return result;
}

std::vector<IContainerObject*> IContainerControl::childrenOf(IContainerObject* parent) const {
  std::vector<IContainerObject*> result;
  if (!parent) {
    for (int i = 0; i < topLevelItemCount(); ++i) result.push_back(objectOf(topLevelItem(i)));
  } else if (QTreeWidgetItem* item = itemOf(parent)) {
    for (int i = 0; i < item->childCount(); ++i) result.push_back(objectOf(item->child(i)));
  }
  return result;
}

IContainerObject* IContainerControl::parentOf(IContainerObject* object) const {
  QTreeWidgetItem* item = itemOf(object);
  return item && item->parent() ? objectOf(item->parent()) : nullptr;
}

IContainerControl& IContainerControl::setSelected(IContainerObject* object, bool selected) {
  checkGuiThread("IContainerControl::setSelected");
  if (QTreeWidgetItem* item = itemOf(object)) {
    setting_ = true;
    if (selected && selectionMode() == QAbstractItemView::SingleSelection) clearSelection();
    item->setSelected(selected);
    if (selected) setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    setting_ = false;
  }
  return *this;
}

IContainerControl& IContainerControl::deselectAll() {
  checkGuiThread("IContainerControl::deselectAll");
  setting_ = true;
  clearSelection();
  setting_ = false;
  return *this;
}

bool IContainerControl::isSelected(IContainerObject* object) const {
  QTreeWidgetItem* item = itemOf(object);
  return item && item->isSelected();
}

std::vector<IContainerObject*> IContainerControl::selectedObjects() const {
  std::vector<IContainerObject*> result;
  for (QTreeWidgetItemIterator it(const_cast<IContainerControl*>(this), QTreeWidgetItemIterator::Selected); *it; ++it)
    result.push_back(objectOf(*it));
  return result;
}

IContainerObject* IContainerControl::cursoredObject() const { return objectOf(currentItem()); }

IContainerControl& IContainerControl::setCursoredObject(IContainerObject* object) {
  checkGuiThread("IContainerControl::setCursoredObject");
  if (QTreeWidgetItem* item = itemOf(object)) {
    setting_ = true;
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    setting_ = false;
  }
  return *this;
}

IContainerControl& IContainerControl::expand(IContainerObject* object, bool expanded) {
  checkGuiThread("IContainerControl::expand");
  if (QTreeWidgetItem* item = itemOf(object)) item->setExpanded(expanded);
  return *this;
}

IContainerControl& IContainerControl::refresh(IContainerObject* object) {
  checkGuiThread("IContainerControl::refresh");
  if (object) {
    if (QTreeWidgetItem* item = itemOf(object)) fill(item, object);
    return *this;
  }
  for (auto& [o, item] : items_) fill(item, const_cast<IContainerObject*>(o));
  return *this;
}

IContainerControl& IContainerControl::sizeColumnsToContents() {
  checkGuiThread("IContainerControl::sizeColumnsToContents");
  // Two average characters more than the widest text keep neighbouring
  // columns from running together.
  const int gap = 2 * fontMetrics().averageCharWidth();
  for (int c = 0; c < columnCount(); ++c) {
    resizeColumnToContents(c);
    setColumnWidth(c, columnWidth(c) + gap);
  }
  return *this;
}

IContainerObject* IContainerControl::objectOf(QTreeWidgetItem* item) const {
  if (!item || item->type() != ObjectItem::itemType) return nullptr;
  return static_cast<ObjectItem*>(item)->object();
}

QTreeWidgetItem* IContainerControl::itemOf(const IContainerObject* object) const {
  auto it = items_.find(object);
  return it == items_.end() ? nullptr : it->second;
}
