// notebookframes.cpp - the seven property windows and their controls.
#include "notebooks/notebookframes.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivhelp.hpp"
#include "notebooks/attributecnr.hpp"
#include "notebooks/attributepage.hpp"
#include "notebooks/classpages.hpp"
#include "notebooks/columnpage.hpp"
#include "notebooks/columnsetpages.hpp"
#include "notebooks/nbcommon.hpp"
#include "notebooks/tablekeypage.hpp"
#include "notebooks/voparmpage.hpp"
#include "resources/guiids.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <type_traits>

namespace {

// What sets one kind of property window apart from the others.
struct PropertyFrameKind {
  // The specialisations below name these members in designated initialisers, which must follow the
  // order of declaration, so a new member needs its place in each of them too.
  unsigned long title;  // text number of the title
  unsigned long helpTable;
  unsigned long frameResource;
  unsigned long icon;  // 0: the frame's own
  bool edits;          // OK, Cancel, Apply, Help; else Close, Help
  bool pageHelp;       // help that a page lacks is the notebook's
  bool showsChanges;   // a change reaches the frame and its bar
  unsigned long help;  // help panel
  // What an open() without an object names.
  const char* objectName;
  const char* unit;
};

// The default for a control without a specialisation: all numbers 0, all flags false and both
// names null. It compiles without complaint, so a new kind of window needs its own specialisation,
// placed before the first use of its kind.
template <class Control>
constexpr PropertyFrameKind kind{};

// Tables and views share title, help table and frame resource. They differ in icon, help panel and
// the names used in the error text.
template <> constexpr PropertyFrameKind kind<TableNotebookControl>{
    .title = kTextColumnSetPropertiesTitle, .helpTable = 8952, .frameResource = 8011, .icon = kIconApplication,
    .edits = false, .pageHelp = false, .showsChanges = true, .help = kHelpTable,
    .objectName = "tableData", .unit = "tblnote"};
// Icon 0 makes the frame constructor skip setIcon().
template <> constexpr PropertyFrameKind kind<ViewNotebookControl>{
    .title = kTextColumnSetPropertiesTitle, .helpTable = 8952, .frameResource = 8011, .icon = 0,
    .edits = false, .pageHelp = false, .showsChanges = true, .help = kHelpView,
    .objectName = "viewData", .unit = "viewnote"};
template <> constexpr PropertyFrameKind kind<QueryNotebookControl>{
    .title = kTextQueryPropertiesTitle, .helpTable = 15150, .frameResource = 15100, .icon = 0,
    .edits = false, .pageHelp = false, .showsChanges = true, .help = kHelpQuery,
    .objectName = "queryData", .unit = "vonote"};
template <> constexpr PropertyFrameKind kind<ColumnNotebookControl>{
    .title = kTextColumnPropertiesTitle, .helpTable = 15290, .frameResource = 15200, .icon = kIconDatabase,
    .edits = false, .pageHelp = false, .showsChanges = true, .help = kHelpColumn,
    .objectName = "colData", .unit = "colnote"};
// Edits is set here, so createButtonBar() makes the KivPropertyButtons bar.
template <> constexpr PropertyFrameKind kind<AttributeNotebookControl>{
    .title = kTextAttributePropertiesTitle, .helpTable = 15090, .frameResource = 15000, .icon = kIconApplication,
    .edits = true, .pageHelp = false, .showsChanges = true, .help = kHelpAttribute,
    .objectName = "attrData", .unit = "attrnote"};
// The one kind with pageHelp, for which the frame constructor makes an NbHelpHandler.
template <> constexpr PropertyFrameKind kind<ClassNotebookControl>{
    .title = kTextClassPropertiesTitle, .helpTable = 9690, .frameResource = 9500, .icon = kIconApplication,
    .edits = true, .pageHelp = true, .showsChanges = true, .help = kHelpClass,
    .objectName = "classData", .unit = "clsnote"};
// The one kind that does not show changes: enableChange() and disableChange() of its frame do
// nothing. It works on a class as the class notebook does, hence the same object name, and the
// unit name tells the two apart.
template <> constexpr PropertyFrameKind kind<ClassAttrViewDialogControl>{
    .title = kTextAttributeMappingTitle, .helpTable = 16590, .frameResource = 16500, .icon = kIconApplication,
    .edits = false, .pageHelp = false, .showsChanges = false, .help = kHelpAttributeMapping,
    .objectName = "classData", .unit = "attvdlg"};

// A table, view or query is named by its qualified name's last part.
template <class Object>
IString titleName(const Object* object) {
  // The choice has to be made at compile time. Only the matching branch is instantiated, so a
  // class outside the columnSetInfo family needs no getQualNameObject(). The test is also true for
  // columnSetInfo itself.
  if constexpr (std::is_base_of_v<columnSetInfo, Object>)
    return object->getQualNameObject().getName();
  else
    return object->getName();
}

// Constructs a page, populates it and adds it behind the notebook's pages
// with its tab text.
template <class Page>
Page* addPage(KivNotebookControl* notebook, Page* page, unsigned long tabId) {
  // The page is populated before it becomes a tab. Since each call appends, the order of the
  // addPage calls in a control is the order of its tabs.
  page->populateView();
  notebook->addLastPage(page, nbText(tabId));
  return page;
}

}  // namespace

// ============================================================== controls

IWindow* TableNotebookControl::createClientControls() {
  // Tabs from first to last: columns, table, keys. The column list and the info page are the same
  // classes that the view notebook uses; what differs for a table they find out from the column
  // set.
  columns_ = addPage(this, new ViewColumnPage(this, this, object_), kTextColumnsPage);
  info_ = addPage(this, new ViewInfoPage(this, this, object_), kTextTablePage);
  keys_ = addPage(this, new TableKeyPage(this, this, object_), kTextKeysPage);
  return this;
}

IWindow* ViewNotebookControl::createClientControls() {
  columns_ = addPage(this, new ViewColumnPage(this, this, object_), kTextColumnsPage);
  info_ = addPage(this, new ViewInfoPage(this, this, object_), kTextViewPage);
  return this;
}

IWindow* QueryNotebookControl::createClientControls() {
  columns_ = addPage(this, new ViewColumnPage(this, this, object_), kTextColumnsPage);
  // VOInfoPage replaces the comment of the info page by the SQL statement, and its
  // asValueObjectInfo() call is valid because this notebook shows a query.
  info_ = addPage(this, new VOInfoPage(this, this, object_), kTextQueryPage);
  parms_ = addPage(this, new VOParmPage(this, this, object_), kTextParameters);
  return this;
}

IWindow* ColumnNotebookControl::createClientControls() {
  page_ = addPage(this, new ColumnPage(this, this, object_), kTextColumnPage);
  return this;
}

IWindow* AttributeNotebookControl::createClientControls() {
  page_ = addPage(this, new AttributePage(frame_, this, this, object_, class_), kTextAttributePage);
  // Here object_ is the attribute and class_ the class it is shown for. The class notebook uses
  // the same page type with a null attribute.
  comment_ = addPage(this, new CommentPage(this, this, class_, object_), kTextAttributeCommentPage);
  return this;
}

// The third parameter is ignored, but it must exist: PropertyFrame constructs each control from a
// frame, an object and a class. The class shown is the object itself.
ClassNotebookControl::ClassNotebookControl(KivDialog* frame, ClassInfo* cls, ClassInfo*)
    : PropertyNotebookControl(frame, cls), pageHandler_(std::make_unique<NbPageHandler>()) {
  pageHandler_->handleEventsFor(this);
}

// Detaches the handler before the member that owns it is destroyed, as the counterpart to the
// constructor.
ClassNotebookControl::~ClassNotebookControl() { pageHandler_->stopHandlingEventsFor(this); }

IWindow* ClassNotebookControl::createClientControls() {
  // Java classes get a source and an access page, classes in another language one source page of a
  // different type. The pointers of the branch not taken are not set here.
  if (object_->getGenLanguage() == langJava) {
    source_ = addPage(this, new ClassSourcePage(this, this, object_), kTextSourcePage);
    access_ = addPage(this, new ClassAccessPage(this, this, object_), kTextAccessPage);
  } else {
    sourceCpp_ = addPage(this, new ClassSourcePageCpp(this, this, object_), kTextSourcePage);
  }
  // Under the Java IDE host the generated files are the host's business:
  // the page is built (a client of the notebook) but gets no tab.
  genFiles_ = new ClassGenFilesPage(this, this, object_);
  // Populated directly and not through addPage(), which would also add the tab.
  genFiles_->populateView();
  if (!codaModel::instance()->isNoxModel())
    addLastPage(genFiles_, nbText(kTextFilesPage));
  else
    genFiles_->hide();
  comment_ = addPage(this, new CommentPage(this, this, object_, nullptr), kTextClassCommentPage);
  return this;
}

// This control is a plain canvas without tabs, yet it takes the same three arguments as the
// notebooks so that PropertyFrame can construct it. The last one is ignored here too.
ClassAttrViewDialogControl::ClassAttrViewDialogControl(KivDialog* frame, ClassInfo* cls, ClassInfo*)
    : IMultiCellCanvas(32776, frame), KivClient(frame), frame_(frame), class_(cls) {}

IWindow* ClassAttrViewDialogControl::createClientControls() {
  cnr_ = new AttributeCnr(this, this, frame_, class_);
  // Comes before the layout because the check boxes and the button bar placed below are obtained
  // from the container object.
  cnr_->populateView();
  addToCell(cnr_, 2, 2, 25, 12);
  addToCell(cnr_->getIsDisplayedCheckBox(), 2, 15, 12, 1);
  // For a query the data id box gets no cell, so it is hidden instead of being left unplaced on
  // the canvas.
  if (!class_->getColumnSet()->isValueObjectInfo())
    addToCell(cnr_->getDataIdCheckBox(), 14, 15, 12, 1);
  else
    cnr_->getDataIdCheckBox()->hide();
  addToCell(cnr_->buttonBar(), 2, 16, 25, 1);
  ISize cell = defaultCell();
  for (unsigned long column = 2; column <= 26; ++column)
    setColumnWidth(column, static_cast<long>(cell.width() * 2.5 + 0.5), true);
  for (unsigned long row = 2; row <= 12; ++row)
    setRowHeight(row, cell.height() * 2, true);
  setColumnWidth(27, cell.width(), false);
  // Row 17 follows the button bar in row 16 and keeps a fixed margin at the bottom, as column 27
  // does at the right.
  setRowHeight(17, cell.height(), false);
  return this;
}

// ================================================================ frames

template <class Control>
ObjectViewObserver& PropertyFrame<Control>::registry() {
  // A static in a member of a template exists once for each Control, so every kind of window has
  // its own registry. A class can therefore have its notebook and its attribute mapping window
  // open together.
  static ObjectViewObserver views;
  return views;
}

template <class Control>
void PropertyFrame<Control>::open(IWindow* owner, Object* object, ClassInfo* cls) {
  // This check must come first, because the constructor reads the object's name for the title.
  if (!object)
    throw IInvalidParameter(IString("Assertion failed: ") + kind<Control>.objectName + ", " + kind<Control>.unit +
                            ", line " + IString(__LINE__));
  // If showViews() reports that the object already has a view of this kind, no second window is
  // made.
  if (registry().showViews(object))
    return;
  auto* frame = new PropertyFrame(owner, object, cls);
  // The frame is registered only after it has been populated, so an exception on the way leaves no
  // entry for a half-built window.
  frame->populateView();
  registry().addView(object, frame);
}

template <class Control>
PropertyFrame<Control>::PropertyFrame(IWindow* owner, Object* object, ClassInfo* cls)
    : KivDialog(nbText(kind<Control>.title), titleName(object), kind<Control>.helpTable,
                IResourceId(kind<Control>.frameResource), owner),
      object_(object),
      class_(cls) {
  if (kind<Control>.icon)
    setIcon(nbIcon(kind<Control>.icon));
  if (kind<Control>.pageHelp)
    helpHandler_ = std::make_unique<NbHelpHandler>(this);
}

template <class Control>
PropertyFrame<Control>::~PropertyFrame() = default;

template <class Control>
IWindow* PropertyFrame<Control>::createClientControls() {
  // A Control type must accept exactly these three arguments. The pages come into being in the
  // populateView() call that follows, not in the constructor.
  control_ = new Control(this, object_, class_);
  control_->populateView();
  return control_;
}

template <class Control>
KivButtonBar* PropertyFrame<Control>::createButtonBar() {
  // Depends on the kind alone and not on the object, so all windows of one kind have the same
  // buttons.
  if (kind<Control>.edits)
    return new KivPropertyButtons(this, this);
  return new KivRoPropertyButtons(this, this);
}

template <class Control>
unsigned long PropertyFrame<Control>::helpId() {
  return kind<Control>.help;
}

template <class Control>
void PropertyFrame<Control>::enableChange(bool enable) {
  // For a kind that does not show changes the call ends here, and the base class never hears of
  // the change.
  if (kind<Control>.showsChanges)
    KivDialog::enableChange(enable);
}

template <class Control>
void PropertyFrame<Control>::disableChange() {
  if (kind<Control>.showsChanges)
    KivDialog::disableChange();
}

// The member definitions of PropertyFrame stand in this source file, so other files can link only
// to the kinds instantiated here. A new control needs a line in this list besides its
// specialisation of kind.
template class PropertyFrame<TableNotebookControl>;
template class PropertyFrame<ViewNotebookControl>;
template class PropertyFrame<QueryNotebookControl>;
template class PropertyFrame<ColumnNotebookControl>;
template class PropertyFrame<AttributeNotebookControl>;
template class PropertyFrame<ClassNotebookControl>;
template class PropertyFrame<ClassAttrViewDialogControl>;
