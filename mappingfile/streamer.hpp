// streamer.hpp - one record of a version-3 mapping file.
//
// Every line of a version-3 mapping file after the header holds one record:
// a tag word, then the record text, which is the decimal length of the
// fields part, a colon, a blank and the fields separated by white space. A
// Streamer is that record as a list of fields (positions count from 1). The
// writer fills an empty Streamer field by field and renders recordText();
// the reader parses a record text back into fields and checks the record
// version and the number of fields before it builds model objects from them.
//
// Texts that hold white space, or that end in ":", are written
// length-prefixed ("5: a b c"), so a field may hold a whole nested record
// (the record text of another Streamer). A field that is a single line
// feed only breaks a long record over several lines of the file; the
// parser sees it as white space.
//
// Each model object that the file stores has a record constructor here
// that lays out its fields, and a reader that turns the fields back into
// model objects (recordwriters.cpp and recordreaders.cpp).
#ifndef MAPPINGFILE_STREAMER_HPP
#define MAPPINGFILE_STREAMER_HPP

#include "core/model/kivtypes.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class ClassInfo;
class DbInfo;
class ForeignKey;
class MethodObject;
class OOParamInfo;
class PreDefinedQuery;
class PrimaryKey;
class QualName;
class SecondaryIndex;
class SqlParamInfo;
class StoredProcedureCall;
class StoredProcedureInfo;
class UserDefinedMethod;
class ValueObjectInfo;
class attrInfo;
class codaModel;
class colInfo;
class columnSetInfo;
class columnType;
class tableInfo;
class viewInfo;

class Streamer {
public:
  // An empty record, to be filled by the add operations.
  Streamer();
  // Parses the record text that the stream holds, up to its end.
  explicit Streamer(std::istream& in);
  // Parses a record text held in memory.
  explicit Streamer(std::string_view recordText);
  // Parses a record text that outlives the record, without copying it: the
  // fields stay where they are. A load parses every record of the file, and
  // the nested records of each from their field in the outer record.
  static Streamer borrowing(std::string_view recordText);
  // Parses another such text into this record, keeping the room made for
  // the fields of the records before.
  void borrow(std::string_view recordText);

  // --- records of model objects, with their fields in file order
  explicit Streamer(const codaModel& model);
  explicit Streamer(const QualName& name);
  explicit Streamer(const columnType& type);
  explicit Streamer(const DbInfo& db);
  explicit Streamer(const tableInfo& table);
  explicit Streamer(const viewInfo& view);
  explicit Streamer(const ValueObjectInfo& query);
  explicit Streamer(const colInfo& column);
  explicit Streamer(const SqlParamInfo& param);
  explicit Streamer(const PrimaryKey& key);
  explicit Streamer(const SecondaryIndex& index);
  explicit Streamer(const ForeignKey& key);
  explicit Streamer(const ClassInfo& cls);
  explicit Streamer(const attrInfo& attribute);
  explicit Streamer(const StoredProcedureInfo& procedure);
  explicit Streamer(const OOParamInfo& param);
  explicit Streamer(const PreDefinedQuery& query);
  explicit Streamer(const StoredProcedureCall& call);
  explicit Streamer(const UserDefinedMethod& method);

  // --- model objects from records. Each checks the record's version and
  // field count first. What a reader returns is new and the caller's until
  // it hands it to an owner; what a reader adds to an owner itself is the
  // owner's at once.
  // Sets the session's generation settings.
  void asModel() const;
  DbInfo* asDb() const;
  tableInfo* asTable() const;
  viewInfo* asView() const;
  ValueObjectInfo* asValueObject() const;
  colInfo* asCol(columnSetInfo* columnSet) const;
  // The names of the key columns.
  ISequence<IString> asPrimaryKey() const;
  // Names that are no column of the table are left out of the index or
  // key, so that it never holds a missing column.
  SecondaryIndex asSecondaryIndex(tableInfo* table) const;
  ForeignKey asForeignKey(tableInfo* table) const;
  // A parameter of a statement, query or procedure of a database of that
  // kind; also the SQL record of a query.
  SqlParamInfo* asSqlParam(dbType kind) const;
  QualName asQualName() const;
  columnType asColumnType(dbType kind) const;
  // Creates the class in the class dictionary with its notifications off.
  ClassInfo* asClass(columnSetInfo* columnSet) const;
  attrInfo* asAttr(ClassInfo* cls, columnSetInfo* columnSet) const;
  StoredProcedureInfo* asSP(DbInfo* db) const;
  // The method readers add the method to the class themselves and return
  // it; a default method whose name no kind has yields null and changes
  // nothing.
  PreDefinedQuery* asPDQ(ClassInfo* cls) const;
  UserDefinedMethod* asUDM(ClassInfo* cls) const;
  // A call of a procedure of the database, on the persistent object or on
  // the manager class.
  StoredProcedureCall* asSPC(DbInfo* db, ClassInfo* cls, bool persistentObject) const;
  OOParamInfo* asOOParam(MethodObject* method, SqlParamInfo* sql) const;

  // Nested records held in one field, read where the field text lies.
  static QualName getQualName(std::string_view field);
  static columnType getColumnType(std::string_view field, dbType kind);
  static SqlParamInfo* getSqlParam(std::string_view field, dbType kind);
  static OOParamInfo* getOOParam(MethodObject* method, SqlParamInfo* sql, std::string_view field);

  // --- writing
  // Appends a field unchanged: a nested record text, or "\n" for a layout
  // line break.
  void addField(const IString& field);
  void addBreak() { addField(lineBreak()); }
  // Appends a text so that it reads back as one field.
  void addText(const IString& text);
  void addInt(long value);
  // Appends the record text of another record as one field.
  void addRecord(const Streamer& nested);
  // "<length>: <fields>", the fields joined by blanks, trailing white space
  // removed; a line feed counts one.
  IString recordText() const;
  // Appends recordText() to out.
  void appendRecordText(std::string& out) const;

  // The field that addText writes for a text.
  static IString encodeText(const IString& text);
  // Appends that field to out.
  static void appendEncodedText(std::string& out, std::string_view text);
  static const IString& lineBreak();

  // --- reading (of a parsed record)
  std::size_t fieldCount() const { return spans_.size(); }
  // The field at a position from 1; IPositionInvalidException outside.
  const IString& field(std::size_t position) const;
  // The text of that field, valid as long as the record's text.
  std::string_view fieldView(std::size_t position) const;
  // The field read as a decimal number: leading white space and a sign are
  // taken, reading stops at the first other character, and a text that
  // does not start with a number is 0.
  long intField(std::size_t position) const;
  // The low 8 bits of the field read as a number; codes of one byte (a
  // database kind written as -1 gives 255).
  unsigned char byteField(std::size_t position) const { return static_cast<unsigned char>(intField(position)); }
  bool flagField(std::size_t position) const { return intField(position) != 0; }
  // A count that the record holds: a number from 0 to what is left of the
  // record after position; anything else is message 408.
  std::size_t countField(std::size_t position) const;

  // The record version from field 1, which must lie in 1..maximum (message
  // 405 otherwise).
  int checkVersion(int maximum) const;
  // The field count, which must be at least minimum (message 408 otherwise).
  std::size_t checkFieldCount(std::size_t minimum) const;
  [[noreturn]] static void versionError();
  [[noreturn]] static void contentError();
  // Traces each field as "[field]", for a record that is refused.
  void fieldDump() const;

  static long toLong(std::string_view text);

private:
  void addDbType(dbType kind) { addInt(static_cast<signed char>(kind)); }
  void addFlag(bool flag) { addInt(flag ? 1 : 0); }
  void addColumnSet(const columnSetInfo& columnSet);
  // The fields of the records that are also written nested in others; the
  // record constructors of these kinds are these alone.
  void put(const QualName& name);
  void put(const columnType& type);
  void put(const SqlParamInfo& param);
  void put(const OOParamInfo& param);
  // The record of the object as one field, written in place: the same text
  // that addRecord(Streamer(object)) appends, without a record of its own.
  template <class T> void addNested(const T& object) {
    separate(false);
    const std::size_t start = written_.size();
    started_ = false;
    put(object);
    started_ = true;
    closeNested(start);
  }
  // Trims the nested fields from start on and puts their length before them.
  void closeNested(std::size_t start);
  // Nested records, a layout line break before the first and between two.
  template <class T> void addRecords(const std::vector<T*>& objects) {
    for (const T* object : objects) {
      addBreak();
      addNested(*object);
    }
  }
  void parse(std::string_view text);
  void split();
  // The blank that separates the next field from the one before, unless
  // that field is a layout line break.
  void separate(bool nextIsBreak) {
    if (started_ && !nextIsBreak) written_.push_back(' ');
    started_ = true;
  }

  // A parsed record: its text, where each field lies in it, and the fields
  // made into strings as a reader asks for them. Readers skip many fields
  // (a default method's parameters, every number), so most are never made.
  struct Span {
    std::size_t start;
    std::size_t length;
  };
  std::string parsed_;
  // The text the spans lie in: parsed_, or a borrowed text.
  std::string_view borrowed_;
  bool borrows_ = false;
  std::string_view text() const { return borrows_ ? borrowed_ : std::string_view(parsed_); }
  std::vector<Span> spans_;
  // One per span once the first field is asked for; each empty until asked for.
  mutable std::vector<IString> fields_;
  // A record being written: its fields joined as they come, as a save
  // writes tens of thousands of records and most fields are short.
  std::string written_;
  bool started_ = false;
};

std::ostream& operator<<(std::ostream& out, const Streamer& record);

#endif
