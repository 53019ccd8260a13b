// classpages.cpp - the pages of a class's notebook and the comment page.
#include "notebooks/classpages.hpp"

#include "core/model/classinfo.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivstatictext.hpp"
#include "notebooks/attributefields.hpp"
#include "notebooks/classfields.hpp"
#include "notebooks/nbcommon.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

NotebookPage::NotebookPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls)
    : IMultiCellCanvas(nbNextId(), parentWindow), KivClient(parent), parent_(parent), parentWindow_(parentWindow),
      class_(cls) {}

void NotebookPage::placeLabelled(IWindow* label, IWindow* control, unsigned long row, unsigned long columns) {
  addToCell(label, 2, row, 12, 1);
  addToCell(control, 15, row, columns, 1);
}

void NotebookPage::keepRowsAtTop(unsigned long lastRow) {
  // The rows keep their natural height; the space left over gathers
  // below the last one, so the fields read as a form from the top.
  setRowHeight(lastRow + 1, 0, true);
}

// ----------------------------------------------------------- Java source

ClassSourcePage::ClassSourcePage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls)
    : NotebookPage(parent, parentWindow, cls) {}

ClassSourcePage::~ClassSourcePage() = default;

IWindow* ClassSourcePage::createClientControls() {
  ClassInfo* cls = classInfo();
  name_ = makePopulated<ClassNameField>(this, this, cls);
  placeLabelled(name_->labelControl(), name_->entryField(), 2);
  // Under the Java IDE host the package follows the host's project.
  if (!codaModel::instance()->isNoxModel()) {
    package_ = makePopulated<ClassPackageField>(this, this, cls);
    placeLabelled(package_->labelControl(), package_->entryField(), 4);
  }
  qualifier_ = makePopulated<ClassTableQualNameField>(this, this, cls);
  placeLabelled(qualifier_->labelControl(), qualifier_->entryField(), 6);
  readOnly_ = makePopulated<ClassReadOnlyBox>(this, this, cls);
  addToCell(readOnly_->checkBox(), 2, 10, 26, 1);
  displayName_ = makePopulated<DisplayNamePV>(this, this, cls, false);
  placeLabelled(displayName_->labelControl(), displayName_->entryField(), 8);
  nbDefaultColumns(this, 15, 27, true);
  keepRowsAtTop(10);
  return this;
}

// ------------------------------------------------------------ C++ source

ClassSourcePageCpp::ClassSourcePageCpp(KivClient* parent, IWindow* parentWindow, ClassInfo* cls)
    : NotebookPage(parent, parentWindow, cls) {}

ClassSourcePageCpp::~ClassSourcePageCpp() = default;

IWindow* ClassSourcePageCpp::createClientControls() {
  ClassInfo* cls = classInfo();
  name_ = makePopulated<ClassNameField>(this, this, cls);
  placeLabelled(name_->labelControl(), name_->entryField(), 2);
  stem_ = makePopulated<ClassStemField>(this, this, cls);
  placeLabelled(stem_->labelControl(), stem_->entryField(), 4);
  library_ = makePopulated<ClassLibraryField>(this, this, cls);
  placeLabelled(library_->labelControl(), library_->entryField(), 6);
  qualifier_ = makePopulated<ClassTableQualNameField>(this, this, cls);
  placeLabelled(qualifier_->labelControl(), qualifier_->entryField(), 8);
  readOnly_ = makePopulated<ClassReadOnlyBox>(this, this, cls);
  addToCell(readOnly_->checkBox(), 2, 10, 26, 1);
  thread_ = makePopulated<ClassThreadBox>(this, this, cls);
  addToCell(thread_->checkBox(), 2, 12, 26, 1);
  // The data access and the cursor count line up with the fields above.
  dbAccess_ = makePopulated<ClassDbAccessField>(this, this, cls);
  placeLabelled(dbAccess_->labelControl(), dbAccess_->valueControl(), 14);
  if (cls->getGenDataAPI() == apiESQL) {
    cursor_ = makePopulated<ClassCursorField>(this, this, cls);
    placeLabelled(cursor_->labelControl(), cursor_->entryField(), 16, 3);
  }
  nbDefaultColumns(this, 15, 27, true);
  keepRowsAtTop(16);
  return this;
}

// ---------------------------------------------------------------- access

ClassAccessPage::ClassAccessPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls)
    : NotebookPage(parent, parentWindow, cls) {}

ClassAccessPage::~ClassAccessPage() {
  if (url_)
    stopHandlingNotificationsFor(*url_);
  if (driver_) stopHandlingNotificationsFor(*driver_);
}

IWindow* ClassAccessPage::createClientControls() {
  ClassInfo* cls = classInfo();
  // The frame's title takes row 2; the driver, the URL and the data access
  // follow in rows 3 to 5, labels in one column and values in the next,
  // and row 6 closes the frame.
  auto* group = new IGroupBox(0, this, nbText(kTextDatabaseConnection));
  addToCell(group, 2, 2, 25, 5);
  group->lower();
  driver_ = makePopulated<ClassDriverField>(this, this, cls);
  addToCell(driver_->labelControl(), 3, 3, 4, 1);
  addToCell(driver_->comboBox(), 8, 3, 18, 1);
  url_ = makePopulated<ClassUrlField>(this, this, cls);
  addToCell(url_->labelControl(), 3, 4, 4, 1);
  addToCell(url_->entryField(), 8, 4, 18, 1);
  dbAccess_ = makePopulated<ClassDbAccessField>(this, this, cls);
  addToCell(dbAccess_->labelControl(), 3, 5, 4, 1);
  addToCell(dbAccess_->valueControl(), 8, 5, 18, 1);
  // Room for a URL of a server, its port and database without scrolling.
  static_cast<IWindow*>(url_->entryField())
      ->setMinimumSize(ISize(40 * defaultCell().width(), url_->entryField()->minimumSizeOf().height()));
  setRowHeight(2, defaultCell().height());
  setRowHeight(6, defaultCell().height() / 2);
  nbDefaultColumns(this, 15, 27, true);
  keepRowsAtTop(6);

  driver_->setUrlField(url_.get());
  handleNotificationsFor(*url_);
  handleNotificationsFor(*driver_);
  // The entry shows the class's URL (perhaps set by hand); from now on the
  // field compares it with the URL of the driver shown.
  url_->saveDriverName(driver_->controlValue());
  url_->updateEntryField();
  url_->init();
  return this;
}

void ClassAccessPage::windowNotification(const INotificationEvent& event) {
  if (event.notificationId() == ClassDriverField::DriverUpdatedId && url_ && driver_) {
    url_->saveDriverName(driver_->controlValue());
    url_->updateEntryField();
    if (dbAccess_) dbAccess_->showDriver(driver_->controlValue());
  }
}

// ------------------------------------------------------- generated files

ClassGenFilesPage::ClassGenFilesPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls)
    : NotebookPage(parent, parentWindow, cls) {}

ClassGenFilesPage::~ClassGenFilesPage() = default;

IWindow* ClassGenFilesPage::createClientControls() {
  files_ = makePopulated<ClassGeneratedFiles>(this, this, classInfo());
  addToCell(files_->labelControl(), 2, 2, 25, 1);
  addToCell(files_->listBox(), 2, 4, 25, 14);
  nbDefaultColumns(this, 2, 26, true);
  setColumnWidth(27, defaultCell().width(), false);
  nbDefaultRows(this, 4, 17, true);
  return this;
}

// --------------------------------------------------------------- comment

CommentPage::CommentPage(KivClient* parent, IWindow* parentWindow, ClassInfo* cls, attrInfo* attr)
    : NotebookPage(parent, parentWindow, cls), attr_(attr) {}

CommentPage::~CommentPage() = default;

IWindow* CommentPage::createClientControls() {
  if (attr_)
    comment_ = makePopulated<AttrCommentField>(this, this, classInfo(), attr_);
  else
    comment_ = makePopulated<ClassCommentField>(this, this, classInfo());
  comment_->labelControl()->setMultiLine(static_cast<unsigned long>(25 * defaultCell().width()));
  addToCell(comment_->labelControl(), 2, 2, 25, 4);
  addToCell(comment_->editControl(), 2, 7, 25, 6);
  nbDefaultColumns(this, 2, 26, true);
  setColumnWidth(27, defaultCell().width(), false);
  nbDefaultRows(this, 7, 12, true);
  return this;
}
