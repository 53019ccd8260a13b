// catalogmapping.cpp - bringing catalog objects into the session: one table
// or view with its columns and keys, the listings the class-creation
// interface offers, and the description of a query.
//
// These run on the calling thread (the worker when a model action calls
// them) through a catalog plug-in module; the module's failures pass on as
// they are.
#include "core/catalog/rdbmodule.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/keyrecords.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/ibase.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <memory>
#include <optional>
#include <string>

namespace {

// The base of a result column's name that begins with a digit.
constexpr unsigned long baseExpressionName = 326;

}  // namespace

void codaModel::dbConnect(const IString& database, RDBModule& module) {
  ITraceScope scope("codaModel::dbConnect(const IString&,RDBModule&)", __LINE__);
  // No owner window; the plug-in still reads a handle, through its address.
  IWindowHandle noOwner;
  module.connect(&noOwner, database, nullptr);
}

columnSetInfo* codaModel::dbLoad(QualName& table, RDBModule& module) {
  ITraceScope scope("codaModel::dbLoad(QualName&,RDBModule&)", __LINE__);
  // Trace texts are built only while someone reads them.
  const bool tracing = ITrace::isEnabled();
  if (tracing)
    ITrace::write("dbLoad " + table.getFullyQualifiedName() + " kind " +
                  IString(static_cast<unsigned>(table.getDbType())));
  module.getTableInfo(table);
  colInfoSeq columns;
  // The message that names the columns left out goes on once the column
  // set is made of the others.
  std::optional<IException> leftOut;
  try {
    module.getAllColumns(table, columns);
  } catch (const IException& failure) {
    if (failure.errorId() != KIV_MSG_COLUMNS_LEFT_OUT) throw;
    leftOut = failure;
  }
  // A table without a column the catalog describes would make a class
  // without attributes, whose statements no database takes; it is left out
  // before anything of it is made, as a table the driver cannot describe is.
  if (columns.isEmpty()) {
    const KivMessages* messages = KivMessages::instance();
    throwLocated(IException(messages->loadString(KIV_MSG_NOT_DESCRIBED, table.getName(),
                                                 messages->loadString(KIV_MSG_NO_COLUMN_TO_MAP)),
                            KIV_MSG_NOT_DESCRIBED));
  }
  // The columns belong to this function until the column set takes them.
  struct Pending {
    colInfoSeq& columns;
    ~Pending() {
      for (colInfo* column : columns) delete column;
    }
  } pending{columns};

  std::unique_ptr<columnSetInfo> created;
  if (table.isTable())
    created = std::make_unique<tableInfo>(table, IString(), false);
  else
    created = std::make_unique<viewInfo>(table, IString(), false);
  // A column set already in the session is refused here, before anything
  // else is read.
  ColumnSetDictionary::instance()->createTableOrView(created.get());
  columnSetInfo* columnSet = created.release();
  columnSet->getDbInfo()->setQuoteChar(module.getQuoteChar());
  for (colInfo* column : columns) {
    if (tracing) ITrace::write("column: " + column->getName());
    columnSet->addColumn(column);
  }
  columns.removeAll();

  if (columnSet->isTableInfo()) {
    tableInfo* t = columnSet->asTableInfo();
    ISequence<IString> keyColumns;
    module.getPrimaryKey(table, keyColumns);
    if (!keyColumns.isEmpty()) t->setPrimaryKey(keyColumns);
    constraintList keys;
    // False when the data source cannot be asked for foreign keys; the
    // table then records that its list tells nothing.
    keys.setValid(module.getForeignKeys(table, keys) != 0);
    if (!keys.isValid() && !keys.empty()) codaDebug::assertFailed("clist.isEmpty()", __LINE__, __FILE__);
    t->setForeignKeys(keys);
    // Unique indices are not part of the mapping; asking keeps the catalog
    // conversation the same for every plug-in.
    ISequence<SecondaryIndex> unique;
    module.getUniqueIndices(table, unique);
  }

  notifyObservers(INotificationEvent(mapCreateTableId, *this, IEventData(columnSet)));
  if (leftOut) throw *leftOut;
  return columnSet;
}

void codaModel::dbGetTableOrViewNames(QualNameSeq& names, RDBModule& module) const {
  ITraceScope scope("codaModel::dbGetTableOrViewNames(ISequence<QualName>&,RDBModule&) const", __LINE__);
  module.getTableNames(names, "*", "*", "TABLE");
}

void codaModel::dbGetDatabaseNames(ISequence<IString>& names, RDBModule& module) const {
  ITraceScope scope("codaModel::dbGetDatabaseNames(ISequence<IString>&,RDBModule&) const", __LINE__);
  module.getDatabaseNames(names);
}

bool codaModel::validateVO(RDBModule& module, const IString& statement, colInfoSeq& columns,
                           SqlParamInfoPtrSeq& params) {
  ITraceScope scope("codaModel::validateVO(RDBModule&,const IString&,colInfoSeq&,SqlParamInfoPtrSeq&)", __LINE__);
  if (!columns.isEmpty()) codaDebug::assertFailed("colInfos.isEmpty()", __LINE__, __FILE__);
  if (!params.isEmpty()) codaDebug::assertFailed("sqlParams.isEmpty()", __LINE__, __FILE__);
  // A query class is not tied to one qualifier: the marker goes.
  std::string text = statement.str();
  static const std::string marker = "%QUAL%";
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
    text.erase(at, marker.size());

  MngColInfoSeq described;
  bool result = module.getStatementInfo(IString(text), described, params) != 0;
  // An expression such as COUNT(*) may come back named by a number, which
  // no attribute or column name may begin with.
  unsigned long counter = 0;
  const IString base = KivMessages::instance()->loadString(baseExpressionName);
  for (const IMngElemPointer<colInfo>& column : described) {
    const IString& name = column->getName();
    if (!name.isEmpty() && name[1] >= '0' && name[1] <= '9') column->setName(base + IString(counter++));
    columns.addAsLast(new colInfo(*column));
  }
  return result;
}
