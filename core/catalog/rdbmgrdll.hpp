// rdbmgrdll.hpp - the 20 entry points of a catalog plug-in.
//
// A catalog plug-in (zora0s10.so, zora0o10.so) exports exactly these
// functions with C linkage, so the registry can look each one up by its
// plain name. Their arguments are the model's own types: registry and
// plug-ins are built from the same headers. ModuleHandle is the plug-in's
// environment and ConnectionHandle the datastore of an open connection;
// the core never looks inside either.
#ifndef CORE_CATALOG_RDBMGRDLL_HPP
#define CORE_CATALOG_RDBMGRDLL_HPP

#include "core/model/kivtypes.hpp"
#include "core/model/qualname.hpp"
#include "trellis/ireference.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

class IObserver;
class SecondaryIndex;
class SqlParamInfo;
class colInfo;
class constraintList;

using ModuleHandle = void*;
using ConnectionHandle = void*;
using QualNameSeq = ISequence<QualName>;
using colInfoSeq = ISequence<colInfo*>;
using MngColInfoSeq = ISequence<IMngElemPointer<colInfo>>;
using SqlParamInfoPtrSeq = ISequence<SqlParamInfo*>;

extern "C" {
ModuleHandle RdbMgrDllInitialize();
void RdbMgrDllDeinitialize(ModuleHandle module);
void RdbMgrDllGetDatabases(ModuleHandle module, ISequence<IString>& names);
// window points to the owner window's IWindowHandle; it must not be null.
void RdbMgrDllConnect(ModuleHandle module, ConnectionHandle& connection, void* window,
                      const IString& database, IObserver* observer);
void RdbMgrDllDisconnect(ModuleHandle module, ConnectionHandle connection);
void RdbMgrDllGetTables(ModuleHandle module, ConnectionHandle connection, QualNameSeq& names,
                        const IString& owner, const IString& name, const IString& type);
void RdbMgrDllGetTableInfo(ModuleHandle module, ConnectionHandle connection, QualName& table);
void RdbMgrDllGetAllColumns(ModuleHandle module, ConnectionHandle connection, const QualName& table,
                            colInfoSeq& columns);
int RdbMgrDllGetForeignKeys(ModuleHandle module, ConnectionHandle connection, const QualName& table,
                            constraintList& keys);
int RdbMgrDllIsInstalled(ModuleHandle module, IString& product);
void RdbMgrDllGetPrimaryKeys(ModuleHandle module, ConnectionHandle connection, const QualName& table,
                             ISequence<IString>& columns);
void RdbMgrDllGetUniqueIndices(ModuleHandle module, ConnectionHandle connection, const QualName& table,
                               ISequence<SecondaryIndex>& indices);
int RdbMgrDllGetFilterEnable(ModuleHandle module);
dbType RdbMgrDllGetDbType(ModuleHandle module);
int RdbMgrDllWhichTblTypesAvail(ModuleHandle module, ISequence<IString>& types);
void RdbMgrDllWhichTblTypeDft(ModuleHandle module, IString& type);
int RdbMgrDllGetStmtInfo(ModuleHandle module, ConnectionHandle connection, const IString& statement,
                         MngColInfoSeq& columns, SqlParamInfoPtrSeq& params);
void RdbMgrDllGetStorProcs(ModuleHandle module, ConnectionHandle connection, const IString& catalog,
                           const IString& schema, const IString& name, ISequence<IString>& names);
int RdbMgrDllGetStorProcParams(ModuleHandle module, ConnectionHandle connection, const IString& procedure,
                               SqlParamInfoPtrSeq& params);
void RdbMgrDllGetQuoteChar(ModuleHandle module, ConnectionHandle connection, char* quote);
}

#endif
