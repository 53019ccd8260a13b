// classfields.cpp - the fields that show and edit one mapped class.
#include "notebooks/classfields.hpp"

#include "core/model/classedits.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/globclass.hpp"
#include "core/model/jdbcaccess.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "framework/cursorcount.hpp"
#include "notebooks/nbcommon.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

#include <cctype>
#include <climits>

// Connects notebook controls to a ClassInfo that they point to but do not own. In the editing
// fields property() reads the model as text and setProperty() writes text back, directly or
// through GlobClass or classEdits. The driver, URL and data-access fields work together: a driver
// change is announced to observers, and the page passes the chosen name on through saveDriverName
// and showDriver. The list of generated files writes nothing to the class; it is filled by
// codaModel and opens the selected file in an editor.
const INotificationId ClassUrlField::UrlUpdatedId = "ClassUrlField::UrlUpdatedId";
const INotificationId ClassDriverField::DriverUpdatedId = "ClassDriverField::DriverUpdatedId";

// Parses by hand so that odd input gives a defined result instead of an error: " -12x" skips the
// blank, takes the sign, builds 1 and then 12, stops at x and returns -12. Empty text returns 0.
long nbDecimalValue(const IString& text) {
  const std::string& s = text.str();
  std::size_t i = 0;
  // The cast matters because isspace and isdigit are undefined for negative char values, which
  // bytes above 127 can be where char is signed.
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
    ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    negative = s[i++] == '-';
  long value = 0;
  // The limit is tested before multiplying, so value * 10 + 9 cannot overflow. Once the value
  // reaches LONG_MAX it stays there for the remaining digits, and negating LONG_MAX is still
  // within range.
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
    value = value > (LONG_MAX - 9) / 10 ? LONG_MAX : value * 10 + (s[i] - '0');
  return negative ? -value : value;
}

namespace {
// "The data source %1 gives no URL for the driver %2. Enter the URL that
// the driver connects with."
constexpr unsigned long kMsgNoUrlForDriver = 335;

// Passing false leaves the emptyValid style off, as the name, stem, URL and cursor count do;
// package, library and table qualifier may be left empty.
PropertyLabeledField::Style fieldStyle(bool emptyValid) {
  return PropertyLabeledField::Style(emptyValid ? PropertyLabeledField::emptyValid : 0);
}
// The check boxes exchange their state as text. Their setters read it back with
// nbDecimalValue(value) != 0, so "1" sets the flag, while "0" or text without digits clears it.
IString classFlagText(bool flag) { return flag ? "1" : "0"; }
}  // namespace

// ------------------------------------------------------------------ name

ClassNameField::ClassNameField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledField(parent, parentControl, nbText(kTextClassName), fieldStyle(false)), class_(cls) {
  setImmediateAction(false);
}

IString ClassNameField::property() const { return class_->getName(); }

// A rename goes through GlobClass with both names, not through the class alone. property()
// supplies the old name, so it must still be the model's current name at this point.
void ClassNameField::setProperty(const IString& name) { GlobClass::instance()->rename(property(), name); }

// --------------------------------------------------------------- package

ClassPackageField::ClassPackageField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledField(parent, parentControl, nbText(kTextPackage), fieldStyle(true)), class_(cls) {
  setImmediateAction(false);
}

IString ClassPackageField::property() const { return class_->getPackageName(); }

void ClassPackageField::setProperty(const IString& package) { classEdits::setPackageName(class_, package); }

// ------------------------------------------------------------------ stem

ClassStemField::ClassStemField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledField(parent, parentControl, nbText(kTextFileNameStem), fieldStyle(false)), class_(cls) {
  setImmediateAction(false);
}

IString ClassStemField::property() const { return class_->getFilename(); }

void ClassStemField::setProperty(const IString& stem) { classEdits::setFilename(class_, stem); }

// --------------------------------------------------------------- library

ClassLibraryField::ClassLibraryField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledField(parent, parentControl, nbText(kTextLibraryName), fieldStyle(true)), class_(cls) {
  setImmediateAction(false);
}

IString ClassLibraryField::property() const { return class_->getDllName(); }

void ClassLibraryField::setProperty(const IString& library) { classEdits::setDllName(class_, library); }

// ------------------------------------------------------- table qualifier

ClassTableQualNameField::ClassTableQualNameField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledField(parent, parentControl, nbText(kTextTableQualifier), fieldStyle(true)), class_(cls) {
  setImmediateAction(false);
}

IString ClassTableQualNameField::property() const { return class_->getUQualName().getQualifier(); }

void ClassTableQualNameField::setProperty(const IString& qualifier) { class_->setQualifier(qualifier); }

// ------------------------------------------------------------ check boxes

ClassReadOnlyBox::ClassReadOnlyBox(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyCheckBox(parent, parentControl, nbText(kTextReadOnly)), class_(cls) {
  setImmediateAction(false);
}

IString ClassReadOnlyBox::property() const { return classFlagText(class_->isReadOnly()); }

void ClassReadOnlyBox::setProperty(const IString& value) { class_->setReadOnly(nbDecimalValue(value) != 0); }

ClassThreadBox::ClassThreadBox(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyCheckBox(parent, parentControl, nbText(kTextSendsNotifications)), class_(cls) {
  setImmediateAction(false);
}

IString ClassThreadBox::property() const { return classFlagText(class_->isNotificationEnabled()); }

void ClassThreadBox::setProperty(const IString& value) {
  class_->setNotificationEnabled(nbDecimalValue(value) != 0);
}

// ------------------------------------------------------------------- URL

ClassUrlField::ClassUrlField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledField(parent, parentControl, nbText(kTextUrl), fieldStyle(false)), class_(cls) {
  setImmediateAction(false);
  // controlChanged reports edits through notifyObservers, so the notifier is switched on at
  // construction, before the page registers with it.
  enableNotification();
}

// The page shows the stored URL before it calls init(), so a URL set by hand appears in the entry.
// After init() the result depends on driverName_, so saveDriverName must run before the entry is
// refreshed for another driver.
IString ClassUrlField::property() const {
  if (derived_)
    return class_->getUrlFromDriverName(driverName_);
  return class_->getUrl();
}

void ClassUrlField::setProperty(const IString& url) { class_->setUrl(url); }

void ClassUrlField::controlChanged() { notifyObservers(UrlUpdatedId); }

// Reads the class directly, not through property(), which after init() would give the driver's URL
// in place of the stored one.
void ClassUrlField::resetControls() { entryField()->setText(class_->getUrl()); }

// ---------------------------------------------------------------- driver

ClassDriverField::ClassDriverField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledCombo(parent, parentControl, nbText(kTextDriver), IComboBox::dropDown), class_(cls) {
  setImmediateAction(false);
  enableNotification();
}

IString ClassDriverField::property() const { return class_->getDriverName(); }

void ClassDriverField::setProperty(const IString& driverName) {
  // A driver counts as lacking a URL only if the URL entry is empty and the class finds none for
  // the driver either. Without a linked URL field the test is false and nothing is refused.
  const bool noUrl = url_ && url_->controlValue().isEmpty() && class_->getUrlFromDriverName(driverName).isEmpty();
  // An unchanged driver passes even without a URL. The throw comes before setDriverName, so a
  // refused driver leaves the class with the one it had.
  if (driverName != class_->getDriverName() && noUrl)
    throwLocated(IException(
        KivMessages::instance()->loadString(kMsgNoUrlForDriver, class_->getUQualName().getDatabase(), driverName)));
  class_->setDriverName(driverName);
  comboBox()->addAsLast(driverName);
}

// Rebuilds the choices on each call and returns a reference to choices_, so a later call changes
// the list a caller still holds.
ISequence<IString>& ClassDriverField::propertySequence() {
  choices_.removeAll();
  for (const IString& name : ClassInfo::getDriverNames())
    choices_.addAsLast(name);
  // With no known drivers a single empty entry stands in, so the returned list has at least one
  // item.
  if (choices_.isEmpty())
    choices_.addAsLast(IString());
  return choices_;
}

// The base handling runs first and observers are told afterwards. ClassAccessPage answers by
// reading this field's control value and updating the URL entry and the data-access text.
void ClassDriverField::controlChanged() {
  PropertyView::controlChanged();
  notifyObservers(DriverUpdatedId);
}

// ----------------------------------------------------------- data access

ClassDbAccessField::ClassDbAccessField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyStaticField(parent, parentControl, nbText(kTextDataAccess)), class_(cls) {
  setImmediateAction(false);
}

// For JDBC the driver decides the text: the PostgreSQL and SQLite drivers have texts of their own,
// and another driver is shown by name. An empty name or the ODBC bridge driver leaves the block
// and uses the general lookup below.
IString ClassDbAccessField::property() const {
  unsigned api = class_->getGenDataAPI();
  if (api == apiJDBCODBC) {
    // driverShown_ is tested rather than an empty driverName_, so an empty choice on the page
    // still takes the place of the class's stored driver.
    IString driver = driverShown_ ? driverName_ : class_->getDriverName();
    if (driver == jdbcaccess::postgresqlDriver)
      return nbText(kTextJdbcToPostgresql);
    if (driver == jdbcaccess::sqliteDriver)
      return nbText(kTextJdbcToSqlite);
    if (!driver.isEmpty() && driver != ClassInfo::odbcBridgeDriver)
      return nbText(kTextJdbcThroughDriver) + " " + driver;
  }
  // The text ids for access kinds 1 to 5 must directly follow kTextDataAccess in the same order:
  // kind 2 reads kTextDataAccess + 2. A value outside that range gives an empty text.
  if (api >= 1 && api <= 5)
    return nbText(kTextDataAccess + api);
  return IString();
}

// Both members are set before the refresh so that property() already sees the new driver. Only the
// display changes; the class keeps its driver.
void ClassDbAccessField::showDriver(const IString& driverName) {
  driverName_ = driverName;
  driverShown_ = true;
  updateEntryField();
}

// --------------------------------------------------------------- cursors

ClassCursorField::ClassCursorField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledField(parent, parentControl, nbText(kTextClassCursorCount), fieldStyle(false)), class_(cls) {
  setImmediateAction(false);
}

IString ClassCursorField::property() const { return IString(class_->getNumberOfCursors()); }

// The count is stored first and the entry refreshed from the model afterwards. If the conversion
// or the setter throws, the refresh is not reached.
void ClassCursorField::setProperty(const IString& text) {
  class_->setNumberOfCursors(cursorCountFromText(text));
  // The field shows the count as stored: "1e3" was read as 1, "0x10" as 0.
  updateEntryField();
}

// --------------------------------------------------------------- comment

// Like every field of the notebook, the comment is written by OK or Apply,
// never as it loses the focus: Cancel leaves the class as it was.
ClassCommentField::ClassCommentField(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : PropertyLabeledMle(parent, parentControl, nbText(kTextClassComment)), class_(cls) {
  setImmediateAction(false);
}

IString ClassCommentField::property() const { return class_->getClassComment(); }

void ClassCommentField::setProperty(const IString& comment) { class_->setClassComment(comment); }

// ------------------------------------------------------- generated files

ClassGeneratedFiles::ClassGeneratedFiles(KivClient* parent, IWindow* parentControl, ClassInfo* cls)
    : CollectionListView(parent, parentControl, nbText(kTextGeneratedFiles)), class_(cls) {}

// The list is emptied before filesExist receives it, so names from an earlier call cannot remain
// when the view is filled again.
ISequence<IString>& ClassGeneratedFiles::itemSequence() {
  items().removeAll();
  codaModel::instance()->filesExist(items(), class_);
  return items();
}

// An absolute name is returned unchanged. Otherwise the generation directory is put in front, or
// the current directory if none is set, with a slash added only where it is missing: "A.java" with
// "/out" or "/out/" gives "/out/A.java".
IString ClassGeneratedFiles::pathInGenerationDirectory(const IString& fileName) {
  if (fileName.str().starts_with("/"))
    return fileName;
  IString dir = codaModel::instance()->getGenToDirectory();
  if (dir.isEmpty())
    dir = codaEnv::getCWD();
  if (!dir.str().ends_with("/"))
    dir += "/";
  return dir + fileName;
}

void ClassGeneratedFiles::openAction() {
  unsigned long index = listBox()->selection();
  // With nothing selected there is no item text to read, so the action ends quietly.
  if (index == IIndex::notFound)
    return;
  // The list names files of the generation directory, which need not be
  // the current directory: open the file there.
  codaEnv::sysEdit(pathInGenerationDirectory(listBox()->itemText(index)), true);
}
