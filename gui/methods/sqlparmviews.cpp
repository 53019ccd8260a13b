// sqlparmviews.cpp - the fields of a parameter's SQL side.
#include "methods/sqlparmviews.hpp"

#include "core/model/dbinfo.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "framework/guitext.hpp"
#include "framework/schemares.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/parmeditcontrol.hpp"
#include "trellis/iexception.hpp"

#include <QFontMetrics>

#include <algorithm>
#include <climits>

namespace {

using kivgui::guiText;

// Shows a value in a read-only list without counting it as a user's choice.
void showChoice(IComboBox* combo, const IString& text) {
  // A text that is not among the choices leaves the selection unchanged.
  unsigned long index = combo->locateText(text);
  if (index != IIndex::notFound) combo->select(index);
}

}  // namespace

void setMinimumWidthForText(IWindow* control, const char* sample) {
  QWidget* widget = widgetOf(control);
  // Never below what the control's own text needs (a combo box's longest
  // choice): a fixed minimum takes the place of the control's own.
  int sampleWidth = QFontMetrics(widget->font()).horizontalAdvance(QString::fromUtf8(sample));
  // If the sample needs 70 pixels and the control's own hint is 95, the minimum becomes 95; with a
  // hint of 50 it becomes 70.
  widget->setMinimumWidth(std::max(sampleWidth, widget->minimumSizeHint().width()));
}

// ---------------------------------------------------------------- name

SQLParmNamePropertyView::SQLParmNamePropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param)
    : PropertyLabeledField(editor, parent, guiText(ParamText::sqlNameLabel)), editor_(editor), param_(param) {
  handleNotificationsFor(*param_);
}

// The parameter must outlive the view, because the destructor still calls on it to end the
// subscription. The same holds for the other views here.
SQLParmNamePropertyView::~SQLParmNamePropertyView() { stopHandlingNotificationsFor(*param_); }

// The base class makes the entry field first; only then can its width be set and the current name
// be shown.
IWindow* SQLParmNamePropertyView::createClientControls() {
  IWindow* entry = PropertyLabeledField::createClientControls();
  setMinimumWidthForText(entry, "0123456789");
  updateEntryField();
  return entry;
}

IString SQLParmNamePropertyView::property() const { return param_->getName(); }

// The name is checked before it is stored, so a duplicate raises the exception and leaves the
// parameter with its old name.
void SQLParmNamePropertyView::setProperty(const IString& name) {
  if (!editor_->isSqlNameUnique(name)) throw IException(guiText(ParamText::duplicateSqlName).c_str());
  param_->setName(name);
}

// Keeps the field in step when the name is changed elsewhere. Notifications can arrive from
// construction on, before createClientControls() has made the entry field, hence the test.
void SQLParmNamePropertyView::windowNotification(const INotificationEvent& event) {
  if (event.notificationId() == InfoItem::nameChangedId && entryField()) updateEntryField();
}

// ---------------------------------------------------------------- type

SQLParmTypePropertyView::SQLParmTypePropertyView(ParmEditControl* editor, IWindow* parent, DbInfo* db,
                                                 SqlParamInfo* param, bool restricted)
    : PropertyLabeledCombo(editor, parent, guiText(ParamText::sqlTypeLabel)), editor_(editor), db_(db),
      param_(param), restricted_(restricted) {
  handleNotificationsFor(*param_);
}

SQLParmTypePropertyView::~SQLParmTypePropertyView() { stopHandlingNotificationsFor(*param_); }

// The combo box must exist before the current type can be shown. showChoice() selects it directly,
// without going through setProperty().
IWindow* SQLParmTypePropertyView::createClientControls() {
  IWindow* combo = PropertyLabeledCombo::createClientControls();
  showChoice(comboBox(), property());
  return combo;
}

IString SQLParmTypePropertyView::property() const { return param_->getColumnType().getType(); }

// Builds the column type from its name and the kind of database; without a database the kind is
// dbNone.
void SQLParmTypePropertyView::setProperty(const IString& typeName) {
  dbType kind = db_ ? db_->getDbType() : dbNone;
  param_->setColumnType(columnType(typeName, kind, false));
}

// ParamRules decides which types are offered, from the parameter, the database and the restricted
// flag. The result is a reference to the member choices_, so the next call overwrites what an
// earlier one returned.
ISequence<IString>& SQLParmTypePropertyView::propertySequence() {
  ParamRules::sqlTypeChoices(*param_, db_, restricted_, choices_);
  return choices_;
}

// The choices are worked out from the parameter itself, so a change of its type means building the
// list again, not just moving the selection.
void SQLParmTypePropertyView::windowNotification(const INotificationEvent& event) {
  if (event.notificationId() == SqlParamInfo::TypeChangedId && comboBox()) updateComboList();
}

// ------------------------------------------------------------ direction

SqlParmDirectionPropertyView::SqlParmDirectionPropertyView(KivClient* owner, IWindow* parent,
                                                           ModifiedSqlParamInfo* param,
                                                           const StoredProcedureInfo* procedure)
    : PropertyLabeledCombo(owner, parent, guiText(ParamText::directionLabel)), param_(param),
      procedure_(procedure) {
  handleNotificationsFor(*param_);
}

SqlParmDirectionPropertyView::~SqlParmDirectionPropertyView() { stopHandlingNotificationsFor(*param_); }

// Uses the texts of OOParmDirectionPropertyView; setProperty() turns them back with the matching
// StringToOODir(), so the two conversions must stay a pair.
IString SqlParmDirectionPropertyView::property() const {
  return OOParmDirectionPropertyView::OODirToString(param_->getDirection());
}

void SqlParmDirectionPropertyView::setProperty(const IString& text) {
  param_->setDirection(OOParmDirectionPropertyView::StringToOODir(text));
}

// choices_ is reused between calls, so it is emptied first; otherwise each update of the list
// would add the directions again.
ISequence<IString>& SqlParmDirectionPropertyView::propertySequence() {
  choices_.removeAll();
  for (OODirection direction : ParamRules::directionChoices(*param_, procedure_))
    choices_.addAsLast(OOParmDirectionPropertyView::OODirToString(direction));
  return choices_;
}

void SqlParmDirectionPropertyView::windowNotification(const INotificationEvent& event) {
  if (event.notificationId() == SqlParamInfo::DirectionChangedId && comboBox()) {
    // The list is rebuilt before the selection is set, because showChoice() looks for the text
    // among the rows that are there at that moment.
    updateComboList();
    showChoice(comboBox(), property());
  }
}

// ------------------------------------------------ precision, length, scale

SQLParmSizePropertyView::SQLParmSizePropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param,
                                                 bool restricted, ParamRules::SizeProperty property,
                                                 unsigned long labelId)
    : PropertyLabeledField(editor, parent, guiText(labelId), defaultStyle() | Style(digitsOnly)),
      editor_(editor), param_(param), restricted_(restricted), property_(property) {
  handleNotificationsFor(*param_);
}

SQLParmSizePropertyView::~SQLParmSizePropertyView() { stopHandlingNotificationsFor(*param_); }

// The three size fields share this class, and property_ tells which size of the parameter this one
// shows. The empty string after the switch serves only a value outside the three enumerators.
IString SQLParmSizePropertyView::property() const {
  switch (property_) {
  case ParamRules::SizeProperty::precision: return IString(param_->getPrecision());
  case ParamRules::SizeProperty::length: return IString(param_->getLength());
  case ParamRules::SizeProperty::scale: return IString(param_->getScale());
  }
  return IString();
}

// Reads digits up to the first other character: "7,2" gives 7, while "", "abc" and "-5" give 0.
// The result is never negative.
long SQLParmSizePropertyView::leadingNumber(const IString& text) {
  long value = 0;
  for (std::size_t i = 0; i < text.length(); ++i) {
    char c = text.view()[i];
    if (c < '0' || c > '9') break;
    // The limit is tested before multiplying, since overflow of a signed long is undefined. With a
    // 32-bit long and value 214748364, a next digit 7 passes and gives 2147483647, whereas 8 makes
    // the limit (2147483647 - 8) / 10 = 214748363, so LONG_MAX is returned.
    int digit = c - '0';
    // A number too large for the size is its largest value, not a wrapped one.
    if (value > (LONG_MAX - digit) / 10) return LONG_MAX;
    value = value * 10 + digit;
  }
  return value;
}

// The text becomes a number first and is then stored in the one size that property_ names; the
// other two sizes are not set here.
void SQLParmSizePropertyView::setProperty(const IString& text) {
  long value = leadingNumber(text);
  switch (property_) {
  case ParamRules::SizeProperty::precision: param_->setPrecision(value); break;
  case ParamRules::SizeProperty::length: param_->setLength(value); break;
  case ParamRules::SizeProperty::scale: param_->setScale(value); break;
  }
  // The field shows the size as stored ("12abc" was read as 12), also when
  // the parameter had that size already and so told nobody.
  if (entryField()) updateEntryField();
}

void SQLParmSizePropertyView::windowNotification(const INotificationEvent& event) {
  if (!entryField()) return;
  INotificationId id = event.notificationId();
  if (id == SqlParamInfo::TypeChangedId) {
    // Whether a size applies depends on the column type, so a new type switches the controls on or
    // off by the rule in ParamRules. This branch leaves the text to the size notifications handled
    // below.
    if (ParamRules::sizePropertyEnabled(property_, *param_, restricted_))
      enableControls();
    else
      disableControls();
  } else if ((id == SqlParamInfo::PrecisionChangedId && property_ == ParamRules::SizeProperty::precision) ||
             (id == SqlParamInfo::LengthChangedId && property_ == ParamRules::SizeProperty::length) ||
             (id == SqlParamInfo::ScaleChangedId && property_ == ParamRules::SizeProperty::scale)) {
    // Reached only when the notification matches the view's own size: a length field redraws on
    // LengthChangedId and ignores PrecisionChangedId.
    updateEntryField();
  }
}

// This class and the two after it add no behaviour; each one pairs a size property with its label.
// The pair has to match, or a field would edit a different size from the one it names.
SQLParmPrecisionPropertyView::SQLParmPrecisionPropertyView(ParmEditControl* editor, IWindow* parent,
                                                           SqlParamInfo* param, bool restricted)
    : SQLParmSizePropertyView(editor, parent, param, restricted, ParamRules::SizeProperty::precision,
                              ParamText::precisionLabel) {}

SQLParmLengthPropertyView::SQLParmLengthPropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param,
                                                     bool restricted)
    : SQLParmSizePropertyView(editor, parent, param, restricted, ParamRules::SizeProperty::length,
                              ParamText::lengthLabel) {}

SQLParmScalePropertyView::SQLParmScalePropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param,
                                                   bool restricted)
    : SQLParmSizePropertyView(editor, parent, param, restricted, ParamRules::SizeProperty::scale,
                              ParamText::scaleLabel) {}
