// kivload3.cpp - kivLoad3, the reader of version-3 mapping files.
//
// The first line must be a header the reader knows, whole; any other is
// refused before a record is read. The reader then goes through the
// records in file order and attaches each one to the last object of the
// kind it belongs to: columns and keys to the current column set,
// attributes and methods to the current class, stored procedures to the
// current database. A record whose owner is missing is refused (message
// 406), as is a tag the format does not have (407), a record cut short or
// framed wrongly (408) and an attribute whose name its class holds already
// (420). A class of a language that this variant does
// not generate is dropped together with its attributes and methods, and
// the result says so.
//
// While a class is being filled its notifications are off; once it is
// complete it is announced through the model root, as is each column set.
// After the last record every class gets its default methods rebuilt where
// the file did not hold them, and the session is clean unless the file was
// written by an older release, whose classes must be generated again.
#include "mappingfile/kiventries.hpp"

#include "core/codegen/predefinedudm.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/jdbcaccess.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/methodobject.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/loadreport.hpp"
#include "mappingfile/streamer.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace {

// The reader's refusals of a first line: one that is no header it knows
// (%1 the line), and one that holds carriage returns, which a file whose
// lines end in them alone is read as.
enum : unsigned long { msgUnknownHeader = 567, msgLoneCarriageReturns = 568 };

// The header this release writes, and the older ones it still reads: the
// converter's of version 1 and 2 files, and that of the first version-3
// files, which had no format word.
constexpr std::string_view currentHeader = "KIV103 GA 1.1";
constexpr std::string_view olderHeaders[] = {"KIV103 GA 1.0", "KIV103 GA"};

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Refuses a first line that is no header this reader knows: one with
// anything after a known header would have its records read by rules that
// may not be the ones it was written by. A carriage return left in the
// line is a file whose lines end in that alone, so that the whole file is
// one line; it is named as such. Either failure stops at line 1.
void checkHeader(std::string_view header) {
  if (header == currentHeader ||
      std::find(std::begin(olderHeaders), std::end(olderHeaders), header) != std::end(olderHeaders))
    return;
  loadReport::setStoppedAtLine(1);
  // A file whose lines end in carriage returns alone is one line, so the
  // text of its later records must not be taken for the header's.
  if (header.find('\r') != std::string_view::npos) throwKivMessage(msgLoneCarriageReturns);
  if (header.find("BETA") != std::string_view::npos) throwKivMessage(405);
  // A line that long is no header; it is cut for the message.
  constexpr std::size_t shown = 60;
  IString line(header.substr(0, shown));
  if (header.size() > shown) line += "...";
  throwKivMessage(msgUnknownHeader, line);
}

// Refuses a method whose arguments repeat a name, and a Java manager call
// whose outputs do: the generated method would declare one name twice and
// not compile. The line of the record is the front's to add.
void checkMethodNames(const MethodObject* method, const ClassInfo* cls, bool javaManagerCall) {
  // A default method is made from its class when first used, its
  // parameters from the class's attributes, not from the file: asking for
  // them here would make it at once.
  if (method == nullptr || method->isBuildDeferred()) return;
  std::unordered_set<std::string> arguments;
  std::unordered_set<std::string> outputs;
  for (const OOParamInfo* param : method->getParameters()) {
    const std::string name = param->getName().str();
    if (param->getMappingStyle() == styleArgument && !arguments.insert(name).second)
      throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_ARGUMENT_TWICE, shownInMessage(param->getName()),
                                                                  shownInMessage(method->getName()), cls->getName()),
                              KIV_MSG_ARGUMENT_TWICE));
    const OODirection direction = param->getDirection();
    const bool output = direction == dirOutput || direction == dirInputOutput;
    if (javaManagerCall && output && !name.empty() && !outputs.insert(name).second)
      throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_OUTPUT_TWICE, shownInMessage(param->getName()),
                                                                  shownInMessage(method->getName()), cls->getName()),
                              KIV_MSG_OUTPUT_TWICE));
  }
}

// Refuses a query whose statement has other markers than parameters: the
// generated method would bind its parameters to markers they do not
// stand for, and the statement would fail, or read other rows, each time
// it runs. The line of the record is the front's to add.
void checkQueryMarkers(const PreDefinedQuery* query, const ClassInfo* cls) {
  const std::size_t markers = parameterMarkers(query->getSQLStatement().view());
  const std::size_t parameters = query->getSqlStatementInfo()->getParameters().size();
  if (markers == parameters) return;
  throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_QUERY_MARKERS, shownInMessage(query->getName()),
                                                              cls->getName(), IString(markers), IString(parameters)),
                          KIV_MSG_QUERY_MARKERS));
}

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

class Loader {
public:
  explicit Loader(bool oldFormat) : oldFormat_(oldFormat), model_(codaModel::instance()) {
    loadReport::clear();
  }

  void records(std::string_view text);
  // Where the record being read, or the last one, begins in the text that
  // records() was given.
  std::size_t recordStart() const { return recordStart_; }
  void finish();
  unsigned char result() const { return result_; }

private:
  // Refuses a record whose texts took white space beyond them (Streamer::checkTextEnds).
  static void checkTextEnds(std::string_view tag, const Streamer& fields);
  void dispatch(std::string_view tag, const Streamer& fields);
  void finishClass();
  void announce(columnSetInfo* set);
  template <class T> T* need(T* current) {
    if (current == nullptr) throwKivMessage(406);
    return current;
  }
  // Takes a new column set into the dictionary, or deletes it when the
  // dictionary refuses it. A column set belongs to the database whose
  // record it follows; one of another database would leave the calls of its
  // classes reaching procedures of a database the file does not put them
  // under, and the session could not be saved and read again.
  template <class T, class Add> T* take(T* set, Add add) {
    std::unique_ptr<T> owned(set);
    if (set->getDbInfo() != db_) throwKivMessage(406);
    add(set);
    owned.release();
    columnSet_ = set;
    announce(set);
    return set;
  }

  const bool oldFormat_;
  codaModel* model_;
  DbInfo* db_ = nullptr;
  columnSetInfo* columnSet_ = nullptr;
  tableInfo* table_ = nullptr;
  ValueObjectInfo* query_ = nullptr;
  std::unordered_set<std::string> queryParameters_;  // the names of query_'s host variables
  ClassInfo* class_ = nullptr;
  bool generated_ = false;
  bool skipping_ = false;
  unsigned char result_ = 0;
  // The methods of a class follow its attributes; the statements they build
  // share one value tree of the class until another kind of record comes.
  std::optional<PreDefinedUDM::SharedTree> methodsTree_;
  // Each record in turn, parsed where it lies in the file's text.
  Streamer record_;
  std::size_t recordStart_ = 0;
};

void traceRecord(std::string_view tag, std::size_t length, std::string_view text) {
  if (!ITrace::isEnabled()) return;
  ITrace::write("tag, len " + IString(tag) + ", " + IString(length));
  ITrace::write("tagData [" + IString(text) + "]");
}

void Loader::records(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (true) {
    while (pos < n && isWhite(text[pos])) ++pos;
    if (pos == n) break;
    std::size_t start = pos;
    recordStart_ = start;
    while (pos < n && !isWhite(text[pos])) ++pos;
    std::string_view tag = text.substr(start, pos - start);
    while (pos < n && isWhite(text[pos])) ++pos;

    // "<length>: " and then exactly that many characters. Anything else, a
    // record cut off by the end of the file included, is no record.
    std::size_t digits = pos;
    while (pos < n && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == digits || pos == n || text[pos] != ':') {
      traceRecord(tag, 0, text.substr(digits, pos - digits));
      throwKivMessage(408);
    }
    long length = Streamer::toLong(text.substr(digits, pos - digits));
    ++pos;  // the colon
    if (pos < n) {
      if (!isWhite(text[pos])) {
        traceRecord(tag, static_cast<std::size_t>(length), std::string_view());
        throwKivMessage(408);
      }
      ++pos;  // the blank
    }
    if (static_cast<unsigned long>(length) > n - pos) {
      traceRecord(tag, static_cast<std::size_t>(length), text.substr(pos));
      throwKivMessage(408);
    }
    std::string_view body = text.substr(pos, static_cast<std::size_t>(length));
    pos += body.size();
    // The record ends its line: a length one too long takes the line end
    // and one too short leaves a character, either way a count that
    // disagrees with the record. Blanks before the line end belong to no
    // record. A record's text may end in a line end of its own only where
    // a line end follows, as after a name that ends in one.
    while (pos < n && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos < n ? text[pos] != '\n' : body.ends_with('\n')) {
      traceRecord(tag, body.size(), body);
      throwKivMessage(408);
    }

    traceRecord(tag, body.size(), body);
    try {
      record_.borrow(body);
      checkTextEnds(tag, record_);
      dispatch(tag, record_);
    } catch (const IException&) {
      traceRecord(tag, body.size(), body);
      throw;
    }
  }
}

void Loader::checkTextEnds(std::string_view tag, const Streamer& fields) {
  // The fields that hold names of columns: a column's own, an attribute's
  // column, and the columns of keys and indexes, from their first to the
  // record's end.
  constexpr std::size_t toTheEnd = static_cast<std::size_t>(-1);
  if (tag == "COL" || tag == "ATTR")
    fields.checkTextEnds(2, 2);
  else if (tag == "PKEY")
    fields.checkTextEnds(3, toTheEnd);
  else if (tag == "NDX")
    fields.checkTextEnds(4, toTheEnd);
  else if (tag == "FKEY")
    fields.checkTextEnds(8, toTheEnd);
  else
    fields.checkTextEnds();
}

void Loader::dispatch(std::string_view tag, const Streamer& fields) {
  bool method = tag == "PDQ" || tag == "UDM" || tag == "SPCP" || tag == "SPCM";
  if (!method || skipping_ || class_ == nullptr) {
    methodsTree_.reset();
  } else if (!methodsTree_ || !methodsTree_->covers(class_)) {
    methodsTree_.reset();
    methodsTree_.emplace(class_);
  }
  if (tag == "SE") {
    fields.asModel();
    skipping_ = false;
  } else if (tag == "DB") {
    columnSet_ = nullptr;
    table_ = nullptr;
    query_ = nullptr;
    finishClass();
    skipping_ = false;
    std::unique_ptr<DbInfo> db(fields.asDb());
    GlobDb::instance()->createDb(db.get());
    db_ = db.release();
  } else if (tag == "SP") {
    DbInfo* db = need(db_);
    std::unique_ptr<StoredProcedureInfo> procedure(fields.asSP(db));
    db->addSP(procedure.get());
    procedure.release();
  } else if (tag == "TBL") {
    finishClass();
    need(db_);
    table_ = take(fields.asTable(), [](tableInfo* t) { ColumnSetDictionary::instance()->createTable(t); });
  } else if (tag == "VIEW") {
    finishClass();
    need(db_);
    take(fields.asView(), [](viewInfo* v) { ColumnSetDictionary::instance()->createView(v); });
  } else if (tag == "VO") {
    finishClass();
    need(db_);
    query_ = take(fields.asValueObject(), [](ValueObjectInfo* q) { ColumnSetDictionary::instance()->createVO(q); });
    queryParameters_.clear();
  } else if (tag == "COL") {
    columnSetInfo* set = need(columnSet_);
    set->addColumn(fields.asCol(set));
  } else if (tag == "PKEY") {
    tableInfo* table = need(table_);
    table->setPrimaryKey(fields.asPrimaryKey());
  } else if (tag == "NDX") {
    tableInfo* table = need(table_);
    table->getUniqueIndices().push_back(fields.asSecondaryIndex(table));
  } else if (tag == "FKEY") {
    tableInfo* table = need(table_);
    table->getForeignKeys().push_back(fields.asForeignKey(table));
  } else if (tag == "SQL") {
    ValueObjectInfo* query = need(query_);
    // Each host variable stands for one marker of the statement, under a
    // name of its own; a repeated one would give the generated select a
    // second argument for one marker.
    std::unique_ptr<SqlParamInfo> param(fields.asSqlParam(query->getDbInfo()->getDbType()));
    if (!queryParameters_.insert(param->getName().str()).second)
      throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_HOST_VARIABLE_TWICE,
                                                                  shownInMessage(param->getName()),
                                                                  shownInMessage(query->getQualNameObject().getName())),
                              KIV_MSG_HOST_VARIABLE_TWICE));
    // One marker each: a host variable past the last would become an
    // argument that the statement has no place for.
    if (const std::size_t markers = parameterMarkers(query->getStatement().view()); queryParameters_.size() > markers)
      throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_HOST_VARIABLE_BEYOND,
                                                                  shownInMessage(param->getName()),
                                                                  shownInMessage(query->getQualNameObject().getName()),
                                                                  IString(static_cast<unsigned long>(markers))),
                              KIV_MSG_HOST_VARIABLE_BEYOND));
    query->addSqlParam(param.release());
  } else if (tag == "CLS") {
    columnSetInfo* set = need(columnSet_);
    finishClass();
    ClassInfo* cls = fields.asClass(set);
    if (!codaEnv::isSupportedLanguage(cls->getGenLanguage())) {
      loadReport::leaveOutClass(cls->getName(), cls->getGenLanguage());
      GlobClass::instance()->deleteClass(cls);
      skipping_ = true;
      result_ = 3;
    } else {
      skipping_ = false;
      class_ = cls;
      generated_ = cls->isGenerated();
    }
  } else if (tag == "ATTR") {
    if (skipping_) return;
    ClassInfo* cls = need(class_);
    columnSetInfo* set = need(columnSet_);
    // Two attributes of one name would declare one member twice in the
    // generated code; a file holding them is damaged.
    std::unique_ptr<attrInfo> attribute(fields.asAttr(cls, set));
    if (cls->findAttribute(attribute->getName(), true) != nullptr)
      throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_ATTRIBUTE_TWICE, attribute->getName(),
                                                                  cls->getName()),
                              KIV_MSG_ATTRIBUTE_TWICE));
    cls->addAttribute(attribute.release());
    // Adding marks the class dirty, which clears its generated flag.
    cls->setGenerated(generated_);
  } else if (tag == "PDQ") {
    if (skipping_) return;
    ClassInfo* cls = need(class_);
    PreDefinedQuery* query = fields.asPDQ(cls);
    checkMethodNames(query, cls, false);
    checkQueryMarkers(query, cls);
    cls->setGenerated(generated_);
  } else if (tag == "UDM") {
    if (skipping_) return;
    ClassInfo* cls = need(class_);
    checkMethodNames(fields.asUDM(cls), cls, false);
    cls->setGenerated(generated_);
  } else if (tag == "SPCP" || tag == "SPCM") {
    if (skipping_) return;
    DbInfo* db = need(db_);
    ClassInfo* cls = need(class_);
    checkMethodNames(fields.asSPC(db, cls, tag == "SPCP"), cls, tag == "SPCM" && cls->getGenLanguage() == langJava);
    cls->setGenerated(generated_);
  } else {
    throwKivMessage(407);
  }
}

void Loader::announce(columnSetInfo* set) {
  model_->notifyObservers(INotificationEvent(codaModel::mapCreateTableId, *model_, IEventData(set)));
}

void Loader::finishClass() {
  if (class_ == nullptr) return;
  ClassInfo* cls = class_;
  class_ = nullptr;
  cls->enableNotification();
  model_->notifyObservers(INotificationEvent(codaModel::mapCreateClassId, *model_, IEventData(cls)));
}

void Loader::finish() {
  methodsTree_.reset();
  finishClass();
  // Default methods are rebuilt for classes whose file did not hold them,
  // and for every class of an older release, whose defaults may differ.
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
    if (cls->getPredefinedUDMList().isEmpty() || oldFormat_) cls->regenerateDefaults(true);
  // A session that lost classes must not be saved over the file unasked.
  if (result_ == 3) model_->resetSessionName();
  if (oldFormat_) {
    // Every class was made dirty while it was read, so marking it dirty
    // again would not clear its generated flag; that is cleared here.
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
      cls->setDirty(true);
      cls->setGenerated(false);
    }
  } else {
    model_->resetDirty();
  }
}

}  // namespace

extern "C" int kivLoad3(std::istream& in) {
  ITraceScope scope("kivLoad3(std::istream&)", __LINE__);
  // Every class of a data source derives its JDBC URL from the same
  // settings: they are read from the ODBC configuration once for the load.
  jdbcaccess::ReadOnce settingsOnce;
  // The whole file in large reads, not a character at a time. What the
  // stream says it holds (a file's size, a string's length) is read in one
  // go into room made once: growing the text as it comes would copy it and
  // hold two copies at once. Anything after that comes in blocks.
  std::string text;
  if (std::streambuf* buffer = in.rdbuf()) {
    std::streamsize told = buffer->in_avail();
    if (told > 0) {
      text.resize(static_cast<std::size_t>(told));
      text.resize(static_cast<std::size_t>(buffer->sgetn(text.data(), told)));
    }
    char chunk[1 << 16];
    for (std::streamsize got; (got = buffer->sgetn(chunk, sizeof chunk)) > 0;)
      text.append(chunk, static_cast<std::size_t>(got));
  }

  // An editor may begin the file with the UTF-8 byte-order mark, which
  // says only that the text is UTF-8, as a mapping file is; it is read
  // past, and a save does not write it.
  if (text.starts_with(utf8ByteOrderMark)) text.erase(0, utf8ByteOrderMark.size());

  // Files from elsewhere may end their lines with a carriage return; they
  // read as if they ended with a line feed alone, so record lengths count
  // each line end once.
  std::size_t kept = text.find('\r');
  if (kept == std::string::npos) kept = text.size();
  for (std::size_t i = kept; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[kept++] = text[i];
  }
  text.resize(kept);

  std::size_t lineEnd = text.find('\n');
  std::string_view header = std::string_view(text).substr(0, lineEnd);
  ITrace::write(header);
  checkHeader(header);
  // The converter of older files writes format 1.0; classes read from it
  // need their defaults and their generated files made anew.
  bool oldFormat = header != currentHeader;

  // Names are read as the file holds them: one that generated code cannot
  // carry refuses its class at generation, and the other classes load and
  // generate.
  InfoCheckNameItem::AsStored asStored;
  Loader loader(oldFormat);
  if (lineEnd != std::string::npos) {
    const std::string_view records = std::string_view(text).substr(lineEnd + 1);
    try {
      loader.records(records);
    } catch (...) {
      // The front tells the user where: the line the failing record begins
      // on, counting the header as 1.
      const std::string_view before = records.substr(0, loader.recordStart());
      loadReport::setStoppedAtLine(2 + std::count(before.begin(), before.end(), '\n'));
      throw;
    }
  }
  loader.finish();
  return loader.result();
}
