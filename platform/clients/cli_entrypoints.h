/*
 * The standard call-level entry points that the client stand-ins export,
 * as one list: X(name, (parameters), (arguments)). The prototypes are the
 * ones sql.h and sqlext.h publish, so a stand-in that defines them through
 * this list is checked against those headers by the compiler.
 */
#ifndef KIV_CLIENTS_CLI_ENTRYPOINTS_H
#define KIV_CLIENTS_CLI_ENTRYPOINTS_H

#include <sql.h>
#include <sqlext.h>

/* Both the parameter list and the argument list keep their own parentheses, so their commas do not
   split them and X receives exactly three arguments. X can write a function as name params and a
   call as something args, which is why the names in the two lists must match and stay in the same
   order. For SQLCancel that gives SQLCancel(SQLHSTMT StatementHandle) and a call ending in
   (StatementHandle). The return type is left for X to supply. Every entry but the last ends in a
   backslash, and a // comment between entries would swallow the rest of the list. */
#define KIV_CLI_STANDARD_ENTRYPOINTS(X) \
  X(SQLAllocConnect, (SQLHENV EnvironmentHandle, SQLHDBC *ConnectionHandle), (EnvironmentHandle, ConnectionHandle)) \
  X(SQLAllocStmt, (SQLHDBC ConnectionHandle, SQLHSTMT *StatementHandle), (ConnectionHandle, StatementHandle)) \
  X(SQLFreeStmt, (SQLHSTMT StatementHandle, SQLUSMALLINT Option), (StatementHandle, Option)) \
  X(SQLFreeConnect, (SQLHDBC ConnectionHandle), (ConnectionHandle)) \
  X(SQLConnect, (SQLHDBC ConnectionHandle, SQLCHAR *ServerName, SQLSMALLINT NameLength1, SQLCHAR *UserName, SQLSMALLINT NameLength2, SQLCHAR *Authentication, SQLSMALLINT NameLength3), (ConnectionHandle, ServerName, NameLength1, UserName, NameLength2, Authentication, NameLength3)) \
  X(SQLDriverConnect, (SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR *szConnStrIn, SQLSMALLINT cbConnStrIn, SQLCHAR *szConnStrOut, SQLSMALLINT cbConnStrOutMax, SQLSMALLINT *pcbConnStrOut, SQLUSMALLINT fDriverCompletion), (hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax, pcbConnStrOut, fDriverCompletion)) \
  X(SQLTransact, (SQLHENV EnvironmentHandle, SQLHDBC ConnectionHandle, SQLUSMALLINT CompletionType), (EnvironmentHandle, ConnectionHandle, CompletionType)) \
  X(SQLDisconnect, (SQLHDBC ConnectionHandle), (ConnectionHandle)) \
  X(SQLCancel, (SQLHSTMT StatementHandle), (StatementHandle)) \
  X(SQLPrepare, (SQLHSTMT StatementHandle, SQLCHAR *StatementText, SQLINTEGER TextLength), (StatementHandle, StatementText, TextLength)) \
  X(SQLNumParams, (SQLHSTMT hstmt, SQLSMALLINT *pcpar), (hstmt, pcpar)) \
  X(SQLExecute, (SQLHSTMT StatementHandle), (StatementHandle)) \
  X(SQLExecDirect, (SQLHSTMT StatementHandle, SQLCHAR *StatementText, SQLINTEGER TextLength), (StatementHandle, StatementText, TextLength)) \
  X(SQLBindParameter, (SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fParamType, SQLSMALLINT fCType, SQLSMALLINT fSqlType, SQLULEN cbColDef, SQLSMALLINT ibScale, SQLPOINTER rgbValue, SQLLEN cbValueMax, SQLLEN *pcbValue), (hstmt, ipar, fParamType, fCType, fSqlType, cbColDef, ibScale, rgbValue, cbValueMax, pcbValue)) \
  X(SQLBindCol, (SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN *StrLen_or_Ind), (StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind)) \
  X(SQLNumResultCols, (SQLHSTMT StatementHandle, SQLSMALLINT *ColumnCount), (StatementHandle, ColumnCount)) \
  X(SQLColAttributes, (SQLHSTMT hstmt, SQLUSMALLINT icol, SQLUSMALLINT fDescType, SQLPOINTER rgbDesc, SQLSMALLINT cbDescMax, SQLSMALLINT *pcbDesc, SQLLEN *pfDesc), (hstmt, icol, fDescType, rgbDesc, cbDescMax, pcbDesc, pfDesc)) \
  X(SQLDescribeCol, (SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLCHAR *ColumnName, SQLSMALLINT BufferLength, SQLSMALLINT *NameLength, SQLSMALLINT *DataType, SQLULEN *ColumnSize, SQLSMALLINT *DecimalDigits, SQLSMALLINT *Nullable), (StatementHandle, ColumnNumber, ColumnName, BufferLength, NameLength, DataType, ColumnSize, DecimalDigits, Nullable)) \
  X(SQLDescribeParam, (SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT *pfSqlType, SQLULEN *pcbParamDef, SQLSMALLINT *pibScale, SQLSMALLINT *pfNullable), (hstmt, ipar, pfSqlType, pcbParamDef, pibScale, pfNullable)) \
  X(SQLGetCursorName, (SQLHSTMT StatementHandle, SQLCHAR *CursorName, SQLSMALLINT BufferLength, SQLSMALLINT *NameLength), (StatementHandle, CursorName, BufferLength, NameLength)) \
  X(SQLRowCount, (SQLHSTMT StatementHandle, SQLLEN *RowCount), (StatementHandle, RowCount)) \
  X(SQLFetch, (SQLHSTMT StatementHandle), (StatementHandle)) \
  X(SQLGetData, (SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN *StrLen_or_Ind), (StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind)) \
  X(SQLMoreResults, (SQLHSTMT hstmt), (hstmt)) \
  X(SQLError, (SQLHENV EnvironmentHandle, SQLHDBC ConnectionHandle, SQLHSTMT StatementHandle, SQLCHAR *Sqlstate, SQLINTEGER *NativeError, SQLCHAR *MessageText, SQLSMALLINT BufferLength, SQLSMALLINT *TextLength), (EnvironmentHandle, ConnectionHandle, StatementHandle, Sqlstate, NativeError, MessageText, BufferLength, TextLength)) \
  X(SQLDataSources, (SQLHENV EnvironmentHandle, SQLUSMALLINT Direction, SQLCHAR *ServerName, SQLSMALLINT BufferLength1, SQLSMALLINT *NameLength1, SQLCHAR *Description, SQLSMALLINT BufferLength2, SQLSMALLINT *NameLength2), (EnvironmentHandle, Direction, ServerName, BufferLength1, NameLength1, Description, BufferLength2, NameLength2)) \
  X(SQLTables, (SQLHSTMT StatementHandle, SQLCHAR *CatalogName, SQLSMALLINT NameLength1, SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName, SQLSMALLINT NameLength3, SQLCHAR *TableType, SQLSMALLINT NameLength4), (StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2, TableName, NameLength3, TableType, NameLength4)) \
  X(SQLColumns, (SQLHSTMT StatementHandle, SQLCHAR *CatalogName, SQLSMALLINT NameLength1, SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName, SQLSMALLINT NameLength3, SQLCHAR *ColumnName, SQLSMALLINT NameLength4), (StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2, TableName, NameLength3, ColumnName, NameLength4)) \
  X(SQLTablePrivileges, (SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cbCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cbSchemaName, SQLCHAR *szTableName, SQLSMALLINT cbTableName), (hstmt, szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szTableName, cbTableName)) \
  X(SQLPrimaryKeys, (SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cbCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cbSchemaName, SQLCHAR *szTableName, SQLSMALLINT cbTableName), (hstmt, szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szTableName, cbTableName)) \
  X(SQLForeignKeys, (SQLHSTMT hstmt, SQLCHAR *szPkCatalogName, SQLSMALLINT cbPkCatalogName, SQLCHAR *szPkSchemaName, SQLSMALLINT cbPkSchemaName, SQLCHAR *szPkTableName, SQLSMALLINT cbPkTableName, SQLCHAR *szFkCatalogName, SQLSMALLINT cbFkCatalogName, SQLCHAR *szFkSchemaName, SQLSMALLINT cbFkSchemaName, SQLCHAR *szFkTableName, SQLSMALLINT cbFkTableName), (hstmt, szPkCatalogName, cbPkCatalogName, szPkSchemaName, cbPkSchemaName, szPkTableName, cbPkTableName, szFkCatalogName, cbFkCatalogName, szFkSchemaName, cbFkSchemaName, szFkTableName, cbFkTableName)) \
  X(SQLAllocEnv, (SQLHENV *EnvironmentHandle), (EnvironmentHandle)) \
  X(SQLFreeEnv, (SQLHENV EnvironmentHandle), (EnvironmentHandle)) \
  X(SQLSetConnectOption, (SQLHDBC ConnectionHandle, SQLUSMALLINT Option, SQLULEN Value), (ConnectionHandle, Option, Value)) \
  X(SQLGetConnectOption, (SQLHDBC ConnectionHandle, SQLUSMALLINT Option, SQLPOINTER Value), (ConnectionHandle, Option, Value)) \
  X(SQLGetInfo, (SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue, SQLSMALLINT BufferLength, SQLSMALLINT *StringLength), (ConnectionHandle, InfoType, InfoValue, BufferLength, StringLength)) \
  X(SQLGetFunctions, (SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId, SQLUSMALLINT *Supported), (ConnectionHandle, FunctionId, Supported)) \
  X(SQLProcedures, (SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cbCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cbSchemaName, SQLCHAR *szProcName, SQLSMALLINT cbProcName), (hstmt, szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szProcName, cbProcName)) \
  X(SQLProcedureColumns, (SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cbCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cbSchemaName, SQLCHAR *szProcName, SQLSMALLINT cbProcName, SQLCHAR *szColumnName, SQLSMALLINT cbColumnName), (hstmt, szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szProcName, cbProcName, szColumnName, cbColumnName)) \
  X(SQLGetStmtOption, (SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLPOINTER Value), (StatementHandle, Option, Value)) \
  X(SQLGetTypeInfo, (SQLHSTMT StatementHandle, SQLSMALLINT DataType), (StatementHandle, DataType)) \
  X(SQLParamData, (SQLHSTMT StatementHandle, SQLPOINTER *Value), (StatementHandle, Value)) \
  X(SQLPutData, (SQLHSTMT StatementHandle, SQLPOINTER Data, SQLLEN StrLen_or_Ind), (StatementHandle, Data, StrLen_or_Ind)) \
  X(SQLSetStmtOption, (SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLULEN Value), (StatementHandle, Option, Value)) \
  X(SQLSpecialColumns, (SQLHSTMT StatementHandle, SQLUSMALLINT IdentifierType, SQLCHAR *CatalogName, SQLSMALLINT NameLength1, SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName, SQLSMALLINT NameLength3, SQLUSMALLINT Scope, SQLUSMALLINT Nullable), (StatementHandle, IdentifierType, CatalogName, NameLength1, SchemaName, NameLength2, TableName, NameLength3, Scope, Nullable)) \
  X(SQLStatistics, (SQLHSTMT StatementHandle, SQLCHAR *CatalogName, SQLSMALLINT NameLength1, SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName, SQLSMALLINT NameLength3, SQLUSMALLINT Unique, SQLUSMALLINT Reserved), (StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2, TableName, NameLength3, Unique, Reserved)) \
  X(SQLGetEnvAttr, (SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER *StringLength), (EnvironmentHandle, Attribute, Value, BufferLength, StringLength)) \
  X(SQLSetEnvAttr, (SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER StringLength), (EnvironmentHandle, Attribute, Value, StringLength))

#endif
