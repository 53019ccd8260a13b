// KivSettings and TableFilter.
#include "framework/kivsettings.hpp"

#include "core/model/codaenv.hpp"
#include "trellis-gui/iwindow.hpp"
#include "trellis/itrace.hpp"

#include <filesystem>
#include <memory>
#include <system_error>

// ---- TableFilter

TableFilter::TableFilter(unsigned long type) : name_("*"), owner_("*"), type_(type) {}
// The owner comes first here although name_ is declared first; both are IString, so swapped
// arguments compile without complaint.
TableFilter::TableFilter(IString owner, IString name, unsigned long type)
    : name_(std::move(name)), owner_(std::move(owner)), type_(type) {}
TableFilter::~TableFilter() = default;

IString TableFilter::tableOwner() const {
  ITrace::write(IString("tableOwner= ") + owner_);
  return owner_;
}

IString TableFilter::tableName() const {
  ITrace::write(IString("tableName= ") + name_);
  return name_;
}

unsigned long TableFilter::tableType() const {
  ITrace::write(IString("tableType= ") + IString(type_));
  return type_;
}

TableFilter& TableFilter::setTableOwner(const IString& owner) {
  ITrace::write(IString("tableOwner= ") + owner);
  owner_ = owner;
  return *this;
}

TableFilter& TableFilter::setTableName(const IString& name) {
  ITrace::write(IString("tableName= ") + name);
  name_ = name;
  return *this;
}

TableFilter& TableFilter::setTableType(unsigned long type) {
  ITrace::write(IString("tableType= ") + IString(type));
  type_ = type;
  return *this;
}

// ---- KivSettings

KivSettings* KivSettings::fKivSettings = nullptr;
// These names are the stored format: after a rename, values saved under the old name are no longer
// found and the defaults apply.
const IString KivSettings::fApplicationNameKey("KIV1");
const IString KivSettings::fSchemaMinXKey("KIV_SCH_MINX");
const IString KivSettings::fSchemaMinYKey("KIV_SCH_MINY");
const IString KivSettings::fSchemaMaxXKey("KIV_SCH_MAXX");
const IString KivSettings::fSchemaMaxYKey("KIV_SCH_MAXY");
const IString KivSettings::fConfirmOnDeleteKey("KIV_CONF_DEL");
const IString KivSettings::fInfoAreaKey("KIV_INFO_AREA");
const IString KivSettings::fStartupKey("STARTUP");
const IString KivSettings::fOverviewKey("OVERVIEW");
const IString KivSettings::fTableOwnerKey("TABLE_OWNER");
const IString KivSettings::fTableNameKey("TABLE_NAME");
const IString KivSettings::fTableTypeKey("TABLE_TYPE_INDEX");

// Made on the first call, which also reads the profile; the destructor clears the pointer, so a
// call after deletion makes and loads a new object.
KivSettings* KivSettings::instance() {
  if (!fKivSettings) fKivSettings = new KivSettings();
  return fKivSettings;
}

// A profile that cannot be read (a folder or a FIFO in its place, a file
// the user may not read) leaves every setting at its default, as a damaged
// one does: the session still opens, and the reason waits for the window
// to show it.
KivSettings::KivSettings() {
  ITraceScope scope;
  try {
    loadFromProfile();
  } catch (const IException& e) {
    ITrace::write(IString("The settings were not read: ") + e.text());
    readFailure_ = e.text();
  }
}

IString KivSettings::takeReadFailure() {
  IString failure = readFailure_;
  readFailure_ = IString();
  return failure;
}

KivSettings::~KivSettings() {
  closeProfile();
  // A KivSettings made directly, not by instance(), must not clear the shared pointer when it
  // goes.
  if (fKivSettings == this) fKivSettings = nullptr;
}

// These setters change memory only; saveToProfile must follow for the values to last beyond the
// process.
KivSettings& KivSettings::setSchemaCoordinates(const IRectangle& rect) { rect_ = rect; return *this; }
KivSettings& KivSettings::setConfirmOnDelete(const IBoolean& on) { confirmOnDelete_ = on; return *this; }
KivSettings& KivSettings::setInfoArea(const IBoolean& on) { infoArea_ = on; return *this; }
KivSettings& KivSettings::setStartup(const IBoolean& on) { startup_ = on; return *this; }
KivSettings& KivSettings::setOverview(const IBoolean& on) { overview_ = on; return *this; }

KivSettings& KivSettings::setTableFilter(const TableFilter& filter) {
  filter_.setTableOwner(filter.tableOwner());
  filter_.setTableName(filter.tableName());
  filter_.setTableType(filter.tableType());
  return *this;
}

// Leaves profile_ set for the Key methods, which dereference it without a test. If creating the
// profile throws, the closeProfile call at the start has left profile_ null.
void KivSettings::openProfile(bool forReading) {
  closeProfile();
  IString key = codaEnv::getIniFile();
  // Settings an earlier release kept under its former name are read from
  // there until the first save writes them under the current one.
  std::error_code ignored;
  // The overload with an error code returns false instead of throwing, so a path that cannot be
  // examined counts as absent. The former key is chosen only when the current file is absent and
  // the former one is present; for saving it is never considered.
  if (forReading && !std::filesystem::exists(IProfile::fileNameFor(key).str(), ignored) &&
      std::filesystem::exists(IProfile::fileNameFor(codaEnv::getFormerIniFile()).str(), ignored))
    key = codaEnv::getFormerIniFile();
  profile_ = std::make_unique<IProfile>(key);
  // Lets the later calls pass a key name alone; they all work on application KIV1.
  profile_->setDefaultApplicationName(fApplicationNameKey);
  ITrace::write("Profile created successfully");
}

void KivSettings::closeProfile() { profile_.reset(); }

// Replaces the values in memory, so unsaved changes are lost when this is called again. An
// exception closes the profile and goes on to the caller; during construction that is the
// constructor, which keeps the text.
void KivSettings::loadFromProfile() {
  openProfile(true);
  try {
    rect_ = schemaCoordinatesKey();
    confirmOnDelete_ = confirmOnDeleteKey();
    infoArea_ = hasInfoAreaKey();
    startup_ = hasStartupKey();
    overview_ = hasOverviewKey();
    TableFilter stored = tableFilterKey();
    filter_ = stored;
  } catch (...) {
    closeProfile();
    throw;
  }
  closeProfile();
}

// Writes the whole set each time, under the current key even when the values were read from the
// former one, so later loads find the current profile.
void KivSettings::saveToProfile() {
  openProfile(false);
  try {
    setSchemaCoordinatesKey(rect_);
    setConfirmOnDeleteKey(confirmOnDelete_);
    setInfoAreaKey(infoArea_);
    setStartupKey(startup_);
    setOverviewKey(overview_);
    setTableFilterKey(filter_);
  } catch (...) {
    closeProfile();
    throw;
  }
  closeProfile();
}

IRectangle KivSettings::schemaCoordinatesKey() const {
  // The order must match the IRectangle constructor below: minimum x, minimum y, maximum x,
  // maximum y.
  const IString* keys[] = {&fSchemaMinXKey, &fSchemaMinYKey, &fSchemaMaxXKey, &fSchemaMaxYKey};
  bool all = true;
  for (const IString* k : keys) all = all && profile_->containsKeyName(*k);
  if (all) {
    long v[4];
    bool anyPositive = false;
    for (int i = 0; i < 4; ++i) {
      v[i] = profile_->integerWithKey(*keys[i]);
      anyPositive = anyPositive || v[i] > 0;
    }
    // Four values of zero or less count as nothing stored: 0,0,0,0 falls through to the default,
    // while -8,-8,467,492 is accepted for its positive maxima.
    if (anyPositive) {
      IRectangle r(v[0], v[1], v[2], v[3]);
      ITrace::write(IString("schema coordinates: ") + r.asString());
      return r;
    }
  }
  // The place a new top-level frame gets, at the default size.
  IRectangle desk = IWindow::desktopRectangle();
  // On a desktop from 0,0 with 1920 by 1080, this gives the point 192,108 and the size 475 by 500.
  return IRectangle(IPoint(desk.minX() + desk.width() / 10, desk.minY() + desk.height() / 10),
                    ISize(defaultWidth, defaultHeight));
}

void KivSettings::setSchemaCoordinatesKey(const IRectangle& r) {
  profile_->addOrReplaceElementWithKey(fSchemaMinXKey, r.minX());
  profile_->addOrReplaceElementWithKey(fSchemaMinYKey, r.minY());
  profile_->addOrReplaceElementWithKey(fSchemaMaxXKey, r.maxX());
  profile_->addOrReplaceElementWithKey(fSchemaMaxYKey, r.maxY());
}

// A missing flag counts as on, the same as the members' initial values; any stored number but 0 is
// on too.
IBoolean KivSettings::flagKey(const IString& key) const {
  return profile_->containsKeyName(key) ? profile_->integerWithKey(key) != 0 : true;
}

IBoolean KivSettings::confirmOnDeleteKey() const { return flagKey(fConfirmOnDeleteKey); }
IBoolean KivSettings::hasInfoAreaKey() const { return flagKey(fInfoAreaKey); }
IBoolean KivSettings::hasStartupKey() const { return flagKey(fStartupKey); }
IBoolean KivSettings::hasOverviewKey() const { return flagKey(fOverviewKey); }

void KivSettings::setConfirmOnDeleteKey(const IBoolean& on) { profile_->addOrReplaceElementWithKey(fConfirmOnDeleteKey, on ? 1L : 0L); }
void KivSettings::setInfoAreaKey(const IBoolean& on) { profile_->addOrReplaceElementWithKey(fInfoAreaKey, on ? 1L : 0L); }
void KivSettings::setStartupKey(const IBoolean& on) { profile_->addOrReplaceElementWithKey(fStartupKey, on ? 1L : 0L); }
void KivSettings::setOverviewKey(const IBoolean& on) { profile_->addOrReplaceElementWithKey(fOverviewKey, on ? 1L : 0L); }

TableFilter KivSettings::tableFilterKey() const {
  // All three keys must be there, or none is used; the fallback filter equals filter_'s initial
  // one.
  if (!profile_->containsKeyName(fTableNameKey) || !profile_->containsKeyName(fTableOwnerKey) ||
      !profile_->containsKeyName(fTableTypeKey)) {
    ITrace::write("cannot find table filter keys");
    return TableFilter(4);
  }
  IString owner = profile_->elementWithKey(fTableOwnerKey);
  IString name = profile_->elementWithKey(fTableNameKey);
  auto type = static_cast<unsigned long>(profile_->integerWithKey(fTableTypeKey));
  auto blank = [](const IString& s) { return IString(s).strip(" \t\r\n").length() == 0; };
  // One blank pattern discards both: owner blank, name EMP and type 2 give *, * and 2.
  if (blank(owner) || blank(name)) return TableFilter(type);
  return TableFilter(owner, name, type);
}

void KivSettings::setTableFilterKey(const TableFilter& filter) {
  profile_->addOrReplaceElementWithKey(fTableNameKey, filter.tableName());
  profile_->addOrReplaceElementWithKey(fTableOwnerKey, filter.tableOwner());
  // The profile takes a long; tableFilterKey casts it back to unsigned long.
  profile_->addOrReplaceElementWithKey(fTableTypeKey, static_cast<long>(filter.tableType()));
}
