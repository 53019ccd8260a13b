// classmapping.cpp - turning column sets into classes: the names a new
// class, its files and its attributes get, the default attribute of each
// column, and query column sets.
//
// Names come from the catalog, so they may be anything a database accepts.
// A name is checked in the form it will have in generated code (after its
// case is changed): a column called CLASS gives the attribute "class", which
// Java refuses, and such a name is replaced by a neutral base from the
// message catalog with a counter instead of stopping the mapping; a name
// that only its runs of underscores spoil (created__at, which C++ reserves)
// keeps its words with one underscore each (created_at). A table
// called STRING is treated alike in Java: its class would hide
// java.lang.String from the generated code of the whole package. A column
// named like its table gives a member named like its class, which is
// replaced the same way, and so is one named like a member that generated
// classes declare of their own (a column DATASTORE in Java). A column whose
// attribute's generated members would clash with another attribute's gets
// a counter, as a name that another attribute has does.
#include "core/model/attrinfo.hpp"
#include "core/model/changednames.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/librarynames.hpp"
#include "core/model/outputnames.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>

namespace {

// Texts that stand in for names that are no identifiers.
enum : unsigned long { baseClassName = 324, baseAttributeName = 325 };

// EMPLOYEE becomes Employee.
IString className(IString name) {
  name.lowerCase();
  if (!name.isEmpty()) {
    IString first = name.subString(1, 1);
    name.overlayWith(first.upperCase().view(), 1);
  }
  return name;
}

// The name with each run of underscores made one (created__at becomes
// created_at): C++ reserves every name holding two underscores in a row to
// the compiler, and the single underscore keeps what the name says where a
// neutral base with a counter would lose it. The name as it was where it
// has no such run.
IString withSingleUnderscores(const IString& name) {
  std::string text = name.str();
  const auto doubled = [](char a, char b) { return a == '_' && b == '_'; };
  text.erase(std::unique(text.begin(), text.end(), doubled), text.end());
  return IString(text.c_str());
}

// The first length bytes of name followed by the counter's digits; a cut
// inside a UTF-8 character moves back to the character's start.
IString withCounter(const IString& name, std::size_t length, unsigned long counter) {
  const std::string& text = name.str();
  length = std::min(length, text.size());
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return IString(text.substr(0, length).c_str()) + IString(counter);
}

}  // namespace

ClassInfo* codaModel::mapCreate(columnSetInfo* columnSet, genLanguage language, genDataAPI api,
                                const IString& classComment) {
  ITraceScope scope("codaModel::mapCreate(columnSetInfo*,genLanguage,genDataAPI,const IString&)", __LINE__);
  // A class needs an attribute, and only a column of a type the system can
  // hold makes one: without such a column nothing is made.
  const auto& columns = columnSet->getColumns();
  auto mappable = [](const colInfo* column) { return column->getColumnType().isSupported(); };
  if (std::none_of(columns.begin(), columns.end(), mappable)) {
    const KivMessages* messages = KivMessages::instance();
    throwLocated(IException(messages->loadString(KIV_MSG_NOT_DESCRIBED, columnSet->getQualNameObject().getName(),
                                                 messages->loadString(KIV_MSG_NO_COLUMN_TO_MAP)),
                            KIV_MSG_NOT_DESCRIBED));
  }
  unsigned long counter = 1;
  IString candidate = className(columnSet->getQualNameObject().getName());
  std::size_t baseLength = candidate.length();
  if (generatedNames::classNameFault(candidate, language).isEmpty()) {
    ClassInfo::setChangedOriginalName(false);
  } else {
    ClassInfo::setChangedOriginalName(true);
    const IString single = withSingleUnderscores(candidate);
    if (single != candidate && generatedNames::classNameFault(single, language).isEmpty()) {
      candidate = single;
      baseLength = candidate.length();
    } else {
      candidate = className(KivMessages::instance()->loadString(baseClassName) + "1");
      baseLength = candidate.length() - 1;
    }
  }
  // Java names every file of a class after the class, so there a name too
  // long for a file name is cut, and a counter keeps the cut names apart.
  const std::size_t maxFile = codaEnv::getMaxFilenameLen();
  const bool cutClassName = language == langJava && candidate.length() > maxFile && maxFile > 1;
  auto keptLength = [&](unsigned long count) {
    const std::size_t digits = IString(count).length();
    return cutClassName && baseLength + digits > maxFile ? maxFile - digits : baseLength;
  };
  if (cutClassName) candidate = withCounter(candidate, keptLength(counter), counter);
  // The file name: the class name, cut with its counter where it is too
  // long for one.
  auto fileNameOf = [&](const IString& name, unsigned long count) {
    if (name.length() < maxFile) return name;
    std::size_t keep = maxFile > IString(count).length() ? maxFile - IString(count).length() : 0;
    // Never split a double-byte character.
    if (name.includesDBCS()) keep &= ~std::size_t(1);
    return withCounter(name, keep, count);
  };
  // Clashes ignore case and include the names of generated classes and
  // files, so two classes never write the same file; a C++ class's file
  // name must also leave the other C++ classes' headers and part files
  // alone, whatever names those classes were given since.
  GlobClass* classes = GlobClass::instance();
  while (classes->containsClass(candidate, true, IString()) ||
         (language == langCpp && outputNames::stemUser(nullptr, fileNameOf(candidate, counter)) != nullptr)) {
    ++counter;
    candidate = withCounter(candidate, keptLength(counter), counter);
  }

  // The library takes the class name's short form with the class's
  // counter. Names that share their first seven characters
  // (customer_orders, customer_notes) give one short form, so the counter
  // goes on while another class has the library.
  const IString dllName =
      libraryNames::freeInMapping(nullptr, libraryNames::shortForm(candidate, counter), candidate, counter);
  const IString fileName = fileNameOf(candidate, counter);

  if (ClassInfo::hasChangedOriginalName())
    ChangedNames::note({columnSet->getQualNameObject().getName(), candidate, IString()});
  ClassInfo* cls = classes->createClass(candidate, columnSet, language, api);
  cls->setFilename(fileName);
  cls->setDllName(dllName);
  if (!classComment.isEmpty()) cls->setClassComment(classComment);
  cls->setGenMakefile(true);
  {
    // Outside a batch update each attribute added would rebuild every
    // default method over all the attributes before it, which grows with
    // the square of the column count; the methods are made once below,
    // over all of them.
    struct Batch {
      codaModel* model;
      bool was;
      ~Batch() { model->setBatchUpdate(was); }
    } batch{this, isBatchUpdate()};
    setBatchUpdate(true);
    computeDefaultMap(cls, columnSet);
  }

  const IString key = columnSet->getQualNameObject().getFullyQualifiedName();
  if (!ColumnSetDictionary::instance()->containsTableOrView(key))
    codaDebug::assertFailed("pTV!=0", __LINE__, __FILE__);
  // Read-only column sets of the call-level interfaces are still written
  // through their class: those interfaces update by key, not by cursor.
  if (ColumnSetDictionary::instance()->findTableOrView(key)->isReadOnly() &&
      (api == apiCLI || api == apiODBC)) {
    ITrace::write("forcing writable ODBC/CLI class");
    cls->setReadOnly(false);
  }
  cls->addDefaultMethods();

  notifyObservers(INotificationEvent(mapCreateClassId, *this, IEventData(cls)));
  setDirty(true);
  return cls;
}

IString codaModel::columnsWithoutAttributeType(const ClassInfo& cls) {
  columnSetInfo* columnSet = cls.getColumnSet();
  if (columnSet == nullptr) return IString();
  IString names, keyNames;
  std::size_t keyColumns = 0, keyLeftOut = 0;
  for (const colInfo* column : columnSet->getColumns()) {
    const bool key = columnSet->isTableInfo() && columnSet->asTableInfo()->isColumnInPrimaryKey(column->getName());
    if (key) ++keyColumns;
    if (column->getColumnType().isSupported()) continue;
    const IString quoted = "\"" + column->getName() + "\"";
    names += (names.isEmpty() ? "" : ", ") + quoted;
    if (key) {
      keyNames += (keyNames.isEmpty() ? "" : ", ") + quoted;
      ++keyLeftOut;
    }
  }
  if (names.isEmpty()) return IString();
  const KivMessages* messages = KivMessages::instance();
  IString text = messages->loadString(KIV_MSG_NO_ATTRIBUTE_TYPE, columnSet->getQualNameObject().getName(),
                                      cls.getName(), names);
  if (keyLeftOut == 0) return text;
  // A class identifies its rows by the key columns it holds: without any it
  // has no data identifier, with some of them one that may meet more rows.
  return text + " " +
         (keyLeftOut == keyColumns ? messages->loadString(KIV_MSG_NO_DATA_ID_LEFT, cls.getName())
                   : messages->loadString(KIV_MSG_KEY_WITHOUT_TYPE, keyNames, cls.getName()));
}

void codaModel::computeDefaultMap(ClassInfo* cls, columnSetInfo* columnSet) {
  ITraceScope scope("codaModel::computeDefaultMap(ClassInfo*,columnSetInfo*)", __LINE__);
  cls->setReadOnly(columnSet->isReadOnly());
  if (cls->getAttributes().empty()) {
    // The members of the attributes made so far, kept by name as each is
    // made, so that mapping a class of many columns stays linear.
    generatedNames::AttributeMembers members;
    for (colInfo* column : columnSet->getColumns()) {
      // A column of a type the system cannot hold stays unmapped.
      if (!column->getColumnType().isSupported()) continue;
      attrInfo* attribute = nullptr;
      mapColToAttr(column, columnSet, attribute, cls, IString(), false, &members);
      members.add(attribute);
    }
  }
  setDirty(true);
}

void codaModel::mapColToAttr(colInfo* column, columnSetInfo* columnSet, attrInfo*& attribute, ClassInfo* cls,
                             const IString& wishedName, bool, generatedNames::AttributeMembers* members) {
  ITraceScope scope("codaModel::mapColToAttr(colInfo*,columnSetInfo*,attrInfo*&,ClassInfo*,const IString&,IBoolean)",
                    __LINE__);
  unsigned long counter = 1;
  IString candidate = wishedName;
  if (candidate.isEmpty()) {
    candidate = column->getName();
    candidate.lowerCase();
  }
  std::size_t baseLength = candidate.length();
  const genLanguage language = cls->getGenLanguage();
  bool renamed = false;
  // The attribute comes before the class's default methods and its other
  // methods: its members must leave their names free as well (a column del
  // would give the C++ member del beside the default method).
  auto faulty = [&](const IString& name) {
    return !cls->isValidName(name) || attrInfo::clashesWithClass(name, cls->getName(), language) ||
           attrInfo::isGeneratedMemberName(name, language) || generatedNames::meetsDefaultMethod(name, language) ||
           !generatedNames::attributeNameFault(*cls, name).isEmpty();
  };
  if (faulty(candidate)) {
    ClassInfo::setChangedOriginalName(true);
    renamed = true;
    const IString single = withSingleUnderscores(candidate);
    if (single != candidate && !faulty(single)) {
      candidate = single;
      baseLength = candidate.length();
    } else {
      candidate = KivMessages::instance()->loadString(baseAttributeName) + "1";
      baseLength = candidate.length() - 1;
    }
  }
  // A name is taken when an attribute has it or differs from it in the case
  // of its first letter alone (as the windows refuse it: in Java both give
  // one accessor), or when the members that generated code declares for it
  // would clash with another attribute's (in C++ a column id_ beside id,
  // whose value member is id_).
  auto taken = [&](const IString& name) {
    if (members != nullptr) return members->namedAlike(name) != nullptr || members->meeting(name, language, nullptr, false);
    if (cls->findAttribute(name, false) != nullptr) return true;
    for (const attrInfo* other : cls->getAttributes())
      if (attrInfo::clashesWithAttribute(name, other->getName(), language)) return true;
    return false;
  };
  while (taken(candidate)) {
    ++counter;
    candidate = withCounter(candidate, baseLength, counter);
  }

  if (renamed) ChangedNames::note({column->getName(), candidate, cls->getName()});
  auto* created = new attrInfo(candidate, cls, column);
  // Only a table has a primary key; a view's or a query's columns never
  // identify a row by themselves.
  if (columnSet->isTableInfo() && columnSet->asTableInfo()->isColumnInPrimaryKey(column->getName()))
    created->setIsDataId(true);
  cls->addAttribute(created);
  attribute = created;
  setDirty(true);
}

columnSetInfo* codaModel::createVO(const IString& name, const IString& statement, const QualNameSeq& tables,
                                   const colInfoSeq& columns, SqlParamInfoPtrSeq& params) {
  ITraceScope scope(
      "codaModel::createVO(const IString&,const IString&,const QualNameSeq&,const colInfoSeq&,SqlParamInfoPtrSeq&)",
      __LINE__);
  // A query lives beside the first table it reads, without a qualifier.
  const QualName& first = tables.firstElement();
  QualName qualName(name, IString(), first.getDatabase(), first.getDbType(), first.getCatalog(), IString(), IString(),
                    false);
  auto* query = new ValueObjectInfo(qualName, statement);
  try {
    ColumnSetDictionary::instance()->createVO(query);
  } catch (...) {
    delete query;
    throw;
  }
  for (colInfo* column : columns)
    query->addColumn(column);
  query->setSqlParams(params);
  setDirty(true);
  return query;
}
