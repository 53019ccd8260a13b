// The node actions: their ids, texts and objects.
#include "session/nodeactions.hpp"

#include "core/model/attributemethods.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dataidkey.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/viewlist.hpp"
#include "methods/methodsummary.hpp"
#include "methods/spsummary.hpp"
#include "notebooks/attributecnr.hpp"
#include "notebooks/notebookframes.hpp"
#include "resources/guiids.hpp"
#include "session/actiontexts.hpp"
#include "session/sessionview.hpp"
#include "trellis/itrace.hpp"

namespace {
// An action may be made without a view; it then belongs to no action list.
KivActions* ownerOf(SessionView* view) { return view ? view->actions() : nullptr; }

void setTexts(KivAction& action, unsigned long text, unsigned long flyOver) { setActionTexts(action, text, flyOver); }

// Asks the delete question; true when the user answered yes.
bool confirmed(SessionView* view, unsigned long message, const IString& title, const char* declined) {
  // The box has its answer once it is constructed. Anything but yes counts as declined, and the
  // given text goes to the trace.
  KivWarningBox box(view, message, title, kivQuestionStyle, 0);
  if (box.isYes()) return true;
  ITrace::write(declined);
  return false;
}

// Runs a change of the model; a refusal is shown in an error box with the
// title and the model stays as the failed call left it.
template <typename Work>
void changeModel(SessionView* view, const IString& title, Work work) {
  // The work is a lambda, so a return inside it only abandons the change and the action still ends
  // normally. Only an IException is turned into a box; any other exception passes through. The
  // busy cursor also covers the questions asked within the work.
  BusyCursor busy;
  try {
    work();
  } catch (const IException& e) {
    KivMessageBox(view, e, title, kivErrorStyle, 0);
  }
}
}  // namespace

ActColumnSetProperties::ActColumnSetProperties(columnSetInfo* columnSet, SessionView* view)
    : KivAction(kCmdColumnSetProperties, ownerOf(view), true), columnSet_(columnSet), view_(view) {
  KIV_ASSERT(columnSet);
  setTexts(*this, kTextProperties, kTextColumnSetPropertiesHint);
}
// Table, view and value object are tested in turn, and each as-call is made only after its own
// test has succeeded.
bool ActColumnSetProperties::performAction() {
  BusyCursor busy;
  // A column set of any other kind opens nothing.
  if (columnSet_->isTableInfo()) {
    ITrace::write("This column set is a table");
    ITrace::write(columnSet_->getName());
    TableNotebook::open(view_, columnSet_->asTableInfo());
  } else if (columnSet_->isViewInfo()) {
    ITrace::write("This column set is a view");
    ITrace::write(columnSet_->getName());
    ViewNotebook::open(view_, columnSet_->asViewInfo());
  } else if (columnSet_->isValueObjectInfo()) {
    ITrace::write("This column set is a valueObject");
    ITrace::write(columnSet_->getName());
    QueryNotebook::open(view_, columnSet_->asValueObjectInfo());
  }
  return true;
}

ActDeleteTable::ActDeleteTable(columnSetInfo* columnSet, SessionView* view)
    : KivAction(kCmdDeleteColumnSet, ownerOf(view), true), columnSet_(columnSet), view_(view) {
  KIV_ASSERT(columnSet);
  setTexts(*this, kTextDelete, kTextDeleteColumnSetHint);
}
bool ActDeleteTable::performAction() {
  // Two forms of the name are used: getQualName() for what the user reads, getFullyQualifiedName()
  // for finding the entry in the dictionary.
  const QualName& name = columnSet_->getQualNameObject();
  // The question names the table, view or query as the tree shows it, not
  // by the key the model files it under.
  changeModel(view_, name.getQualName(), [&] {
    // With the confirmation switched off, the question is skipped by the short circuit and the
    // deletion runs at once.
    if (KivSettings::instance()->confirmOnDelete() &&
        !confirmed(view_, kMsgDeleteObject, name.getQualName(), "No, do not delete the object"))
      return;
    ITrace::write("Yes, delete the object");
    // The dictionary tells the tree before the column set and its classes go.
    ColumnSetDictionary::instance()->deleteTableOrView(name.getFullyQualifiedName());
  });
  return true;
}

ActSpSummary::ActSpSummary(DbInfo* database, SessionView* view)
    : KivAction(kCmdStoredProcedures, ownerOf(view), false), database_(database), view_(view) {
  KIV_ASSERT(database);
  setTexts(*this, kTextStoredProcedures, kTextStoredProceduresHint);
}
bool ActSpSummary::performAction() {
  BusyCursor busy;
  // The summary opens on the desktop window and not on the session view, unlike the property
  // notebooks. It covers the whole database, not the table whose menu led here.
  SPSummaryDlg::open(IWindow::desktopWindow(), database_);
  return true;
}

ActCreateClass::ActCreateClass(columnSetInfo* columnSet, unsigned long commandId, genLanguage language,
                               genDataAPI api, SessionView* view)
    : KivAction(commandId, ownerOf(view), false), columnSet_(columnSet), language_(language), api_(api),
      view_(view) {
  KIV_ASSERT(columnSet);
  // The command id only selects the texts; language and API come separately, so the caller has to
  // pass a matching set. An id not listed here leaves the texts unset.
  switch (commandId) {
    case kCmdCreateClass: setTexts(*this, kTextCreateClass, kTextCreateClassHint); break;
    case kCmdCreateClassCli: setTexts(*this, kTextCreateClassCli, kTextCreateClassCliHint); break;
    case kCmdCreateClassEsql: setTexts(*this, kTextCreateClassEsql, kTextCreateClassEsqlHint); break;
    default: break;
  }
}
bool ActCreateClass::performAction() {
  changeModel(view_, columnSet_->getName(), [&] {
    // Language and API were fixed when the menu was built and are handed on unchanged. If the
    // mapping throws, changeModel() shows the error and the column check below does not run.
    ClassInfo* cls = codaModel::instance()->mapCreate(columnSet_, language_, api_, IString());
    // The class is made; the user learns which columns it has no attribute for.
    IString withoutType = codaModel::columnsWithoutAttributeType(*cls);
    // An empty result means there is nothing to report. The box only informs: the class stays,
    // whatever the user does with it.
    if (!withoutType.isEmpty())
      KivMessageBox(view_, withoutType, columnSet_->getQualNameObject().getName(), kivInfoStyle, 0);
  });
  return true;
}

// Common ground of the class actions: it keeps the class and the view, and requires a class. The
// class is not owned, so an action must not outlive it.
ClassNodeAction::ClassNodeAction(unsigned long commandId, ClassInfo* cls, SessionView* view, bool separator)
    : KivAction(commandId, ownerOf(view), separator), class_(cls), view_(view) {
  KIV_ASSERT(cls);
}

ActDeleteClass::ActDeleteClass(ClassInfo* cls, SessionView* view) : ClassNodeAction(kCmdDeleteClass, cls, view, true) {
  setTexts(*this, kTextDelete, kTextDeleteClassHint);
}
bool ActDeleteClass::performAction() {
  // The name is copied first, because the deletion goes by name and the error title must not
  // depend on the class still being there.
  IString name = class_->getName();
  changeModel(view_, name, [&] {
    if (KivSettings::instance()->confirmOnDelete() &&
        !confirmed(view_, kMsgDeleteObject, name, "No, do not delete the object"))
      return;
    ITrace::write("Yes, delete the object");
    // class_ must not be used once this call has been made.
    GlobClass::instance()->deleteClass(name);
  });
  return true;
}

ActClassProperties::ActClassProperties(ClassInfo* cls, SessionView* view)
    : ClassNodeAction(kCmdClassProperties, cls, view, true) {
  setTexts(*this, kTextProperties, kTextClassPropertiesHint);
}
bool ActClassProperties::performAction() {
  BusyCursor busy;
  // The notebook opens on the session view, while the method and attribute dialogs below open on
  // the desktop window.
  ClassNotebook::open(view_, class_);
  return true;
}

ActIPOMeth::ActIPOMeth(ClassInfo* cls, SessionView* view) : ClassNodeAction(kCmdObjectMethods, cls, view, false) {
  setTexts(*this, kTextObjectMethods, kTextObjectMethodsHint);
}
bool ActIPOMeth::performAction() {
  BusyCursor busy;
  IPOMethodSummaryDlg::open(IWindow::desktopWindow(), class_);
  return true;
}

ActIPOMgrMeth::ActIPOMgrMeth(ClassInfo* cls, SessionView* view)
    : ClassNodeAction(kCmdManagerMethods, cls, view, false) {
  setTexts(*this, kTextManagerMethods, kTextManagerMethodsHint);
}
bool ActIPOMgrMeth::performAction() {
  BusyCursor busy;
  IPOMgrMethodSummaryDlg::open(IWindow::desktopWindow(), class_);
  return true;
}

ActAttributeView::ActAttributeView(ClassInfo* cls, SessionView* view)
    : ClassNodeAction(kCmdAttributeMapping, cls, view, false) {
  setTexts(*this, kTextAttributeMapping, kTextAttributeMappingHint);
}
bool ActAttributeView::performAction() {
  BusyCursor busy;
  ClassAttrViewDialog::open(IWindow::desktopWindow(), class_);
  return true;
}

// An attribute action needs both objects, since the attribute is edited and deleted in the context
// of its class.
AttrNodeAction::AttrNodeAction(unsigned long commandId, attrInfo* attribute, ClassInfo* cls, SessionView* view,
                               bool separator)
    : KivAction(commandId, ownerOf(view), separator), attribute_(attribute), class_(cls), view_(view) {
  KIV_ASSERT(attribute);
  KIV_ASSERT(cls);
}

ActAttrProperties::ActAttrProperties(attrInfo* attribute, ClassInfo* cls, SessionView* view)
    : AttrNodeAction(kCmdAttributeProperties, attribute, cls, view, true) {
  setTexts(*this, kTextProperties, kTextAttributePropertiesHint);
}
bool ActAttrProperties::performAction() {
  BusyCursor busy;
  AttributeNotebook::open(view_, attribute_, class_);
  return true;
}

ActAttrDelete::ActAttrDelete(attrInfo* attribute, ClassInfo* cls, SessionView* view)
    : AttrNodeAction(kCmdDeleteAttribute, attribute, cls, view, false) {
  setTexts(*this, kTextDelete, kTextDeleteAttributeHint);
}
bool ActAttrDelete::performAction() {
  // Both names are copied before anything is deleted, as the deletion works by name and the class
  // name is also the title of an error box.
  IString className = class_->getName();
  IString attrName = attribute_->getName();
  changeModel(view_, className, [&] {
    // Worked out first because it silences the plain delete question below: an attribute that
    // methods map gets the question about those methods instead.
    const bool methodsMapIt = !methodsMapping(*class_, {attribute_}).empty();
    // At most one question of this chain is asked, the gravest first. The last data id is caught
    // here, so the key test only sees a data id that has others beside it. A data id whose loss
    // leaves the key whole falls through to the plain question. With confirmation off, an ordinary
    // attribute that no method maps passes the chain unasked, whereas the last data id is still
    // asked about.
    if (attribute_->isDataId() && class_->isLastDataId()) {
      // Always asked, whatever the delete confirmation says.
      if (!confirmed(view_, kMsgClearLastDataId, attrName, "No, do not delete the attribute, last data id")) return;
    } else if (attribute_->isDataId() && dataIdLosesKey(*class_, {attribute_})) {
      // So is a part of the key whose loss lets update and delete reach
      // every row that shares the rest.
      if (!confirmed(view_, kDataIdShortOfKeyQuestion, attrName, "No, do not delete the attribute, part of the key")) return;
    } else if (!methodsMapIt && KivSettings::instance()->confirmOnDelete() &&
               !confirmed(view_, kMsgDeleteObject, attrName, "No, do not delete the object")) {
      return;
    }
    // So is an attribute that methods map: they would drop out of the
    // generated code.
    if (!confirmDeletingMappedAttributes(view_, *class_, {attribute_}, attrName, kivQuestionStyle)) return;
    // Reached only when no question was declined. A last data id that methods map has passed two
    // of them, its own and the one about the methods.
    ITrace::write("Yes, delete the object");
    GlobClass::instance()->deleteAttr(className, attrName);
  });
  return true;
}

// All three objects must be given: the column to map, the class that gets the attribute and the
// column set the column comes from.
ActColumnMap::ActColumnMap(colInfo* column, ClassInfo* cls, columnSetInfo* columnSet, SessionView* view)
    : KivAction(kCmdMapColumn, ownerOf(view), false), column_(column), class_(cls), columnSet_(columnSet), view_(view) {
  KIV_ASSERT(column);
  KIV_ASSERT(cls);
  KIV_ASSERT(columnSet);
  setTexts(*this, kTextMapColumn, kTextMapColumnHint);
}
bool ActColumnMap::performAction() {
  changeModel(view_, columnSet_->getName(), [&] {
    // The call takes an attribute pointer, which starts out null here and is not read afterwards.
    attrInfo* attribute = nullptr;
    codaModel::instance()->mapColToAttr(column_, columnSet_, attribute, class_, IString(), false);
  });
  return true;
}

ActColumnProperties::ActColumnProperties(colInfo* column, SessionView* view)
    : KivAction(kCmdColumnProperties, ownerOf(view), false), column_(column), view_(view) {
  KIV_ASSERT(column);
  setTexts(*this, kTextProperties, kTextColumnPropertiesHint);
}
// Opening the notebook is no change of the model, so it runs outside changeModel() and an
// exception from it is not caught here.
bool ActColumnProperties::performAction() {
  BusyCursor busy;
  ColumnNotebook::open(view_, column_);
  return true;
}
