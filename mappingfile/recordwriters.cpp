// recordwriters.cpp - the records that the mapping file stores for each
// model object, field by field in file order.
//
// Every record starts with its own version. The field order is the file
// format: readers take fields by position, so a field is never moved, only
// added at the end under a new record version.
#include "mappingfile/streamer.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/services/codamodel.hpp"

Streamer::Streamer(const codaModel& model) {
  addInt(1);
  addFlag(model.isGenToCWD());
  addText(model.getGenDirectory());
}

Streamer::Streamer(const QualName& name) { put(name); }

void Streamer::put(const QualName& name) {
  addInt(1);
  addText(name.getName());
  addText(name.getQualifier());
  addText(name.getDatabase());
  addDbType(name.getDbType());
  addText(name.getCatalog());
}

Streamer::Streamer(const columnType& type) { put(type); }

void Streamer::put(const columnType& type) {
  addInt(1);
  addInt(type.getCodaEnum());
  addText(type.getUserDefinedType());
}

Streamer::Streamer(const DbInfo& db) {
  addInt(1);
  addText(db.getName());
  addDbType(db.getDbType());
  addText(db.getQuoteChar());
}

void Streamer::addColumnSet(const columnSetInfo& columnSet) {
  addInt(1);
  addNested(columnSet.getQualNameObject());
  addText(columnSet.getComment());
  addFlag(columnSet.isReadOnly());
}

Streamer::Streamer(const tableInfo& table) { addColumnSet(table); }

Streamer::Streamer(const viewInfo& view) { addColumnSet(view); }

Streamer::Streamer(const ValueObjectInfo& query) {
  addColumnSet(query);
  addText(query.getStatement());
}

Streamer::Streamer(const colInfo& column) {
  addInt(1);
  addText(column.getName());
  addText(column.getComment());
  addNested(column.getColumnType());
  addInt(column.getLengthOrPrecision());
  addInt(column.getScale());
  addText(column.getNulls());
}

Streamer::Streamer(const SqlParamInfo& param) { put(param); }

void Streamer::put(const SqlParamInfo& param) {
  addInt(1);
  addText(param.getName());
  addNested(param.getColumnType());
  // One size field, the length or the precision, whichever the type takes;
  // a type that takes neither keeps the size the catalog reported.
  addInt(param.getSize());
  addInt(param.getScale());
  addText(param.getNullable());
  addInt(param.getDirection());
  addText(param.getComment());
  addFlag(param.isOriginalTypeUnknown());
}

Streamer::Streamer(const PrimaryKey& key) {
  addInt(1);
  addInt(static_cast<long>(key.getColumns().size()));
  for (const colInfo* column : key.getColumns()) addText(column->getName());
}

Streamer::Streamer(const SecondaryIndex& index) {
  addInt(1);
  addText(index.getName());
  addInt(static_cast<long>(index.getColumns().size()));
  for (const colInfo* column : index.getColumns()) addText(column->getName());
}

Streamer::Streamer(const ForeignKey& key) {
  addInt(1);
  addText(key.getName());
  addNested(key.getReferencedTable());
  // The character 0 stands for no rule and is written as an empty text.
  addText(key.getDeleteRule() ? IString(key.getDeleteRule()) : IString());
  addText(key.getUpdateRule() ? IString(key.getUpdateRule()) : IString());
  addInt(static_cast<long>(key.getColumns().size()));
  addInt(static_cast<long>(key.getReferencedColumns().size()));
  addBreak();
  for (const colInfo* column : key.getColumns()) addText(column->getName());
  addBreak();
  for (const IString& name : key.getReferencedColumns()) addText(name);
}

Streamer::Streamer(const ClassInfo& cls) {
  addInt(2);
  addText(cls.getName());
  addText(cls.getDisplayName());
  addText(cls.getDllName());
  addText(cls.getFilename());
  addFlag(cls.isUseDllName());
  addFlag(cls.isReadOnly());
  addFlag(cls.isGenMakefile());
  addText(cls.getGenPath());
  addFlag(cls.isGenDefFile());
  addText(cls.getGenCompOpts());
  addFlag(cls.isNotificationEnabled());
  addText(cls.getUDatasource());
  addNested(cls.getUQualName());
  addInt(cls.getNumberOfCursors());
  addInt(cls.getGenDataAPI());
  addInt(cls.getGenLanguage());
  addFlag(cls.isGenerated());
  addText(cls.getUrl());
  addText(cls.getDriverName());
  addFlag(cls.isApplet());
  addText(cls.getClassComment());
  addText(cls.getPackageName());
  addFlag(cls.isGenUpdateDataId());
}

Streamer::Streamer(const attrInfo& attribute) {
  addInt(2);
  addText(attribute.getColumn()->getName());
  addText(attribute.getName());
  addText(attribute.getDisplayName());
  addInt(attribute.getUpdateMethod());
  addText(attribute.getAccessType());
  addFlag(attribute.isUsedInAsString());
  addFlag(attribute.isDataId());
  addInt(attribute.getDatabaseAccessType());
  addText(attribute.getComment());
}

Streamer::Streamer(const StoredProcedureInfo& procedure) {
  written_.reserve(512);
  addInt(1);
  addText(procedure.getName());
  addInt(static_cast<long>(procedure.getParameterList().size()));
  addRecords(procedure.getParameterList());
}

Streamer::Streamer(const OOParamInfo& param) { put(param); }

void Streamer::put(const OOParamInfo& param) {
  addInt(1);
  addText(param.getName());
  addText(param.getType());
  addInt(param.getDirection());
  addInt(param.getMappingStyle());
}

namespace {

const std::vector<SqlParamInfo*>& statementParams(const SqlStatementBasedMethodObject& method) {
  static const std::vector<SqlParamInfo*> none;
  SqlStatementInfo* statement = method.getSqlStatementInfo();
  return statement ? statement->getParameters() : none;
}

}  // namespace

Streamer::Streamer(const PreDefinedQuery& query) {
  written_.reserve(512);
  const std::vector<SqlParamInfo*>& sqlParams = statementParams(query);
  addInt(2);
  addText(query.getName());
  addText(query.getDisplayName());
  addText(query.getWhereClause());
  addInt(query.getNumberOfCursors());
  addFlag(query.isValid());
  addFlag(query.isSpecial());
  addFlag(query.isEnabled());
  addText(query.getComment());
  addInt(static_cast<long>(sqlParams.size()));
  addInt(static_cast<long>(query.getParameters().size()));
  addRecords(sqlParams);
  addRecords(query.getParameters());
}

Streamer::Streamer(const StoredProcedureCall& call) {
  written_.reserve(512);
  addInt(2);
  addText(call.getSP() ? call.getSP()->getName() : IString());
  addText(call.getName());
  addText(call.getDisplayName());
  addText(call.getComment());
  addInt(call.getNumberOfCursors());
  addFlag(call.isValid());
  addFlag(call.isSpecial());
  addFlag(call.isEnabled());
  addInt(static_cast<long>(call.getParameters().size()));
  addRecords(call.getParameters());
}

Streamer::Streamer(const UserDefinedMethod& method) {
  written_.reserve(512);
  const std::vector<SqlParamInfo*>& sqlParams = statementParams(method);
  addInt(2);
  addText(method.getName());
  addText(method.getDisplayName());
  addFlag(method.isValid());
  addFlag(method.isSpecial());
  addFlag(method.isEnabled());
  addText(method.getComment());
  addInt(static_cast<long>(sqlParams.size()));
  addInt(static_cast<long>(method.getParameters().size()));
  addBreak();
  addText(method.getStatement());
  addRecords(sqlParams);
  addRecords(method.getParameters());
}
