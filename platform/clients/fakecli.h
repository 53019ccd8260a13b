/*
 * Control interface of the scriptable fake client library (fakecli.so), for
 * tests only.
 *
 * The fake exports the standard call-level entry points and SQLSetConnection
 * and answers each call from a script instead of a database, so a test can
 * produce return codes that no real driver gives on demand: an invalid
 * handle, no data on connect, a failing error-information call. fakecli.so does
 * not export the file-binding and locator calls, so it also stands for a
 * client library that lacks some entry points; fakecli_lob.so, built from the
 * same source, has them and records their arguments as comma-separated text
 * (see fakecli_last_text).
 *
 * A test links fakecli and points a client-library name at the same file;
 * the loader then hands out the one copy, and these functions steer what the
 * runtime sees.
 */
#ifndef KIV_CLIENTS_FAKECLI_H
#define KIV_CLIENTS_FAKECLI_H

#include <sql.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Forgets every script, answer, diagnostic and record. */
void fakecli_reset(void);

/* Every later call of the function returns rc. Without a script a call
 * returns SQL_SUCCESS, except SQLFetch and SQLMoreResults (SQL_NO_DATA),
 * SQLDataSources (walks its answer list) and SQLError (SQL_SUCCESS while a
 * diagnostic is set, else SQL_NO_DATA). */
void fakecli_set_return(const char* function, SQLRETURN rc);

/* The next call of the function returns rc; queued codes are used up in
 * order before the standing one applies. */
void fakecli_queue_return(const char* function, SQLRETURN rc);

/* The diagnostic SQLError reports, for every handle. */
void fakecli_set_diagnostic(const char* sqlstate, SQLINTEGER native,
                            const char* text);

/* What a function writes into its output arguments. number goes to numeric
 * outputs (SQLGetInfo, SQLGetConnectOption, SQLGetStmtOption and
 * SQLGetEnvAttr write it as 32 bits when no text is set; the SQL type of
 * SQLDescribeCol and SQLDescribeParam; counts; the pointer of SQLParamData);
 * text goes to character outputs. For SQLDataSources text is the list
 * "name=description;name=description". For SQLFetch the answer is the value
 * a successful fetch writes into bound column 1: the text, or the number in
 * 32 bits; the text "null" sets the column's indicator to SQL NULL. */
void fakecli_set_answer(const char* function, SQLLEN number, const char* text);

/* How often the function was called since the last reset; NULL counts every
 * call of every function. */
int fakecli_calls(const char* function);

/* What the last call of the function was given: its text argument
 * (connection string, data-source name, SQL text; for SQLBindParameter
 * "number,io,ctype,sqltype,precision,scale,buffer length,indicator" and the
 * character data or 32-bit value bound), its option or
 * information type, and its numeric value. */
const char* fakecli_last_text(const char* function);
long fakecli_last_option(const char* function);
SQLLEN fakecli_last_number(const char* function);

#ifdef __cplusplus
}
#endif

#endif
