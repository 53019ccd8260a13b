// classpages.hpp - the pages of a class's notebook and the comment page
// that the class and attribute notebooks share.
//
// A page builds its fields in a fixed order and lays them out; it writes
// nothing itself. Apply runs down the client tree, page by page and field
// by field in build order. The access page keeps the URL entry in step
// with the driver chosen on it, before anything is applied.
#ifndef GUI_NOTEBOOKS_CLASSPAGES_HPP
#define GUI_NOTEBOOKS_CLASSPAGES_HPP

#include "framework/kivclient.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis/inotifier.hpp"

class ClassInfo;
class attrInfo;
class ClassNameField;
class ClassPackageField;
class ClassStemField;
class ClassTableQualNameField;
class ClassReadOnlyBox;
class ClassThreadBox;
class ClassDbAccessField;
class ClassCursorField;
class ClassUrlField;
class ClassDriverField;
class ClassGeneratedFiles;
class DisplayNamePV;
class PropertyLabeledMle;

// A grid page that is a client of its notebook.
class NotebookPage : public IMultiCellCanvas, public KivClient {
public:
  NotebookPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls);

protected:
  // Label at column 2 and control at column 15, 12 columns each.
  void placeLabelled(IWindow* label, IWindow* control, unsigned long row);
  KivClient* parentClient() const { return parent_; }
  IWindow* parentWindowOf() const { return parentWindow_; }
  ClassInfo* classInfo() const { return class_; }

private:
  KivClient* parent_;
  IWindow* parentWindow_;
  ClassInfo* class_;
};

class ClassSourcePage : public NotebookPage {
public:
  using NotebookPage::NotebookPage;
  ~ClassSourcePage() override;
  IWindow* createClientControls() override;

  ClassNameField* nameField() const { return name_; }
  ClassPackageField* packageField() const { return package_; }
  ClassTableQualNameField* qualifierField() const { return qualifier_; }
  ClassReadOnlyBox* readOnlyBox() const { return readOnly_; }
  DisplayNamePV* displayNameField() const { return displayName_; }

private:
  ClassNameField* name_ = nullptr;
  ClassPackageField* package_ = nullptr;
  ClassTableQualNameField* qualifier_ = nullptr;
  ClassReadOnlyBox* readOnly_ = nullptr;
  DisplayNamePV* displayName_ = nullptr;
};

class ClassSourcePageCpp : public NotebookPage {
public:
  using NotebookPage::NotebookPage;
  ~ClassSourcePageCpp() override;
  IWindow* createClientControls() override;

  ClassNameField* nameField() const { return name_; }
  ClassStemField* stemField() const { return stem_; }
  ClassTableQualNameField* qualifierField() const { return qualifier_; }
  ClassReadOnlyBox* readOnlyBox() const { return readOnly_; }
  ClassThreadBox* threadBox() const { return thread_; }
  ClassDbAccessField* dbAccessField() const { return dbAccess_; }
  ClassCursorField* cursorField() const { return cursor_; }

private:
  ClassNameField* name_ = nullptr;
  ClassStemField* stem_ = nullptr;
  ClassTableQualNameField* qualifier_ = nullptr;
  ClassReadOnlyBox* readOnly_ = nullptr;
  ClassThreadBox* thread_ = nullptr;
  ClassDbAccessField* dbAccess_ = nullptr;
  ClassCursorField* cursor_ = nullptr;
};

class ClassAccessPage : public NotebookPage, public KivWindowObserver {
public:
  using NotebookPage::NotebookPage;
  ~ClassAccessPage() override;
  IWindow* createClientControls() override;
  void windowNotification(const INotificationEvent& event) override;

  ClassUrlField* urlField() const { return url_; }
  ClassDriverField* driverField() const { return driver_; }
  ClassDbAccessField* dbAccessField() const { return dbAccess_; }

private:
  ClassUrlField* url_ = nullptr;
  ClassDriverField* driver_ = nullptr;
  ClassDbAccessField* dbAccess_ = nullptr;
};

class ClassGenFilesPage : public NotebookPage {
public:
  using NotebookPage::NotebookPage;
  ~ClassGenFilesPage() override;
  IWindow* createClientControls() override;

  ClassGeneratedFiles* filesField() const { return files_; }

private:
  ClassGeneratedFiles* files_ = nullptr;
};

// The class's comment, or with an attribute the attribute's.
class CommentPage : public NotebookPage {
public:
  CommentPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls, attrInfo* attr);
  ~CommentPage() override;
  IWindow* createClientControls() override;

  PropertyLabeledMle* commentField() const { return comment_; }

private:
  attrInfo* attr_;
  PropertyLabeledMle* comment_ = nullptr;
};

#endif
