// classpages.hpp - the pages of a class's notebook and the comment page
// that the class and attribute notebooks share.
//
// A page builds its fields in a fixed order and lays them out; it writes
// nothing itself. Apply runs down the client tree, page by page and field
// by field in build order. The access page keeps the URL entry in step
// with the driver chosen on it, before anything is applied.
#pragma once

#include "framework/kivclient.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class ClassInfo;
class attrInfo;
class ClassNameField;
class ClassPackageField;
class ClassStemField;
class ClassLibraryField;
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
  // Label at column 2, 12 columns wide, and control at column 15, 12
  // columns wide unless told.
  void placeLabelled(IWindow* label, IWindow* control, unsigned long row, unsigned long columns = 12);
  // Gives the space the fields do not need to the row under the last one.
  void keepRowsAtTop(unsigned long lastRow);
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
  ClassSourcePage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls);
  ~ClassSourcePage() override;
  IWindow* createClientControls() override;

  ClassNameField* nameField() const { return name_.get(); }
  ClassPackageField* packageField() const { return package_.get(); }
  ClassTableQualNameField* qualifierField() const { return qualifier_.get(); }
  ClassReadOnlyBox* readOnlyBox() const { return readOnly_.get(); }
  DisplayNamePV* displayNameField() const { return displayName_.get(); }

private:
  std::unique_ptr<ClassNameField> name_;
  std::unique_ptr<ClassPackageField> package_;
  std::unique_ptr<ClassTableQualNameField> qualifier_;
  std::unique_ptr<ClassReadOnlyBox> readOnly_;
  std::unique_ptr<DisplayNamePV> displayName_;
};

class ClassSourcePageCpp : public NotebookPage {
public:
  ClassSourcePageCpp(KivClient* parent, IWindow* parentWindow, ClassInfo* cls);
  ~ClassSourcePageCpp() override;
  IWindow* createClientControls() override;

  ClassNameField* nameField() const { return name_.get(); }
  ClassStemField* stemField() const { return stem_.get(); }
  ClassLibraryField* libraryField() const { return library_.get(); }
  ClassTableQualNameField* qualifierField() const { return qualifier_.get(); }
  ClassReadOnlyBox* readOnlyBox() const { return readOnly_.get(); }
  ClassThreadBox* threadBox() const { return thread_.get(); }
  ClassDbAccessField* dbAccessField() const { return dbAccess_.get(); }
  ClassCursorField* cursorField() const { return cursor_.get(); }

private:
  std::unique_ptr<ClassNameField> name_;
  std::unique_ptr<ClassStemField> stem_;
  std::unique_ptr<ClassLibraryField> library_;
  std::unique_ptr<ClassTableQualNameField> qualifier_;
  std::unique_ptr<ClassReadOnlyBox> readOnly_;
  std::unique_ptr<ClassThreadBox> thread_;
  std::unique_ptr<ClassDbAccessField> dbAccess_;
  std::unique_ptr<ClassCursorField> cursor_;
};

class ClassAccessPage : public NotebookPage, public KivWindowObserver {
public:
  ClassAccessPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls);
  ~ClassAccessPage() override;
  IWindow* createClientControls() override;
  void windowNotification(const INotificationEvent& event) override;

  ClassUrlField* urlField() const { return url_.get(); }
  ClassDriverField* driverField() const { return driver_.get(); }
  ClassDbAccessField* dbAccessField() const { return dbAccess_.get(); }

private:
  std::unique_ptr<ClassUrlField> url_;
  std::unique_ptr<ClassDriverField> driver_;
  std::unique_ptr<ClassDbAccessField> dbAccess_;
};

class ClassGenFilesPage : public NotebookPage {
public:
  ClassGenFilesPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls);
  ~ClassGenFilesPage() override;
  IWindow* createClientControls() override;

  ClassGeneratedFiles* filesField() const { return files_.get(); }

private:
  std::unique_ptr<ClassGeneratedFiles> files_;
};

// The class's comment, or with an attribute the attribute's.
class CommentPage : public NotebookPage {
public:
  CommentPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls, attrInfo* attr);
  ~CommentPage() override;
  IWindow* createClientControls() override;

  PropertyLabeledMle* commentField() const { return comment_.get(); }

private:
  attrInfo* attr_;
  std::unique_ptr<PropertyLabeledMle> comment_;
};
