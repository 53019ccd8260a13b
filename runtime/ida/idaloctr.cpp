// idaloctr.cpp - large-object locators: their statement texts, parameter
// bindings and the reading of the new locator value each statement yields.
//
// Every statement runs on its own LOB statement, held in a guard that closes
// and deletes it however the operation ends, so a failing statement never
// leaves a cursor open on the locator's connection. A failure leaves the
// locator's value as it was: the value is replaced only after the result
// has been read.
#include "ida/idaloctr.hpp"

#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"

#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// All bits set: no length is cached.
constexpr unsigned long kNoLength = 0xFFFFFFFFul;

// Closes and deletes a LOB statement when the operation ends.
using LOBStatementGuard = IDALocator::LOBStatementPtr;

// Builds the statement texts. The result must fit in 511 characters plus the terminator; contents
// never pass through here because they travel as bound parameters, so only type names, sizes and
// positions take up room.
IString format(const char* pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have needed, not what it stored, and a
  // negative number on failure. The clamp keeps the count inside the buffer: a needed length of
  // 600 becomes 511, and -1 becomes 0, an empty string.
  return IString(buffer, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof buffer) - 1)));
}

} // namespace

// ---------------------------------------------------------------------------
// IDALocator: state

IDALocator::IDALocator(long value, IDASQLConnection* connection)
    : value_(static_cast<SQLINTEGER>(value)), connection_(connection), length_(kNoLength),
      null_(false) {}

// The connection is kept although there is no value yet, because setContents and += need it to
// create the first value.
IDALocator::IDALocator(IDASQLConnection* connection)
    : value_(0), connection_(connection), length_(0), null_(true) {}

// Only the number is duplicated, so both objects then stand for the same value in the server.
IDALocator::IDALocator(const IDALocator& other)
    : value_(other.value_), connection_(other.connection_), length_(kNoLength),
      null_(other.null_) {}

IDALocator& IDALocator::operator=(const IDALocator& other) {
  value_ = other.value_;
  connection_ = other.connection_;
  length_ = kNoLength;
  null_ = other.null_;
  return *this;
}

// Clears the null flag whatever number comes in, 0 included. A statement result that may be SQL
// NULL therefore has to go through takeResult instead. The cached length belonged to the old value
// and must be dropped with it.
void IDALocator::setValue(long value) {
  value_ = static_cast<SQLINTEGER>(value);
  null_ = false;
  length_ = kNoLength;
}

// Any nonzero argument makes the locator null and zeroes its value. A zero argument only clears
// the flag; the value and the cached length stay as they are.
void IDALocator::setNull(int null) {
  null_ = null != 0;
  if (null_) {
    value_ = 0;
    length_ = kNoLength;
  }
}

// Compares the numbers, not the contents, and asks the database nothing: two locators that stand
// for equal text under different numbers are unequal. The kind counts because the same number may
// occur in a BLOB and a CLOB locator.
IBoolean IDALocator::operator==(const IDALocator& other) const {
  return value_ == other.value_ && locatorCType() == other.locatorCType() &&
         null_ == other.null_;
}

// Closing can fail only on a broken connection.
void IDALocator::LOBStatementCloser::operator()(IDALOBStatement* statement) const {
  // Runs inside the smart pointer's destructor, often while another exception is unwinding the
  // stack, where an exception leaving it would end the program. Statements that readResult has
  // already closed come through here too, so closeStmt is then called a second time.
  try {
    statement->closeStmt();
  } catch (const IException& e) {
    ITrace::write(IString("Closing a LOB statement failed: ") + e.text());
  }
  delete statement;
}

IDALocator::LOBStatementPtr IDALocator::lobStatement() const {
  // Checked before anything is allocated. Operations that return early for a null locator do so
  // before calling this, so they work without a connection; the others raise here.
  if (!connection_)
    throwLocated(
        IDAException(IDA_MSG_INVALID_CONNECTION, IException::unrecoverable, 0, nullptr));
  return LOBStatementPtr(new IDALOBStatement(connection_));
}

// Rounds up so that the declared size is not smaller than the contents: 0 to 999 give "1K", 1000
// gives "2K", 999999 gives "1000K", 1000000 gives "2M" and 1999999999 gives "2000M". Zero still
// yields a usable size, which an empty text needs.
IString IDALocator::lengthSpec(long n) {
  if (n < 1000)
    return format("%ld%c", 1L, 'K');
  if (n <= 999999)
    return format("%ld%c", n / 1000 + 1, 'K');
  if (n <= 1999999999)
    return format("%ld%c", n / 1000000 + 1, 'M');
  return format("%ld%c", 2L, 'G');
}

// A DBCLOB text of 10 bytes counts as 5 characters; an odd last byte is not counted. Use this for
// sizes and positions in statement texts, and the plain byte length for buffers and indicators.
unsigned long IDALocator::textLength(const IString& text) const {
  unsigned long bytes = text.length();
  return sqlType() == IDABase::KIV_DBCLOB ? bytes / 2 : bytes;
}

// ---------------------------------------------------------------------------
// IDALocator: parameters and results

void IDALocator::bindLocator(IDASQLStatement& statement, short parameter, SQLINTEGER& value,
                             IDABase::Indicator& indicator) const {
  // Zero, as opposed to KIV_NULL_DATA, says that the parameter holds a value. The indicator is
  // passed by reference like the value, so callers keep both in locals that outlive the execution.
  indicator = 0;
  statement.bindParameter(parameter, IDABase::KIV_PARAM_INPUT, locatorCType(), sqlType(), 4, 0,
                          &value, sizeof value, indicator);
}

void IDALocator::bindText(IDASQLStatement& statement, short parameter, const IString& text,
                          IDABase::Indicator& indicator) const {
  // The indicator carries the byte count, so the text may contain zero bytes and its end is not
  // searched for. For a DBCLOB text of 10 bytes the indicator is 10, the column size 5 and the
  // buffer length 11 with the terminator. The text itself must live until the statement has
  // executed.
  indicator = static_cast<IDABase::Indicator>(text.length());
  statement.bindParameter(parameter, IDABase::KIV_PARAM_INPUT, contentsCType(),
                          contentsSQLType(), static_cast<long>(textLength(text)), 0,
                          const_cast<char*>(text.c_str()), static_cast<long>(text.length() + 1),
                          indicator);
}

IBoolean IDALocator::readResult(IDASQLStatement& statement, SQLINTEGER& result) const {
  IDABase::Indicator indicator = 0;
  // Preset so that a null column reports 0 and not a leftover number.
  result = 0;
  statement.bindColumn(1, locatorCType(), &result, sizeof result, indicator);
  statement.fetch();
  // The value already sits in result, so the cursor can go. Closing here also leaves the statement
  // free before the caller stores the value.
  statement.closeStmt();
  return indicator == IDABase::KIV_NULL_DATA;
}

// Used where the result can be SQL NULL: loading from a file and the CLOB scalar functions. The
// joining and inserting paths hand their number straight to setValue.
void IDALocator::takeResult(IBoolean isNullResult, SQLINTEGER result) {
  if (isNullResult)
    setNull(true);
  else
    setValue(result);
}

// ---------------------------------------------------------------------------
// IDALocator: reading

unsigned long IDALocator::length() const {
  ITraceScope scope;
  // Tested before the cache, so a null locator reports 0 whatever length_ holds and needs no
  // connection.
  if (null_)
    return 0;
  // The method is const but fills the cache, so threads sharing one locator need their own
  // locking. If getLength raises, the cache stays unset and the next call asks again.
  if (length_ == kNoLength) {
    LOBStatementGuard lob(lobStatement());
    length_ = static_cast<unsigned long>(lob->getLength(locatorCType().asStorage(), value_));
  }
  return length_;
}

// Only this locator's type code goes along with the two numbers, so the pattern has to be of the
// same kind and come from the same connection.
unsigned long IDALocator::indexOf(const IDALocator& pattern, unsigned long start) const {
  ITraceScope scope;
  if (null_)
    return 0;
  LOBStatementGuard lob(lobStatement());
  return static_cast<unsigned long>(
      lob->getPosition(locatorCType().asStorage(), value_, pattern.value_, start));
}

unsigned long IDALocator::indexOf(const IString& pattern, unsigned long start) const {
  ITraceScope scope;
  if (null_)
    return 0;
  LOBStatementGuard lob(lobStatement());
  return static_cast<unsigned long>(
      lob->getPosition(locatorCType().asStorage(), value_, pattern, start));
}

// Returns a bare number; to work with it the caller wraps it in a locator of this kind on this
// same connection. A null locator yields 0 without a statement.
long IDALocator::subStringAsLoc(unsigned long start, unsigned long length) const {
  ITraceScope scope;
  if (null_)
    return 0;
  LOBStatementGuard lob(lobStatement());
  return lob->getSubStringAsLoc(locatorCType().asStorage(), value_, start, length);
}

// Positions count from 1, so contents of ten characters are read as subString(1, 10). The length
// is in characters, which for a DBCLOB are two bytes each.
IString IDALocator::getContents() const { return subString(1, length()); }

// The CAST turns the locator parameter back into a LOB column, and that column is bound to a file,
// so the fetch writes the contents to disk without a buffer here to hold them.
long IDALocator::putContentsToFile(const char* fileName, IDABase::FileOption option) const {
  ITraceScope scope;
  if (null_)
    return 0;
  LOBStatementGuard lob(lobStatement());
  IString sql = format("VALUES (CAST(? AS %s(%s)))", typeName(),
                       lengthSpec(static_cast<long>(length())).c_str());
  lob->prepare(sql);
  SQLINTEGER self = value_;
  IDABase::Indicator selfIndicator = 0;
  bindLocator(*lob, 1, self, selfIndicator);
  lob->execute();
  // options, written and indicator are filled or read through their addresses, so they must stay
  // in scope until the fetch. The file has to be bound before the fetch, since that is the step
  // that writes it.
  SQLUINTEGER options = option;
  SQLLEN written = 0;
  IDABase::Indicator indicator = 0;
  lob->bindFileToCol(1, fileName, &options, &written, indicator);
  lob->fetch();
  lob->closeStmt();
  return static_cast<long>(written);
}

// ---------------------------------------------------------------------------
// IDALocator: changing

long IDALocator::concat(IDASQLStatement* statement, long first, long firstLength, long second,
                        long secondLength) const {
  // The lengths only size the CASTs, so rounding them up does no harm. For CLOB lengths 500 and
  // 2500 the text is VALUES (CAST(? AS CLOB(1K)) || CAST (? AS CLOB(3K))). The casts give the two
  // parameter markers a type, which the server could not deduce from || alone. The statement comes
  // back closed, and it still belongs to the caller.
  ITraceScope scope;
  IString sql = format("VALUES (CAST(? AS %s(%s)) || CAST (? AS %s(%s)))", typeName(),
                       lengthSpec(firstLength).c_str(), typeName(),
                       lengthSpec(secondLength).c_str());
  SQLINTEGER a = static_cast<SQLINTEGER>(first);
  SQLINTEGER b = static_cast<SQLINTEGER>(second);
  IDABase::Indicator aIndicator = 0, bIndicator = 0;
  bindLocator(*statement, 1, a, aIndicator);
  bindLocator(*statement, 2, b, bIndicator);
  statement->executeDirect(sql);
  SQLINTEGER result = 0;
  readResult(*statement, result);
  return result;
}

long IDALocator::operator+(const IDALocator& other) const {
  ITraceScope scope;
  if (locatorCType() != other.locatorCType())
    return 0;
  // Nothing needs joining, so the other's own number is returned and no new value is created in
  // the server.
  if (null_)
    return other.value_;
  LOBStatementGuard lob(lobStatement());
  // Both numbers are sent over this locator's connection, so the other locator must belong to it
  // as well.
  return concat(lob.get(), value_, static_cast<long>(length()), other.value_,
                static_cast<long>(other.length()));
}

IDALocator& IDALocator::operator+=(const IDALocator& other) {
  // Locators of different kinds cannot be joined; the target keeps its
  // value rather than turning into a locator of value 0 that stands for
  // nothing.
  if (locatorCType() != other.locatorCType())
    return *this;
  // The static type is IDALocator, so this picks the operator that returns a number and not a
  // subclass's typed one. The sum is complete before setValue runs; if it raises, the target is
  // unchanged.
  setValue(*this + other);
  return *this;
}

IDALocator& IDALocator::operator+=(const IString& text) {
  ITraceScope scope;
  if (null_) {
    setContents(text);
    return *this;
  }
  LOBStatementGuard lob(lobStatement());
  // The text itself is bound as a parameter, so quotes in it need no escaping and its size does
  // not count against the buffer of format.
  IString sql = format("VALUES ( CAST(? AS %s(%s)) || CAST(? AS %s(%s)) )", typeName(),
                       lengthSpec(static_cast<long>(length())).c_str(), typeName(),
                       lengthSpec(static_cast<long>(textLength(text))).c_str());
  SQLINTEGER self = value_;
  IDABase::Indicator selfIndicator = 0, textIndicator = 0;
  bindLocator(*lob, 1, self, selfIndicator);
  bindText(*lob, 2, text, textIndicator);
  lob->executeDirect(sql);
  SQLINTEGER result = 0;
  readResult(*lob, result);
  setValue(result);
  return *this;
}

// Joins the characters before position, the text, and the characters from restart on. With
// contents "ABCDEF", text "xy" and position 3, restart 3 gives "ABxyCDEF" and restart 5 gives
// "ABxyEF". Positions count from 1. A null locator simply takes the text as its contents.
void IDALocator::insertText(const IString& text, unsigned long position, unsigned long restart) {
  ITraceScope scope;
  if (null_) {
    setValue(convertToLocator(text));
    return;
  }
  // Position 7 in six characters is ignored without an error, so this cannot append; += does that.
  if (position > length())
    return;
  LOBStatementGuard lob(lobStatement());
  IString sql = format("VALUES ( SUBSTR(?, 1, %ld) || CAST(? AS %s(%s)) || SUBSTR(?, %ld) )",
                       static_cast<long>(position) - 1, typeName(),
                       lengthSpec(static_cast<long>(textLength(text))).c_str(),
                       static_cast<long>(restart));
  // One variable serves parameters 1 and 3, as head and tail are cut from the same value, but each
  // parameter has its own indicator.
  SQLINTEGER self = value_;
  IDABase::Indicator headIndicator = 0, textIndicator = 0, tailIndicator = 0;
  bindLocator(*lob, 1, self, headIndicator);
  bindText(*lob, 2, text, textIndicator);
  bindLocator(*lob, 3, self, tailIndicator);
  lob->executeDirect(sql);
  SQLINTEGER result = 0;
  readResult(*lob, result);
  setValue(result);
}

void IDALocator::insert(const IString& text, unsigned long position) {
  // Restarting at the insert position drops nothing of the old contents.
  insertText(text, position, position);
}

void IDALocator::overlayWith(const IString& text, unsigned long position) {
  // The overlaid part must end before the last character; on a null
  // locator (length 0) nothing is ever overlaid.
  unsigned long n = textLength(text);
  if (position + n > length())
    return;
  // With "ABCDEF" and "xy", position 4 gives 4 + 2 = 6, which passes, and the result is "ABCxyF";
  // position 5 gives 7 and is refused above. The tail cut by insertText therefore has at least one
  // character.
  insertText(text, position, position + n);
}

// Works like insertText, but the inserted part is another locator, so its contents never travel to
// the client. It must come from the same connection. A null target takes over the other's number
// without running a statement.
void IDALocator::insertLocator(const IDALocator& other, unsigned long position,
                               unsigned long restart) {
  ITraceScope scope;
  if (null_) {
    setValue(other.value_);
    return;
  }
  if (position > length())
    return;
  LOBStatementGuard lob(lobStatement());
  IString sql = format("VALUES ( SUBSTR(?, 1, %ld) || CAST(? AS %s(%ld)) || SUBSTR(?, %ld) )",
                       static_cast<long>(position) - 1, typeName(),
                       static_cast<long>(other.length()), static_cast<long>(restart));
  SQLINTEGER self = value_;
  SQLINTEGER inserted = other.value_;
  IDABase::Indicator headIndicator = 0, insertedIndicator = 0, tailIndicator = 0;
  bindLocator(*lob, 1, self, headIndicator);
  bindLocator(*lob, 2, inserted, insertedIndicator);
  bindLocator(*lob, 3, self, tailIndicator);
  lob->executeDirect(sql);
  SQLINTEGER result = 0;
  readResult(*lob, result);
  setValue(result);
}

void IDALocator::insert(const IDALocator& other, unsigned long position) {
  insertLocator(other, position, position);
}

void IDALocator::overlayWith(const IDALocator& other, unsigned long position) {
  // The other's length is asked only when there is something to overlay.
  if (null_ || position > length()) {
    // insertLocator settles both cases on its own: a null target takes the other's value, and a
    // position past the end changes nothing.
    insertLocator(other, position, position);
    return;
  }
  // The restart skips as many characters as the other holds: at position 3 with a length of 2 the
  // old contents resume at 5.
  insertLocator(other, position, position + other.length());
}

// Cuts out the head and the tail as locators of their own and joins them in the server. With
// "ABCDEF", start 3 and count 2, tailStart is 5 and tailLength is 6 - 5 + 1 = 2, so "AB" and "EF"
// become "ABEF".
void IDALocator::remove(unsigned long start, unsigned long count) {
  ITraceScope scope;
  if (null_)
    return;
  unsigned long total = length();
  // A count that runs past the end removes up to the end; the tail is then
  // empty instead of an unsigned wrap-around asking for billions of
  // characters.
  unsigned long tailStart = start + count;
  // The comparison is with total + 1 because a tail starting just past the end is still computed
  // correctly: for 6 characters and tailStart 7 the unsigned subtraction wraps and adding 1 brings
  // it back to 0.
  unsigned long tailLength = tailStart > total + 1 ? 0 : total - tailStart + 1;
  LOBStatementGuard lob(lobStatement());
  short type = locatorCType().asStorage();
  // A start of 0 would wrap to a huge head length, so it is given an empty head.
  long head = lob->getSubStringAsLoc(type, value_, 1, start > 0 ? start - 1 : 0);
  long tail = lob->getSubStringAsLoc(type, value_, tailStart, tailLength);
  long headLength = lob->getLength(type, static_cast<SQLINTEGER>(head));
  long tailLengthNow = lob->getLength(type, static_cast<SQLINTEGER>(tail));
  // The one LOB statement serves the four requests above and then the join. The locator's value
  // changes only once all of them have succeeded.
  setValue(concat(lob.get(), head, headLength, tail, tailLengthNow));
}

void IDALocator::setContents(const IString& text) { setValue(convertToLocator(text)); }

// Uses only this locator's kind and connection; its own value stays untouched. The CAST makes a
// LOB out of the plain text parameter, so that the result column can be fetched as a locator. The
// caller decides what to do with the number, as INSERT does for its temporary piece.
long IDALocator::convertToLocator(const IString& text) const {
  ITraceScope scope;
  LOBStatementGuard lob(lobStatement());
  IString sql = format("VALUES ( CAST(? AS %s(%s)) )", typeName(),
                       lengthSpec(static_cast<long>(textLength(text))).c_str());
  lob->prepare(sql);
  IDABase::Indicator indicator = 0;
  bindText(*lob, 1, text, indicator);
  lob->execute();
  SQLINTEGER result = 0;
  readResult(*lob, result);
  return result;
}

void IDALocator::setContentsFromFile(const char* fileName) {
  ITraceScope scope;
  struct stat info;
  // Without a name, or when the file cannot be examined, the locator silently keeps its contents.
  if (!fileName || ::stat(fileName, &info) != 0)
    return;
  LOBStatementGuard lob(lobStatement());
  // The size is in bytes, which is at least the number of characters for every kind, so the CAST
  // is wide enough for a DBCLOB too.
  IString sql = format("VALUES (CAST(? AS %s(%s)))", typeName(),
                       lengthSpec(static_cast<long>(info.st_size)).c_str());
  SQLUINTEGER options = IDABase::KIV_FILE_READ;
  IDABase::Indicator fileIndicator = 0;
  // The driver gets the addresses of options and fileIndicator, so both must outlive
  // executeDirect.
  lob->bindFileToParam(1, sqlType(), fileName, &options, fileIndicator);
  lob->executeDirect(sql);
  SQLINTEGER result = 0;
  IBoolean isNullResult = readResult(*lob, result);
  takeResult(isNullResult, result);
}

// ---------------------------------------------------------------------------
// The three kinds

KIVEnumeration<IDABase::SQLCTypeValues, short> IDABlobLocator::locatorCType() const {
  // The locator types describe the 32-bit number and are used when a locator is bound or fetched;
  // the contents types below describe actual bytes and are used by bindText.
  return IDABase::KIV_C_BLOB_LOCATOR;
}
KIVEnumeration<IDABase::SQLTypeValues, short> IDABlobLocator::sqlType() const {
  return IDABase::KIV_BLOB;
}
// Goes straight into the CAST texts, so it must be the SQL name of the same kind that sqlType
// returns.
const char* IDABlobLocator::typeName() const { return "BLOB"; }
KIVEnumeration<IDABase::SQLCTypeValues, short> IDABlobLocator::contentsCType() const {
  // Binary, so the bytes reach the server without code page conversion.
  return IDABase::KIV_C_BINARY;
}
KIVEnumeration<IDABase::SQLTypeValues, short> IDABlobLocator::contentsSQLType() const {
  return IDABase::KIV_VARBINARY;
}
IString IDABlobLocator::subString(unsigned long start, unsigned long length) const {
  LOBStatementGuard lob(lobStatement());
  return lob->getSubString(IDABase::KIV_C_BLOB_LOCATOR, static_cast<SQLINTEGER>(value()), start,
                           length);
}
// Two BLOB locators pick this overload and yield a locator on the left operand's connection. The
// base version, kept visible by the using declaration, still takes any other kind and returns a
// bare number.
IDABlobLocator IDABlobLocator::operator+(const IDABlobLocator& other) const {
  LOBStatementGuard lob(lobStatement());
  return IDABlobLocator(concat(lob.get(), value(), static_cast<long>(length()), other.value(),
                               static_cast<long>(other.length())),
                        connection());
}

KIVEnumeration<IDABase::SQLCTypeValues, short> IDAClobLocator::locatorCType() const {
  return IDABase::KIV_C_CLOB_LOCATOR;
}
KIVEnumeration<IDABase::SQLTypeValues, short> IDAClobLocator::sqlType() const {
  return IDABase::KIV_CLOB;
}
const char* IDAClobLocator::typeName() const { return "CLOB"; }
KIVEnumeration<IDABase::SQLCTypeValues, short> IDAClobLocator::contentsCType() const {
  return IDABase::KIV_C_CHAR;
}
KIVEnumeration<IDABase::SQLTypeValues, short> IDAClobLocator::contentsSQLType() const {
  return IDABase::KIV_VARCHAR;
}
IString IDAClobLocator::subString(unsigned long start, unsigned long length) const {
  LOBStatementGuard lob(lobStatement());
  return lob->getSubString(IDABase::KIV_C_CLOB_LOCATOR, static_cast<SQLINTEGER>(value()), start,
                           length);
}
IDAClobLocator IDAClobLocator::operator+(const IDAClobLocator& other) const {
  LOBStatementGuard lob(lobStatement());
  return IDAClobLocator(concat(lob.get(), value(), static_cast<long>(length()), other.value(),
                               static_cast<long>(other.length())),
                        connection());
}

KIVEnumeration<IDABase::SQLCTypeValues, short> IDADBClobLocator::locatorCType() const {
  return IDABase::KIV_C_DBCLOB_LOCATOR;
}
KIVEnumeration<IDABase::SQLTypeValues, short> IDADBClobLocator::sqlType() const {
  return IDABase::KIV_DBCLOB;
}
const char* IDADBClobLocator::typeName() const { return "DBCLOB"; }
KIVEnumeration<IDABase::SQLCTypeValues, short> IDADBClobLocator::contentsCType() const {
  return IDABase::KIV_C_DBCHAR;
}
KIVEnumeration<IDABase::SQLTypeValues, short> IDADBClobLocator::contentsSQLType() const {
  // Sizes of this type count double-byte characters, which is why bindText passes textLength and
  // not the byte count as the column size.
  return IDABase::KIV_VARGRAPHIC;
}
IString IDADBClobLocator::subString(unsigned long start, unsigned long length) const {
  LOBStatementGuard lob(lobStatement());
  return lob->getSubString(IDABase::KIV_C_DBCLOB_LOCATOR, static_cast<SQLINTEGER>(value()),
                           start, length);
}
IDADBClobLocator IDADBClobLocator::operator+(const IDADBClobLocator& other) const {
  LOBStatementGuard lob(lobStatement());
  return IDADBClobLocator(concat(lob.get(), value(), static_cast<long>(length()),
                                 other.value(), static_cast<long>(other.length())),
                          connection());
}

// ---------------------------------------------------------------------------
// IDAClobLocator: scalar functions

void IDAClobLocator::INSERT(const long start, const long length, const char* text) {
  ITraceScope scope;
  // The negative test has to come before std::min, where the length becomes unsigned and would
  // turn into a huge count.
  if (!text || !*text || length < 0)
    return;
  // Only the first length characters go in; a shorter text goes in whole,
  // never read past its end.
  std::string whole(text);
  // With length 2, "abcd" is cut to "ab"; with length 5, "ab" goes in whole while five characters
  // of the old contents are still replaced.
  IString piece(whole.substr(0, std::min<std::size_t>(whole.size(), length)));
  long inserted = convertToLocator(piece);
  if (isNull()) {
    setValue(inserted);
    return;
  }
  LOBStatementGuard lob(lobStatement());
  // The length method is qualified because the parameter of the same name hides it. The piece has
  // at most length characters, so lengthSpec(length) is wide enough for it.
  IString sql =
      format("VALUES { fn INSERT(CAST(? AS CLOB(%s)), %ld, %ld, CAST(? AS CLOB(%s)) )}",
             lengthSpec(static_cast<long>(IDALocator::length())).c_str(), start, length,
             lengthSpec(length).c_str());
  lob->prepare(sql);
  SQLINTEGER self = static_cast<SQLINTEGER>(value());
  SQLINTEGER piecePart = static_cast<SQLINTEGER>(inserted);
  IDABase::Indicator selfIndicator = 0, pieceIndicator = 0;
  bindLocator(*lob, 1, self, selfIndicator);
  bindLocator(*lob, 2, piecePart, pieceIndicator);
  lob->execute();
  SQLINTEGER result = 0;
  IBoolean isNullResult = readResult(*lob, result);
  takeResult(isNullResult, result);
}

void IDAClobLocator::REPLACE(const char* from, const char* to) {
  ITraceScope scope;
  // An empty text to replace changes nothing, while an empty replacement is allowed and deletes
  // each occurrence.
  if (!from || !*from || !to || isNull())
    return;
  IString find(from), replacement(to);
  LOBStatementGuard lob(lobStatement());
  IString sql = format(
      "VALUES { fn REPLACE(CAST(? AS CLOB(%s)), CAST(? AS CLOB(%s)), CAST(? AS CLOB(%s))) }",
      lengthSpec(static_cast<long>(length())).c_str(),
      lengthSpec(static_cast<long>(find.length())).c_str(),
      lengthSpec(static_cast<long>(replacement.length())).c_str());
  lob->prepare(sql);
  SQLINTEGER self = static_cast<SQLINTEGER>(value());
  IDABase::Indicator selfIndicator = 0;
  IDABase::Indicator findIndicator = static_cast<IDABase::Indicator>(find.length());
  IDABase::Indicator replacementIndicator = static_cast<IDABase::Indicator>(replacement.length());
  bindLocator(*lob, 1, self, selfIndicator);
  // Bound by hand because bindText would describe the text as VARCHAR, whereas both parameters
  // here are declared as CLOB. find and replacement own the bytes and must live until execute.
  lob->bindParameter(2, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_CHAR, IDABase::KIV_CLOB,
                     static_cast<long>(find.length()), 0, const_cast<char*>(find.c_str()),
                     static_cast<long>(find.length() + 1), findIndicator);
  lob->bindParameter(3, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_CHAR, IDABase::KIV_CLOB,
                     static_cast<long>(replacement.length()), 0,
                     const_cast<char*>(replacement.c_str()),
                     static_cast<long>(replacement.length() + 1), replacementIndicator);
  lob->execute();
  SQLINTEGER result = 0;
  IBoolean isNullResult = readResult(*lob, result);
  takeResult(isNullResult, result);
}

long IDAClobLocator::ASCII() const {
  ITraceScope scope;
  if (isNull())
    return 0;
  LOBStatementGuard lob(lobStatement());
  IString sql = format("VALUES { fn ASCII( CAST(? AS CLOB(%s))) }",
                       lengthSpec(static_cast<long>(length())).c_str());
  SQLINTEGER self = static_cast<SQLINTEGER>(value());
  IDABase::Indicator selfIndicator = 0;
  bindLocator(*lob, 1, self, selfIndicator);
  lob->executeDirect(sql);
  // The result is a number and not a locator, so readResult does not fit and the column is bound
  // here. Starting at 0 makes a null result read as 0.
  SQLINTEGER code = 0;  // KIV_C_LONG is 32 bits
  IDABase::Indicator indicator = 0;
  lob->bindColumn(1, IDABase::KIV_C_LONG, &code, sizeof code, indicator);
  lob->fetch();
  lob->closeStmt();
  return code;
}

IString IDAClobLocator::leftOrRight(const char* function, long count) const {
  ITraceScope scope;
  // A negative count asks for nothing.
  if (isNull() || count < 0)
    return IString();
  LOBStatementGuard lob(lobStatement());
  // The function name becomes part of the statement text, so callers pass only fixed names.
  IString sql = format("VALUES { fn %s(CAST(? AS CLOB(%s)), %ld) }", function,
                       lengthSpec(static_cast<long>(length())).c_str(), count);
  SQLINTEGER self = static_cast<SQLINTEGER>(value());
  IDABase::Indicator selfIndicator = 0;
  bindLocator(*lob, 1, self, selfIndicator);
  lob->executeDirect(sql);
  // One byte more than count leaves room for the terminator the driver appends. For count 5 and
  // contents "abc" the buffer has 6 bytes; the resize below drops the last one and leaves "abc"
  // with two zero bytes. The string must not be resized between bindColumn and fetch, since the
  // driver holds its address.
  std::string text(static_cast<std::size_t>(count) + 1, '\0');
  IDABase::Indicator indicator = 0;
  lob->bindColumn(1, IDABase::KIV_C_CHAR, text.data(), count + 1, indicator);
  lob->fetch();
  lob->closeStmt();
  text.resize(static_cast<std::size_t>(count));
  return IString(std::move(text));
}

IString IDAClobLocator::LEFT(long count) const { return leftOrRight("LEFT", count); }
IString IDAClobLocator::RIGHT(long count) const { return leftOrRight("RIGHT", count); }

// Runs a one-argument function on the contents in the server and takes the new locator as this
// one's value; a null locator stays null. The name goes into the statement text unquoted, so it
// must be a fixed function name.
void IDAClobLocator::applyFunction(const char* function) {
  ITraceScope scope;
  if (isNull())
    return;
  LOBStatementGuard lob(lobStatement());
  IString sql = format("VALUES { fn %s(CAST(? AS CLOB(%s))) }", function,
                       lengthSpec(static_cast<long>(length())).c_str());
  SQLINTEGER self = static_cast<SQLINTEGER>(value());
  IDABase::Indicator selfIndicator = 0;
  bindLocator(*lob, 1, self, selfIndicator);
  lob->executeDirect(sql);
  SQLINTEGER result = 0;
  IBoolean isNullResult = readResult(*lob, result);
  takeResult(isNullResult, result);
}

void IDAClobLocator::LCASE() { applyFunction("LCASE"); }
// Trimming can shorten the contents, so it matters that takeResult drops the cached length along
// with the old value.
void IDAClobLocator::LTRIM() { applyFunction("LTRIM"); }
void IDAClobLocator::RTRIM() { applyFunction("RTRIM"); }
