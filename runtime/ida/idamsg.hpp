// idamsg.hpp - the runtime's message texts, looked up by number.
//
// The texts live in the runtime's message catalog, a resource module named
// after the runtime's own file with "R4" over characters 5 and 6
// (zoracl10.so reads zorar410.res beside it). IDAMessage is the text of one
// message with "%1" to "%5" replaced by the texts given.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "trellis/istring.hpp"

// The numbers of the runtime's messages, with what each one reports.
enum IDAMessageNumber : unsigned long {
  IDA_MSG_MORE_THAN_ONE_ROW = 121,         // %1 caller's text
  IDA_MSG_ACCESS_FAILED = 122,             // %1 caller's text
  IDA_MSG_NO_ROW = 131,
  IDA_MSG_NO_FREE_CURSOR = 136,
  IDA_MSG_FETCHED_NOT_CHANGEABLE = 137,
  IDA_MSG_SQL_ERROR = 138,                 // %1 caller's text, %2 SQLCODE, %3 SQLSTATE
  IDA_MSG_SQL_NOT_FOUND = 139,             // %1 caller's text, %2 SQLCODE, %3 SQLSTATE
  IDA_MSG_COMMIT_FAILED = 1216,
  IDA_MSG_ROLLBACK_FAILED = 1217,
  IDA_MSG_NO_DATA = 1248,
  IDA_MSG_ERROR_INFO_FAILED = 1250,        // %1 return code
  IDA_MSG_ENTRY_POINT_MISSING = 1257,
  IDA_MSG_INVALID_CONNECTION = 1258,
  IDA_MSG_INVALID_STATEMENT = 1259,
  IDA_MSG_CLIENT_ERROR = 1260,             // %1 return code
  IDA_MSG_NO_DATA_SOURCE = 1262,
  IDA_MSG_BACKGROUND_FAILURE = 1264,
  IDA_MSG_BUSY = 1267,
  IDA_MSG_INVALID_ENVIRONMENT = 1270,
  IDA_MSG_CLIENT_NOT_LOADED = 1271,        // %1 library name
  IDA_MSG_CONNECT_NO_DATA = 1272,
  IDA_MSG_NO_SUCH_ATTRIBUTE = 1273,
  IDA_MSG_NOT_PREPARED = 1274,
  IDA_MSG_NOT_EXECUTED = 1275,
  IDA_MSG_NO_FETCHED_ROW = 1276,
  IDA_MSG_NO_SERVER_CURSOR = 1277,         // a positioned change on PostgreSQL without a server cursor
  IDA_MSG_SERVER_CURSOR_AHEAD = 1278,      // a positioned change where the driver reads rows in blocks
  IDA_MSG_DBM_START_FAILED = 1286,         // %1 return code
  IDA_MSG_DBM_STOP_FAILED = 1287,          // %1 return code
  IDA_MSG_NO_VALUE_KIND = 1288,            // %1 SQL type code
  IDA_MSG_NOT_CONVERTIBLE = 1289,
  IDA_MSG_NO_DISPATCHER = 1290,
  IDA_MSG_DECIMAL_INVALID = 1291,
  IDA_MSG_DATE_INVALID = 1308,
  IDA_MSG_TIME_INVALID = 1309,
  IDA_MSG_TIMESTAMP_INVALID = 1310,
  IDA_MSG_FILE_NOT_BINDABLE = 1311,       // a file value handed to a statement
  IDA_MSG_NOT_READABLE = 1312,            // %1 column name, %2 type asked for
  IDA_MSG_OUTPUT_CUT = 1313,              // %1 parameter name, %2 bytes the value has
  IDA_MSG_NOT_WRITABLE = 1314,            // %1 attribute name, %2 the value, %3 its type
  IDA_MSG_OUTPUT_NOT_READABLE = 1315,     // %1 output parameter name, %2 type asked for
  IDA_MSG_YEAR_NOT_WRITABLE = 1316,       // %1 attribute name, %2 the date, %3 its type
  IDA_MSG_INPUT_REFUSED = 1317,           // %1 parameter name, %2 the database's own text
  IDA_MSG_ROUTINE_CHANGED = 1318,         // %1 routine name as the call writes it
  IDA_MSG_ROUTINE_GAVE_NO_ROW = 1319,     // %1 routine name as the call writes it
  IDA_MSG_ROUTINE_OUTPUTS_CHANGED = 1320, // %1 routine name as the call writes it, %2 what it gives
  IDA_MSG_TEXT_HOLDS_NUL = 1321,          // %1 column or parameter name
  IDA_MSG_LOCAL_TIME_SKIPPED = 1322,      // %1 column or parameter name, %2 the local time
  IDA_MSG_NAN_NOT_KEPT = 1323,            // %1 column or parameter name, %2 its type
  IDA_MSG_VALUE_NOT_READABLE = 1324,      // %1 column name, %2 the value, %3 type asked for
  IDA_MSG_FRACTION_NOT_KEPT = 1325,       // %1 column or parameter name, %2 the value, %3 digits kept
  IDA_MSG_SCALE_NOT_KEPT = 1326,          // %1 column or parameter name, %2 the value, %3 digits kept
  IDA_MSG_DATE_TIME_NOT_READABLE = 1327,  // 1312's longer text: %1 column, %2 the value, %3 type, %4 why
  IDA_MSG_BAD_DATA_SOURCE_NAME = 1338,    // %1 the data source name, %2 the characters it may not hold
  IDA_MSG_DATA_SOURCE_NAME_TOO_LONG = 1351,  // %1 the data source name, %2 the longest it may be
  IDA_MSG_USER_NAME_TOO_LONG = 1352,         // %1 the data source name, %2 the user name's bytes, %3 the most
  IDA_MSG_PASSWORD_TOO_LONG = 1353,          // %1 the data source name, %2 the password's bytes, %3 the most
  IDA_MSG_ATTRIBUTES_WITH_USER = 1354,       // %1 the data source name, %2 "user name" or "password"
  IDA_MSG_CONNECTION_STRING_TOO_LONG = 1355, // %1 the data source name, %2 the string's bytes, %3 the most,
                                             // %4 its longest part ("user name", "password", ...), %5 its bytes
  IDA_MSG_NUMBER_NOT_KEPT = 1356,            // %1 column or parameter name, %2 the value, %3 the digits a double keeps
  IDA_MSG_TIME_NOT_OF_A_DAY = 1357,          // %1 column or parameter name, %2 the time
  IDA_MSG_COLUMN_TAKEN_FOR_ROWID = 1358,     // %1 column name, %2 table name
  IDA_MSG_BEYOND_TYPE = 1359,                // 1312's longer text: %1 column, %2 the value, %3 type
  IDA_MSG_ROUTINE_NOT_FOUND = 1365,          // %1 routine name as the call writes it, %2 the signature kept
  IDA_MSG_NOT_BINDABLE_BY_VALUE = 1366,      // %1 the parameter number
  IDA_MSG_CALL_ENDS_TRANSACTION = 1370,      // %1 routine name as the call writes it
  IDA_MSG_ROUTINE_RAN_CHANGED = 1371,        // %1 routine name as the call writes it
  IDA_MSG_REMADE_OUTPUT = 1372,              // %1 output name, %2 routine name, %3 type asked for, %4 type given
  IDA_MSG_ROUTINE_RAN = 1373,                // %1 routine name as the call writes it; follows another message
};

class KIV_RUNTIME_API IDAMessage : public IString {
public:
  // The substitutions are applied in order and stop at the first null
  // text, so a later marker stays in place when an earlier text is
  // missing. Each step works on the result of the one before, so a "%2"
  // inside the first text is itself replaced by the second.
  //
  // A message the catalog does not hold (or a catalog that cannot be
  // read) never throws: the text then names the number and its arguments,
  // so the error being reported is not hidden by a second one.
  explicit IDAMessage(unsigned long number, const char* text1 = nullptr,
                      const char* text2 = nullptr, const char* text3 = nullptr,
                      const char* text4 = nullptr, const char* text5 = nullptr);
};
