// recordreaders.cpp - model objects from the records of a mapping file.
//
// Each reader checks the record version and that the record has the fields
// it reads, then builds the object through the model's own constructors and
// setters, in the order that leaves the object as the writer saw it (a URL
// after the driver name that would derive another one, the generated flag
// last). Counts that a record holds are checked against the fields that
// follow them before anything is built from them, and every record holds
// exactly the fields of its layout (with the optional ones that its
// version or an older writer leaves out): a field more or less is a length
// or a count that disagrees with the rest, and would have some text read
// into another field. An object that fails half-way is deleted here; only
// what an owner has taken stays.
#include "mappingfile/streamer.hpp"

#include "core/codegen/predefinedudm.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/itrace.hpp"

#include <climits>
#include <memory>

namespace {

// A record that marks a method of another name as a default method; %1
// the method, %2 the class.
constexpr unsigned long msgNoSuchDefaultMethod = 586;
// An attribute that maps a column its table or view lacks; %1 the
// attribute, %2 the class, %3 the column, %4 the table or view.
constexpr unsigned long msgNoSuchColumn = 629;

// Version-1 records of classes, attributes and methods lack the display
// name; every later field sits one position earlier.
std::size_t displayNameShift(int version) { return version >= 2 ? 1 : 0; }

// A parameter's direction, from input to result column.
OODirection directionField(const Streamer& record, std::size_t position) {
  return record.codeField<OODirection>(position, dirInput, dirResultColumn);
}

// A column type's code, which the model keeps in a short; codes it does not
// know stand for a type it does not support.
codaEnum typeCodeField(const Streamer& record, std::size_t position) {
  return static_cast<codaEnum>(record.numberField(position, SHRT_MIN, SHRT_MAX));
}

void traceMissingColumn(const IString& what, const IString& name) {
  if (ITrace::isEnabled()) ITrace::write(what + " names no column of the table: " + name);
}

}  // namespace

QualName Streamer::getQualName(std::string_view field) { return borrowing(field).asQualName(); }

columnType Streamer::getColumnType(std::string_view field, dbType kind) { return borrowing(field).asColumnType(kind); }

SqlParamInfo* Streamer::getSqlParam(std::string_view field, dbType kind) { return borrowing(field).asSqlParam(kind); }

SqlParamInfo* Streamer::asSqlParam(dbType kind) const {
  checkVersion(1);
  std::size_t count = checkFieldCount(8);
  // Eight fields in the oldest files, the flag after them, and the
  // server's type of a routine's argument in three more.
  if (count != 9 && count != 12) checkExactFieldCount(8);
  auto param = std::make_unique<SqlParamInfo>(field(2), getColumnType(fieldView(3), kind), intField(4), intField(5),
                                              field(6), field(8), directionField(*this, 7));
  // Older records leave the flag to what the type says; a flag out of its
  // range refuses the record, and the parameter read so far goes with it.
  if (count > 8) param->setOriginalTypeUnknown(flagField(9));
  // Older records name no server type: the calls then go as the SQL type
  // tells, as they did.
  if (count > 11) param->setServerType(ServerType{field(10), field(11), intField(12)});
  return param.release();
}

QualName Streamer::asQualName() const {
  checkVersion(1);
  checkExactFieldCount(6);
  QualName name(IString(), field(3), field(4), dbTypeField(5), field(6), IString(), IString(), false);
  // Blanks at the ends of a table's name are its own.
  name.setWholeName(field(2));
  return name;
}

columnType Streamer::asColumnType(dbType kind) const {
  // Older files hold the bare type code.
  if (fieldCount() == 1) return columnType(typeCodeField(*this, 1), kind);
  checkVersion(1);
  checkExactFieldCount(3);
  columnType type(typeCodeField(*this, 2), kind);
  type.setUserDefinedType(field(3));
  return type;
}

void Streamer::asModel() const {
  checkVersion(1);
  checkExactFieldCount(3);
  codaModel* model = codaModel::instance();
  model->setGenToCWD(flagField(2));
  model->setGenDirectory(field(3));
}

DbInfo* Streamer::asDb() const {
  checkVersion(1);
  std::size_t count = checkFieldCount(3);
  if (count > 4) checkExactFieldCount(4);
  auto* db = new DbInfo(field(2), dbTypeField(3));
  db->setQuoteChar(count >= 4 ? field(4) : IString());
  return db;
}

tableInfo* Streamer::asTable() const {
  checkVersion(1);
  checkExactFieldCount(4);
  return new tableInfo(getQualName(fieldView(2)), field(3), flagField(4));
}

viewInfo* Streamer::asView() const {
  checkVersion(1);
  checkExactFieldCount(4);
  return new viewInfo(getQualName(fieldView(2)), field(3), flagField(4));
}

ValueObjectInfo* Streamer::asValueObject() const {
  checkVersion(1);
  checkExactFieldCount(5);
  auto query = std::make_unique<ValueObjectInfo>(getQualName(fieldView(2)), field(5));
  query->setComment(field(3));
  query->setReadOnly(flagField(4));
  return query.release();
}

colInfo* Streamer::asCol(columnSetInfo* columnSet) const {
  checkVersion(1);
  checkExactFieldCount(7);
  columnType type = getColumnType(fieldView(4), columnSet->getDbInfo()->getDbType());
  return new colInfo(field(2), type, field(7), intField(5), intField(6), field(3), 0);
}

ISequence<IString> Streamer::asPrimaryKey() const {
  checkVersion(1);
  checkFieldCount(2);
  checkExactFieldCount(2 + countField(2));
  ISequence<IString> names;
  for (std::size_t i = 3; i <= fieldCount(); ++i) names.addAsLast(field(i));
  return names;
}

SecondaryIndex Streamer::asSecondaryIndex(tableInfo* table) const {
  checkVersion(1);
  checkFieldCount(3);
  std::size_t n = countField(3);
  checkExactFieldCount(3 + n);
  SecondaryIndex index(field(2));
  for (std::size_t i = 4; i <= 3 + n; ++i) {
    if (colInfo* column = table->findColumn(fieldView(i)))
      index.addColumn(column);
    else
      traceMissingColumn("Index " + index.getName(), field(i));
  }
  return index;
}

ForeignKey Streamer::asForeignKey(tableInfo* table) const {
  checkVersion(1);
  checkFieldCount(7);
  std::size_t nLocal = countField(6);
  std::size_t nTarget = countField(7);
  checkExactFieldCount(7 + nLocal + nTarget);
  ForeignKey key(field(2));
  key.setReferencedTable(getQualName(fieldView(3)));
  key.setDeleteRule(field(4).isEmpty() ? '\0' : field(4)[1]);
  key.setUpdateRule(field(5).isEmpty() ? '\0' : field(5)[1]);
  std::size_t position = 8;
  for (std::size_t i = 0; i < nLocal; ++i, ++position) {
    if (colInfo* column = table->findColumn(fieldView(position)))
      key.addColumn(column);
    else
      traceMissingColumn("Foreign key " + key.getName(), field(position));
  }
  for (std::size_t i = 0; i < nTarget; ++i, ++position) key.addReferencedColumn(field(position));
  return key;
}

ClassInfo* Streamer::asClass(columnSetInfo* columnSet) const {
  int version = checkVersion(2);
  const std::size_t d = displayNameShift(version);
  checkExactFieldCount(23 + d);
  // Language and interface come from the record, after the other settings,
  // so that the class takes them as a loaded class rather than a new one.
  ClassInfo* cls = GlobClass::instance()->createClass(field(2), columnSet, langNone, apiNone);
  cls->disableNotification();
  if (d && fieldView(3) != cls->getName().view()) cls->setDisplayName(field(3));
  cls->setDllName(field(3 + d));
  try {
    cls->setFilename(field(4 + d));
  } catch (IException& refused) {
    // A file name that would put the outputs elsewhere, or that is too
    // long: the refusal says whose name it is, as the class is not shown.
    refused.appendText(" " + KivMessages::instance()->loadString(KIV_MSG_NAME_OF_CLASS, shownInMessage(field(4 + d)),
                                                                 cls->getName()));
    throw;
  }
  cls->setUseDllName(flagField(5 + d));
  cls->setReadOnly(flagField(6 + d));
  cls->setGenMakefile(flagField(7 + d));
  cls->setGenPath(field(8 + d));
  cls->setGenDefFile(flagField(9 + d));
  cls->setGenCompOpts(field(10 + d));
  cls->setNotificationEnabled(flagField(11 + d));
  cls->setUDatasource(field(12 + d));
  cls->setUQualName(getQualName(fieldView(13 + d)));
  cls->setNumberOfCursors(intField(14 + d));
  cls->setGenDataAPI(codeField<genDataAPI>(15 + d, apiNone, apiJDBCODBC));
  cls->setGenLanguage(codeField<genLanguage>(16 + d, 0, UCHAR_MAX));
  bool generated = flagField(17 + d);
  // The stored URL wins over the one the driver name derives.
  cls->setDriverName(field(19 + d));
  cls->setUrl(field(18 + d));
  cls->setApplet(flagField(20 + d));
  cls->setClassComment(field(21 + d));
  cls->setPackageName(field(22 + d));
  cls->setGenUpdateDataId(flagField(23 + d));
  cls->setGenerated(generated);
  return cls;
}

attrInfo* Streamer::asAttr(ClassInfo* cls, columnSetInfo* columnSet) const {
  int version = checkVersion(2);
  const std::size_t d = displayNameShift(version);
  checkExactFieldCount(9 + d);
  colInfo* column = columnSet->findColumn(fieldView(2));
  if (!column)
    throwLocated(IException(KivMessages::instance()->loadString(msgNoSuchColumn, field(3), cls->getName(), field(2),
                                                                columnSet->getQualNameObject().getQualName()),
                            msgNoSuchColumn));
  auto attribute = std::make_unique<attrInfo>(field(3), cls, column, field(9 + d));
  if (d && fieldView(4) != attribute->getName().view()) attribute->setDisplayName(field(4));
  attribute->setUpdateMethod(
      codeField<attrInfo::UpdateMethod>(4 + d, attrInfo::updateNone, attrInfo::currentOnBoth));
  attribute->setAccessType(field(5 + d));
  attribute->setIsUsedInAsString(flagField(6 + d));
  attribute->setIsDataId(flagField(7 + d));
  attribute->setDatabaseAccessType(
      codeField<attrInfo::DbAccessType>(8 + d, attrInfo::noStream, attrInfo::unicodeStream));
  return attribute.release();
}

StoredProcedureInfo* Streamer::asSP(DbInfo* db) const {
  int version = checkVersion(4);
  checkFieldCount(3);
  std::size_t n = countField(3);
  // Each version adds one field after the parameters.
  checkExactFieldCount(2 + static_cast<std::size_t>(version) + n);
  auto procedure = std::make_unique<StoredProcedureInfo>(field(2));
  for (std::size_t i = 4; i <= 3 + n; ++i) {
    std::unique_ptr<SqlParamInfo> param(getSqlParam(fieldView(i), db->getDbType()));
    procedure->addParameter(param.get());
    param.release();
  }
  // Version 2 adds, after the parameters, whether it is a procedure.
  if (version >= 2) procedure->setProcedure(flagField(4 + n));
  // Version 3 adds the schema, which the name begins with; only routines
  // registered from the catalog had one, so their names are the catalog's.
  // Version 4 says after it whether the name is the catalog's. Older
  // records hold names that calls send as typed.
  if (version >= 3) {
    if (!procedure->setSchema(field(5 + n))) {
      fieldDump();
      contentError();
    }
    procedure->setCatalogName(version == 3);
  }
  if (version >= 4) procedure->setCatalogName(flagField(6 + n));
  return procedure.release();
}

OOParamInfo* Streamer::getOOParam(MethodObject* method, SqlParamInfo* sql, std::string_view field) {
  return borrowing(field).asOOParam(method, sql);
}

OOParamInfo* Streamer::asOOParam(MethodObject* method, SqlParamInfo* sql) const {
  checkVersion(1);
  checkExactFieldCount(5);
  return new OOParamInfo(field(2), sql, method, field(3), directionField(*this, 4),
                         codeField<MappingStyle>(5, styleArgument, styleNotMapped));
}

namespace {

// Reads the statement's parameters from the fields that follow position,
// for a database of the class's kind, and then the method's parameters,
// the k-th mapping the statement's k-th.
void readStatementParams(const Streamer& record, std::size_t& position, std::size_t nSql, dbType kind,
                         SqlStatementInfo& statement) {
  for (std::size_t k = 0; k < nSql; ++k) {
    std::unique_ptr<SqlParamInfo> param(Streamer::getSqlParam(record.fieldView(position++), kind));
    statement.addParameter(param.get());
    param.release();
  }
}

void readMethodParams(const Streamer& record, std::size_t& position, std::size_t nOO,
                      SqlStatementBasedMethodObject& method) {
  const std::vector<SqlParamInfo*>& sqlParams = method.getSqlStatementInfo()->getParameters();
  for (std::size_t k = 0; k < nOO; ++k) {
    std::unique_ptr<OOParamInfo> param(Streamer::getOOParam(&method, sqlParams[k], record.fieldView(position++)));
    method.addParameter(param.get());
    param.release();
  }
}

}  // namespace

namespace {

// A developer's method that a file gives the name of one of the class's
// default methods (a hand edit: the windows refuse it) keeps the name, as
// one made while the class called for no such default method does: the
// default method read before it goes, and one read after it is not made.
// Generation then refuses the class, naming the method; the rest of the
// mapping loads.
void leaveNameToDevelopersMethod(ClassInfo* cls, const IString& name) {
  if (MethodObject* method = cls->getPredefinedUDMList().find(name))
    cls->removeDefaultMethod(static_cast<UserDefinedMethod*>(method));
}

}  // namespace

PreDefinedQuery* Streamer::asPDQ(ClassInfo* cls) const {
  int version = checkVersion(2);
  const std::size_t d = displayNameShift(version);
  checkFieldCount(10 + d);
  const IString& name = field(2);
  std::size_t nSql = countField(9 + d);
  std::size_t nOO = countField(10 + d);
  checkExactFieldCount(10 + d + nSql + nOO);
  // Each method parameter maps a statement parameter.
  if (nOO > nSql) {
    fieldDump();
    contentError();
  }
  // The statement clause is not stored: it is whatever the class makes of
  // its column set now.
  auto statement = std::make_unique<SqlStatementInfo>(name, cls->getFixedPdqPart(), field(3 + d));
  std::size_t position = 11 + d;
  readStatementParams(*this, position, nSql, cls->getDatabaseType(), *statement);
  // The query takes the statement only once it is made: a name it refuses
  // leaves the statement here.
  auto query = std::make_unique<PreDefinedQuery>(name, statement.get(), cls);
  statement.release();
  readMethodParams(*this, position, nOO, *query);
  leaveNameToDevelopersMethod(cls, query->getName());
  cls->addPDQ(query.get());
  PreDefinedQuery* added = query.release();
  if (d && fieldView(3) != added->getName().view()) added->setDisplayName(field(3));
  added->setComment(field(8 + d));
  added->setNumberOfCursors(intField(4 + d));
  added->setValid(flagField(5 + d));
  added->setSpecial(flagField(6 + d));
  added->setEnabled(flagField(7 + d));
  return added;
}

UserDefinedMethod* Streamer::asUDM(ClassInfo* cls) const {
  int version = checkVersion(2);
  const std::size_t d = displayNameShift(version);
  checkFieldCount(9 + d);
  const IString& name = field(2);
  std::size_t nSql = countField(7 + d);
  std::size_t nOO = countField(8 + d);
  checkExactFieldCount(9 + d + nSql + nOO);
  if (nSql != nOO) {
    fieldDump();
    contentError();
  }
  std::unique_ptr<UserDefinedMethod> method;
  if (flagField(4 + d)) {
    // A default method is made by its name from the class, when first
    // read; the statement and parameters the file holds are not used. The
    // flag on any other name is damage: the method would be lost unsaid.
    // A developer's method that holds the name already keeps it.
    if (cls->isMethodNameInUse(name) && cls->getPredefinedUDMList().find(name) == nullptr) return nullptr;
    method.reset(PreDefinedUDM::createUDM(name, cls, true));
    if (!method)
      throwLocated(IException(KivMessages::instance()->loadString(msgNoSuchDefaultMethod, name, cls->getName()),
                              msgNoSuchDefaultMethod));
  } else {
    auto statement = std::make_unique<SqlStatementInfo>(name, field(9 + d), IString());
    std::size_t position = 10 + d;
    readStatementParams(*this, position, nSql, cls->getDatabaseType(), *statement);
    method = std::make_unique<UserDefinedMethod>(name, statement.get(), cls);
    statement.release();
    readMethodParams(*this, position, nOO, *method);
    leaveNameToDevelopersMethod(cls, method->getName());
  }
  method->setComment(field(6 + d));
  if (d && fieldView(3) != method->getName().view()) method->setDisplayName(field(3));
  method->setValid(flagField(3 + d));
  method->setEnabled(flagField(5 + d));
  cls->addUDM(method.get());
  return method.release();
}

StoredProcedureCall* Streamer::asSPC(DbInfo* db, ClassInfo* cls, bool persistentObject) const {
  int version = checkVersion(2);
  const std::size_t d = displayNameShift(version);
  checkFieldCount(9 + d);
  StoredProcedureInfo* procedure = db->getSP(field(2));
  KIV_ASSERT(procedure != nullptr);
  std::size_t n = countField(9 + d);
  checkExactFieldCount(9 + d + n);
  // The parameters map the procedure's, position by position.
  const std::vector<SqlParamInfo*>& sqlParams = procedure->getParameterList();
  if (n != sqlParams.size()) {
    fieldDump();
    contentError();
  }
  auto call = std::make_unique<StoredProcedureCall>(field(3), cls, procedure, persistentObject);
  std::vector<std::unique_ptr<OOParamInfo>> read;
  for (std::size_t k = 0; k < n; ++k) read.emplace_back(getOOParam(call.get(), sqlParams[k], fieldView(10 + d + k)));
  if (d && fieldView(4) != call->getName().view()) call->setDisplayName(field(4));
  OOParamInfoPtrSeq params;
  for (auto& param : read) params.addAsLast(param.release());
  call->setParameters(params);
  call->setComment(field(4 + d));
  leaveNameToDevelopersMethod(cls, call->getName());
  if (persistentObject)
    cls->addSPCPO(call.get());
  else
    cls->addSPCManager(call.get());
  StoredProcedureCall* added = call.release();
  added->setNumberOfCursors(intField(5 + d));
  added->setValid(flagField(6 + d));
  added->setSpecial(flagField(7 + d));
  added->setEnabled(flagField(8 + d));
  return added;
}
