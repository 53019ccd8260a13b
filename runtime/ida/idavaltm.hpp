// idavaltm.hpp - date, time and time-stamp values.
//
// Each kind stores exactly the call-level interface's structure
// (DATE_STRUCT, TIME_STRUCT, TIMESTAMP_STRUCT), so the attribute binds it
// directly, and converts between that structure, IDate, ITime, ITimeStamp
// and text. Fields are not checked when constructed or fetched; only text
// is validated (setFromString, messages 1308, 1309 and 1310).
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idavalue.hpp"

class KIV_RUNTIME_API IDADateValue : public IDADataValue {
public:
  explicit IDADateValue(const IDate& date);
  explicit IDADateValue(const DATE_STRUCT& date);

  void* buffer() const override { return const_cast<DATE_STRUCT*>(&date_); }
  long size() const override { return sizeof(DATE_STRUCT); }
  long dataLength() const override { return sizeof(DATE_STRUCT); }
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_DATE; }
  const DATE_STRUCT& fields() const { return date_; }

  IString toString() const override;  // YYYY-MM-DD
  long toLong() const override;       // the Julian day number
  double toDouble() const override;
  IBinaryCodedDecimal toDecimal() const override;
  IDate toDate() const override;
  ITimeStamp toTimeStamp() const override;  // midnight

  // "YYYY-MM-DD"; month up to 12 and day up to 31; text after the day is
  // ignored. IDADataObjectAttributeError 1308 otherwise.
  IBoolean setFromString(const IString& text) override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean isGreater(const IDADataValue& other) const override;
  IBoolean isLess(const IDADataValue& other) const override;
  IBoolean equalsDate(const IDADateValue& other) const override;

private:
  DATE_STRUCT date_;
};

// The interface's time structure has no fraction of a second, which a
// database's TIME may hold: the value keeps it beside the structure, and a
// time with a fraction goes to the database as text ("HH:MM:SS.ffffff"),
// which every driver takes for a TIME.
class KIV_RUNTIME_API IDATimeValue : public IDADataValue {
public:
  explicit IDATimeValue(const ITime& time);
  explicit IDATimeValue(const TIME_STRUCT& time);

  void* buffer() const override { return const_cast<TIME_STRUCT*>(&time_); }
  long size() const override { return sizeof(TIME_STRUCT); }
  long dataLength() const override { return sizeof(TIME_STRUCT); }
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_TIME; }
  const TIME_STRUCT& fields() const { return time_; }

  IString toString() const override;  // HH:MM:SS, then the fraction's digits when there is one
  long toLong() const override;       // seconds after midnight
  double toDouble() const override;
  IBinaryCodedDecimal toDecimal() const override;
  ITime toTime() const override;      // with the fraction
  ParameterForm parameterForm() override;

  // An output's buffer: the time as text (an input-output's value first),
  // whose fraction the structure has no room for. After the call,
  // takeOutputText reads it into the value; false when the text is no time
  // of day (24:00:00 among them), the value then unchanged.
  ParameterForm outputTextForm();
  IBoolean takeOutputText();
  IBoolean isBoundAsText() const { return boundAsText_; }

  unsigned long nanoseconds() const { return fraction_; }
  // Takes the fraction of a second from the database's text of this time
  // ("HH:MM:SS" and, after a point, up to nine digits); a text without one
  // leaves none. The structure's fields are left as they are.
  void takeFractionFrom(const IString& text);

  // "HH:MM:SS", optionally with a point and a fraction; hour up to 23,
  // minute and second up to 59. IDADataObjectAttributeError 1309 otherwise.
  IBoolean setFromString(const IString& text) override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean isGreater(const IDADataValue& other) const override;
  IBoolean isLess(const IDADataValue& other) const override;
  IBoolean equalsTime(const IDATimeValue& other) const override;

private:
  TIME_STRUCT time_;
  unsigned long fraction_ = 0;  // nanoseconds
  // The text form handed to the driver for a time with a fraction.
  char text_[24] = {};
  SQLLEN textLength_ = 0;
  bool boundAsText_ = false;
};

class KIV_RUNTIME_API IDATimeStampValue : public IDADataValue {
public:
  explicit IDATimeStampValue(const ITimeStamp& stamp);
  explicit IDATimeStampValue(const TIMESTAMP_STRUCT& stamp);

  void* buffer() const override { return const_cast<TIMESTAMP_STRUCT*>(&stamp_); }
  long size() const override { return sizeof(TIMESTAMP_STRUCT); }
  long dataLength() const override { return sizeof(TIMESTAMP_STRUCT); }
  IDABase::SQLCType sqlcType() const override { return IDABase::KIV_C_TIMESTAMP; }
  const TIMESTAMP_STRUCT& fields() const { return stamp_; }

  // YYYY-MM-DD HH:MM:SS, then a point and the fraction's digits without
  // trailing zeros when there is a fraction.
  IString toString() const override;
  long toLong() const override;
  double toDouble() const override;
  IBinaryCodedDecimal toDecimal() const override;
  IDate toDate() const override;
  ITime toTime() const override;
  ITimeStamp toTimeStamp() const override;

  // The text of the value for a database that keeps time stamps as text
  // (SQLite): "YYYY-MM-DD HH:MM:SS", the form its own date functions write,
  // then the fraction in as many groups of three digits as it needs
  // (".250", ".123456", ".000000001"), so a value read from such a text and
  // written back keeps it.
  IString storedText() const;
  // The value bound as that text; for a date column, a value at midnight
  // as the date's text alone ("YYYY-MM-DD"), the form the column keeps.
  ParameterForm storedTextForm(bool dateColumn = false);

  // "YYYY-MM-DD HH:MM:SS" optionally followed by a word that begins with a
  // point: the fraction, rounded up to whole nanoseconds. The word must fit
  // eleven characters and stay below one second.
  // IDADataObjectAttributeError 1310 otherwise.
  IBoolean setFromString(const IString& text) override;
  IBoolean isEqual(const IDADataValue& other) const override;
  IBoolean isGreater(const IDADataValue& other) const override;
  IBoolean isLess(const IDADataValue& other) const override;
  IBoolean equalsTimeStamp(const IDATimeStampValue& other) const override;

private:
  TIMESTAMP_STRUCT stamp_;
  // The text form handed to the driver (storedTextForm).
  char text_[48] = {};
  SQLLEN textLength_ = 0;
};
