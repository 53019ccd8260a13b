// SessionCnr: the mapping tree, the client of the session window. Under
// the root (the mapping file, or the Java package under the Java IDE host)
// it shows one node per table, view or query, under each the classes
// mapped to it, under each class its attributes. It follows the model:
// nodes are added as objects are created (a few times a second while a
// background action streams them in, and the rest at its end), taken out when
// objects are about to be deleted, the whole tree is rebuilt after a batch
// of changes, and a model reset empties it down to the root.
//
// Batch mode does not nest: the first stop after any number of starts ends
// it with one rebuild.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icontainer.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis/inotifier.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

class ClassInfo;
class ColumnSetNode;
class ClassNode;
class AttributeNode;
class KivNode;
class SessionView;
class attrInfo;
class columnSetInfo;

class KIV_GUI_API SessionCnr : public IContainerControl,
                   public KivWindowObserver,
                   public IHelpHandler,
                   public ICnrMenuHandler,
                   public ICnrHandler {
public:
  static constexpr unsigned long helpPanel = 2012;
  static constexpr unsigned long tableIcon = 5020, viewIcon = 5021, queryIcon = 5022;

  explicit SessionCnr(SessionView* view);
  ~SessionCnr() override;

  void displayMapping();
  // Adds the class's node, with its attributes', under parent.
  ClassNode* createClassNode(ClassInfo* cls, ColumnSetNode* parent);
  // A node for the attribute, not yet in the tree.
  AttributeNode* createAttributeNode(attrInfo* attribute, ClassInfo* cls);

  // Adds a node under parent (at the top when null) and finds it by its
  // object from then on.
  void addNode(KivNode* node, KivNode* parent);
  // The node of the object in the tree, by one look-up.
  ColumnSetNode* findColumnSetNode(const columnSetInfo* columnSet) const;
  ClassNode* findClassNode(const ClassInfo* cls) const;
  AttributeNode* findAttributeNode(const attrInfo* attribute) const;

  // Takes a node out of the tree and deletes it with the nodes under it.
  void removeNode(KivNode* node);
  // The pop-up menu of a node, filled from the node's actions (which go to
  // the session window's node-action list); the caller shows and frees it.
  IPopUpMenu* buildPopUpMenu(KivNode* node);

  void windowNotification(const INotificationEvent& event) override;
  // The session window's gate.
  GuiThreadGate& gate() override;

  bool isBatchUpdateMode() const { return batch_; }
  void setBatchUpdateMode(bool batch) { batch_ = batch; }
  SessionView* view() const { return view_; }
  KivNode* root() const { return root_.get(); }

protected:
  bool keptForLater(const INotificationEvent& event) override;
  bool help(IHelpEvent& event) override;
  bool makePopUpMenu(ICnrEvent& event) override;
  bool enter(ICnrEvent& event) override;

private:
  void handle(const INotificationEvent& event);
  // Every node but the root goes; the root stays, alone.
  void emptyToRoot();

  template <class Node> Node* findNode(const void* object) const;
  // The node of a table, view or query, found by its object from now on,
  // to be added expanded; and the same for a class, with its attributes.
  IContainerControl::Branch tableBranch(columnSetInfo* columnSet);
  IContainerControl::Branch classBranch(ClassInfo* cls);
  // Adds the nodes of column sets under the root, each in its place
  // (already in place when placed), and expands the root.
  void addTableBranches(const std::vector<IContainerControl::Branch>& branches, bool placed);
  // Shows new tables and classes (a class with its table when the table
  // has no node yet) in the tree.
  void showCreated(const std::vector<std::pair<columnSetInfo*, ClassInfo*>>& created);
  // Shows what has been held back, in the order it came.
  void showHeldBack();

  SessionView* view_;
  // Read by senders on other threads too (keptForLater).
  std::atomic<bool> batch_ = false;
  std::unique_ptr<KivNode> root_;
  // The node of each model object in the tree, kept as nodes are added and
  // removed, so that finding one does not walk the tree.
  std::unordered_map<const void*, KivNode*> nodes_;
  // While a background action streams tables and classes in, they are
  // shown a few times a second rather than one by one: the view lays out
  // the whole tree after every change, which would make a load's cost grow
  // with the square of its classes, and a worker that waited for the GUI
  // thread for each would spend more time waiting than loading. The worker
  // queues them and goes on; the next of its notifications that comes
  // 100 ms after the last showing, once the queue holds at least half as
  // many as the tree shows, waits for the tree to show what is queued, so
  // the model holds still meanwhile. As each showing costs a layout of the
  // whole tree, the tree at least half as big again at each keeps their sum
  // within a few times the tree's size, however slowly the worker goes. The
  // action's end shows the rest. The lock guards the queue, the time of the
  // last showing and the count of tables and classes shown.
  std::mutex heldLock_;
  std::vector<std::pair<columnSetInfo*, ClassInfo*>> heldBack_;
  std::chrono::steady_clock::time_point lastShown_;
  std::size_t shown_ = 0;
};
