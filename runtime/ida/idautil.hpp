// idautil.hpp - error utilities for generated embedded-SQL classes, and
// the lookup of ODBC data-source entries.
//
// Generated classes that embed SQL call checkSQLError after each statement,
// take cursor slots with getCursor and turn a caught IDAException into the
// exception they report with handleDAExc. The ODBC datastore reads the
// driver description of a data source with getODBCentry.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idaexcpt.hpp"
#include "trellis/ibase.hpp"
#include "trellis/istring.hpp"

class IPrivateResource;

// Returns sqlcode when it is no error (0 or a positive warning other than
// 100). A negative code raises IDAAccessError with error id 122, code 100
// ("not found") one with error id 131; both carry the code and the first
// five characters of sqlstate, and text names the failing operation.
KIV_RUNTIME_API long checkSQLError(long sqlcode, const char* sqlstate, const char* text);

// Takes the first free slot of free[0..count-1] under lock, marks it used
// and returns its index; the caller frees it by setting the entry true
// again. Raises IDAAccessError 136 when every slot is taken.
KIV_RUNTIME_API int getCursor(IPrivateResource& lock, IBoolean* free, int count);

// A copy of text on the heap, released with delete[]; null for null.
KIV_RUNTIME_API char* dastrdup(const char* text);

// Called from a handler that caught e: reports e as the generated class's
// failure. A missing row or a closed connection is rethrown as it is, with
// message 122 in front of its SQL data; SQLSTATE 01S04 (more than one row
// changed) becomes IDADataObjectInvalid 121; anything else IDAAccessError
// with message id. Never returns.
[[noreturn]] KIV_RUNTIME_API void handleDAExc(IDAException& e, const char* text, long id);

// As handleDAExc with message 122, except that SQLSTATE 01S04 is ignored:
// the function then returns normally.
KIV_RUNTIME_API void handleDAExcIgnoreMultRows(IDAException& e, const char* text);

// One value of the ODBC configuration: with userSources true the entry
// valueName of section keyName in the user's odbc.ini, else in the driver
// configuration odbcinst.ini. Empty when there is no such entry or it
// cannot be read; never raises.
KIV_RUNTIME_API IString getODBCentry(IBoolean userSources, const IString& valueName, const IString& keyName);

// The entry valueName of the data source dataSource where the driver
// manager finds the data source when it connects: the user's odbc.ini,
// else the system's. Empty when neither has it; never raises.
KIV_RUNTIME_API IString getODBCsourceEntry(const IString& valueName, const IString& dataSource);
