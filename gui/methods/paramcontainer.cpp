// paramcontainer.cpp - the containers that list a method's parameters, and
// their rows.
#include "methods/paramcontainer.hpp"

#include "framework/guitext.hpp"
#include "framework/schemares.hpp"
#include "methods/parmeditcontrol.hpp"
#include "methods/paramrules.hpp"
#include "core/model/attrinfo.hpp"
#include "trellis/itrace.hpp"

#include <QFontMetrics>
#include <QHeaderView>

namespace {

using kivgui::guiText;

}  // namespace

// ------------------------------------------------ direction texts

IString OOParmDirectionPropertyView::OODirToString(OODirection direction) {
  return guiText(ParamRules::directionTextId(direction));
}

// The text lookup is handed to the rules, so the text is matched against the same displayed texts
// that OODirToString produces.
OODirection OOParmDirectionPropertyView::StringToOODir(const IString& text) {
  return ParamRules::directionFromText(text, guiText);
}

// ------------------------------------------------------------- rows

ParamCnrObject::ParamCnrObject(SqlParamInfo* sql, OOParamInfo* oo) : sql_(sql), oo_(oo) {
  refreshFromObjects();
  if (sql_) handleNotificationsFor(*sql_);
  if (oo_) handleNotificationsFor(*oo_);
}

// A side that was deleted earlier is null by now, set so by windowNotification, so the row does
// not unsubscribe from an object that is gone.
ParamCnrObject::~ParamCnrObject() {
  if (sql_) stopHandlingNotificationsFor(*sql_);
  if (oo_) stopHandlingNotificationsFor(*oo_);
}

void ParamCnrObject::refreshFromObjects() {
  if (sql_) {
    setSQLName();
    setSQLType();
    setDirection();
  }
  if (oo_) {
    setDirection();
    setStyle();
  }
  redraw();
}

void ParamCnrObject::setSQLName() {
  if (sql_) sqlName_ = sql_->getName();
}

void ParamCnrObject::setSQLType() {
  if (sql_) sqlType_ = ParamRules::sqlTypeText(*sql_);
}

// The direction comes from the SQL side. For a row without one this does nothing and the last text
// stays.
void ParamCnrObject::setDirection() {
  if (sql_) direction_ = OOParmDirectionPropertyView::OODirToString(sql_->getDirection());
}

void ParamCnrObject::setStyle() {
  if (oo_ == nullptr) return;
  style_ = guiText(ParamRules::styleTextId(oo_->getMappingStyle()));
  // The shown name, the type and the icon are all derived from the object parameter, whose style
  // has just changed, so they are renewed together.
  setOOName();
  setOOType();
  setValidity();
}

void ParamCnrObject::setOOName() {
  if (oo_ == nullptr) return;
  ooName_ = ParamRules::ooNameText(*oo_, guiText);
  // The first column draws the icon text, not ooName_, so both must be kept equal.
  setIconText(ooName_);
}

void ParamCnrObject::setOOType() {
  if (oo_) ooType_ = ParamRules::ooTypeText(*oo_);
}

void ParamCnrObject::setValidity() {
  if (oo_) setIconId(ParamRules::rowIcon(*oo_));
}

OODirection ParamCnrObject::getSqlDirection() const { return sql_ ? sql_->getDirection() : dirInput; }

IString ParamCnrObject::appendPrecisionScale(long first, long scale) {
  return ParamRules::appendPrecisionScale(first, scale);
}

void ParamCnrObject::setIconId(unsigned long id) {
  iconId_ = id;
  setIcon(SchemaRes::instance()->loadIcon(id));
}

void ParamCnrObject::redraw() {
  // The texts can change before the row is in a container, as in the constructor, so a refresh is
  // asked for only once the container really holds the row.
  if (container_ && container_->containsObject(this)) container_->refresh(this);
}

void ParamCnrObject::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  INotifier* notifier = &event.notifier();
  if (id == IStandardNotifier::deleteId) {
    // A deleted side is forgotten; the row keeps its last texts.
    if (oo_ && notifier == static_cast<INotifier*>(oo_)) {
      oo_ = nullptr;
    } else if (sql_ && notifier == static_cast<INotifier*>(sql_)) {
      sql_ = nullptr;
    }
    return;
  }
  if (id == OOParamInfo::ValidChangedId) {
    setValidity();
  } else if (id == InfoItem::nameChangedId) {
    // Both sides announce a new name with the same id, so the notifier decides. Anything that is
    // not the object side counts as the SQL side.
    if (oo_ && notifier == static_cast<INotifier*>(oo_))
      setOOName();
    else
      setSQLName();
  } else if (id == SqlParamInfo::TypeChangedId || id == SqlParamInfo::PrecisionChangedId ||
             id == SqlParamInfo::LengthChangedId || id == SqlParamInfo::ScaleChangedId) {
    setSQLType();
    // The row's icon is computed from the mapping as a whole, so a changed SQL type may change it
    // too.
    setValidity();
  } else if (id == SqlParamInfo::DirectionChangedId) {
    setDirection();
  } else if (id == OOParamInfo::StyleChangedId) {
    setStyle();
  } else if (id == attrInfo::TypeChangedId) {
    setOOType();
  } else {
    // An id that changes no text skips the redraw.
    return;
  }
  redraw();
}

// Columns count from 1. The first is the icon text; the rest go through columnText, which the row
// classes override to suit their container's headings.
IString ParamCnrObject::textForColumn(unsigned long column) const {
  return column == 1 ? iconText() : columnText(column);
}

IString ParamCnrObject::textOf(Column column) const {
  switch (column) {
  case Column::ooName: return ooName_;
  case Column::ooType: return ooType_;
  case Column::style: return style_;
  case Column::sqlName: return sqlName_;
  case Column::sqlType: return sqlType_;
  case Column::direction: return direction_;
  }
  return IString();
}

IString ParamCnrObject::columnText(unsigned long column) const {
  static const Column columns[] = {Column::ooType, Column::style, Column::sqlName, Column::sqlType,
                                   Column::direction};
  // Columns 2 to 6 map to entries 0 to 4, so column 4 reads columns[2], the SQL name. The order
  // must match the headings that ParamCnrControl::populateView adds; other numbers give an empty
  // text.
  return column >= 2 && column <= 6 ? textOf(columns[column - 2]) : IString();
}

SqlOnlyParamCnrObject::SqlOnlyParamCnrObject(SqlParamInfo* sql, OOParamInfo* oo) : ParamCnrObject(sql, oo) {
  // The base's construction ran the base's setters; these are this row's.
  SqlOnlyParamCnrObject::setSQLName();
  SqlOnlyParamCnrObject::setValidity();
}

void SqlOnlyParamCnrObject::setSQLName() {
  ParamCnrObject::setSQLName();
  // These rows are headed by the SQL name, so it takes the place of the object name in the icon
  // column.
  setIconText(sqlName_);
}

void SqlOnlyParamCnrObject::setValidity() {
  // The icon is judged from the SQL side alone, where the base row looks at the object side.
  if (sqlParam()) setIconId(ParamRules::sqlOnlyRowIcon(*sqlParam()));
}

// SqlOnlyNoDirParamCnrControl has no third heading, so the direction is shown only in the
// container that has one.
IString SqlOnlyParamCnrObject::columnText(unsigned long column) const {
  if (column == 2) return sqlType_;
  if (column == 3) return direction_;
  return IString();
}

PdqParamCnrObject::PdqParamCnrObject(SqlParamInfo* sql, OOParamInfo* oo) : ParamCnrObject(sql, oo) {}

void PdqParamCnrObject::setOOName() { ParamCnrObject::setOOName(); }

IString PdqParamCnrObject::columnText(unsigned long column) const {
  if (column == 2) return sqlType_;
  if (column == 3) return ooType_;
  return IString();
}

// ------------------------------------------------------------ handler

ParamCnrHandler::ParamCnrHandler(ParmEditControl* editor, IWindow* window) : editor_(editor), window_(window) {}

bool ParamCnrHandler::selectedChanged(ICnrEvent& event) {
  auto* row = dynamic_cast<ParamCnrObject*>(event.object());
  // The cast gives null for an event without a parameter row. Selections are also ignored while
  // the editor has no method selected.
  if (row && editor_->methodSelected()) {
    ITrace::write("object id: " + row->iconText());
    editor_->listSelectionChanged(row);
  }
  return false;
}

// ---------------------------------------------------------- containers

ParamCnrControl::ParamCnrControl(IWindow* parent, ParmEditControl* editor)
    : IContainerControl(SchemaRes::fNextResourceId++, parent),
      handler_(std::make_unique<ParamCnrHandler>(editor, parent)) {
  handler_->handleEventsFor(this);
  showDetailsView();
  setSingleSelection();
  // Each column as wide as its heading and its longest text, after every
  // change of the rows, the last one too: the list scrolls sideways to a
  // long one rather than cut it.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  QFontMetrics metrics(font());
  // Room for about seven lines of text: with a font height of 16 the minimum is 112.
  setMinimumHeight(7 * metrics.height());
}

ParamCnrControl::~ParamCnrControl() {
  // The handler is detached before the rows are deleted, so that selection changes during the
  // deletion cannot reach the editor with a dying row.
  handler_->stopHandlingEventsFor(this);
  // Rows are the container's: they go with it.
  deleteAllObjects();
}

void ParamCnrControl::column(unsigned long textId) {
  addColumn(guiText(textId));
  // Counted with each heading added, so the count stays in step with what populateView built.
  ++columnCount_;
}

// The icon and its text share the first column.
void ParamCnrControl::iconColumn() { column(ParamText::headingName); }

void ParamCnrControl::populateView() {
  // Headings must be added in the order in which ParamCnrObject::columnText hands out its texts;
  // nothing else ties the two together.
  iconColumn();
  column(ParamText::headingType);
  column(ParamText::headingStyle);
  column(ParamText::headingSqlName);
  column(ParamText::headingSqlType);
  column(ParamText::headingDirection);
}

void SqlOnlyParamCnrControl::populateView() {
  iconColumn();
  column(ParamText::headingType);
  column(ParamText::headingDirection);
}

void SqlOnlyNoDirParamCnrControl::populateView() {
  iconColumn();
  column(ParamText::headingType);
}

// A query's parameters are all inputs: the second column is the SQL type,
// the third the object type, headed as the method editor heads them.
void PdqParamCnrControl::populateView() {
  iconColumn();
  column(ParamText::headingSqlType);
  column(ParamText::headingType);
}

void ParamCnrControl::addRow(ParamCnrObject* row) {
  addObject(row);
  // The row needs its container pointer to redraw itself; without it, later model changes would
  // alter its texts but not the display.
  row->setContainer(this);
}

std::vector<ParamCnrObject*> ParamCnrControl::rows() const {
  std::vector<ParamCnrObject*> result;
  for (IContainerObject* object : objects())
    if (auto* row = dynamic_cast<ParamCnrObject*>(object)) result.push_back(row);
  return result;
}

std::vector<ParamCnrObject*> ParamCnrControl::selectedRows() const {
  std::vector<ParamCnrObject*> result;
  // Objects of another row type are skipped, so the result may be shorter than the selection. The
  // pointers still belong to the container.
  for (IContainerObject* object : selectedObjects())
    if (auto* row = dynamic_cast<ParamCnrObject*>(object)) result.push_back(row);
  return result;
}

IString ParamCnrControl::heading(unsigned long column) const {
  // Columns here count from 1 but Qt's header from 0, so heading(1) reads text(0). A number out of
  // range gives an empty text.
  return column >= 1 && column <= columnCount() ? fromQString(headerItem()->text(int(column - 1))) : IString();
}
