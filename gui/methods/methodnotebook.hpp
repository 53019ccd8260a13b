// methodnotebook.hpp - what the four method notebooks share.
//
// A method notebook edits one method of a mapped class on a few pages. It
// never edits the class's method itself: in add mode the notebook client
// holds a new method that no class owns yet, in modify mode a working copy
// of the method. Apply hands the new method to the class or commits the
// working copy; closing without Apply deletes what the client holds.
//
// After the first Apply in add mode the class owns the method, and the
// pages would go on editing it in place; the notebook therefore closes
// itself once the class has taken the method.
//
// A notebook closes, synchronously and before anything is deleted, when the
// class of its method is about to be deleted or the session is reset, so
// that neither its pages nor a later Apply touch a freed class. It closes on
// the GUI thread; a notification from a worker waits for it.
//
// MethodNotebookFrame is the frame of every method notebook; the comment
// page is the last page of each. The predefined-query and user-defined-
// method notebooks share their statement page and the client that enables
// Apply from it.
#pragma once

#include "core/catalog/rdbmgrdll.hpp"
#include "framework/kivdialog.hpp"
#include "framework/propertyfields.hpp"
#include "framework/windowobserver.hpp"
#include "resources/guiids.hpp"
#include "trellis/inotifier.hpp"

#include <memory>
#include <vector>

class ClassInfo;
class MethodObject;
class MethodStatementView;
class NbHelpHandler;
class SqlStatementBasedMethodObject;

class MethodNotebookControl : public KivNotebookControl, public KivWindowObserver {
public:
  // method null: add mode.
  MethodNotebookControl(IWindow* parent, KivClient* owner, ClassInfo* cls, MethodObject* method);
  ~MethodNotebookControl() override;

  // Called by the statement view after each validation.
  virtual void refreshAfterValidate() {}
  // Whether the pages hold typing that closing would lose although OK
  // cannot take it yet (a statement not validated, a name missing).
  virtual bool hasUntakenTyping() { return false; }
  // Says what that typing lacks for OK and puts the keyboard there.
  virtual void showWhatIsMissing() {}
  // OK or Apply took what the pages show.
  virtual void noteApplied() {}
  // Holds the given object (null releases the one held without deleting
  // it) and observes it.
  void setMethod(MethodObject* method);
  MethodObject* heldMethod() const { return method_.get(); }
  bool isAddMode() const { return addMode_; }
  ClassInfo* classInfo() const { return class_; }

protected:
  void windowNotification(const INotificationEvent& event) override;
  // The method's end, the class's coming deletion and the session's reset.
  bool concernsWindows(const INotificationEvent& event) const override;
  // Makes a page's controls, adds it behind the others with its tab text.
  // The notebook owns the page from here on.
  template <class Page>
  Page* addPage(Page* page, unsigned long tabTextId) {
    pages_.emplace_back(page);
    page->populateView();
    addLastPage(page, guiTextOf(tabTextId));
    return page;
  }
  // Writes back what each parameter page holds for Modify, so that Apply
  // and OK commit an edit the user did not apply on the page itself.
  void applyParameterEdits();
  // The end of Apply in add mode once the class took the method: the
  // client lets go of it and the frame closes.
  void handedOver();
  static IString guiTextOf(unsigned long id);

private:
  ClassInfo* class_;
  // Deleted with the client unless let go of first: handed over to the
  // class, or deleted by its owner.
  std::unique_ptr<MethodObject> method_;
  bool addMode_;
  IFrameWindow* frame_;
  // The pages edit the held method: declared after it, they go first.
  std::vector<std::unique_ptr<IWindow>> pages_;
};

// The frame of a method notebook: property buttons (OK, Cancel, Apply,
// Help), icon 5011, help panel 2024. Subclasses make the notebook client.
class MethodNotebookFrame : public KivDialog {
public:
  static constexpr unsigned long helpTable = 9670;
  static constexpr unsigned long frameResource = 9600;

  MethodNotebookFrame(const IString& title, const IString& subTitle, IWindow* owner, ClassInfo* cls,
                      MethodObject* method);
  ~MethodNotebookFrame() override;

  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpMethodNotebook; }
  // Asks before typing that OK cannot take yet goes with the frame, as it
  // asks about changes OK can take.
  void closeDialog() override;
  void performAction() override;

  MethodNotebookControl* notebook() const { return notebook_; }

protected:
  // Registers an add-mode frame with ViewList; its destructor removes it.
  void registerAddMode();

  MethodNotebookControl* notebook_ = nullptr;
  ClassInfo* class_;
  IWindow* owner_;
  MethodObject* method_;

private:
  std::unique_ptr<NbHelpHandler> helpHandler_;
  bool inViewList_ = false;
};

// The SQL parameters the last validation reported, in the sequence the
// model's validation fills. They are held here until a statement takes
// them; what is still held when the list is discarded or the holder goes is
// deleted.
class ValidatedParams {
public:
  ValidatedParams() = default;
  ValidatedParams(const ValidatedParams&) = delete;
  ValidatedParams& operator=(const ValidatedParams&) = delete;
  ~ValidatedParams() { discard(); }

  SqlParamInfoPtrSeq& sequence() { return params_; }
  // Deletes every parameter held.
  void discard() { releaseTaken({}); }
  // A statement took them all: lets go of them.
  void release() { params_.removeAll(); }
  // Lets go of the parameters a statement took and deletes the rest.
  void releaseTaken(const std::vector<SqlParamInfo*>& taken);

private:
  SqlParamInfoPtrSeq params_{100};
};

// The statement page of a predefined query or user-defined method: the
// method's name and display name, its statement with the Validate button,
// and the result columns and SQL parameters of the last validation.
class MethodStatementPage : public IMultiCellCanvas, public KivClient {
public:
  bool isSqlValid() const;
  // The name entry is empty.
  virtual bool isMethodNameEmpty() const;
  MngColInfoSeq& getMngColInfoSeq() { return columns_; }
  SqlParamInfoPtrSeq& getSqlParamInfoPtrSeq() { return params_.sequence(); }
  ValidatedParams& validatedParams() { return params_; }

  ItemNamePV* nameField() const { return nameField_.get(); }
  DisplayNamePV* displayNameField() const { return displayNameField_.get(); }
  MethodStatementView* statementView() const { return statementView_.get(); }

  // The name or the statement differs from what the page was opened with,
  // or last applied.
  bool hasTypedEdits();
  // Tells that the statement waits for Validate, or leads to the empty name.
  void showWhatIsMissing();
  void performAction() override;
  // Cancel puts the fields back: what they show then is nothing typed.
  void resetControls() override;
  // What the fields show now counts as nothing typed (taken by OK, Apply).
  void noteTaken();

protected:
  MethodStatementPage(KivClient* owner, IWindow* parent, MethodNotebookControl* notebook);
  // Make the fields over the notebook's method, in the order of the page:
  // its name, labelled nameTextId, and display name; its statement (for a
  // predefined query the where clause after the class's fixed part).
  void createNameFields(unsigned long nameTextId);
  void createStatementView(bool predefinedQuery);
  SqlStatementBasedMethodObject* method() const;

private:
  MethodNotebookControl* notebook_;
  std::unique_ptr<MethodStatementView> statementView_;
  std::unique_ptr<ItemNamePV> nameField_;
  std::unique_ptr<DisplayNamePV> displayNameField_;
  IString takenName_;
  IString takenStatement_;
  MngColInfoSeq columns_{100};
  ValidatedParams params_;
};

// The client of a notebook with a statement page: Apply is enabled only
// while the page holds a validated statement and a name.
class StatementNotebookControl : public MethodNotebookControl {
public:
  using MethodNotebookControl::MethodNotebookControl;

  void enableChange(bool enable) override;
  bool hasUntakenTyping() override;
  void showWhatIsMissing() override;
  void noteApplied() override;
  MngColInfoSeq& getMngColInfoSeq();
  SqlParamInfoPtrSeq& getSqlParamInfoPtrSeq();
  ValidatedParams& validatedParams();

protected:
  // Set by the notebook when it adds the page.
  MethodStatementPage* statementPage_ = nullptr;
};

// The comment of the notebook's method; immediate.
class MethodCommentFieldBase : public PropertyLabeledMle {
public:
  MethodCommentFieldBase(KivClient* owner, IWindow* parentControl, MethodObject* method);
  IString property() const override;
  void setProperty(const IString& comment) override;

private:
  MethodObject* method_;
};

// The comment page, the last page of every method notebook.
class MethodCommentPageBase : public IMultiCellCanvas, public KivClient {
public:
  MethodCommentPageBase(KivClient* owner, IWindow* parentControl, MethodObject* method);
  ~MethodCommentPageBase() override;
  IWindow* createClientControls() override;
  MethodCommentFieldBase* commentField() const { return field_.get(); }

private:
  MethodObject* method_;
  std::unique_ptr<MethodCommentFieldBase> field_;
};

class PreDefinedQuery;
class UserDefinedMethod;
class StoredProcedureCall;

class PdqCommentField : public MethodCommentFieldBase {
public:
  PdqCommentField(KivClient* owner, IWindow* parent, PreDefinedQuery* query);
};
class MethodCommentField : public MethodCommentFieldBase {
public:
  MethodCommentField(KivClient* owner, IWindow* parent, UserDefinedMethod* method);
};
class SpCommentField : public MethodCommentFieldBase {
public:
  SpCommentField(KivClient* owner, IWindow* parent, StoredProcedureCall* call);
};
class PdqCommentPage : public MethodCommentPageBase {
public:
  PdqCommentPage(KivClient* owner, IWindow* parent, PreDefinedQuery* query);
};
class MethodCommentPage : public MethodCommentPageBase {
public:
  MethodCommentPage(KivClient* owner, IWindow* parent, UserDefinedMethod* method);
};
class SpCommentPage : public MethodCommentPageBase {
public:
  SpCommentPage(KivClient* owner, IWindow* parent, StoredProcedureCall* call);
};
