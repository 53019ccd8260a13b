// The entries of the session tree. Each node stands for one model object
// (compared by address): it shows the object's name and an icon for its
// kind and state, follows the object's notifications, runs the object's
// open action when the user opens it and supplies the actions of its
// pop-up menu.
//
//   KivFileNode      the mapping file (the model's front)       icon 5034
//   JavaPackageNode  the Java package, under the Java IDE host   icon 5035
//   ColumnSetNode    a table, view or query                      5020-5022
//   ClassNode        a mapped class                              5023-5030
//   AttributeNode    an attribute of a class                     5031, 5032
//
// Notifications may come from the worker thread; a node's reaction runs on
// the GUI thread (through its session window's gate).
#pragma once

#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icontainer.hpp"
#include "trellis/inotifier.hpp"

#include <memory>
#include <vector>

class ClassInfo;
class KivAction;
class KivIO;
class SessionCnr;
class SessionView;
class attrInfo;
class columnSetInfo;

class KIV_GUI_API KivNode : public IContainerObject, public KivWindowObserver {
public:
  KivNode(const IString& text, unsigned long iconId, SessionCnr* tree);
  ~KivNode() override;

  // Runs the node's open action.
  virtual void handleOpen(IContainerControl* container) = 0;
  // Appends the node's pop-up actions to the list, which owns them.
  virtual void setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions);
  virtual IString getName() const = 0;
  virtual const void* getObject() const = 0;

  void windowNotification(const INotificationEvent& event) override;
  // The session window's gate.
  GuiThreadGate& gate() override;

  SessionCnr* tree() const { return tree_; }
  SessionView* view() const;
  // Shows the icon of that number; re-reads the node in the tree.
  void showIcon(unsigned long iconId);
  void showText(const IString& text);
  unsigned long iconId() const { return iconId_; }

protected:
  // Handles a notification on the GUI thread; false when it is not one of
  // the node's own (the rename is then handled here).
  virtual bool handle(const INotificationEvent& /*event*/) { return false; }

private:
  SessionCnr* tree_;
  unsigned long iconId_;
};

class KivFileNode : public KivNode {
public:
  static constexpr unsigned long icon = 5034;

  explicit KivFileNode(SessionCnr* tree);
  ~KivFileNode() override;
  void handleOpen(IContainerControl* container) override;
  void setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) override;
  IString getName() const override;
  const void* getObject() const override;

protected:
  bool handle(const INotificationEvent& event) override;

private:
  KivIO* front_;
};

class KIV_GUI_API JavaPackageNode : public KivNode {
public:
  static constexpr unsigned long icon = 5035;

  explicit JavaPackageNode(SessionCnr* tree);
  ~JavaPackageNode() override;
  void handleOpen(IContainerControl* container) override;
  void setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) override;
  IString getName() const override { return packagePath_; }
  const void* getObject() const override;

private:
  KivIO* front_;
  IString packagePath_;
};

class KIV_GUI_API ColumnSetNode : public KivNode {
public:
  ColumnSetNode(columnSetInfo* columnSet, unsigned long iconId, SessionCnr* tree);
  ~ColumnSetNode() override;
  void handleOpen(IContainerControl* container) override;
  void setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) override;
  IString getName() const override;
  const void* getObject() const override { return columnSet_; }
  columnSetInfo* columnSet() const { return columnSet_; }

private:
  columnSetInfo* columnSet_;
};

class KIV_GUI_API ClassNode : public KivNode {
public:
  ClassNode(ClassInfo* cls, unsigned long iconId, SessionCnr* tree);
  ~ClassNode() override;
  // The icon of a class by generated flag, language and validity.
  static unsigned long getIconId(const ClassInfo* cls);
  void handleOpen(IContainerControl* container) override;
  void setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) override;
  IString getName() const override;
  const void* getObject() const override { return class_; }
  ClassInfo* classInfo() const { return class_; }

protected:
  bool handle(const INotificationEvent& event) override;

private:
  ClassInfo* class_;
};

class AttributeNode : public KivNode {
public:
  static constexpr unsigned long plainIcon = 5031, dataIdIcon = 5032;

  AttributeNode(attrInfo* attribute, ClassInfo* cls, unsigned long iconId, SessionCnr* tree);
  ~AttributeNode() override;
  void handleOpen(IContainerControl* container) override;
  void setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) override;
  IString getName() const override;
  const void* getObject() const override { return attribute_; }
  attrInfo* attribute() const { return attribute_; }

protected:
  bool handle(const INotificationEvent& event) override;

private:
  attrInfo* attribute_;
  ClassInfo* class_;
};
