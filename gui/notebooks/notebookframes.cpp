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

namespace {

// A null object given to open(): the caller's fault, raised to it.
void assertObject(const void* object, const char* expression, const char* unit, int line) {
  if (!object)
    throw IInvalidParameter(IString("Assertion failed: ") + expression + ", " + unit + ", line " + IString(line));
}

// Constructs a page, populates it and adds it behind the notebook's pages
// with its tab text.
template <class Page>
Page* addPage(KivNotebookControl* notebook, Page* page, unsigned long tabId) {
  page->populateView();
  notebook->addLastPage(page, nbText(tabId));
  return page;
}

// The common open: raise the window already there, else build one, show
// it and register it.
template <class Frame, class Build>
void openFrame(IStandardNotifier* object, Build build) {
  if (Frame::registry().showViews(object))
    return;
  Frame* frame = build();
  static_cast<KivClient*>(frame)->populateView();
  Frame::registry().addView(object, frame);
}

IString nameOf(const columnSetInfo* columnSet) { return columnSet->getQualNameObject().getName(); }

}  // namespace

// ============================================================== controls

TableNotebookControl::TableNotebookControl(IWindow* parent, KivClient* parentClient, tableInfo* table)
    : KivNotebookControl(parent, parentClient), table_(table) {}

IWindow* TableNotebookControl::createClientControls() {
  columns_ = addPage(this, new ViewColumnPage(this, this, table_), kTextColumnsPage);
  info_ = addPage(this, new ViewInfoPage(this, this, table_), kTextTablePage);
  keys_ = addPage(this, new TableKeyPage(this, this, table_), kTextKeysPage);
  return this;
}

ViewNotebookControl::ViewNotebookControl(IWindow* parent, KivClient* parentClient, viewInfo* view)
    : KivNotebookControl(parent, parentClient), view_(view) {}

IWindow* ViewNotebookControl::createClientControls() {
  columns_ = addPage(this, new ViewColumnPage(this, this, view_), kTextColumnsPage);
  info_ = addPage(this, new ViewInfoPage(this, this, view_), kTextViewPage);
  return this;
}

QueryNotebookControl::QueryNotebookControl(IWindow* parent, KivClient* parentClient, ValueObjectInfo* query)
    : KivNotebookControl(parent, parentClient), query_(query) {}

IWindow* QueryNotebookControl::createClientControls() {
  columns_ = addPage(this, new ViewColumnPage(this, this, query_), kTextColumnsPage);
  info_ = addPage(this, new VOInfoPage(this, this, query_), kTextQueryPage);
  parms_ = addPage(this, new VOParmPage(this, this, query_), kTextParameters);
  return this;
}

ColumnNotebookControl::ColumnNotebookControl(IWindow* parent, KivClient* parentClient, colInfo* column)
    : KivNotebookControl(parent, parentClient), column_(column) {}

IWindow* ColumnNotebookControl::createClientControls() {
  page_ = addPage(this, new ColumnPage(this, this, column_), kTextColumnPage);
  return this;
}

AttributeNotebookControl::AttributeNotebookControl(KivDialog* frame, KivClient* parentClient, attrInfo* attr,
                                                   ClassInfo* cls)
    : KivNotebookControl(frame, parentClient), frame_(frame), attr_(attr), class_(cls) {}

IWindow* AttributeNotebookControl::createClientControls() {
  page_ = addPage(this, new AttributePage(frame_, this, this, attr_, class_), kTextAttributePage);
  comment_ = addPage(this, new CommentPage(this, this, class_, attr_), kTextAttributeCommentPage);
  return this;
}

ClassNotebookControl::ClassNotebookControl(IWindow* parent, KivClient* parentClient, ClassInfo* cls)
    : KivNotebookControl(parent, parentClient), class_(cls), pageHandler_(std::make_unique<NbPageHandler>()) {
  pageHandler_->handleEventsFor(this);
}

ClassNotebookControl::~ClassNotebookControl() { pageHandler_->stopHandlingEventsFor(this); }

IWindow* ClassNotebookControl::createClientControls() {
  if (class_->getGenLanguage() == langJava) {
    source_ = addPage(this, new ClassSourcePage(this, this, class_), kTextSourcePage);
    access_ = addPage(this, new ClassAccessPage(this, this, class_), kTextAccessPage);
  } else {
    sourceCpp_ = addPage(this, new ClassSourcePageCpp(this, this, class_), kTextSourcePage);
  }
  // Under the Java IDE host the generated files are the host's business:
  // the page is built (a client of the notebook) but gets no tab.
  genFiles_ = new ClassGenFilesPage(this, this, class_);
  genFiles_->populateView();
  if (!codaModel::instance()->isNoxModel())
    addLastPage(genFiles_, nbText(kTextFilesPage));
  else
    genFiles_->hide();
  comment_ = addPage(this, new CommentPage(this, this, class_, nullptr), kTextClassCommentPage);
  return this;
}

ClassAttrViewDialogControl::ClassAttrViewDialogControl(IWindow* parent, KivClient* parentClient, KivDialog* frame,
                                                       ClassInfo* cls)
    : IMultiCellCanvas(32776, parent), KivClient(parentClient), parent_(parent), parentClient_(parentClient),
      frame_(frame), class_(cls) {}

IWindow* ClassAttrViewDialogControl::createClientControls() {
  cnr_ = new AttributeCnr(this, this, frame_, class_);
  cnr_->populateView();
  addToCell(cnr_, 2, 2, 25, 12);
  addToCell(cnr_->getIsDisplayedCheckBox(), 2, 15, 12, 1);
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
  setRowHeight(17, cell.height(), false);
  return this;
}

// ================================================================ frames

ObjectViewObserver& TableNotebook::registry() {
  static ObjectViewObserver views;
  return views;
}

void TableNotebook::open(IWindow* owner, tableInfo* table) {
  assertObject(table, "tableData", "tblnote", __LINE__);
  openFrame<TableNotebook>(table, [&] { return new TableNotebook(owner, table); });
}

TableNotebook::TableNotebook(IWindow* owner, tableInfo* table)
    : KivDialog(nbText(kTextColumnSetPropertiesTitle), nameOf(table), 8952, IResourceId(8011), owner),
      table_(table),
      owner_(owner) {
  setIcon(nbIcon(kIconApplication));
}

IWindow* TableNotebook::createClientControls() {
  control_ = new TableNotebookControl(this, this, table_);
  control_->populateView();
  return control_;
}

KivButtonBar* TableNotebook::createButtonBar() { return new KivRoPropertyButtons(this, this); }

ObjectViewObserver& ViewNotebook::registry() {
  static ObjectViewObserver views;
  return views;
}

void ViewNotebook::open(IWindow* owner, viewInfo* view) {
  assertObject(view, "viewData", "viewnote", __LINE__);
  openFrame<ViewNotebook>(view, [&] { return new ViewNotebook(owner, view); });
}

ViewNotebook::ViewNotebook(IWindow* owner, viewInfo* view)
    : KivDialog(nbText(kTextColumnSetPropertiesTitle), nameOf(view), 8952, IResourceId(8011), owner),
      view_(view),
      owner_(owner) {}

IWindow* ViewNotebook::createClientControls() {
  control_ = new ViewNotebookControl(this, this, view_);
  control_->populateView();
  return control_;
}

KivButtonBar* ViewNotebook::createButtonBar() { return new KivRoPropertyButtons(this, this); }

ObjectViewObserver& QueryNotebook::registry() {
  static ObjectViewObserver views;
  return views;
}

void QueryNotebook::open(IWindow* owner, ValueObjectInfo* query) {
  assertObject(query, "queryData", "vonote", __LINE__);
  openFrame<QueryNotebook>(query, [&] { return new QueryNotebook(owner, query); });
}

QueryNotebook::QueryNotebook(IWindow* owner, ValueObjectInfo* query)
    : KivDialog(nbText(kTextQueryPropertiesTitle), nameOf(query), 15150, IResourceId(15100), owner),
      query_(query),
      owner_(owner) {}

IWindow* QueryNotebook::createClientControls() {
  control_ = new QueryNotebookControl(this, this, query_);
  control_->populateView();
  return control_;
}

KivButtonBar* QueryNotebook::createButtonBar() { return new KivRoPropertyButtons(this, this); }

ObjectViewObserver& ColumnNotebook::registry() {
  static ObjectViewObserver views;
  return views;
}

void ColumnNotebook::open(IWindow* owner, colInfo* column) {
  assertObject(column, "colData", "colnote", __LINE__);
  openFrame<ColumnNotebook>(column, [&] { return new ColumnNotebook(owner, column); });
}

ColumnNotebook::ColumnNotebook(IWindow* owner, colInfo* column)
    : KivDialog(nbText(kTextColumnPropertiesTitle), column->getName(), 15290, IResourceId(15200), owner),
      column_(column),
      owner_(owner) {
  setIcon(nbIcon(kIconDatabase));
}

IWindow* ColumnNotebook::createClientControls() {
  control_ = new ColumnNotebookControl(this, this, column_);
  control_->populateView();
  return control_;
}

KivButtonBar* ColumnNotebook::createButtonBar() { return new KivRoPropertyButtons(this, this); }

ObjectViewObserver& AttributeNotebook::registry() {
  static ObjectViewObserver views;
  return views;
}

void AttributeNotebook::open(IWindow* owner, attrInfo* attr, ClassInfo* cls) {
  assertObject(attr, "attrData", "attrnote", __LINE__);
  openFrame<AttributeNotebook>(attr, [&] { return new AttributeNotebook(owner, attr, cls); });
}

AttributeNotebook::AttributeNotebook(IWindow* owner, attrInfo* attr, ClassInfo* cls)
    : KivDialog(nbText(kTextAttributePropertiesTitle), attr->getName(), 15090, IResourceId(15000), owner),
      attr_(attr),
      class_(cls),
      owner_(owner) {
  setIcon(nbIcon(kIconApplication));
}

IWindow* AttributeNotebook::createClientControls() {
  control_ = new AttributeNotebookControl(this, this, attr_, class_);
  control_->populateView();
  return control_;
}

KivButtonBar* AttributeNotebook::createButtonBar() { return new KivPropertyButtons(this, this); }

ObjectViewObserver& ClassNotebook::registry() {
  static ObjectViewObserver views;
  return views;
}

void ClassNotebook::open(IWindow* owner, ClassInfo* cls) {
  assertObject(cls, "classData", "clsnote", __LINE__);
  openFrame<ClassNotebook>(cls, [&] { return new ClassNotebook(owner, cls); });
}

ClassNotebook::ClassNotebook(IWindow* owner, ClassInfo* cls)
    : KivDialog(nbText(kTextClassPropertiesTitle), cls->getName(), 9690, IResourceId(9500), owner),
      class_(cls),
      owner_(owner) {
  setIcon(nbIcon(kIconApplication));
  helpHandler_ = std::make_unique<NbHelpHandler>(this);
}

ClassNotebook::~ClassNotebook() = default;

IWindow* ClassNotebook::createClientControls() {
  control_ = new ClassNotebookControl(this, this, class_);
  control_->populateView();
  return control_;
}

KivButtonBar* ClassNotebook::createButtonBar() { return new KivPropertyButtons(this, this); }

ObjectViewObserver& ClassAttrViewDialog::registry() {
  static ObjectViewObserver views;
  return views;
}

void ClassAttrViewDialog::open(IWindow* owner, ClassInfo* cls) {
  assertObject(cls, "classData", "attvdlg", __LINE__);
  openFrame<ClassAttrViewDialog>(cls, [&] { return new ClassAttrViewDialog(owner, cls); });
}

ClassAttrViewDialog::ClassAttrViewDialog(IWindow* owner, ClassInfo* cls)
    : KivDialog(nbText(kTextAttributeMappingTitle), cls->getName(), 16590, IResourceId(16500), owner),
      owner_(owner),
      class_(cls) {
  setIcon(nbIcon(kIconApplication));
}

IWindow* ClassAttrViewDialog::createClientControls() {
  control_ = new ClassAttrViewDialogControl(this, this, this, class_);
  control_->populateView();
  return control_;
}

KivButtonBar* ClassAttrViewDialog::createButtonBar() { return new KivRoPropertyButtons(this, this); }
