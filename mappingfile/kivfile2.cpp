// kivfile2.cpp - reader of version 1 and 2 binary mapping files.
//
// An old mapping file is "KIV1", a 2-byte version and a run of tags, every
// number big-endian. A tag is a 2-byte type (bit 15 marks a 4-byte length)
// and a 2- or 4-byte length, followed by that many bytes of data. Tables,
// views and classes open with a tag that holds their name; their members
// follow as further tags up to an end tag (0x0201 to 0x02FF). Tags of type 0
// are filler and skipped wherever they are. One tag holds the
// schema-mapping text, which says which table each class maps and which
// column each attribute maps; a file without it is refused, and so is one
// whose text holds a line the parser could not take.
//
// The writer of these files kept every text in a 256-byte buffer, so no
// text of a sound file is longer than 255 bytes and no database block,
// view item or rule pair longer than 256; anything longer, and anything cut
// off by the end of the file, is refused rather than read in part.
#include "mappingfile/kivfile2.hpp"

#include "core/model/columntype.hpp"
#include "core/model/defaultmethodnames.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/librarynames.hpp"
#include "core/model/qualname.hpp"
#include "core/services/loadreport.hpp"
#include "mappingfile/conversiontree.hpp"
#include "mappingfile/schemamapping.hpp"
#include "mappingfile/streamer.hpp"
#include "trellis/iexception.hpp"
#include "trellis/filegate.hpp"
#include "trellis/itrace.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

enum : unsigned long { tagFiller = 0x0000, tagSchemaText = 0x0003, tagClassData = 0x0004, tagFlags = 0x0005,
                       tagDatabase = 0x0006, tagViewItem = 0x0008, tagColumnData = 0x0009, tagText = 0x000A,
                       tagRules = 0x000C, tagAttrData = 0x000D, tagMethodHead = 0x000E, tagMethod = 0x0010,
                       tagTable = 0x0101, tagView = 0x0102, tagClass = 0x0104, tagViewBlock = 0x0108,
                       tagColumn = 0x0109, tagKeyList = 0x010B, tagConstraint = 0x010C, tagAttribute = 0x010D,
                       tagMethods = 0x010E, tagEndTable = 0x0201, tagEndView = 0x0202, tagEndColumn = 0x0209,
                       tagEndConstraint = 0x020C, longForm = 0x8000 };

// A line of the schema-mapping text that could not be read; %1 its number.
constexpr unsigned long msgDamagedSchemaLine = 585;
// Why reading a damaged file stopped where it did, for the load report:
// the file ends inside a part; a part of a kind no file holds (%1 the
// kind); a part whose lengths or kinds of parts disagree with it; no
// schema-mapping text after the tables, views and classes.
enum : unsigned long { msgEndsInsidePart = 753, msgUnknownPart = 754, msgPartDisagrees = 755, msgNoSchemaText = 756 };

// Texts were read into 256-byte buffers, with room for a terminating zero.
constexpr unsigned long textLimit = 255;
constexpr unsigned long blockLimit = 256;

bool isEndTag(unsigned long type) { return type >= 0x0201 && type <= 0x02FF; }

[[noreturn]] void throwMessageWithId(unsigned long message, unsigned long id,
                                     const std::source_location& where = std::source_location::current()) {
  throwLocated(IException(KivMessages::instance()->loadString(message), id), where);
}

// Bytes of a tag's data, read whole, with the readers of the fields in it.
class Block {
public:
  explicit Block(std::string data) : data_(std::move(data)) {}
  std::size_t left() const { return data_.size() - pos_; }
  bool atEnd() const { return pos_ >= data_.size(); }
  unsigned long number(std::size_t bytes) {
    if (left() < bytes) throwMalformedKiv2();
    unsigned long value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | static_cast<unsigned char>(data_[pos_++]);
    return value;
  }
  // A 2-byte length and that many bytes, which must lie within the data.
  IString countedString() {
    std::size_t length = number(2);
    if (length > left() || length > textLimit) throwMalformedKiv2();
    IString text(data_.data() + pos_, length);
    pos_ += length;
    return text;
  }

private:
  std::string data_;
  std::size_t pos_ = 0;
};

// What the flags and texts of a class's settings tag give.
struct ClassSettings {
  bool keep = true;
  bool generated = false;
  bool useDllName = true;
  bool readOnly = false;
  bool genMakefile = false;
  bool genDefFile = false;
  bool notificationEnabled = true;
  genDataAPI api = apiESQL;
  genLanguage language = langCpp;
  IString dllName, genPath, genCompOpts;
};

class Kiv2Reader {
public:
  Kiv2Reader(std::istream& in, ConversionTree& tree) : in_(in), tree_(tree) {}

  // Reads the whole file; a failure of damaged content says in the load
  // report where reading stopped and why.
  void readFile();
  std::unique_ptr<schema::SchemaMap> takeMap() { return std::move(map_); }
  int version() const { return version_; }

private:
  enum Outcome { good, bad, badTemporaryFile };

  void readParts();
  // Tells the load report where reading stopped and why.
  void reportStop();

  // --- tags
  void readTag(unsigned long& type, unsigned long& length);
  void skipTag(unsigned long count);
  unsigned long readTagNumber(int bytes);
  IString readTagString(unsigned long count);
  IString readCountedString();
  std::string readData(unsigned long count, unsigned long limit);
  void expect(unsigned long type, unsigned long wanted) {
    if (type != wanted) throwMalformedKiv2();
  }

  // --- containers
  void readTableData(unsigned long length);
  void readViewData(unsigned long length);
  void readClassData(unsigned long length);
  // The members common to tables and views, from the comment to the
  // header after the last column; leaves that header in type and length.
  ConversionNode* readColumnSet(const IString& name, const QualName& q, dbType kind, const char* tag,
                                unsigned long& type, unsigned long& length, std::vector<IString>& keys);
  // 0x000A items up to an end tag.
  std::vector<IString> readNameList();
  ClassSettings readClassSettings(unsigned long length);
  Outcome readSchemaText(unsigned long length);
  IString checkedName(const IString& name, unsigned long message, int& counter);
  // The library of a class that the file gives, or a free one when an
  // earlier class builds that library already. Not a notice: nothing of
  // the file is lost, and the class's Source page shows the new name.
  IString freeLibrary(const IString& library);

  std::istream& in_;
  ConversionTree& tree_;
  std::unique_ptr<schema::SchemaMap> map_;
  int version_ = 0;
  // Where the part being read begins, and why reading stopped where that
  // is known better than by the state of the stream (0 otherwise).
  std::streamoff partAt_ = 0;
  unsigned long stopReason_ = 0;
  IString stopArgument_;
  int classCounter_ = 0;
  // The libraries of the classes read so far, upper-cased.
  std::set<std::string> libraries_;
  libraryNames::FreeNames freeLibraries_;
};

void Kiv2Reader::readTag(unsigned long& type, unsigned long& length) {
  unsigned char header[4];
  bool skipped = false;
  while (true) {
    partAt_ = in_.tellg();
    if (!in_.read(reinterpret_cast<char*>(header), 4)) {
      // The end of the file right after a filler ends the run of tags,
      // which leaves the filler where a tag should be.
      if (skipped) {
        type = tagFiller;
        return;
      }
      throwMessageWithId(313, 313);
    }
    type = (header[0] << 8) | header[1];
    length = (header[2] << 8) | header[3];
    if (type & longForm) {
      unsigned char low[2];
      if (!in_.read(reinterpret_cast<char*>(low), 2)) throwMessageWithId(313, 313);
      length = (length << 16) | (low[0] << 8) | low[1];
    }
    if (type != tagFiller) return;
    skipTag(length);
    skipped = true;
  }
}

void Kiv2Reader::skipTag(unsigned long count) {
  // Skipped data is read, not sought over, so that data cut off by the end
  // of the file is noticed.
  char buffer[4096];
  while (count > 0) {
    std::streamsize chunk = std::min<unsigned long>(count, sizeof buffer);
    if (!in_.read(buffer, chunk)) throwMessageWithId(313, 313);
    count -= static_cast<unsigned long>(chunk);
  }
}

unsigned long Kiv2Reader::readTagNumber(int bytes) {
  unsigned char buffer[4];
  if (!in_.read(reinterpret_cast<char*>(buffer), bytes)) throwMessageWithId(313, 313);
  unsigned long value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | buffer[i];
  return value;
}

std::string Kiv2Reader::readData(unsigned long count, unsigned long limit) {
  if (count > limit) throwMalformedKiv2();
  // Read in pieces, so that a length beyond the end of the file is found
  // out before memory for all of it is taken.
  std::string data;
  while (data.size() < count) {
    std::size_t piece = std::min<std::size_t>(count - data.size(), 65536);
    std::size_t at = data.size();
    data.resize(at + piece);
    if (!in_.read(data.data() + at, static_cast<std::streamsize>(piece))) throwMalformedKiv2();
  }
  return data;
}

IString Kiv2Reader::readTagString(unsigned long count) { return IString(readData(count, textLimit)); }

IString Kiv2Reader::readCountedString() { return readTagString(readTagNumber(2)); }

std::vector<IString> Kiv2Reader::readNameList() {
  std::vector<IString> names;
  unsigned long type, length;
  for (readTag(type, length); !isEndTag(type); readTag(type, length)) {
    expect(type, tagText);
    names.push_back(readTagString(length));
  }
  return names;
}

IString Kiv2Reader::freeLibrary(const IString& library) {
  const auto key = [](const IString& name) {
    IString upper = name;
    return upper.upperCase().str();
  };
  const IString free =
      freeLibraries_.first(library, library, 1, [&](const IString& name) { return libraries_.contains(key(name)); });
  libraries_.insert(key(free));
  return free;
}

IString Kiv2Reader::checkedName(const IString& name, unsigned long message, int& counter) {
  if (InfoCheckNameItem::isValidName(name, langCpp)) return name;
  return KivMessages::instance()->loadString(message) + IString(++counter);
}

void Kiv2Reader::readFile() {
  char magic[4];
  if (!in_.read(magic, 4) || std::string_view(magic, 4) != "KIV1") throwMessageWithId(313, 315);
  unsigned char v[2];
  if (!in_.read(reinterpret_cast<char*>(v), 2)) throwMessageWithId(313, 315);
  version_ = (v[0] << 8) | v[1];
  if (version_ != 1 && version_ != 2) throwMessageWithId(313, 315);
  try {
    readParts();
  } catch (const IException& failure) {
    // The schema text names its own line; a temporary file that could not
    // be written is no fault of the file.
    if (failure.errorId() != msgDamagedSchemaLine && failure.errorId() != 316) reportStop();
    throw;
  }
}

void Kiv2Reader::reportStop() {
  KivMessages* messages = KivMessages::instance();
  unsigned long reason = stopReason_;
  if (reason == 0) reason = in_.eof() ? msgEndsInsidePart : msgPartDisagrees;
  std::streamoff at = partAt_;
  if (reason == msgNoSchemaText) {
    // Where the file ends.
    in_.clear();
    in_.seekg(0, std::ios::end);
    at = in_.tellg();
  }
  loadReport::setStoppedAtByte(at < 0 ? 0 : static_cast<unsigned long long>(at),
                               messages->loadString(reason, stopArgument_));
}

void Kiv2Reader::readParts() {
  Outcome outcome = good;
  while (outcome == good && in_.peek() != std::char_traits<char>::eof()) {
    unsigned long type, length;
    try {
      readTag(type, length);
    } catch (const IException&) {
      // Bytes are left, but not a whole tag: the file was cut off.
      stopReason_ = msgEndsInsidePart;
      outcome = bad;
      break;
    }
    switch (type & ~static_cast<unsigned long>(longForm)) {
      case tagTable: readTableData(length); break;
      case tagView: readViewData(length); break;
      case tagClass: readClassData(length); break;
      case tagSchemaText: outcome = readSchemaText(length); break;
      default: {
        char kind[8];
        std::snprintf(kind, sizeof kind, "0x%04lX", type);
        stopReason_ = msgUnknownPart;
        stopArgument_ = kind;
        outcome = bad;
        break;
      }
    }
  }
  if (outcome != good) {
    map_.reset();
    throwMessageWithId(313, outcome == badTemporaryFile ? 316 : 315);
  }
  // The old releases wrote the schema-mapping text after the tables, views
  // and classes it maps: a file whose tags end without it was cut short at
  // the end of a tag, and taking it would lose what followed.
  if (!map_) {
    stopReason_ = msgNoSchemaText;
    throwMalformedKiv2();
  }
}

Kiv2Reader::Outcome Kiv2Reader::readSchemaText(unsigned long length) {
  // The parser reads a file; the text goes to a private temporary one that
  // is removed again whatever happens.
  std::string path;
  int fd = fileGate::createPrivateTemporary("kivschema", path);
  if (fd < 0) return badTemporaryFile;
  struct Remover {
    const std::string& path;
    ~Remover() { fileGate::removeFile(path); }
  } remover{path};

  Outcome outcome = good;
  char chunk[256];
  while (length > 0) {
    std::size_t size = std::min<unsigned long>(length, sizeof chunk);
    if (!in_.read(chunk, static_cast<std::streamsize>(size))) {
      outcome = bad;  // the text was cut off by the end of the file
      break;
    }
    std::size_t written = 0;
    while (written < size) {
      ssize_t n = ::write(fd, chunk + written, size - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    if (written < size) {
      outcome = badTemporaryFile;
      break;
    }
    length -= size;
  }
  if (::close(fd) != 0 && outcome == good) outcome = badTemporaryFile;
  if (outcome != good) return outcome;

  schema::SchemaErrorList errors;
  schema::parseSchemaMapping(path, map_, errors);
  for (const std::string& message : errors.messages) ITrace::write("schema mapping: " + IString(message));
  // A line the parser passed over would silently cost what it declares (a
  // key, a table, an attribute's column): the file is refused instead.
  if (errors.firstFailedLine != 0) {
    map_.reset();
    throwLocated(IException(KivMessages::instance()->loadString(msgDamagedSchemaLine, IString(errors.firstFailedLine)),
                            msgDamagedSchemaLine));
  }
  if (!map_) {
    stopReason_ = msgPartDisagrees;
    return bad;
  }
  tree_.link(*map_, version_);
  return good;
}

void Kiv2Reader::readTableData(unsigned long nameLength) {
  IString name = readTagString(nameLength);
  unsigned long type, length;
  readTag(type, length);
  expect(type, tagDatabase);
  Block block(readData(length, blockLimit));
  block.countedString();  // the datastore text, which the kind replaces
  IString database = block.countedString();
  dbType kind = block.atEnd() ? dbSkarn : static_cast<dbType>(block.number(2) & 0xFF);

  QualName q(name);
  q.setDatabase(database);
  q.setDatastoreEnum(kind);
  tree_.qualNames.push_back(q);

  std::vector<IString> keys;
  ConversionNode* table = readColumnSet(name, q, kind, "TBL", type, length, keys);

  expect(type, tagKeyList);
  for (IString& key : readNameList()) keys.push_back(key);
  std::vector<IString> fields{"1", IString(keys.size())};
  for (const IString& key : keys) fields.push_back(Streamer::encodeText(key));
  tree_.primaryKeys.push_back(tree_.make(table, "pkey", "PKEY", std::move(fields)));

  bool constraints = false;
  readTag(type, length);
  while (type == tagConstraint) {
    constraints = true;
    IString constraint = readTagString(length);
    readTag(type, length);
    if (type == tagEndConstraint) {
      readTag(type, length);
      continue;
    }
    expect(type, tagText);
    IString target = readTagString(length);
    readTag(type, length);
    expect(type, tagRules);
    std::string rules = readData(length, blockLimit);
    auto rule = [&](std::size_t i) { return i < rules.size() && rules[i] != '\0' ? IString(rules[i]) : IString(); };
    readTag(type, length);
    expect(type, tagKeyList);
    std::vector<IString> local = readNameList();
    readTag(type, length);
    expect(type, tagKeyList);
    std::vector<IString> remote = readNameList();
    readTag(type, length);
    expect(type, tagEndConstraint);

    std::vector<IString> f{"1", Streamer::encodeText(constraint), Streamer(QualName(target)).recordText(),
                           Streamer::encodeText(rule(0)), Streamer::encodeText(rule(1)), IString(local.size()),
                           IString(remote.size()), Streamer::lineBreak()};
    for (const IString& c : local) f.push_back(Streamer::encodeText(c));
    f.push_back(Streamer::lineBreak());
    for (const IString& c : remote) f.push_back(Streamer::encodeText(c));
    tree_.make(table, constraint, "FKEY", std::move(f));
    readTag(type, length);
  }
  // Without constraints the header after the key list closes the table.
  if (constraints) expect(type, tagEndTable);
}

void Kiv2Reader::readViewData(unsigned long nameLength) {
  IString name = readTagString(nameLength);
  unsigned long type, length;
  readTag(type, length);
  expect(type, tagDatabase);
  Block block(readData(length, blockLimit));
  IString datastore = block.countedString();
  block.countedString();  // the database, which the view's name gives
  dbType kind = block.atEnd() ? dbSkarn : static_cast<dbType>(block.number(2) & 0xFF);

  QualName q(name);
  q.setDatastore(datastore);
  q.setDatastoreEnum(kind);
  tree_.qualNames.push_back(q);

  std::vector<IString> keys;
  readColumnSet(name, q, kind, "VIEW", type, length, keys);
  // Four blocks of view items, which the model does not keep.
  for (int i = 0; i < 4; ++i) {
    expect(type, tagViewBlock);
    for (readTag(type, length); !isEndTag(type); readTag(type, length)) {
      expect(type, tagViewItem);
      readData(length, blockLimit);
    }
    readTag(type, length);
  }
  expect(type, tagEndView);
}

ConversionNode* Kiv2Reader::readColumnSet(const IString& name, const QualName& q, dbType kind, const char* tag,
                                          unsigned long& type, unsigned long& length, std::vector<IString>& keys) {
  ConversionNode* db = ConversionTree::find(tree_.databases, q.getDatabase());
  if (!db) {
    db = tree_.make(nullptr, q.getDatabase(), "DB",
                    {"1", Streamer::encodeText(q.getDatabase()), IString(static_cast<int>(static_cast<signed char>(kind)))});
    db->kind = kind;
    tree_.databases.push_back(db);
  }
  ConversionNode* set = tree_.make(db, name, tag, {});
  tree_.columnSets.push_back(set);

  readTag(type, length);
  expect(type, tagText);
  IString comment = readTagString(length);
  readTag(type, length);
  bool readOnly = false;
  if (type == tagFlags) {
    readOnly = readTagNumber(2) & 1;
    readTag(type, length);
  }
  set->fields = {"1", Streamer(q).recordText(), Streamer::encodeText(comment), readOnly ? "1" : "0"};

  const bool isView = std::string_view(tag) == "VIEW";
  while (type == tagColumn) {
    IString column = readTagString(length);
    readTag(type, length);
    expect(type, tagText);
    IString remark = readTagString(length);
    readTag(type, length);
    expect(type, tagColumnData);
    if (length != 13) throwMalformedKiv2();
    long code = readTagNumber(2);
    long columnLength = readTagNumber(4);
    long precision = readTagNumber(4);
    short keySequence = static_cast<short>(readTagNumber(2));
    bool nullable = readTagNumber(1) == 1;
    readTag(type, length);
    if (type == tagText) {
      skipTag(length);
      readTag(type, length);
    }
    expect(type, tagEndColumn);

    columnType ct(static_cast<codaEnum>(code), kind);
    IString typeField;
    if (isView) {
      typeField = Streamer(ct).recordText();
    } else {
      typeField = IString(static_cast<long>(ct.getCodaEnum()));
    }
    ConversionNode* col = tree_.make(set, column, "COL",
                                     {"1", Streamer::encodeText(column), Streamer::encodeText(remark), typeField,
                                      IString(columnLength), IString(precision), nullable ? "Y" : "N"});
    col->typeCode = ct.getCodaEnum();
    tree_.columns.push_back(col);
    if (version_ == 1 && !isView && keySequence > 0) keys.push_back(column);
    readTag(type, length);
  }
  return set;
}

ClassSettings Kiv2Reader::readClassSettings(unsigned long length) {
  ClassSettings s;
  Block data(readData(length, length));
  data.number(2);
  data.number(2);
  for (int i = 0; i < 5; ++i) {
    IString text = data.countedString();
    if (i == 1) s.dllName = text;
  }
  if (data.atEnd()) return s;

  unsigned long flags = data.number(2);
  s.keep = flags & 0x0001;
  s.useDllName = !(flags & (0x0008 | 0x0010));
  s.readOnly = flags & 0x0020;
  if (version_ == 1) {
    s.language = langCpp;
    s.api = apiESQL;
    s.generated = true;
    s.genMakefile = true;
    s.genDefFile = true;
  } else {
    s.generated = flags & 0x0002;
    s.genMakefile = flags & 0x0040;
    s.genDefFile = flags & 0x0080;
    s.notificationEnabled = flags & 0x0100;
  }
  if (data.atEnd()) return s;
  if (IString dll = data.countedString(); !dll.isEmpty()) s.dllName = dll;
  if (data.atEnd()) return s;
  data.number(2);
  s.api = static_cast<genDataAPI>(data.number(2) & 0xFF);
  s.language = langCpp;
  if (data.atEnd()) return s;
  s.genPath = data.countedString();
  if (data.atEnd()) return s;
  s.genCompOpts = data.countedString();
  return s;
}

void Kiv2Reader::readClassData(unsigned long nameLength) {
  if (nameLength > textLimit) throwMalformedKiv2();
  IString name = readTagString(nameLength);
  // A class takes what generation takes for a class: no macro, namespace
  // or global name of the headers, nor a local of the generated bodies, nor
  // the name of a default method the converted class gets (a member named
  // like its class is its constructor).
  auto isDefaultMethod = [&] {
    for (const char* method : {defaultMethodNames::add, defaultMethodNames::retrieve, defaultMethodNames::update,
                               defaultMethodNames::deleteIn(langCpp)})
      if (name == method) return true;
    return false;
  };
  IString className = generatedNames::classNameFault(name, langCpp).isEmpty() && !isDefaultMethod()
                          ? name
                          : KivMessages::instance()->loadString(324) + IString(++classCounter_);
  // Said as what a conversion leaves out is: code that used the class
  // under its old name stops compiling.
  if (className != name) tree_.noteRenamedClass(name, className);

  unsigned long type, length;
  readTag(type, length);
  expect(type, tagClassData);
  ClassSettings s = readClassSettings(length);

  ConversionNode* cls = nullptr;
  if (s.keep) {
    // Two classes of one file may build one library (the short forms of
    // "customer_orders" and "customer_notes" meet), which no project can
    // build; the later class takes a free name. Without a DLL name the
    // class's file name, its class name here, names its library.
    const IString library = s.dllName.isEmpty() ? className : s.dllName;
    if (IString free = freeLibrary(library); free != library) s.dllName = free;
    auto flag = [](bool b) { return IString(b ? "1" : "0"); };
    auto text = [](const IString& t) { return Streamer::encodeText(t); };
    // The placeholders are filled once the schema-mapping text says which
    // table the class maps.
    cls = tree_.make(nullptr, name, "CLS",
                     {"1", text(className), text(s.dllName), text(className), flag(s.useDllName), flag(s.readOnly),
                      flag(s.genMakefile), text(s.genPath), flag(s.genDefFile), text(s.genCompOpts),
                      flag(s.notificationEnabled), text(""), "?1", "1", IString(unsigned(s.api)),
                      IString(unsigned(s.language)), flag(s.generated), text(""), text(""), "0", "?2", text(""),
                      "1"});
    tree_.classes.push_back(cls);
  } else {
    // The file's flags drop the class; the converted mapping no longer
    // holds it, which the user must hear of as of the classes the
    // conversion leaves out.
    tree_.noteDroppedClass(className);
  }

  int attributeCounter = 0;
  for (readTag(type, length); !isEndTag(type); readTag(type, length)) {
    if (type == tagAttribute) {
      IString attrName = readTagString(length);
      IString checked = checkedName(attrName, 325, attributeCounter);
      readTag(type, length);
      expect(type, tagAttrData);
      unsigned long flags = readTagNumber(2);
      readTagNumber(2);
      readTagNumber(4);
      readTagNumber(2);
      readCountedString();
      bool usedInAsString = version_ == 1 || (flags & 0x0080);
      bool dataId = version_ != 1 && (flags & 0x0100);
      if (cls) {
        // Said as a renamed class is: code that used the attribute's
        // accessors under the old name stops compiling.
        if (checked != attrName) tree_.noteRenamedAttribute(className, attrName, checked);
        ConversionNode* attr = tree_.make(cls, attrName, "ATTR",
                                          {"1", "?1", Streamer::encodeText(checked), "1", "?2",
                                           usedInAsString ? "1" : "0", dataId ? "1" : "0", "0", "?3"});
        tree_.attributes.push_back(attr);
      }
      readTag(type, length);
      if (!isEndTag(type)) throwMalformedKiv2();
    } else if (type == tagMethods) {
      // Methods of old files are not converted.
      skipTag(length);
      readTag(type, length);
      expect(type, tagMethodHead);
      readTagNumber(2);
      for (int i = 0; i < 3; ++i) readCountedString();
      for (readTag(type, length); !isEndTag(type); readTag(type, length)) {
        expect(type, tagMethod);
        for (int i = 0; i < 3; ++i) readCountedString();
      }
    } else {
      skipTag(length);
    }
  }
}

}  // namespace

void throwMalformedKiv2(const std::source_location& where) { throwMessageWithId(315, 315, where); }

std::string convertKivFile2(const IString& fileName, std::vector<IString>* notices) {
  ITraceScope scope("convertKivFile2(const IString&)", __LINE__);
  ConversionTree tree;
  fileGate::ReadStream in(fileName.str());
  Kiv2Reader reader(in, tree);
  reader.readFile();
  std::unique_ptr<schema::SchemaMap> map = reader.takeMap();
  tree.completeAttributes(map.get());
  map.reset();
  tree.setReadOnlyClasses();
  std::ostringstream out;
  tree.write(out);
  if (notices) *notices = tree.notices();
  return out.str();
}
