// classinfo.cpp - a mapped class.
#include "core/model/classinfo.hpp"

#include "core/model/attributetypes.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classedits.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/jdbcaccess.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/librarynames.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/outputnames.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqltypetables.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedtext.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

const INotificationId ClassInfo::createAttributeId = "ClassInfo::createAttributeId";
const INotificationId ClassInfo::deleteAttributePendingId = "ClassInfo::deleteAttributePendingId";
const INotificationId ClassInfo::generateId = "ClassInfo::generateId";
const INotificationId ClassInfo::ValidChangedId = "ClassInfo::ValidChangedId";
const INotificationId ClassInfo::pdqAddedId = "ClassInfo::pdqAddedId";
const INotificationId ClassInfo::pdqDeletedId = "ClassInfo::pdqDeletedId";
const INotificationId ClassInfo::pdqModifiedId = "ClassInfo::pdqModifiedId";
const INotificationId ClassInfo::spcManagerAddedId = "ClassInfo::spcManagerAddedId";
const INotificationId ClassInfo::spcManagerDeletedId = "ClassInfo::spcManagerDeletedId";
const INotificationId ClassInfo::spcManagerModifiedId = "ClassInfo::spcManagerModifiedId";
const INotificationId ClassInfo::spcPOAddedId = "ClassInfo::spcPOAddedId";
const INotificationId ClassInfo::spcPODeletedId = "ClassInfo::spcPODeletedId";
const INotificationId ClassInfo::spcPOModifiedId = "ClassInfo::spcPOModifiedId";
const INotificationId ClassInfo::udmAddedId = "ClassInfo::udmAddedId";
const INotificationId ClassInfo::udmDeletedId = "ClassInfo::udmDeletedId";
const INotificationId ClassInfo::udmModifiedId = "ClassInfo::udmModifiedId";

const char* const ClassInfo::skarnAppDriver = "COM.norvex.skarn.jdbc.app.SKARNDriver";
const char* const ClassInfo::skarnNetDriver = "COM.norvex.skarn.jdbc.net.SKARNDriver";
const char* const ClassInfo::odbcBridgeDriver = "sun.jdbc.odbc.JdbcOdbcDriver";

namespace {

ClassInfo::DriverNames driverNames;
bool changedOriginalName = false;

ClassInfo::DefaultMethodBuilder emptyBuilder;
ClassInfo::DefaultMethodBuilder* defaultMethodBuilder = &emptyBuilder;

bool isSkarnDriver(const IString& driver) {
  return driver == ClassInfo::skarnAppDriver || driver == ClassInfo::skarnNetDriver;
}

// The first character upper-cased, the rest as it is.
IString capitalised(const IString& name) {
  if (name.isEmpty()) return name;
  IString head = name.subString(1, 1);
  return head.upperCase() + name.subString(2);
}

// A class name that is no class name of the language, or that a generated
// class declares as a member of its own (memberName), refused by message 506.
void refuseClassName(const IString& name, genLanguage language, const IString& kind, bool memberName) {
  IString why = InfoCheckNameItem::invalidClassNameReason(name, language);
  if (why.isEmpty() && memberName) why = KivMessages::instance()->loadString(generatedNames::kWhyMember, name);
  if (!why.isEmpty()) throwInvalidName(kind, name, why);
}

}  // namespace

ClassInfo::DefaultMethodBuilder::~DefaultMethodBuilder() = default;
void ClassInfo::DefaultMethodBuilder::addDefaultMethods(ClassInfo&) {}
void ClassInfo::DefaultMethodBuilder::resync(ClassInfo&, bool) {}
IString ClassInfo::DefaultMethodBuilder::fixedQueryPart(ClassInfo&) { return IString(); }
void ClassInfo::DefaultMethodBuilder::buildingStatements(const ClassInfo&, const std::function<void()>& work) {
  work();
}

void ClassInfo::setDefaultMethodBuilder(DefaultMethodBuilder* builder) {
  defaultMethodBuilder = builder ? builder : &emptyBuilder;
}

ClassInfo::ClassInfo(const IString& name, columnSetInfo* columnSet, genLanguage language, genDataAPI api)
    : InfoCheckNameItem(name, language), columnSet_(columnSet), filename_(name), api_(api) {
  if (columnSet_ == nullptr) codaDebug::assertFailed("pColumnSet != 0", __LINE__, __FILE__);
  refuseClassName(name, language, getGenLanguageAsString(), isFixedMemberName(name, language));
  generatedNames::refuseIf(name, generatedNames::classNameFault(name, language));
  getDriverNames();
  // Inside the Java IDE host the project decides packages; elsewhere a Java
  // class starts in a package of its own name.
  if (language == langJava && !ModelSession::current().isNoxModel()) setPackageName(name);
  uQualName_ = columnSet_->getQualNameObject();
  if (language == langJava) setupJavaInfo();
  genUpdateDataId_ = !isVO();
  IString dll = name.subString(1, 8);
  dllName_ = dll.stripTrailing(' ');
  setClassComment(KivMessages::instance()->loadString(806, uQualName_.getName()));
  setupAttributeTypes();
  columnSet_->addClass(this);
  enableNotification();
  libraryNames::added(getLibraryName());
  outputNames::stemAdded(this, filename_);
}

ClassInfo::~ClassInfo() {
  libraryNames::removed(getLibraryName());
  outputNames::stemRemoved(this, filename_);
  // No default methods are rebuilt while the class goes away.
  defaultsEnabled_ = false;
  pdqs_.delAll();
  managerCalls_.delAll();
  objectCalls_.delAll();
  udms_.delAll();
  predefinedUdms_.delAll();
  while (!attributes_.empty()) delAttribute(attributes_.front()->getName());
  if (columnSet_ != nullptr) columnSet_->removeClass(this);
}

void ClassInfo::setName(const IString& name) {
  if (name == getName()) return;
  refuseClassName(name, getGenLanguage(), getGenLanguageAsString(), isGeneratedMemberName(name));
  generatedNames::refuseIf(name, generatedNames::classNameFault(*this, name));
  generatedNames::refuseIf(name, generatedNames::renamedClassFault(*this, name));
  InfoCheckNameItem::setName(name);
  setDirty(true);
}

bool ClassInfo::isFixedMemberName(const IString& name, genLanguage language) {
  return generatedNames::isFixedMemberName(name, language);
}

bool ClassInfo::isGeneratedMemberName(const IString& name) const {
  const genLanguage language = getGenLanguage();
  // An attribute whose members take the class's own name; one named like
  // a class generated beside it is refused for that (classNameFault).
  for (const attrInfo* attribute : attributes_)
    if (attrInfo::classMet(attribute->getName(), name, language) == name) return true;
  if (language != langCpp) return false;
  if (isFixedMemberName(name, language)) return true;
  // The object class declares the methods on the object, the manager the
  // queries and the calls on it; a manager's call that reads rows names the
  // class in its body.
  for (const MethodList* list : {&pdqs_, &managerCalls_, &objectCalls_, &udms_, &predefinedUdms_})
    if (list->find(name) != nullptr) return true;
  return false;
}

// ------------------------------------------------ column set and database

bool ClassInfo::isVO() const { return columnSet_->isValueObjectInfo(); }

const IString& ClassInfo::getVOStatement() const {
  if (!columnSet_->isValueObjectInfo()) codaDebug::assertFailed("pTV->isValueObjectInfo()", __LINE__, __FILE__);
  return columnSet_->asValueObjectInfo()->getStatement();
}

DbInfo* ClassInfo::getDbInfo() const { return columnSet_->getDbInfo(); }
dbType ClassInfo::getDatabaseType() const { return getDbInfo()->getDbType(); }
const IString& ClassInfo::getQuoteChar() const { return getDbInfo()->getQuoteChar(); }

const IString& ClassInfo::getUrl() const { return urlExplicit_ ? url_ : columnSet_->getUrl(); }

const IString& ClassInfo::getDriverName() const {
  return driverNameExplicit_ ? driverName_ : columnSet_->getDriverName();
}

void ClassInfo::setUrl(const IString& url) {
  const IString stored = storedText(url);
  if (stored == url_) return;
  url_ = stored;
  urlExplicit_ = true;
  setDirty(true);
}

void ClassInfo::setDriverName(const IString& driverName) {
  if (driverName == driverName_) return;
  driverNames.insert(driverName);
  driverName_ = driverName;
  IString url = getUrlFromDriverName(driverName);
  if (!url.isEmpty()) setUrl(url);
  driverNameExplicit_ = true;
  setDirty(true);
}

IString ClassInfo::getUrlFromDriverName(const IString& driverName) const {
  if (isSkarnDriver(driverName)) return "jdbc:skarn:" + uQualName_.getDatabase();
  if (driverName == odbcBridgeDriver) return "jdbc:odbc:" + uQualName_.getDatabase();
  return jdbcaccess::urlFor(driverName, uQualName_.getDatabase());
}

bool ClassInfo::DriverNameOrder::operator()(const IString& a, const IString& b) const {
  auto direct = [](const IString& name) {
    return name == jdbcaccess::postgresqlDriver || name == jdbcaccess::sqliteDriver;
  };
  if (direct(a) != direct(b)) return direct(a);
  return a < b;
}

const ClassInfo::DriverNames& ClassInfo::getDriverNames() {
  if (driverNames.empty())
    driverNames = {jdbcaccess::postgresqlDriver, jdbcaccess::sqliteDriver, skarnAppDriver, skarnNetDriver,
                   odbcBridgeDriver};
  return driverNames;
}

void ClassInfo::resetDriverNames() { driverNames.clear(); }
bool ClassInfo::hasChangedOriginalName() { return changedOriginalName; }
void ClassInfo::setChangedOriginalName(bool changed) { changedOriginalName = changed; }

void ClassInfo::setupJavaInfo() {
  switch (columnSet_->getQualNameObject().getDbType()) {
    case dbODBC: {
      // The JDBC-ODBC bridge is gone from today's JDKs: a data source whose
      // database a JDBC driver reaches directly gets that driver, and only
      // the others keep the bridge.
      IString direct = jdbcaccess::driverFor(uQualName_.getDatabase());
      setDriverName(direct.isEmpty() ? IString(odbcBridgeDriver) : direct);
      break;
    }
    case dbSkarn12:
    case dbSkarn: setDriverName(skarnAppDriver); break;
    default: break;
  }
}

void ClassInfo::getSqlTypes(ISequence<IString>& names) const {
  names.removeAll();
  const SqlTypeTable* table = nullptr;
  if (api_ == apiESQL || api_ == apiCLI)
    table = &SkarnCLISqlTypes::instance();
  else if (api_ == apiODBC || api_ == apiJDBCSkarn)
    table = &ODBCSqlTypes::instance();
  if (table)
    for (const SqlTypeEntry& row : *table) names.addAsLast(row.getName());
}

// -------------------------------------------------------------- attributes

void ClassInfo::addAttribute(attrInfo* attribute) {
  bool hadDataId = hasDataId();
  bool hadAllDataIds = hasAllDataIds();
  attributes_.push_back(std::unique_ptr<attrInfo>(attribute));
  notifyObservers(INotificationEvent(createAttributeId, *this, IEventData(attribute)));
  setDirty(true);
  if (ModelSession::current().isBatchUpdate()) return;
  defaultsFollowAttributes(hadDataId, hadAllDataIds, true);
  queriesFollowAttributes();
}

long ClassInfo::delAttribute(const IString& name) {
  bool hadDataId = hasDataId();
  bool hadAllDataIds = hasAllDataIds();
  auto it = std::find_if(attributes_.begin(), attributes_.end(),
                         [&](attrInfo* a) { return a->getName() == name; });
  long result = -1;
  if (it != attributes_.end()) {
    attrInfo* attribute = *it;
    notifyObservers(INotificationEvent(deleteAttributePendingId, *this, IEventData(attribute)));
    attributes_.take(it).reset();
    defaultsFollowAttributes(hadDataId, hadAllDataIds, false);
    queriesFollowAttributes();
    result = 0;
  }
  setDirty(true);
  return result;
}

attrInfo* ClassInfo::findAttribute(const IString& name, bool exact) const {
  if (exact) {
    for (attrInfo* attribute : attributes_)
      if (attribute->getName() == name) return attribute;
    return nullptr;
  }
  IString wanted = capitalised(name);
  for (attrInfo* attribute : attributes_)
    if (capitalised(attribute->getName()) == wanted) return attribute;
  return nullptr;
}

void ClassInfo::getUnmappedColumns(ISequence<colInfo*>& columns) const {
  for (colInfo* column : columnSet_->getColumns()) {
    bool mapped = std::any_of(attributes_.begin(), attributes_.end(),
                              [&](attrInfo* a) { return a->getColumn() == column; });
    if (!mapped) columns.addAsLast(column);
  }
}

bool ClassInfo::hasDataId() const {
  return std::any_of(attributes_.begin(), attributes_.end(), [](attrInfo* a) { return a->isDataId(); });
}

bool ClassInfo::hasAllDataIds() const {
  return !attributes_.empty() &&
         std::all_of(attributes_.begin(), attributes_.end(), [](attrInfo* a) { return a->isDataId(); });
}

bool ClassInfo::isLastDataId() const {
  return std::count_if(attributes_.begin(), attributes_.end(), [](attrInfo* a) { return a->isDataId(); }) == 1;
}

bool ClassInfo::checkDataId() const {
  for (attrInfo* attribute : attributes_) {
    if (!attribute->isDataId()) continue;
    IString type = attribute->getSqlType().getName();
    type.upperCase();
    if (type == "LONGVARCHAR" || type == "LONGVARGRAPHIC") return false;
  }
  return true;
}

void ClassInfo::setAttributeTypes(const AttributeTypes* table) {
  if (table == nullptr) codaDebug::assertFailed("ptr != 0", __LINE__, __FILE__);
  attributeTypes_ = table;
}

// A pair that cannot go together is refused here (message 644), before the
// caller has changed anything, so a refused setting leaves the class whole.
const AttributeTypes* ClassInfo::attributeTypesFor(genLanguage language, genDataAPI api) const {
  switch (language) {
    case langCpp:
      if (api == apiNone) return nullptr;
      if (api == apiESQL) return ESQLAttributeTypesCpp::instance();
      if (api == apiCLI || api == apiODBC) return ODBCAttributeTypesCpp::instance();
      break;
    case langJava:
      if (api == apiNone) return nullptr;
      if (api >= apiCLI && api <= apiJDBCODBC) return JDBCAttributeTypesJava::instance();
      break;
    case langNone: return nullptr;
    default: break;
  }
  static constexpr const char* interfaces[] = {"NONE", "ESQL", "CLI", "ODBC", "JDBC Skarn", "JDBC ODBC"};
  const IString languageName = language == langCpp ? IString("C++") : language == langJava ? IString("Java")
                                                                                          : IString(int(language));
  const IString interface = api < std::size(interfaces) ? IString(interfaces[api]) : IString(int(api));
  throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_LANGUAGE_AND_API, getName(), languageName, interface), 0));
}

void ClassInfo::setupAttributeTypes() {
  // Attributes made earlier keep the descriptions of the old table.
  if (const AttributeTypes* table = attributeTypesFor(getGenLanguage(), api_)) setAttributeTypes(table);
}

// ------------------------------------------------------ dirty and generated

void ClassInfo::setDirty(bool dirty) {
  edited_ = dirty;
  if (!dirty) generatedWhenClean_ = generated_;
  if (dirty == dirty_) return;
  dirty_ = dirty;
  // Whatever was generated no longer matches the changed class.
  if (dirty) setGenerated(false);
}

void ClassInfo::setGenerated(bool generated) {
  if (generated == generated_) return;
  generated_ = generated;
  dirty_ = edited_ || generated != generatedWhenClean_;
  notifyObservers(generateId);
}

// ------------------------------------------------------ generation settings

// The display name, the URL and the comment are kept as a saved mapping
// file gives them back, so that a reload holds what the edit left.
void ClassInfo::setDisplayName(const IString& displayName) {
  const IString stored = storedText(displayName);
  bool changed = stored != getDisplayName();
  InfoCheckNameItem::setDisplayName(stored);
  // The display name is saved with the class.
  if (changed) setDirty(true);
}

void ClassInfo::setClassComment(const IString& comment) { setPlain(classComment_, storedText(comment)); }

void ClassInfo::setGenLanguage(genLanguage language) {
  if (language == getGenLanguage()) return;
  const AttributeTypes* table = attributeTypesFor(language, api_);
  const auto generates = [](genLanguage l) { return l == langCpp || l == langJava; };
  if (generates(getGenLanguage()) && generates(language)) {
    switchLanguage(language, table);
    return;
  }
  InfoCheckNameItem::setGenLanguage(language);
  if (table) setAttributeTypes(table);
  setDirty(true);
}

namespace {

// The first name of the class's attributes, methods and their arguments
// that is no name of the language, and why; empty when there is none. The
// default methods are left out: they are made anew for the language.
std::pair<IString, IString> firstInvalidName(const ClassInfo& cls, genLanguage language) {
  const auto reason = [&](const IString& name) { return InfoCheckNameItem::invalidNameReason(name, language); };
  if (IString why = InfoCheckNameItem::invalidClassNameReason(cls.getName(), language); !why.isEmpty())
    return {cls.getName(), why};
  for (const attrInfo* attribute : cls.getAttributes())
    if (IString why = reason(attribute->getName()); !why.isEmpty()) return {attribute->getName(), why};
  for (const MethodList* list : {&cls.getPDQList(), &cls.getSPCManagerList(), &cls.getSPCPOList(), &cls.getUDMList()})
    for (const MethodObject* method : *list) {
      if (IString why = reason(method->getName()); !why.isEmpty()) return {method->getName(), why};
      for (const OOParamInfo* param : method->getParameters())
        if (!param->getName().isEmpty())
          if (IString why = reason(param->getName()); !why.isEmpty()) return {param->getName(), why};
    }
  return {};
}

}  // namespace

// The class and everything it holds take the language as a mapping file
// of the class would make them: the items' names are checked for it, each
// attribute takes the new table's row for its type, and the default
// methods are made anew. A name the language or its generated code cannot
// carry refuses the switch (message 660) and leaves the class as it was.
void ClassInfo::switchLanguage(genLanguage language, const AttributeTypes* table) {
  // The default methods come from the templates of the running variant's
  // language, and a mapping read by this variant keeps its classes only.
  const auto shown = [](genLanguage l) { return l == langCpp ? IString("C++") : IString("Java"); };
  if (!codaEnv::isSupportedLanguage(language))
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_LANGUAGE_OF_VARIANT, getName(),
                                                                shown(codaEnv::isJava() ? langJava : langCpp), shown(language),
                                                                language == langCpp ? "CPP" : "JAVA"),
                            0));
  auto [name, why] = firstInvalidName(*this, language);
  const genLanguage old = getGenLanguage();
  IString dllName = dllName_;
  const auto takeLanguage = [this](genLanguage l) {
    InfoCheckNameItem::setGenLanguage(l);
    for (attrInfo* attribute : attributes_) attribute->setGenLanguage(l);
    for (MethodList* list : {&pdqs_, &managerCalls_, &objectCalls_, &udms_, &predefinedUdms_})
      for (MethodObject* method : *list) {
        method->setGenLanguage(l);
        for (OOParamInfo* param : method->getParameters()) param->setGenLanguage(l);
      }
  };
  if (name.isEmpty()) {
    // What the generated code of the language declares is checked with the
    // class in it.
    takeLanguage(language);
    generatedNames::Fault fault = generatedNames::classFault(*this, language);
    // A default method is made anew below, under the language's names,
    // which the class's own name must leave alone.
    if (fault.ofMethod && predefinedUdms_.find(fault.name) != nullptr) fault = {};
    if (!fault) fault = generatedNames::defaultMethodsFault(*this, language);
    name = fault.name;
    why = fault.why;
    // Its outputs in the new language must leave the other classes' alone.
    // A library that another C++ class builds already gives way to a free
    // one: classes mapped for Java may share the short form of a library
    // name, which no Java output uses.
    if (name.isEmpty() && language == langCpp) {
      const IString& library = getLibraryName();
      if (classEdits::libraryNameUser(this, library) != nullptr)
        dllName = libraryNames::freeInMapping(this, library, library, 1);
    }
    if (name.isEmpty()) {
      outputNames::Shape shape = outputNames::shapeOf(*this);
      shape.dllName = dllName;
      const outputNames::Clash clash = outputNames::clashWithMapping(*this, shape);
      if (clash.other != nullptr) {
        name = IString(clash.name);
        why = clash.reason();
      }
    }
    if (!name.isEmpty()) takeLanguage(old);
  }
  if (!name.isEmpty())
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_LANGUAGE_KEPT, getName(), shown(language),
                                                                shownInMessage(name), why),
                            0));
  const IString library = getLibraryName();
  dllName_ = dllName;
  libraryNames::moved(library, getLibraryName());
  if (table) setAttributeTypes(table);
  for (attrInfo* attribute : attributes_) attribute->followClassTypes();
  // The developer's methods keep their parameters, which take types of the
  // new language; the default methods are made anew below.
  for (MethodList* list : {&pdqs_, &managerCalls_, &objectCalls_, &udms_})
    for (MethodObject* method : *list)
      for (OOParamInfo* param : method->getParameters()) param->followClassTypes();
  // The JDBC driver that a new Java class of the database would take.
  if (language == langJava) setupJavaInfo();
  // The default methods of the old language go; the new ones follow the
  // attributes as a reload makes them.
  while (!predefinedUdms_.isEmpty())
    removeDefaultMethod(static_cast<UserDefinedMethod*>(*predefinedUdms_.begin()));
  setDirty(true);
  regenerateDefaults(true);
  resyncDefaults(true);
  checkValidity();
}

void ClassInfo::setGenDataAPI(genDataAPI api) {
  if (api == api_) return;
  const AttributeTypes* table = attributeTypesFor(getGenLanguage(), api);
  api_ = api;
  if (table) setAttributeTypes(table);
  setDirty(true);
}

void ClassInfo::setPackageName(const IString& packageName) {
  if (packageName == packageName_) return;
  IString words = packageName;
  words.strip(' ').change(".", " ");
  // A file's package is taken as it is: generation refuses one it cannot use.
  for (std::size_t n = 1; !AsStored::active() && n <= words.numWords(); ++n) {
    const IString why = getGenLanguage() == langJava ? generatedNames::packagePartFault(words.word(n))
                                                     : invalidNameReason(words.word(n), getGenLanguage());
    if (!why.isEmpty()) throwInvalidName(getGenLanguageAsString(), packageName, why);
  }
  packageName_ = packageName;
  setDirty(true);
}

IString ClassInfo::getFullPackageName() const {
  return packagePath_.isEmpty() ? packageName_ : packagePath_ + "." + packageName_;
}

bool ClassInfo::isValidDllName(const IString& name) { return generatedNames::libraryNameFault(name).isEmpty(); }

void ClassInfo::setDllName(const IString& dllName) {
  if (dllName == dllName_) return;
  // The build fragment of a C++ class names its library target by it: one
  // rule for what the windows, a mapping file and generation take. An empty
  // name leaves the library to the file name, which is checked as such.
  const IString fault =
      AsStored::active() || dllName.isEmpty() ? IString() : generatedNames::libraryNameFault(dllName);
  if (!fault.isEmpty()) {
    ITrace::write("Refused DLL name " + dllName);
    throwInvalidName("C++", dllName, fault);
  }
  const IString library = getLibraryName();
  setPlain(dllName_, dllName);
  libraryNames::moved(library, getLibraryName());
}

void ClassInfo::setFilename(const IString& filename) {
  if (filename == filename_) return;
  if (filename.length() > codaEnv::getMaxFilenameLen()) throwKivMessage(KIV_MSG_FILE_NAME_TOO_LONG);
  // Output files are written into the generation directory under this
  // name; a directory part or a parent reference would put them elsewhere.
  // A file may hold such a name: generation refuses the class before it
  // writes anything (generatedNames::fileStemFault).
  if (!AsStored::active() && (filename.includes('/') || filename.includes('\\') || filename.includes("..")))
    throwKivMessage(KIV_MSG_UNSAFE_FILE_NAME);
  const IString library = getLibraryName();
  outputNames::stemRemoved(this, filename_);
  filename_ = filename;
  outputNames::stemAdded(this, filename_);
  libraryNames::moved(library, getLibraryName());
  setDirty(true);
}

void ClassInfo::setUQualName(const QualName& qualName) {
  if (qualName == uQualName_) return;
  uQualName_ = qualName;
  setupJavaInfo();
  resyncDefaults(true);
  setDirty(true);
}

void ClassInfo::setUQualName(const IString& dottedName) {
  uQualName_ = QualName(dottedName);
  resyncDefaults(true);
  setDirty(true);
}

void ClassInfo::setQualifier(const IString& qualifier) {
  uQualName_.setQualifier(qualifier);
  resyncDefaults(true);
  setDirty(true);
}

void ClassInfo::setReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  regenerateDefaults(false);
  setDirty(true);
}

// ------------------------------------------------------------------ methods

namespace {

void listMethod(MethodList& list, MethodObject* method) {
  bool bRet = list.add(method);
  // The name was checked against every list just before.
  if (!bRet) codaDebug::assertFailed("bRet", __LINE__, __FILE__);
}

}  // namespace

void ClassInfo::addPDQ(PreDefinedQuery* query) {
  if (isMethodNameInUse(query->getName())) throwKivMessage(KIV_MSG_QUERY_METHOD_EXISTS);
  listMethod(pdqs_, query);
  notifyObservers(pdqAddedId);
  setDirty(true);
}

void ClassInfo::addSPCManager(StoredProcedureCall* call) {
  if (isMethodNameInUse(call->getName())) throwKivMessage(KIV_MSG_METHOD_EXISTS);
  listMethod(managerCalls_, call);
  notifyObservers(spcManagerAddedId);
  setDirty(true);
}

void ClassInfo::addSPCPO(StoredProcedureCall* call) {
  if (isMethodNameInUse(call->getName())) throwKivMessage(KIV_MSG_METHOD_EXISTS);
  listMethod(objectCalls_, call);
  notifyObservers(spcPOAddedId);
  setDirty(true);
}

void ClassInfo::addUDM(UserDefinedMethod* method) {
  if (isMethodNameInUse(method->getName())) throwKivMessage(KIV_MSG_USER_METHOD_EXISTS);
  listMethod(method->isSpecial() ? predefinedUdms_ : udms_, method);
  setDirty(true);
  notifyObservers(udmAddedId);
}

// Unlinks and destroys a listed method; an invalid one going may make the
// class valid again.
void ClassInfo::deleteMethod(MethodList& list, MethodObject* method, INotificationId deletedId) {
  bool wasValid = method->isValid();
  bool bRet = list.del(method);
  if (bRet != true) codaDebug::assertFailed("bRet == true", __LINE__, __FILE__);
  delete method;
  if (!wasValid) checkValidity();
  setDirty(true);
  notifyObservers(deletedId);
}

void ClassInfo::deletePDQ(PreDefinedQuery* query) {
  query->refuseChangeByDeveloper();
  deleteMethod(pdqs_, query, pdqDeletedId);
}

void ClassInfo::deleteSPCManager(StoredProcedureCall* call) {
  if (call == nullptr) codaDebug::assertFailed("anSPC != 0", __LINE__, __FILE__);
  call->refuseChangeByDeveloper();
  deleteMethod(managerCalls_, call, spcManagerDeletedId);
}

void ClassInfo::deleteSPCPO(StoredProcedureCall* call) {
  if (call == nullptr) codaDebug::assertFailed("anSPC != 0", __LINE__, __FILE__);
  call->refuseChangeByDeveloper();
  deleteMethod(objectCalls_, call, spcPODeletedId);
}

void ClassInfo::deleteUDM(UserDefinedMethod* method) {
  method->refuseChangeByDeveloper();
  deleteMethod(udms_, method, udmDeletedId);
}

void ClassInfo::removeDefaultMethod(UserDefinedMethod* method) {
  // Only from the default methods' list: a developer's method of a default
  // method's name is never removed by the rule.
  deleteMethod(predefinedUdms_, method, udmDeletedId);
}

void ClassInfo::pdqModified(PreDefinedQuery*) { notifyObservers(pdqModifiedId); }

void ClassInfo::spcModified(StoredProcedureCall* call) {
  notifyObservers(objectCalls_.find(call->getName()) == call ? spcPOModifiedId : spcManagerModifiedId);
}

void ClassInfo::udmModified(UserDefinedMethod*) { notifyObservers(udmModifiedId); }

PreDefinedQuery* ClassInfo::getPDQ(const IString& name) const {
  return static_cast<PreDefinedQuery*>(pdqs_.find(name));
}

StoredProcedureCall* ClassInfo::getMgrSP(const IString& name) const {
  return static_cast<StoredProcedureCall*>(managerCalls_.find(name));
}

StoredProcedureCall* ClassInfo::getSP(const IString& name) const {
  return static_cast<StoredProcedureCall*>(objectCalls_.find(name));
}

UserDefinedMethod* ClassInfo::getUDM(const IString& name) const {
  MethodObject* method = udms_.find(name);
  if (method == nullptr) method = predefinedUdms_.find(name);
  return static_cast<UserDefinedMethod*>(method);
}

bool ClassInfo::isMethodNameInUse(const IString& name) const {
  for (const MethodList* list : {&pdqs_, &managerCalls_, &objectCalls_, &udms_, &predefinedUdms_})
    if (list->find(name) != nullptr) return true;
  return false;
}

bool ClassInfo::isMethodListValid(const MethodList& list) const {
  return std::all_of(list.begin(), list.end(), [](MethodObject* m) { return m->isValid(); });
}

void ClassInfo::checkValidity() {
  bool valid = true;
  for (const MethodList* list : {&pdqs_, &managerCalls_, &objectCalls_, &udms_, &predefinedUdms_})
    if (!isMethodListValid(*list)) {
      valid = false;
      break;
    }
  if (valid == valid_) return;
  valid_ = valid;
  notifyObservers(ValidChangedId);
}

// ---------------------------------------------------------- default methods

void ClassInfo::regenerateDefaults(bool force) {
  if (ModelSession::current().isBatchUpdate() && !force) return;
  if (!defaultsEnabled_) return;
  bool wasDirty = dirty_;
  defaultMethodBuilder->buildingStatements(*this, [this] {
    addDefaultMethods();
    setQueryFixedParts();
  });
  setDirty(wasDirty);
}

void ClassInfo::setQueryFixedParts() {
  if (pdqs_.isEmpty()) return;
  const IString fixedPart = getFixedPdqPart();
  for (MethodObject* query : pdqs_) static_cast<PreDefinedQuery*>(query)->setStatementClause(fixedPart);
}

// A table class's queries select its attributes' columns, and the mapping
// file keeps only their where clauses: a reload makes the fixed part afresh.
// A query left on the old select list would read every column after a
// deleted one into the attribute before it. A query class's fixed part is
// its own statement, which its attributes do not change.
void ClassInfo::queriesFollowAttributes() {
  if (!defaultsEnabled_ || isVO()) return;
  setQueryFixedParts();
}

IString ClassInfo::getFixedPdqPart() {
  IString text = isVO() ? getVOStatement() + " " : defaultMethodBuilder->fixedQueryPart(*this);
  return text.change("\r\n", " ");
}

void ClassInfo::defaultsFollowAttributes(bool hadDataId, bool hadAllDataIds, bool force) {
  if (hadDataId == hasDataId() && hadAllDataIds == hasAllDataIds()) {
    resyncDefaults(force);
    return;
  }
  // Which default methods exist changed; the ones that stay were built
  // over the attributes as they were, so every one is rebuilt.
  regenerateDefaults(false);
  resyncDefaults(true);
}

void ClassInfo::resyncDefaults(bool force) {
  // While the class is destroyed its methods are gone already.
  if (!defaultsEnabled_) return;
  if (columnSet_ == nullptr || isVO()) return;
  defaultMethodBuilder->resync(*this, force);
}

void ClassInfo::addDefaultMethods() {
  // A class over a query gets no default methods.
  if (isVO()) return;
  defaultMethodBuilder->addDefaultMethods(*this);
}
