// streamer.hpp - one record of a version-3 mapping file.
//
// Every line of a version-3 mapping file after the header holds one record:
// a tag word, then the record text, which is the decimal length of the
// fields part, a colon, a blank and the fields separated by white space. A
// Streamer is that record as a list of fields (positions count from 1). A
// writer fills an empty Streamer field by field and renders recordText(),
// or writes the fields straight into a file's text (FieldWriter); the
// reader parses a record text back into fields and checks the record
// version and the number of fields before it builds model objects from them.
//
// Texts that hold white space, or that end in ":", are written
// length-prefixed ("5: a b c"), so a field may hold a whole nested record
// (the record text of another Streamer). A text loses the white space at
// its ends; a name (a column's) keeps it, for the reader takes the
// characters after the one blank that follows the length. A length must
// end its text within the record and before white space; parsing refuses
// any other (message 408). A field that is a single line feed only breaks
// a long record over several lines of the file; the parser sees it as
// white space.
//
// Each model object that the file stores has a writer here that lays out
// its fields (and a record constructor that keeps them), and a reader that
// turns the fields back into model objects (recordwriters.cpp and
// recordreaders.cpp). A save writes the fields of every record straight
// into the file's text; a record of its own is for the conversion of older
// files and for tests.
#ifndef MAPPINGFILE_STREAMER_HPP
#define MAPPINGFILE_STREAMER_HPP

#include "core/model/kivtypes.hpp"
#include "mappingfile/fieldwriter.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <climits>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class ClassInfo;
class DbInfo;
struct DefaultMethodOutline;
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

  // --- records of model objects, with their fields in file order. Each
  // writer appends the fields of the object's record to out; the record
  // constructor keeps them as a record of its own.
  static void write(FieldWriter& out, const codaModel& model);
  static void write(FieldWriter& out, const QualName& name);
  static void write(FieldWriter& out, const columnType& type);
  static void write(FieldWriter& out, const DbInfo& db);
  static void write(FieldWriter& out, const tableInfo& table);
  static void write(FieldWriter& out, const viewInfo& view);
  static void write(FieldWriter& out, const ValueObjectInfo& query);
  static void write(FieldWriter& out, const colInfo& column);
  static void write(FieldWriter& out, const SqlParamInfo& param);
  static void write(FieldWriter& out, const PrimaryKey& key);
  static void write(FieldWriter& out, const SecondaryIndex& index);
  static void write(FieldWriter& out, const ForeignKey& key);
  static void write(FieldWriter& out, const ClassInfo& cls);
  static void write(FieldWriter& out, const attrInfo& attribute);
  static void write(FieldWriter& out, const StoredProcedureInfo& procedure);
  static void write(FieldWriter& out, const OOParamInfo& param);
  static void write(FieldWriter& out, const PreDefinedQuery& query);
  static void write(FieldWriter& out, const StoredProcedureCall& call);
  static void write(FieldWriter& out, const UserDefinedMethod& method);
  // A default method whose making is deferred, by its outline: the
  // record the made method would write.
  static void write(FieldWriter& out, const UserDefinedMethod& method, const DefaultMethodOutline& outline);
  template <class T>
    requires requires(FieldWriter& out, const T& object) { write(out, object); }
  explicit Streamer(const T& object) {
    write(written_, object);
  }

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
  // it; a record that marks a method as a default one when no kind has its
  // name is refused (message 586). A method that takes the name of one
  // of the class's default methods keeps it: the default method goes, and
  // a default method's record of a name a developer's method holds makes
  // nothing (asUDM returns null).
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
  void addBreak() { written_.addBreak(); }
  // Appends a text so that it reads back as one field; one with white
  // space in it loses the white space at its ends.
  void addText(const IString& text);
  // Appends a name of the database so that it reads back as one field with
  // every character, white space at its ends included.
  void addName(const IString& name);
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
  // The field that addName writes for a name.
  static IString encodeName(const IString& name);
  // Appends that field to out.
  static void appendEncodedText(std::string& out, std::string_view text);
  static const IString& lineBreak();

  // --- reading (of a parsed record)
  std::size_t fieldCount() const { return spans_.size(); }
  // The field at a position from 1; IPositionInvalidException outside.
  const IString& field(std::size_t position) const;
  // The text of that field, valid as long as the record's text.
  std::string_view fieldView(std::size_t position) const;
  // Refuses the record (408) where a text written with its length begins
  // or ends with white space, outside the fields from firstName to
  // lastName: those are names of the database, kept whole, and the writer
  // strips every other text, so white space at its end was taken from the
  // record by a length too long (the line end after the text counted in).
  // Fields that nothing reads are held to it too.
  void checkTextEnds(std::size_t firstName = 0, std::size_t lastName = 0) const;
  // The field read as a whole decimal number from lowest to highest: an
  // optional minus sign and digits, nothing else, as the writers write
  // numbers. Any other text, or a number out of that range, is a damaged
  // record: message 569, which shows the text and the range. Read any
  // other way, a flipped bit or a stray character would load as some other
  // value and change the generated code without a word.
  long numberField(std::size_t position, long lowest, long highest) const;
  // A number the model keeps as a long (a size, a number of cursors).
  long intField(std::size_t position) const { return numberField(position, LONG_MIN, LONG_MAX); }
  // A code of one byte whose values run from lowest to highest.
  template <class Code> Code codeField(std::size_t position, long lowest, long highest) const {
    return static_cast<Code>(numberField(position, lowest, highest));
  }
  // A database kind, written as a signed byte: 0 to 3, or -1 for none (255).
  dbType dbTypeField(std::size_t position) const;
  bool flagField(std::size_t position) const { return numberField(position, 0, 1) != 0; }
  // A count that the record holds: a number from 0 to what is left of the
  // record after position; anything else is message 408.
  std::size_t countField(std::size_t position) const;

  // The record version from field 1, a number that must lie in 1..maximum
  // (message 405 otherwise).
  int checkVersion(int maximum) const;
  // The field count, which must be at least minimum (message 408 otherwise).
  std::size_t checkFieldCount(std::size_t minimum) const;
  // The field count, which must be exactly count: a record that holds more
  // fields than its layout gives, or fewer, was framed or counted wrongly
  // (message 408).
  void checkExactFieldCount(std::size_t count) const;
  [[noreturn]] static void versionError();
  [[noreturn]] static void contentError();
  // Traces each field as "[field]", for a record that is refused.
  void fieldDump() const;

  // Reads the text as decimal number leniently: leading white space and a
  // sign are taken, reading stops at the first other character, a text
  // that does not start with a number is 0, and a huge number saturates.
  // For framing, whose digits the caller has checked.
  static long toLong(std::string_view text);
  // Reads the whole text as a decimal number (an optional minus sign, then
  // digits); false for any other text or one beyond a long.
  static bool readNumber(std::string_view text, long& value);

private:
  void parse(std::string_view text);
  void split();

  // A parsed record: its text, where each field lies in it, and the fields
  // made into strings as a reader asks for them. Readers skip many fields
  // (a default method's parameters, every number), so most are never made.
  struct Span {
    std::size_t start;
    std::size_t length;
    // Written with its length, and white space at one of its ends: only a
    // name may be so.
    bool padded = false;
  };

  std::string parsed_;
  // The text the spans lie in: parsed_, or a borrowed text.
  std::string_view borrowed_;
  bool borrows_ = false;
  std::string_view text() const { return borrows_ ? borrowed_ : std::string_view(parsed_); }
  std::vector<Span> spans_;
  // One per span once the first field is asked for; each empty until asked for.
  mutable std::vector<IString> fields_;
  // A record being written: its fields, each followed by its blank.
  FieldWriter written_;
};

std::ostream& operator<<(std::ostream& out, const Streamer& record);

#endif
