/*
 * The scriptable fake client library (fakecli.so), for tests only. See
 * fakecli.h for what a test can script. Handles are opaque tokens; nothing
 * here knows about databases.
 */
#include "fakecli.h"
#include "cli_entrypoints.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>

namespace {

// What is remembered about one entry point. The count is raised by enter(), while the other three
// fields are overwritten by note(), so they describe the latest noted call only and stay empty or
// zero for entry points that never call note().
struct Record {
  int calls = 0;
  std::string text;
  // The meaning of option and number differs by entry point: for SQLDescribeCol the column is the
  // option, while for SQLColAttributes and SQLBindCol it is the number.
  long option = 0;
  SQLLEN number = 0;
};

// A scripted result value. The text flag is separate from the text because an empty text is a
// valid answer and must not be taken for a number-only one.
struct Answer {
  SQLLEN number = 0;
  std::string text;
  bool hasText = false;
};

// The whole state of the fake, shared by all handles. The maps are keyed by the exact entry point
// name, such as "SQLFetch", so a test has to spell it the way enter() and note() receive it.
struct Script {
  // Codes used up one per call, oldest first; they win over the standing code.
  std::map<std::string, std::deque<SQLRETURN>> queued;
  // Codes that stay in force for every call until replaced or reset.
  std::map<std::string, SQLRETURN> standing;
  std::map<std::string, Answer> answers;
  std::map<std::string, Record> records;
  int allCalls = 0;
  bool hasDiagnostic = false;
  std::string state, text;
  SQLINTEGER native = 0;
  // Where the last SQLBindCol of column 1 asked its value to go; a scripted
  // SQLFetch answer is written there.
  SQLPOINTER column1 = nullptr;
  SQLLEN column1Size = 0;
  SQLLEN* column1Indicator = nullptr;
  // Index of the entry the next SQLDataSources call delivers; SQL_FETCH_FIRST sets it back to
  // zero.
  std::size_t nextSource = 0;
  // The last handle value given out. It is raised before use, so the first handle after a reset is
  // 0x1010 and the next 0x1020, and none of them equals the null handle.
  uintptr_t nextHandle = 0x1000;
};

// Guards script. It is not recursive, so a function that holds it must not call enter(), note(),
// answer(), newHandle() or a fakecli_ function, which all take it themselves.
std::mutex lock;
Script script;

// Records the call and returns its scripted code, or fallback.
SQLRETURN enter(const char* name, SQLRETURN fallback) {
  std::lock_guard guard(lock);
  // Counting comes before the code is chosen, so calls that are scripted to fail are counted as
  // well.
  ++script.allCalls;
  ++script.records[name].calls;
  // A queue that has been drained stays in the map, hence the check for empty before front().
  // Example: with SQL_ERROR queued once and a standing SQL_SUCCESS, the first call returns
  // SQL_ERROR and later ones SQL_SUCCESS.
  if (auto q = script.queued.find(name); q != script.queued.end() && !q->second.empty()) {
    SQLRETURN rc = q->second.front();
    q->second.pop_front();
    return rc;
  }
  if (auto s = script.standing.find(name); s != script.standing.end())
    return s->second;
  // With nothing scripted the entry point decides: most pass success, while SQLFetch and
  // SQLMoreResults pass SQL_NO_DATA so that loops over rows and results end.
  return fallback;
}

// Shorthand for entry points that succeed unless told otherwise.
SQLRETURN enter(const char* name) { return enter(name, SQL_SUCCESS); }

// Stores the arguments of the latest call, replacing those of the one before. Entry points call it
// after enter() and whatever code that returned, so a test can also inspect a call that was made
// to fail.
void note(const char* name, const char* text, SQLLEN length, long option,
          SQLLEN number) {
  std::lock_guard guard(lock);
  Record& r = script.records[name];
  // A null text clears the old one, so text from an earlier call cannot be mistaken for this
  // call's. A negative length, SQL_NTS included, means the text ends at its zero byte; otherwise
  // exactly length bytes are copied and no terminator is needed.
  if (!text)
    r.text.clear();
  else if (length == SQL_NTS || length < 0)
    r.text = text;
  else
    r.text.assign(text, length);
  r.option = option;
  r.number = number;
}

// Returns a copy, so the caller can use it after the lock is released. An entry point without an
// answer gets zero, an empty text and no text flag.
Answer answer(const char* name) {
  std::lock_guard guard(lock);
  auto it = script.answers.find(name);
  return it == script.answers.end() ? Answer{} : it->second;
}

// Gives out a distinct number dressed as a pointer. Nothing is allocated behind it, so it must
// never be dereferenced and there is nothing to free.
SQLHANDLE newHandle() {
  std::lock_guard guard(lock);
  return reinterpret_cast<SQLHANDLE>(script.nextHandle += 0x10);
}

// Copies text into a caller's buffer the way call-level functions return strings: cut to fit,
// always terminated, with the full length reported. For "SAMPLE" and a size of 4 the buffer gets
// "SAM" and a zero byte, and the length is 6, which tells the caller that text was cut.
void copyOut(const std::string& text, void* buffer, SQLLEN size,
             SQLSMALLINT* length) {
  if (length)
    *length = static_cast<SQLSMALLINT>(text.size());
  // The length has been set by now, so a caller may pass no buffer just to learn the size. The
  // check also keeps size - 1 from going negative below.
  if (!buffer || size <= 0)
    return;
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  static_cast<char*>(buffer)[n] = 0;
}

// The answer of an information or option call: its text when set, else its
// number in 32 bits.
void answerValue(const char* name, void* value, SQLLEN size,
                 SQLSMALLINT* length) {
  Answer a = answer(name);
  // Without a place for the value nothing is written, and the length is left as it was too.
  if (!value)
    return;
  if (a.hasText) {
    copyOut(a.text, value, size, length);
  } else {
    // The value is narrowed to 32 bits and copied bytewise, so the caller's buffer needs four
    // bytes but no particular alignment. The size argument is not consulted for numbers.
    auto n = static_cast<SQLINTEGER>(a.number);
    std::memcpy(value, &n, sizeof n);
    if (length)
      *length = sizeof n;
  }
}

} // namespace

// Takes the arguments of an entry point that only answers its scripted code.
template <class... Arguments> void leaveAlone(const Arguments&...) {}

extern "C" {

// Puts everything back to the start: scripted codes, answers, the diagnostic, counters and the
// bound column. Handle numbers start over as well, so handles from before a reset can reappear,
// and pointers from fakecli_last_text() no longer hold.
void fakecli_reset(void) {
  std::lock_guard guard(lock);
  script = Script{};
}

void fakecli_set_return(const char* function, SQLRETURN rc) {
  std::lock_guard guard(lock);
  script.standing[function] = rc;
}

// Adds one code for one future call. Calling it several times scripts a sequence, served in the
// order of the calls.
void fakecli_queue_return(const char* function, SQLRETURN rc) {
  std::lock_guard guard(lock);
  script.queued[function].push_back(rc);
}

void fakecli_set_diagnostic(const char* sqlstate, SQLINTEGER native,
                            const char* text) {
  std::lock_guard guard(lock);
  script.hasDiagnostic = true;
  script.state = sqlstate ? sqlstate : "";
  // An SQLSTATE has five characters. Padding or cutting to that length, "42" becoming "42" and
  // three spaces, lets SQLError copy a fixed six bytes including the terminator.
  script.state.resize(5, ' ');
  script.native = native;
  script.text = text ? text : "";
}

// A null text makes the answer a number, while an empty string still makes it a text. Both members
// are stored, and each entry point picks the one it needs; SQLDescribeCol uses both.
void fakecli_set_answer(const char* function, SQLLEN number, const char* text) {
  std::lock_guard guard(lock);
  script.answers[function] = {number, text ? text : "", text != nullptr};
}

int fakecli_calls(const char* function) {
  std::lock_guard guard(lock);
  // A null name asks for the total over all entry points, which lets a test check that no call at
  // all was made.
  if (!function)
    return script.allCalls;
  // Looks up without inserting, so asking about an entry point that was never called gives 0 and
  // leaves no record behind.
  auto it = script.records.find(function);
  return it == script.records.end() ? 0 : it->second.calls;
}

// The pointer leads into the stored record, not to a copy. It holds until the next noted call of
// the same entry point or a reset, so a test that needs the text longer has to copy it.
const char* fakecli_last_text(const char* function) {
  std::lock_guard guard(lock);
  // Indexing creates an empty record for an unknown name, so the result is "" rather than null.
  // The new record has a count of 0, so fakecli_calls() is not affected.
  return script.records[function].text.c_str();
}

long fakecli_last_option(const char* function) {
  std::lock_guard guard(lock);
  return script.records[function].option;
}

SQLLEN fakecli_last_number(const char* function) {
  std::lock_guard guard(lock);
  return script.records[function].number;
}

// Handles.

SQLRETURN SQL_API SQLAllocEnv(SQLHENV* env) {
  // The same pattern serves the three allocators: a handle is made only when the code is a
  // success, with or without information, and otherwise the output is set to the null handle. A
  // scripted failure thus uses up no handle number.
  SQLRETURN rc = enter("SQLAllocEnv");
  *env = SQL_SUCCEEDED(rc) ? newHandle() : SQL_NULL_HENV;
  return rc;
}

SQLRETURN SQL_API SQLAllocConnect(SQLHENV, SQLHDBC* dbc) {
  SQLRETURN rc = enter("SQLAllocConnect");
  *dbc = SQL_SUCCEEDED(rc) ? newHandle() : SQL_NULL_HDBC;
  return rc;
}

SQLRETURN SQL_API SQLAllocStmt(SQLHDBC, SQLHSTMT* stmt) {
  SQLRETURN rc = enter("SQLAllocStmt");
  *stmt = SQL_SUCCEEDED(rc) ? newHandle() : SQL_NULL_HSTMT;
  return rc;
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT, SQLUSMALLINT option) {
  SQLRETURN rc = enter("SQLFreeStmt");
  // The option is what tells closing, unbinding and dropping apart, so it is recorded for the test
  // to check; the call has no effect on a bound column here.
  note("SQLFreeStmt", nullptr, 0, option, 0);
  return rc;
}

// Connections.

SQLRETURN SQL_API SQLConnect(SQLHDBC, SQLCHAR* dsn, SQLSMALLINT dsnLength,
                             SQLCHAR*, SQLSMALLINT userLength, SQLCHAR*,
                             SQLSMALLINT passwordLength) {
  SQLRETURN rc = enter("SQLConnect");
  // The option records the user's length and the number the password's, so
  // a test can see what lengths were passed without the texts.
  note("SQLConnect", reinterpret_cast<char*>(dsn), dsnLength, userLength,
       passwordLength);
  return rc;
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR* in,
                                   SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLength,
                                   SQLUSMALLINT completion) {
  SQLRETURN rc = enter("SQLDriverConnect");
  note("SQLDriverConnect", reinterpret_cast<char*>(in), inLength, completion,
       inLength);
  // The completed connection string is the scripted text if there is one. Otherwise the input is
  // echoed, read back from the record that note() has just written, which already has the length
  // rules applied.
  Answer a = answer("SQLDriverConnect");
  std::string completed = a.hasText ? a.text : fakecli_last_text("SQLDriverConnect");
  copyOut(completed, out, outMax, outLength);
  return rc;
}

SQLRETURN SQL_API SQLTransact(SQLHENV, SQLHDBC dbc, SQLUSMALLINT type) {
  SQLRETURN rc = enter("SQLTransact");
  // The number only says whether a connection was given: 1 for one connection, 0 for a null
  // handle.
  note("SQLTransact", nullptr, 0, type, dbc ? 1 : 0);
  return rc;
}

SQLRETURN SQL_API SQLSetConnectOption(SQLHDBC, SQLUSMALLINT option,
                                      SQLULEN value) {
  SQLRETURN rc = enter("SQLSetConnectOption");
  // The value is recorded as an integer even when the option takes a pointer, so a string value
  // can be compared by address but not by content.
  note("SQLSetConnectOption", nullptr, 0, option, static_cast<SQLLEN>(value));
  return rc;
}

SQLRETURN SQL_API SQLGetConnectOption(SQLHDBC, SQLUSMALLINT option,
                                      SQLPOINTER value) {
  SQLRETURN rc = enter("SQLGetConnectOption");
  note("SQLGetConnectOption", nullptr, 0, option, 0);
  // This call has no argument for the buffer size, so 256 is assumed: a text answer is cut to 255
  // characters plus the terminator, and a caller's buffer must have room for the answer that was
  // scripted.
  answerValue("SQLGetConnectOption", value, 256, nullptr);
  return rc;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value,
                             SQLSMALLINT size, SQLSMALLINT* length) {
  SQLRETURN rc = enter("SQLGetInfo");
  note("SQLGetInfo", nullptr, 0, type, 0);
  // One answer serves every information type; a test that asks for several types has to set the
  // answer anew between the calls.
  answerValue("SQLGetInfo", value, size, length);
  return rc;
}

SQLRETURN SQL_API SQLGetFunctions(SQLHDBC, SQLUSMALLINT function,
                                  SQLUSMALLINT* supported) {
  SQLRETURN rc = enter("SQLGetFunctions");
  note("SQLGetFunctions", nullptr, 0, function, 0);
  // With no answer set this reports 0, so a function counts as not supported until a test says
  // otherwise.
  if (supported)
    *supported = static_cast<SQLUSMALLINT>(answer("SQLGetFunctions").number);
  return rc;
}

// This call is not in the standard list, so it has to be written out here to be exported.
SQLRETURN SQL_API SQLSetConnection(SQLHDBC) {
  return enter("SQLSetConnection");
}

// Environments.

SQLRETURN SQL_API SQLError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR* state,
                           SQLINTEGER* native, SQLCHAR* text,
                           SQLSMALLINT textMax, SQLSMALLINT* textLength) {
  bool has;
  {
    // The flag is read in a block of its own because enter() takes the same lock right after.
    std::lock_guard guard(lock);
    has = script.hasDiagnostic;
  }
  SQLRETURN rc = enter("SQLError", has ? SQL_SUCCESS : SQL_NO_DATA);
  // The outputs are filled only if there is a diagnostic and the code is a success. The diagnostic
  // is not used up by being read: a caller that loops until SQL_NO_DATA needs that code scripted,
  // for instance by queueing SQL_SUCCESS and then setting SQL_NO_DATA as the standing return.
  if (has && SQL_SUCCEEDED(rc)) {
    std::lock_guard guard(lock);
    if (state)
      std::memcpy(state, script.state.c_str(), 6);
    if (native)
      *native = script.native;
    // Calling copyOut() under the lock is fine, since it takes none itself.
    copyOut(script.text, text, textMax, textLength);
  }
  return rc;
}

SQLRETURN SQL_API SQLDataSources(SQLHENV, SQLUSMALLINT direction,
                                 SQLCHAR* name, SQLSMALLINT nameMax,
                                 SQLSMALLINT* nameLength, SQLCHAR* description,
                                 SQLSMALLINT descriptionMax,
                                 SQLSMALLINT* descriptionLength) {
  // The list is walked first, so a scripted code overrides what it says.
  std::string list = answer("SQLDataSources").text;
  std::size_t index;
  {
    std::lock_guard guard(lock);
    // Only SQL_FETCH_FIRST rewinds; any other direction carries on from the last position. The
    // index moves on even past the end of the list, so further calls keep finding nothing.
    if (direction == SQL_FETCH_FIRST)
      script.nextSource = 0;
    index = script.nextSource++;
  }
  std::string entry;
  std::size_t start = 0;
  bool found = false;
  // Walks the entries, which are separated by semicolons, up to the wanted index. With
  // "A=one;B=two" index 0 gives "A=one", index 1 gives "B=two" and index 2 runs out and yields
  // SQL_NO_DATA. An empty list never enters the loop, and a semicolon at the very end adds no
  // entry.
  for (std::size_t i = 0; start < list.size(); ++i) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos)
      end = list.size();
    if (i == index) {
      entry = list.substr(start, end - start);
      found = true;
      break;
    }
    start = end + 1;
  }
  SQLRETURN rc = enter("SQLDataSources", found ? SQL_SUCCESS : SQL_NO_DATA);
  note("SQLDataSources", nullptr, 0, direction, 0);
  if (found && SQL_SUCCEEDED(rc)) {
    // The part before the first equals sign is the name and the rest the description. Without one,
    // the whole entry is the name and the description is empty.
    std::size_t eq = entry.find('=');
    copyOut(entry.substr(0, eq), name, nameMax, nameLength);
    copyOut(eq == std::string::npos ? "" : entry.substr(eq + 1), description,
            descriptionMax, descriptionLength);
  }
  return rc;
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER size, SQLINTEGER* length) {
  SQLRETURN rc = enter("SQLGetEnvAttr");
  note("SQLGetEnvAttr", nullptr, 0, attribute, size);
  // answerValue() reports a 16-bit length while this call returns a 32-bit one, so it goes through
  // a local. It starts at 0 because it is not set when value is null.
  SQLSMALLINT shortLength = 0;
  answerValue("SQLGetEnvAttr", value, size, &shortLength);
  if (length)
    *length = shortLength;
  return rc;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) {
  SQLRETURN rc = enter("SQLSetEnvAttr");
  // Integer attributes are passed in the pointer itself, so the pointer's value is recorded and
  // never followed.
  note("SQLSetEnvAttr", nullptr, 0, attribute,
       static_cast<SQLLEN>(reinterpret_cast<intptr_t>(value)));
  (void)length;
  return rc;
}

// Statements.

SQLRETURN SQL_API SQLPrepare(SQLHSTMT, SQLCHAR* text, SQLINTEGER length) {
  SQLRETURN rc = enter("SQLPrepare");
  // The length goes in twice: it bounds the copied statement text and is kept as the number, so a
  // test can tell SQL_NTS from an explicit count.
  note("SQLPrepare", reinterpret_cast<char*>(text), length, 0, length);
  return rc;
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT, SQLCHAR* text, SQLINTEGER length) {
  SQLRETURN rc = enter("SQLExecDirect");
  note("SQLExecDirect", reinterpret_cast<char*>(text), length, 0, length);
  return rc;
}

// The answer's number is the count, and 0 when none is set. It is written even if the code is a
// failure, and count must not be null; SQLNumResultCols and SQLRowCount work the same way.
SQLRETURN SQL_API SQLNumParams(SQLHSTMT, SQLSMALLINT* count) {
  SQLRETURN rc = enter("SQLNumParams");
  *count = static_cast<SQLSMALLINT>(answer("SQLNumParams").number);
  return rc;
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count) {
  SQLRETURN rc = enter("SQLNumResultCols");
  *count = static_cast<SQLSMALLINT>(answer("SQLNumResultCols").number);
  return rc;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT, SQLLEN* count) {
  SQLRETURN rc = enter("SQLRowCount");
  *count = answer("SQLRowCount").number;
  return rc;
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT, SQLUSMALLINT column, SQLCHAR* name,
                                 SQLSMALLINT nameMax, SQLSMALLINT* nameLength,
                                 SQLSMALLINT* type, SQLULEN* size,
                                 SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  SQLRETURN rc = enter("SQLDescribeCol");
  note("SQLDescribeCol", nullptr, 0, column, nameMax);
  Answer a = answer("SQLDescribeCol");
  // The answer's text is the column name and its number the SQL type; size, digits and nullability
  // are fixed. The column number does not select an answer, so all columns look alike unless the
  // answer is changed between calls.
  copyOut(a.text, name, nameMax, nameLength);
  *type = static_cast<SQLSMALLINT>(a.number);
  *size = 10;
  *digits = 0;
  *nullable = SQL_NULLABLE;
  return rc;
}

SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT, SQLUSMALLINT parameter,
                                   SQLSMALLINT* type, SQLULEN* size,
                                   SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  SQLRETURN rc = enter("SQLDescribeParam");
  // Only the type can be scripted here; the remaining outputs are constants, with nullability
  // reported as unknown.
  note("SQLDescribeParam", nullptr, 0, parameter, 0);
  *type = static_cast<SQLSMALLINT>(answer("SQLDescribeParam").number);
  *size = 10;
  *digits = 0;
  *nullable = SQL_NULLABLE_UNKNOWN;
  return rc;
}

SQLRETURN SQL_API SQLColAttributes(SQLHSTMT, SQLUSMALLINT column,
                                   SQLUSMALLINT type, SQLPOINTER text,
                                   SQLSMALLINT textMax, SQLSMALLINT* textLength,
                                   SQLLEN* number) {
  SQLRETURN rc = enter("SQLColAttributes");
  // Here the attribute type is the option and the column the number. Text and number are both
  // delivered if the caller gave room for them, whichever attribute was asked for.
  note("SQLColAttributes", nullptr, 0, type, column);
  Answer a = answer("SQLColAttributes");
  if (text)
    copyOut(a.text, text, textMax, textLength);
  if (number)
    *number = a.number;
  return rc;
}

SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT, SQLCHAR* name, SQLSMALLINT nameMax,
                                   SQLSMALLINT* nameLength) {
  SQLRETURN rc = enter("SQLGetCursorName");
  note("SQLGetCursorName", nullptr, 0, 0, nameMax);
  copyOut(answer("SQLGetCursorName").text, name, nameMax, nameLength);
  return rc;
}

SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT, SQLUSMALLINT option,
                                   SQLULEN value) {
  SQLRETURN rc = enter("SQLSetStmtOption");
  note("SQLSetStmtOption", nullptr, 0, option, static_cast<SQLLEN>(value));
  return rc;
}

SQLRETURN SQL_API SQLGetStmtOption(SQLHSTMT, SQLUSMALLINT option,
                                   SQLPOINTER value) {
  SQLRETURN rc = enter("SQLGetStmtOption");
  note("SQLGetStmtOption", nullptr, 0, option, 0);
  answerValue("SQLGetStmtOption", value, 256, nullptr);
  return rc;
}

// Records "parameter,io,ctype,sqltype,precision,scale,buffer length,indicator"
// and, for a character or binary parameter, ",data" with its bytes.
SQLRETURN SQL_API SQLBindParameter(SQLHSTMT, SQLUSMALLINT parameter, SQLSMALLINT io,
                                   SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN precision,
                                   SQLSMALLINT scale, SQLPOINTER data, SQLLEN bufferLength,
                                   SQLLEN* indicator) {
  SQLRETURN rc = enter("SQLBindParameter");
  // The data is read at bind time and not at execution, so the buffer and indicator must already
  // hold their values to show up in the record. An integer 42 bound as parameter 1 with a buffer
  // length of 4 ends in ",42".
  std::string args;
  // Casting each value to SQLLEN gives the list one element type. A null indicator is shown as
  // -9999, which keeps it apart from an indicator holding 0.
  for (SQLLEN n : {SQLLEN(parameter), SQLLEN(io), SQLLEN(cType), SQLLEN(sqlType),
                   SQLLEN(precision), SQLLEN(scale), bufferLength,
                   indicator ? *indicator : SQLLEN(-9999)})
    args += (args.empty() ? "" : ",") + std::to_string(n);
  // Bytes are added only when the indicator gives a real count, since its negative values are
  // markers and not lengths. Otherwise a buffer length of 4 is taken to mean a 32-bit integer.
  if ((cType == SQL_C_CHAR || cType == SQL_C_BINARY) && data && indicator && *indicator >= 0)
    args += "," + std::string(static_cast<char*>(data), *indicator);
  else if (data && bufferLength == 4)
    args += "," + std::to_string(*static_cast<SQLINTEGER*>(data));
  note("SQLBindParameter", args.c_str(), SQL_NTS, parameter, precision);
  return rc;
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN bufferLength, SQLLEN* indicator) {
  SQLRETURN rc = enter("SQLBindCol");
  note("SQLBindCol", nullptr, 0, cType, column);
  // Only column 1 is remembered, whatever the statement, for SQLFetch to write to. The buffer and
  // indicator belong to the caller and must stay valid through later fetches; binding a null
  // buffer stops the writes.
  if (column == 1) {
    std::lock_guard guard(lock);
    script.column1 = buffer;
    script.column1Size = bufferLength;
    script.column1Indicator = indicator;
  }
  return rc;
}

SQLRETURN SQL_API SQLParamData(SQLHSTMT, SQLPOINTER* value) {
  SQLRETURN rc = enter("SQLParamData");
  // The scripted number is handed back as the pointer the caller bound for the parameter that now
  // needs data. It is given only with SQL_NEED_DATA; any other code, success included, sets null
  // so that no old token remains.
  if (value)
    *value = rc == SQL_NEED_DATA
                 ? reinterpret_cast<SQLPOINTER>(answer("SQLParamData").number)
                 : nullptr;
  return rc;
}

SQLRETURN SQL_API SQLPutData(SQLHSTMT, SQLPOINTER data, SQLLEN length) {
  SQLRETURN rc = enter("SQLPutData");
  // Each piece replaces the one before in the record, so a test that sends data in parts sees only
  // the last part, along with the number of calls.
  note("SQLPutData", static_cast<char*>(data), length, 0, length);
  return rc;
}

// Every other entry point only answers its scripted code; its arguments
// are taken and left alone.
#define KIV_PLAIN(name, params, args)                                          \
  SQLRETURN SQL_API name params {                                              \
    leaveAlone args;                                                           \
    return enter(#name);                                                       \
  }
// Expands to nothing, for entry points written by hand in this file. Choosing it for one that has
// no such definition still compiles, but the function is then not exported.
#define KIV_DONE(name, params, args)

// Pastes the name onto KIV_EXPORT_ to find the line below that picks the treatment. SQLCancel
// becomes KIV_EXPORT_SQLCancel, which expands to KIV_PLAIN and is then applied to the three
// arguments. A new name in the standard list needs a line here, or the expansion does not compile.
#define KIV_EXPORT(name, params, args) KIV_EXPORT_##name(name, params, args)
#define KIV_EXPORT_SQLAllocEnv KIV_DONE
#define KIV_EXPORT_SQLAllocConnect KIV_DONE
#define KIV_EXPORT_SQLAllocStmt KIV_DONE
#define KIV_EXPORT_SQLFreeStmt KIV_DONE
#define KIV_EXPORT_SQLConnect KIV_DONE
#define KIV_EXPORT_SQLDriverConnect KIV_DONE
#define KIV_EXPORT_SQLTransact KIV_DONE
#define KIV_EXPORT_SQLSetConnectOption KIV_DONE
#define KIV_EXPORT_SQLGetConnectOption KIV_DONE
#define KIV_EXPORT_SQLGetInfo KIV_DONE
#define KIV_EXPORT_SQLGetFunctions KIV_DONE
#define KIV_EXPORT_SQLError KIV_DONE
#define KIV_EXPORT_SQLDataSources KIV_DONE
#define KIV_EXPORT_SQLGetEnvAttr KIV_DONE
#define KIV_EXPORT_SQLSetEnvAttr KIV_DONE
#define KIV_EXPORT_SQLPrepare KIV_DONE
#define KIV_EXPORT_SQLExecDirect KIV_DONE
#define KIV_EXPORT_SQLNumParams KIV_DONE
#define KIV_EXPORT_SQLNumResultCols KIV_DONE
#define KIV_EXPORT_SQLRowCount KIV_DONE
#define KIV_EXPORT_SQLDescribeCol KIV_DONE
#define KIV_EXPORT_SQLDescribeParam KIV_DONE
#define KIV_EXPORT_SQLColAttributes KIV_DONE
#define KIV_EXPORT_SQLGetCursorName KIV_DONE
#define KIV_EXPORT_SQLSetStmtOption KIV_DONE
#define KIV_EXPORT_SQLGetStmtOption KIV_DONE
#define KIV_EXPORT_SQLParamData KIV_DONE
#define KIV_EXPORT_SQLPutData KIV_DONE
// SQLFetch and SQLMoreResults are defined further down, after the list is expanded. They are kept
// out of KIV_PLAIN because its fallback is success, and a caller's fetch loop would then never
// end.
#define KIV_EXPORT_SQLFetch KIV_DONE
#define KIV_EXPORT_SQLMoreResults KIV_DONE
#define KIV_EXPORT_SQLFreeConnect KIV_PLAIN
#define KIV_EXPORT_SQLDisconnect KIV_PLAIN
#define KIV_EXPORT_SQLCancel KIV_PLAIN
#define KIV_EXPORT_SQLExecute KIV_PLAIN
#define KIV_EXPORT_SQLGetData KIV_PLAIN
#define KIV_EXPORT_SQLBindParameter KIV_DONE
#define KIV_EXPORT_SQLBindCol KIV_DONE
#define KIV_EXPORT_SQLTables KIV_PLAIN
#define KIV_EXPORT_SQLColumns KIV_PLAIN
#define KIV_EXPORT_SQLTablePrivileges KIV_PLAIN
#define KIV_EXPORT_SQLPrimaryKeys KIV_PLAIN
#define KIV_EXPORT_SQLForeignKeys KIV_PLAIN
#define KIV_EXPORT_SQLFreeEnv KIV_PLAIN
#define KIV_EXPORT_SQLProcedures KIV_PLAIN
#define KIV_EXPORT_SQLProcedureColumns KIV_PLAIN
#define KIV_EXPORT_SQLGetTypeInfo KIV_PLAIN
#define KIV_EXPORT_SQLSpecialColumns KIV_PLAIN
#define KIV_EXPORT_SQLStatistics KIV_PLAIN
// Generates the plain entry points. Each one passes its arguments to leaveAlone() merely so that
// they count as used, then returns its scripted code or success.
KIV_CLI_STANDARD_ENTRYPOINTS(KIV_EXPORT)

#ifdef FAKECLI_LOCATORS
// The locator and file-binding calls, for the variant that has them. Each
// records its scalar arguments as comma-separated text, so a test sees
// exactly what the runtime passed.

namespace {

// Joins the parts with commas. The comma depends on the text so far being non-empty, so the first
// part must not be empty; callers put a number first. The parts "31", "7" and "null" give
// "31,7,null".
std::string joined(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts)
    text += (text.empty() ? "" : ",") + part;
  return text;
}

// Shows the value the indicator holds on entry, or "null" for a missing one, so a test can tell
// the two apart.
std::string shown(const SQLLEN* indicator) {
  return indicator ? std::to_string(*indicator) : "null";
}

} // namespace

SQLRETURN SQL_API SQLGetLength(SQLHSTMT, SQLSMALLINT type, SQLINTEGER locator, SQLLEN* length,
                               SQLLEN* indicator) {
  SQLRETURN rc = enter("SQLGetLength");
  // The text reads type, locator, indicator. The length output is the answer's number, written
  // whatever the code, so length must not be null.
  std::string args = joined({std::to_string(type), std::to_string(locator), shown(indicator)});
  note("SQLGetLength", args.c_str(), SQL_NTS, type, 0);
  *length = answer("SQLGetLength").number;
  return rc;
}

SQLRETURN SQL_API SQLGetPosition(SQLHSTMT, SQLSMALLINT type, SQLINTEGER source,
                                 SQLINTEGER search, SQLCHAR* literal, SQLLEN literalLength,
                                 SQLULEN start, SQLULEN* position, SQLLEN* indicator) {
  SQLRETURN rc = enter("SQLGetPosition");
  // The literal is taken by its count, not up to a terminator. A null literal is shown as "null",
  // which is the case when the search is for another locator.
  std::string lit = literal ? std::string(reinterpret_cast<char*>(literal), literalLength) : "null";
  std::string args =
      joined({std::to_string(type), std::to_string(source), std::to_string(search), lit,
              std::to_string(literalLength), std::to_string(start), shown(indicator)});
  note("SQLGetPosition", args.c_str(), SQL_NTS, type, 0);
  *position = static_cast<SQLULEN>(answer("SQLGetPosition").number);
  return rc;
}

// Delivers the answer text's bytes (at most the buffer's length, without a
// terminator), or the answer number as a new locator when the target type
// is a locator type.
SQLRETURN SQL_API SQLGetSubString(SQLHSTMT, SQLSMALLINT type, SQLINTEGER locator, SQLULEN start,
                                  SQLULEN length, SQLSMALLINT target, SQLPOINTER buffer,
                                  SQLLEN bufferLength, SQLLEN* returned, SQLLEN* indicator) {
  SQLRETURN rc = enter("SQLGetSubString");
  std::string args = joined({std::to_string(type), std::to_string(locator),
                             std::to_string(start), std::to_string(length),
                             std::to_string(target), std::to_string(bufferLength),
                             shown(indicator)});
  note("SQLGetSubString", args.c_str(), SQL_NTS, target, bufferLength);
  Answer a = answer("SQLGetSubString");
  // For these target types the buffer receives a 32-bit locator, and the returned length is left
  // untouched.
  if (target == 31 || target == 41 || target == -351) {
    auto part = static_cast<SQLINTEGER>(a.number);
    std::memcpy(buffer, &part, sizeof part);
  } else {
    // The count returned is what was really copied, not the full answer length as in copyOut(): an
    // answer of 10 bytes and a buffer of 4 gives 4. The start and length arguments are recorded
    // but do not cut the answer, so a test scripts the very piece it wants delivered.
    std::size_t n = std::min<std::size_t>(a.text.size(), bufferLength);
    std::memcpy(buffer, a.text.data(), n);
    if (returned)
      *returned = static_cast<SQLLEN>(n);
  }
  return rc;
}

SQLRETURN SQL_API SQLBindFileToCol(SQLHSTMT, SQLUSMALLINT column, SQLCHAR* name,
                                   SQLSMALLINT*, SQLUINTEGER*, SQLSMALLINT maxLength,
                                   SQLLEN*, SQLLEN*) {
  SQLRETURN rc = enter("SQLBindFileToCol");
  // Records column, file name and maximum name length. The unnamed pointer arguments are neither
  // read nor recorded, and no file is touched.
  std::string args = joined({std::to_string(column),
                             name ? reinterpret_cast<char*>(name) : "null",
                             std::to_string(maxLength)});
  note("SQLBindFileToCol", args.c_str(), SQL_NTS, column, maxLength);
  return rc;
}

SQLRETURN SQL_API SQLBindFileToParam(SQLHSTMT, SQLUSMALLINT parameter, SQLSMALLINT type,
                                     SQLCHAR* name, SQLSMALLINT*, SQLUINTEGER*,
                                     SQLSMALLINT maxLength, SQLLEN*) {
  SQLRETURN rc = enter("SQLBindFileToParam");
  // As for columns, with the SQL type added after the parameter number; the file itself is never
  // opened.
  std::string args = joined({std::to_string(parameter), std::to_string(type),
                             name ? reinterpret_cast<char*>(name) : "null",
                             std::to_string(maxLength)});
  note("SQLBindFileToParam", args.c_str(), SQL_NTS, parameter, maxLength);
  return rc;
}
#endif

// Fetching and result sets end at once unless a test scripts rows. A
// successful fetch with an answer set writes it into bound column 1: the
// text when it has one ("null" sets the indicator to SQL NULL instead),
// else the number in 32 bits.
SQLRETURN SQL_API SQLFetch(SQLHSTMT) {
  SQLRETURN rc = enter("SQLFetch", SQL_NO_DATA);
  // The answer is copied before the lock is taken, since answer() takes it too.
  Answer a = answer("SQLFetch");
  std::lock_guard guard(lock);
  // answer() gives the same default for no answer and for a number 0, so the map is asked
  // directly. Without an answer a successful fetch leaves the buffer and indicator alone.
  if (!SQL_SUCCEEDED(rc) || !script.column1 || script.answers.count("SQLFetch") == 0)
    return rc;
  SQLLEN written = 0;
  if (a.hasText && a.text == "null") {
    written = SQL_NULL_DATA;
  } else if (a.hasText) {
    // The indicator gets the full length even when the copy is cut to the buffer, so the caller
    // can notice. No terminator is added: "abc" in a buffer of 10 writes three bytes, and the
    // reader has to go by the indicator.
    written = static_cast<SQLLEN>(a.text.size());
    std::size_t n = std::min<std::size_t>(a.text.size(), script.column1Size);
    std::memcpy(script.column1, a.text.data(), n);
  } else {
    auto n = static_cast<SQLINTEGER>(a.number);
    std::memcpy(script.column1, &n, sizeof n);
    written = sizeof n;
  }
  if (script.column1Indicator)
    *script.column1Indicator = written;
  return rc;
}
// Reports no further result set by default. To script two results, queue SQL_SUCCESS once; the
// call after that falls back to SQL_NO_DATA.
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT) {
  return enter("SQLMoreResults", SQL_NO_DATA);
}

} // extern "C"
