// idaloctr.hpp - large-object locators.
//
// A locator stands for a BLOB, CLOB or DBCLOB value that stays in the
// database server; the client holds only the 32-bit value the server handed
// out on one connection. IDALocator keeps that value with its connection and
// offers string-like operations. Each operation that reads or changes the
// contents runs a one-row "VALUES (...)" statement on a fresh LOB statement
// of the locator's connection, binds the locator as a parameter and takes
// the new locator value from the single result column. The three subclasses
// fix the kind; IDAClobLocator adds text functions written in the
// call-level interface's scalar-function escape.
//
// Locators need a client that knows locator types (the Skarn client);
// nothing else in the runtime uses them.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"
#include "ida/idasql.hpp"

#include "trellis/istring.hpp"

#include <cstdint>
#include <memory>

class KIV_RUNTIME_API IDALocator {
public:
  IDALocator(long value, IDASQLConnection* connection);
  // A null locator: value 0, length 0.
  explicit IDALocator(IDASQLConnection* connection);
  // Copies value, connection and null flag; the length is asked anew.
  IDALocator(const IDALocator& other);
  IDALocator& operator=(const IDALocator& other);
  virtual ~IDALocator() = default;

  virtual KIVEnumeration<IDABase::SQLCTypeValues, short> locatorCType() const = 0;
  virtual KIVEnumeration<IDABase::SQLTypeValues, short> sqlType() const = 0;
  virtual IString subString(unsigned long start, unsigned long length) const = 0;
  virtual const char* typeName() const = 0;
  virtual KIVEnumeration<IDABase::SQLCTypeValues, short> contentsCType() const = 0;
  virtual KIVEnumeration<IDABase::SQLTypeValues, short> contentsSQLType() const = 0;

  long value() const { return value_; }
  IBoolean isNull() const { return null_; }
  IDASQLConnection* connection() const { return connection_; }

  void setValue(long value);
  void setNull(int null);

  // Equal values, kinds and null flags; connection and length are ignored.
  IBoolean operator==(const IDALocator& other) const;
  IBoolean operator!=(const IDALocator& other) const { return !(*this == other); }

  // In the locator's characters; 0 for a null locator. Asked of the
  // database once and then kept until the value changes.
  unsigned long length() const;

  unsigned long indexOf(const IDALocator& pattern, unsigned long start) const;
  unsigned long indexOf(const IString& pattern, unsigned long start) const;
  long subStringAsLoc(unsigned long start, unsigned long length) const;
  IString getContents() const;
  long putContentsToFile(const char* fileName, IDABase::FileOption option) const;

  // The value of this locator's contents followed by the other's; 0 when
  // the kinds differ.
  long operator+(const IDALocator& other) const;
  IDALocator& operator+=(const IDALocator& other);
  IDALocator& operator+=(const IString& text);

  void insert(const IString& text, unsigned long position);
  void overlayWith(const IString& text, unsigned long position);
  void insert(const IDALocator& other, unsigned long position);
  void overlayWith(const IDALocator& other, unsigned long position);
  void remove(unsigned long start, unsigned long count);

  void setContents(const IString& text);
  long convertToLocator(const IString& text) const;
  void setContentsFromFile(const char* fileName);

  // The value of the concatenation of two locator values of this kind.
  long concat(IDASQLStatement* statement, long first, long firstLength, long second,
              long secondLength) const;

  // Closes and deletes a LOB statement; a failure to close goes to the
  // trace, since it happens where nothing can be raised.
  struct LOBStatementCloser {
    void operator()(IDALOBStatement* statement) const;
  };
  using LOBStatementPtr = std::unique_ptr<IDALOBStatement, LOBStatementCloser>;
  // A new LOB statement on the locator's connection, closed and deleted as
  // the pointer goes.
  LOBStatementPtr lobStatement() const;

  // The text that sizes a CAST for n characters: "1K" below 1000, then
  // n/1000+1 "K", n/1000000+1 "M", and "2G" above 1999999999.
  static IString lengthSpec(long n);
  // The length of a text in this locator's characters (DBCLOB counts two
  // bytes as one).
  unsigned long textLength(const IString& text) const;

protected:
  // Binds this locator's value (or another value of its kind) as an input
  // parameter. The value must stay alive until the statement executes.
  void bindLocator(IDASQLStatement& statement, short parameter, SQLINTEGER& value,
                   IDABase::Indicator& indicator) const;
  void bindText(IDASQLStatement& statement, short parameter, const IString& text,
                IDABase::Indicator& indicator) const;
  // Binds result column 1 as a locator, fetches and closes; true when the
  // result was SQL NULL.
  IBoolean readResult(IDASQLStatement& statement, SQLINTEGER& result) const;
  // Takes a statement's result: a new value, or null when it was SQL NULL.
  void takeResult(IBoolean isNullResult, SQLINTEGER result);

  void insertText(const IString& text, unsigned long position, unsigned long restart);
  void insertLocator(const IDALocator& other, unsigned long position, unsigned long restart);

private:
  SQLINTEGER value_;
  IDASQLConnection* connection_;
  mutable unsigned long length_;
  IBoolean null_;
};

class KIV_RUNTIME_API IDABlobLocator : public IDALocator {
public:
  IDABlobLocator(long value, IDASQLConnection* connection) : IDALocator(value, connection) {}
  explicit IDABlobLocator(IDASQLConnection* connection) : IDALocator(connection) {}

  KIVEnumeration<IDABase::SQLCTypeValues, short> locatorCType() const override;
  KIVEnumeration<IDABase::SQLTypeValues, short> sqlType() const override;
  IString subString(unsigned long start, unsigned long length) const override;
  const char* typeName() const override;
  KIVEnumeration<IDABase::SQLCTypeValues, short> contentsCType() const override;
  KIVEnumeration<IDABase::SQLTypeValues, short> contentsSQLType() const override;

  using IDALocator::operator+;
  IDABlobLocator operator+(const IDABlobLocator& other) const;
};

class KIV_RUNTIME_API IDAClobLocator : public IDALocator {
public:
  IDAClobLocator(long value, IDASQLConnection* connection) : IDALocator(value, connection) {}
  explicit IDAClobLocator(IDASQLConnection* connection) : IDALocator(connection) {}

  KIVEnumeration<IDABase::SQLCTypeValues, short> locatorCType() const override;
  KIVEnumeration<IDABase::SQLTypeValues, short> sqlType() const override;
  IString subString(unsigned long start, unsigned long length) const override;
  const char* typeName() const override;
  KIVEnumeration<IDABase::SQLCTypeValues, short> contentsCType() const override;
  KIVEnumeration<IDABase::SQLTypeValues, short> contentsSQLType() const override;

  using IDALocator::operator+;
  IDAClobLocator operator+(const IDAClobLocator& other) const;

  // Replaces length characters from start with the first length
  // characters of the text (all of it when it is shorter).
  void INSERT(const long start, const long length, const char* text);
  void REPLACE(const char* from, const char* to);
  long ASCII() const;
  // count characters, padded with zero bytes when the result is shorter;
  // empty for a null locator or a negative count.
  IString LEFT(long count) const;
  IString RIGHT(long count) const;
  void LCASE();
  void LTRIM();
  void RTRIM();

private:
  IString leftOrRight(const char* function, long count) const;
  void applyFunction(const char* function);
};

class KIV_RUNTIME_API IDADBClobLocator : public IDALocator {
public:
  IDADBClobLocator(long value, IDASQLConnection* connection) : IDALocator(value, connection) {}
  explicit IDADBClobLocator(IDASQLConnection* connection) : IDALocator(connection) {}

  KIVEnumeration<IDABase::SQLCTypeValues, short> locatorCType() const override;
  KIVEnumeration<IDABase::SQLTypeValues, short> sqlType() const override;
  IString subString(unsigned long start, unsigned long length) const override;
  const char* typeName() const override;
  KIVEnumeration<IDABase::SQLCTypeValues, short> contentsCType() const override;
  KIVEnumeration<IDABase::SQLTypeValues, short> contentsSQLType() const override;

  using IDALocator::operator+;
  IDADBClobLocator operator+(const IDADBClobLocator& other) const;
};
