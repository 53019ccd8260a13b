// recordwriters.cpp - the records that the mapping file stores for each
// model object, field by field in file order.
//
// Every record starts with its own version. The field order is the file
// format: readers take fields by position, so a field is never moved, only
// added at the end under a new record version.
#include "mappingfile/streamer.hpp"

#include "core/codegen/predefinedudm.hpp"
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

namespace {

// Model texts are strings of the model's own kind; the writer takes a view.
void putText(FieldWriter& out, const IString& text) { out.addText(text.view()); }

// A name of the database (a column's, a table's), kept whole.
void putName(FieldWriter& out, const IString& name) { out.addName(name.view()); }
void putFlag(FieldWriter& out, bool flag) { out.addInt(flag ? 1 : 0); }
void putDbType(FieldWriter& out, dbType kind) { out.addInt(static_cast<signed char>(kind)); }

// The record of the object as one field, written in place in its parent.
template <class T> void putNested(FieldWriter& out, const T& object) {
  const std::size_t start = out.openRecord();
  Streamer::write(out, object);
  out.closeNested(start);
}

// Nested records, a layout line break before the first and between two.
template <class T> void putRecords(FieldWriter& out, const std::vector<T*>& objects) {
  for (const T* object : objects) {
    out.addBreak();
    putNested(out, *object);
  }
}

void putColumnSet(FieldWriter& out, const columnSetInfo& columnSet) {
  out.addInt(1);
  putNested(out, columnSet.getQualNameObject());
  putText(out, columnSet.getComment());
  putFlag(out, columnSet.isReadOnly());
}

// A key's rule: the character 0 stands for no rule and is written as an
// empty text.
void putRule(FieldWriter& out, char rule) { out.addText(std::string_view(&rule, rule ? 1 : 0)); }

// The fields of a method's argument.
void putArgument(FieldWriter& out, const IString& name, const IString& type, OODirection direction,
                 MappingStyle style) {
  out.addInt(1);
  putText(out, name);
  putText(out, type);
  out.addInt(direction);
  out.addInt(style);
}

// A method's fields up to its statement; its SQL parameters' and its
// arguments' records follow.
void putMethodHead(FieldWriter& out, const UserDefinedMethod& method, std::size_t sqlParams, std::size_t arguments,
                   const IString& statement) {
  out.addInt(2);
  putText(out, method.getName());
  putText(out, method.getDisplayName());
  putFlag(out, method.isValid());
  putFlag(out, method.isSpecial());
  putFlag(out, method.isEnabled());
  putText(out, method.getComment());
  out.addInt(static_cast<long>(sqlParams));
  out.addInt(static_cast<long>(arguments));
  out.addBreak();
  putText(out, statement);
}

const std::vector<SqlParamInfo*>& statementParams(const SqlStatementBasedMethodObject& method) {
  static const std::vector<SqlParamInfo*> none;
  SqlStatementInfo* statement = method.getSqlStatementInfo();
  return statement ? statement->getParameters() : none;
}

}  // namespace

void Streamer::write(FieldWriter& out, const codaModel& model) {
  out.addInt(1);
  putFlag(out, model.isGenToCWD());
  putText(out, model.getGenDirectory());
}

void Streamer::write(FieldWriter& out, const QualName& name) {
  out.addInt(1);
  putName(out, name.getName());
  putText(out, name.getQualifier());
  putText(out, name.getDatabase());
  putDbType(out, name.getDbType());
  putText(out, name.getCatalog());
}

void Streamer::write(FieldWriter& out, const columnType& type) {
  out.addInt(1);
  out.addInt(type.getCodaEnum());
  putText(out, type.getUserDefinedType());
}

void Streamer::write(FieldWriter& out, const DbInfo& db) {
  out.addInt(1);
  putText(out, db.getName());
  putDbType(out, db.getDbType());
  putText(out, db.getQuoteChar());
}

void Streamer::write(FieldWriter& out, const tableInfo& table) { putColumnSet(out, table); }

void Streamer::write(FieldWriter& out, const viewInfo& view) { putColumnSet(out, view); }

void Streamer::write(FieldWriter& out, const ValueObjectInfo& query) {
  putColumnSet(out, query);
  putText(out, query.getStatement());
}

void Streamer::write(FieldWriter& out, const colInfo& column) {
  out.addInt(1);
  putName(out, column.getName());
  putText(out, column.getComment());
  putNested(out, column.getColumnType());
  out.addInt(column.getLengthOrPrecision());
  out.addInt(column.getScale());
  putText(out, column.getNulls());
}

void Streamer::write(FieldWriter& out, const SqlParamInfo& param) {
  out.addInt(1);
  putText(out, param.getName());
  putNested(out, param.getColumnType());
  // One size field, the length or the precision, whichever the type takes;
  // a type that takes neither keeps the size the catalog reported.
  out.addInt(param.getSize());
  out.addInt(param.getScale());
  putText(out, param.getNullable());
  out.addInt(param.getDirection());
  putText(out, param.getComment());
  putFlag(out, param.isOriginalTypeUnknown());
  // The server's own type of a routine's argument, where the catalog gave
  // one: three fields more, which readers that know them not pass over.
  const ServerType& server = param.getServerType();
  if (server.isKnown()) {
    putText(out, server.schema);
    putText(out, server.name);
    out.addInt(server.places);
  }
}

void Streamer::write(FieldWriter& out, const PrimaryKey& key) {
  out.addInt(1);
  out.addInt(static_cast<long>(key.getColumns().size()));
  for (const colInfo* column : key.getColumns()) putName(out, column->getName());
}

void Streamer::write(FieldWriter& out, const SecondaryIndex& index) {
  out.addInt(1);
  putText(out, index.getName());
  out.addInt(static_cast<long>(index.getColumns().size()));
  for (const colInfo* column : index.getColumns()) putName(out, column->getName());
}

void Streamer::write(FieldWriter& out, const ForeignKey& key) {
  out.addInt(1);
  putText(out, key.getName());
  putNested(out, key.getReferencedTable());
  putRule(out, key.getDeleteRule());
  putRule(out, key.getUpdateRule());
  out.addInt(static_cast<long>(key.getColumns().size()));
  out.addInt(static_cast<long>(key.getReferencedColumns().size()));
  out.addBreak();
  for (const colInfo* column : key.getColumns()) putName(out, column->getName());
  out.addBreak();
  for (const IString& name : key.getReferencedColumns()) putName(out, name);
}

void Streamer::write(FieldWriter& out, const ClassInfo& cls) {
  out.addInt(2);
  putText(out, cls.getName());
  putText(out, cls.getDisplayName());
  putText(out, cls.getDllName());
  putText(out, cls.getFilename());
  putFlag(out, cls.isUseDllName());
  putFlag(out, cls.isReadOnly());
  putFlag(out, cls.isGenMakefile());
  putText(out, cls.getGenPath());
  putFlag(out, cls.isGenDefFile());
  putText(out, cls.getGenCompOpts());
  putFlag(out, cls.isNotificationEnabled());
  putText(out, cls.getUDatasource());
  putNested(out, cls.getUQualName());
  out.addInt(cls.getNumberOfCursors());
  out.addInt(cls.getGenDataAPI());
  out.addInt(cls.getGenLanguage());
  putFlag(out, cls.isGenerated());
  putText(out, cls.getUrl());
  putText(out, cls.getDriverName());
  putFlag(out, cls.isApplet());
  putText(out, cls.getClassComment());
  putText(out, cls.getPackageName());
  putFlag(out, cls.isGenUpdateDataId());
}

void Streamer::write(FieldWriter& out, const attrInfo& attribute) {
  out.addInt(2);
  putName(out, attribute.getColumn()->getName());
  putText(out, attribute.getName());
  putText(out, attribute.getDisplayName());
  out.addInt(attribute.getUpdateMethod());
  putText(out, attribute.getAccessType());
  putFlag(out, attribute.isUsedInAsString());
  putFlag(out, attribute.isDataId());
  out.addInt(attribute.getDatabaseAccessType());
  putText(out, attribute.getComment());
}

// Each routine keeps the lowest version of the record that holds what it
// needs: a function typed by hand the first; a procedure, which is called
// another way, the second, which says so; a routine of the catalog named
// with its schema the third, which adds the schema (and means the name is
// the catalog's); any other the fourth, which says whether it is.
void Streamer::write(FieldWriter& out, const StoredProcedureInfo& procedure) {
  const bool schema = !procedure.getSchema().isEmpty();
  const int version = schema == procedure.isCatalogName() ? (schema ? 3 : procedure.isProcedure() ? 2 : 1) : 4;
  out.addInt(version);
  putText(out, procedure.getName());
  out.addInt(static_cast<long>(procedure.getParameterList().size()));
  putRecords(out, procedure.getParameterList());
  if (version >= 2) putFlag(out, procedure.isProcedure());
  if (version >= 3) putText(out, procedure.getSchema());
  if (version >= 4) putFlag(out, procedure.isCatalogName());
}

void Streamer::write(FieldWriter& out, const OOParamInfo& param) {
  putArgument(out, param.getName(), param.getType(), param.getDirection(), param.getMappingStyle());
}

void Streamer::write(FieldWriter& out, const PreDefinedQuery& query) {
  const std::vector<SqlParamInfo*>& sqlParams = statementParams(query);
  out.addInt(2);
  putText(out, query.getName());
  putText(out, query.getDisplayName());
  putText(out, query.getWhereClause());
  out.addInt(query.getNumberOfCursors());
  putFlag(out, query.isValid());
  putFlag(out, query.isSpecial());
  putFlag(out, query.isEnabled());
  putText(out, query.getComment());
  out.addInt(static_cast<long>(sqlParams.size()));
  out.addInt(static_cast<long>(query.getParameters().size()));
  putRecords(out, sqlParams);
  putRecords(out, query.getParameters());
}

void Streamer::write(FieldWriter& out, const StoredProcedureCall& call) {
  out.addInt(2);
  out.addText(call.getSP() ? call.getSP()->getName().view() : std::string_view());
  putText(out, call.getName());
  putText(out, call.getDisplayName());
  putText(out, call.getComment());
  out.addInt(call.getNumberOfCursors());
  putFlag(out, call.isValid());
  putFlag(out, call.isSpecial());
  putFlag(out, call.isEnabled());
  out.addInt(static_cast<long>(call.getParameters().size()));
  putRecords(out, call.getParameters());
}

void Streamer::write(FieldWriter& out, const UserDefinedMethod& method) {
  const std::vector<SqlParamInfo*>& sqlParams = statementParams(method);
  putMethodHead(out, method, sqlParams.size(), method.getParameters().size(), method.getStatement());
  putRecords(out, sqlParams);
  putRecords(out, method.getParameters());
}

// The same fields as the made method's record: the arguments of default
// methods carry attributes, each under its attribute's name.
void Streamer::write(FieldWriter& out, const UserDefinedMethod& method, const DefaultMethodOutline& outline) {
  putMethodHead(out, method, outline.sqlParams.size(), outline.arguments.size(), outline.statement);
  for (const auto& param : outline.sqlParams) {
    out.addBreak();
    putNested(out, *param);
  }
  for (const DefaultMethodOutline::Argument& argument : outline.arguments) {
    out.addBreak();
    const std::size_t start = out.openRecord();
    putArgument(out, argument.attribute->getName(), argument.type, argument.direction, styleAttribute);
    out.closeNested(start);
  }
}
