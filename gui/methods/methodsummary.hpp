// methodsummary.hpp - the method summaries of a mapped class.
//
// A mapped class generates a persistent-object class and its manager
// class. Each side has a summary frame with two method lists:
// - manager side: the predefined queries and the manager's stored-procedure
//   calls;
// - object side: the user-defined methods (the predefined ones first) and
//   the object's stored-procedure calls.
// Add and Modify open the method notebooks; Delete (after a question),
// Copy (under the next free name) and Toggle (enabled for generation) act
// on the model at once. A list refills on its class's notifications, so a
// notebook's commit or a copy shows without further ado. An icon button
// opens the comments of all methods of the side.
//
// One summary per class and side: a second open brings the first forward.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivdialog.hpp"
#include "framework/windowobserver.hpp"
#include "resources/guiids.hpp"
#include "trellis/inotifier.hpp"

#include <vector>

class ClassInfo;
class IStaticText;
class MethodCnrControl;
class MethodObject;
class MethodSummaryControl;
class MethodSummaryDlgControl;

class MethodSummaryDlg : public KivDialog {
public:
  MethodSummaryDlg(IWindow* owner, const IString& title, const IString& subTitle, const IIconHandle& icon,
                   ClassInfo* cls, const IResourceId& frameId, unsigned long helpTable);

  KivButtonBar* createButtonBar() override;
  // The bar is Close and Help: it never changes state.
  void enableChange(bool) override {}
  void disableChange() override {}
  unsigned long helpId() override { return 0; }

  MethodSummaryDlgControl* control() const { return control_; }
  ClassInfo* classInfo() const { return class_; }

protected:
  ClassInfo* class_;
  MethodSummaryDlgControl* control_ = nullptr;
  IWindow* owner_;
};

class KIV_GUI_API IPOMgrMethodSummaryDlg : public MethodSummaryDlg {
public:
  static constexpr unsigned long frameId = 7801;
  static constexpr unsigned long helpTable = 7852;

  static void open(IWindow* owner, ClassInfo* cls);
  IPOMgrMethodSummaryDlg(IWindow* owner, ClassInfo* cls);
  IWindow* createClientControls() override;
};

class KIV_GUI_API IPOMethodSummaryDlg : public MethodSummaryDlg {
public:
  static constexpr unsigned long frameId = 7800;
  static constexpr unsigned long helpTable = 7850;

  static void open(IWindow* owner, ClassInfo* cls);
  IPOMethodSummaryDlg(IWindow* owner, ClassInfo* cls);
  IWindow* createClientControls() override;
};

// The frame's client: the side's icon, the comment button, two lists.
class MethodSummaryDlgControl : public IMultiCellCanvas, public KivClient, public ICommandHandler {
public:
  static constexpr unsigned long windowId = 32776;
  static constexpr unsigned long commentCommand = 11059;

  MethodSummaryDlgControl(KivDialog* dialog, KivClient* owner, ClassInfo* cls);
  ~MethodSummaryDlgControl() override;

  IWindow* createClientControls() override;
  void performAction() override {}
  // Called by a list after each refill.
  virtual void listRefreshed() {}
  // Opens the comments of the side's methods.
  virtual void comment();

  void setListHelpId(unsigned long helpId);
  void setManagerComments(bool manager);

  MethodSummaryControl* firstList() const { return first_; }
  MethodSummaryControl* secondList() const { return second_; }
  KivIconButton* commentButton() const { return commentButton_; }
  IStaticText* iconControl() const { return icon_; }

protected:
  bool command(ICommandEvent& event) override;
  virtual unsigned long iconId() const = 0;
  virtual MethodSummaryControl* makeFirstList() = 0;
  virtual MethodSummaryControl* makeSecondList() = 0;

  KivDialog* dialog_;
  ClassInfo* class_;

private:
  IStaticText* icon_ = nullptr;
  KivIconButton* commentButton_ = nullptr;
  MethodSummaryControl* first_ = nullptr;
  MethodSummaryControl* second_ = nullptr;
  bool managerComments_ = false;
};

class IPOMgrMethodSummaryDlgControl : public MethodSummaryDlgControl {
public:
  using MethodSummaryDlgControl::MethodSummaryDlgControl;

protected:
  unsigned long iconId() const override { return kIconManagerMethods; }
  MethodSummaryControl* makeFirstList() override;
  MethodSummaryControl* makeSecondList() override;
};

class IPOMethodSummaryDlgControl : public MethodSummaryDlgControl {
public:
  using MethodSummaryDlgControl::MethodSummaryDlgControl;

protected:
  unsigned long iconId() const override { return kIconMethod; }
  MethodSummaryControl* makeFirstList() override;
  MethodSummaryControl* makeSecondList() override;
};

// One list: heading, method container, Add/Modify/Delete/Copy/Toggle.
class MethodSummaryControl : public IMultiCellCanvas, public KivEditClient, public KivWindowObserver {
public:
  static constexpr unsigned long headingId = 2000;

  MethodSummaryControl(KivDialog* dialog, IWindow* parent, KivClient* owner, ClassInfo* cls);
  ~MethodSummaryControl() override;

  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return helpId_; }
  virtual void setHelpId(unsigned long helpId) { helpId_ = helpId; }

  // The list's own add, not the canvas's (a QWidget has one too).
  using KivEditClient::addAction;
  // Refills the rows from the class, in list order.
  void refreshList();
  void modifyAction() override;
  void deleteAction() override;
  void copyAction() override;
  void toggleAction() override;
  void windowNotification(const INotificationEvent& event) override;

  MethodCnrControl* container() const { return container_; }
  IStaticText* heading() const { return heading_; }
  // The method of the selected row; null when none is selected.
  MethodObject* selectedMethod() const;

protected:
  virtual unsigned long headingTextId() const = 0;
  virtual std::vector<MethodObject*> methods() const = 0;
  // The class's added, deleted and modified events of this list.
  virtual bool refillsOn(INotificationId id) const = 0;
  virtual void modify(MethodObject* method) = 0;
  virtual void remove(MethodObject* method) = 0;
  virtual void copy(MethodObject* method) = 0;
  // Default methods, which their class keeps, cannot be deleted here
  // (MethodObject::isKeptByClass): the model's message 599 names the method.
  bool refused(MethodObject* method);

  ClassInfo* class_;
  KivDialog* dialog_;

private:
  IStaticText* heading_ = nullptr;
  MethodCnrControl* container_ = nullptr;
  // Set once the list was first filled: a method new after that is selected.
  bool filled_ = false;
  IWindow* parent_;
  unsigned long helpId_ = 0;
};

class IPOMgrMethodSummaryControl : public MethodSummaryControl {
public:
  using MethodSummaryControl::MethodSummaryControl;
  void addAction() override;

protected:
  unsigned long headingTextId() const override { return kTextQueriesAndMethods; }
  std::vector<MethodObject*> methods() const override;
  bool refillsOn(INotificationId id) const override;
  void modify(MethodObject* method) override;
  void remove(MethodObject* method) override;
  void copy(MethodObject* method) override;
};

class IPOMgrStoredProcMethodSummaryControl : public MethodSummaryControl {
public:
  using MethodSummaryControl::MethodSummaryControl;
  void addAction() override;

protected:
  unsigned long headingTextId() const override { return kTextManagerStoredProcedureCalls; }
  std::vector<MethodObject*> methods() const override;
  bool refillsOn(INotificationId id) const override;
  void modify(MethodObject* method) override;
  void remove(MethodObject* method) override;
  void copy(MethodObject* method) override;
};

class IPOMethodSummaryControl : public MethodSummaryControl {
public:
  using MethodSummaryControl::MethodSummaryControl;
  void addAction() override;

protected:
  unsigned long headingTextId() const override { return kTextMethods; }
  std::vector<MethodObject*> methods() const override;
  bool refillsOn(INotificationId id) const override;
  void modify(MethodObject* method) override;
  void remove(MethodObject* method) override;
  void copy(MethodObject* method) override;
};

class IPOStoredProcMethodSummaryControl : public MethodSummaryControl {
public:
  using MethodSummaryControl::MethodSummaryControl;
  void addAction() override;

protected:
  unsigned long headingTextId() const override { return kTextStoredProcedureCalls; }
  std::vector<MethodObject*> methods() const override;
  bool refillsOn(INotificationId id) const override;
  void modify(MethodObject* method) override;
  void remove(MethodObject* method) override;
  void copy(MethodObject* method) override;
};
