// IContainerControl: a tree or details view of container objects
// (QTreeWidget). The container does not own its objects unless told to
// delete them. Selection from code is silent; the user's selection changes
// send ICnrEvent (containerSelected), Enter or double click sends
// containerEnter, and a context-menu request containerMenu.
#pragma once

#include "trellis-gui/iframe.hpp"

#include <QTreeWidget>

#include <functional>
#include <unordered_map>
#include <vector>

class IContainerObject {
public:
  IContainerObject(const IString& iconText = IString(), const IIconHandle& icon = IIconHandle())
      : text_(iconText), icon_(icon) {}
  virtual ~IContainerObject();

  const IString& iconText() const { return text_; }
  IContainerObject& setIconText(const IString& text) {
    text_ = text;
    return *this;
  }
  const IIconHandle& icon() const { return icon_; }
  IContainerObject& setIcon(const IIconHandle& icon) {
    icon_ = icon;
    return *this;
  }
  // The text of a details column (counted from 1); by default the icon
  // text in column 1 and nothing elsewhere.
  virtual IString textForColumn(unsigned long columnNumber) const;

private:
  IString text_;
  IIconHandle icon_;
};

class IContainerControl : public IWindowOn<QTreeWidget> {
public:
  // An object with the objects under it, at any depth, and whether it is
  // shown expanded: a branch goes into the view whole.
  struct Branch {
    IContainerObject* object = nullptr;
    std::vector<Branch> children = {};
    bool expanded = false;
  };
  // Whether the first object goes before the second.
  using Ordering = std::function<bool(const IContainerObject*, const IContainerObject*)>;

  IContainerControl(unsigned long id, IWindow* parent);
  ~IContainerControl() override;

  IContainerControl& showTreeView();
  IContainerControl& showDetailsView();
  IContainerControl& setSingleSelection();
  IContainerControl& setMultipleSelection();
  // Details columns; returns the new column's number (from 1).
  unsigned long addColumn(const IString& heading, long width = 0);

  IContainerControl& addObject(IContainerObject* object, IContainerObject* parent = nullptr);
  // Adds objects, in order, after the children of parent (at the top when
  // null) as one change of the view, which lays out and tells its model
  // once rather than once for each.
  IContainerControl& addObjects(const std::vector<IContainerObject*>& objects, IContainerObject* parent = nullptr);
  // Adds object under parent (at the top when null) with children, in
  // order, under it, as one change of the view: the object's item takes its
  // children before the view sees it.
  IContainerControl& addObjectWithChildren(IContainerObject* object, IContainerObject* parent,
                                           const std::vector<IContainerObject*>& children);
  // Adds the branches, in order, after the children of parent (at the top
  // when null); given an ordering, then puts all of parent's children in
  // that order, keeping the order of those it does not tell apart. However
  // many objects, the view's model sees one insertion and at most one
  // reordering, the branches' expansions lay nothing out each, and the
  // view lays itself out once, later. Objects already there keep their
  // expansion, selection and cursor.
  IContainerControl& addBranches(const std::vector<Branch>& branches, IContainerObject* parent,
                                 const Ordering& before = {});
  IContainerControl& addObjectAfter(IContainerObject* object, IContainerObject* after);
  // Adds object as the sibling just before `before`; at the end of the top
  // when before is not in the container.
  IContainerControl& addObjectBefore(IContainerObject* object, IContainerObject* before);
  IContainerControl& removeObject(IContainerObject* object);  // with its children
  IContainerControl& removeAllObjects();
  IContainerControl& deleteAllObjects();  // removes and deletes every object
  bool containsObject(const IContainerObject* object) const;
  unsigned long objectCount() const;
  std::vector<IContainerObject*> objects() const;  // in display order, depth first
  std::vector<IContainerObject*> childrenOf(IContainerObject* parent) const;
  IContainerObject* parentOf(IContainerObject* object) const;

  IContainerControl& setSelected(IContainerObject* object, bool selected = true);
  IContainerControl& deselectAll();
  bool isSelected(IContainerObject* object) const;
  std::vector<IContainerObject*> selectedObjects() const;
  IContainerObject* cursoredObject() const;
  IContainerControl& setCursoredObject(IContainerObject* object);
  IContainerControl& expand(IContainerObject* object, bool expanded = true);
  IContainerControl& collapse(IContainerObject* object) { return expand(object, false); }

  // Re-reads the texts and icons of one object, or of all.
  IContainerControl& refresh(IContainerObject* object = nullptr);
  // Each details column as wide as its heading and the texts it holds,
  // with a small gap to the next.
  IContainerControl& sizeColumnsToContents();

  IContainerObject* objectOf(QTreeWidgetItem* item) const;
  QTreeWidgetItem* itemOf(const IContainerObject* object) const;

protected:
  // Shift+F10 asks for the pop-up menu of the cursored object, as the Menu
  // key does; Enter on an item is taken here.
  void keyPressEvent(QKeyEvent* event) override;
  // The list shows whole rows: its viewport ends at the last row that fits
  // and the few pixels below stay blank, so no row is cut by the bottom
  // edge at whatever height the window gives the list.
  void updateGeometries() override;

private:
  void fill(QTreeWidgetItem* item, IContainerObject* object) const;
  // A new item for the object, filled before the view sees it.
  QTreeWidgetItem* newItem(IContainerObject* object);
  // A new item for the branch, with its children's items under it.
  QTreeWidgetItem* newBranch(const Branch& branch);
  // Expands what the branch asks, the branch's item being at index.
  void expandBranch(const Branch& branch, const QModelIndex& index);
  void attach(QTreeWidgetItem* item, QTreeWidgetItem* parent);
  void forget(QTreeWidgetItem* item);
  std::unordered_map<const IContainerObject*, QTreeWidgetItem*> items_;
  bool setting_ = false;
  // Whether a handler took the last containerEnter.
  bool enterTaken_ = false;
  bool fittingRows_ = false;
  bool details_ = false;
  int columns_ = 0;
};
