// classvalues.cpp - the tree of values that templates read for one class:
// the set "class" with its single values, the attributes ("attr") and, for
// a class over a query, the query's host variables ("mngrAttr"), and for C++
// the compile options one by one ("compileOption").
//
// Every value is text: flags are "true" or "false", numbers decimal. Lists
// stay in the tree when empty, so a template may always walk them.
#include "core/codegen/codegenerator.hpp"
#include "core/codegen/recordset.hpp"
#include "core/codegen/valuetexts.hpp"

#include "core/model/attributetypes.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/outputnames.hpp"
#include "core/model/qualifystatement.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "trellis/itrace.hpp"
#include "zoragn/value_sets.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

using valuetexts::capitalized;
using valuetexts::flag;
using valuetexts::number;

// Comment text for tool tips: one line, no blanks at either end.
IString flyText(IString text) {
  text.change("\n", " ").change("\r", " ");
  return text.strip(' ');
}

IString baseTypeOfUserType(const columnType& type) {
  return type.getUserDefinedType().isEmpty() ? IString() : type.getBaseType();
}

}  // namespace

namespace {

// What the class's own values are made from.
struct ClassSource {
  const ClassInfo* cls;
};

using C = const ClassSource&;

bool allAttributesAreDataIds(const ClassInfo* cls) {
  for (const attrInfo* attribute : cls->getAttributes())
    if (!attribute->isDataId()) return false;
  return true;
}

IString literalText(const char* text) { return codeGenerator::literal(text); }

// The file name of the companion class of the suffix at index (the long
// C++ suffixes): the class's file name and the suffix.
template <std::size_t index> IString companionFile(C c) {
  return c.cls->getFilename() + codeGenerator::classExtensionsKST[index];
}

const codegen::RecordValue<ClassSource> classValues[] = {
    {"NLS_Field", langNone, [](C) { return KivMessages::instance()->loadString(950); }},
    {"NLS_Null", langNone, [](C) { return KivMessages::instance()->loadString(951); }},
    {"NLS_Value", langNone, [](C) { return KivMessages::instance()->loadString(952); }},
    {"isWIN_NT", langNone, [](C) { return literalText("true"); }},
    {"isCobalt", langNone, [](C) { return literalText("false"); }},
    {"isQuell", langNone, [](C) { return literalText("false"); }},
    {"cppVBDLL", langNone, [](C) { return literalText("kesar440"); }},
    {"name", langNone, [](C c) { return c.cls->getName(); }},
    {"displayName", langNone, [](C c) { return c.cls->getDisplayName(); }},
    {"isVO", langNone, [](C c) { return IString(flag(c.cls->isVO())); }},
    // Generated code runs the statement with "%QUAL%" replaced by the
    // class's qualifier, the same way validating it against the catalog
    // does.
    {"VOStatement", langNone,
     [](C c) {
       return c.cls->isVO() ? qualifyStatement(c.cls->getVOStatement(), c.cls->getUQualName().getQualifier())
                            : IString();
     }},
    {"genDataId", langNone, [](C c) { return IString(flag(c.cls->hasDataId())); }},
    {"genUpdateDataId", langNone, [](C c) { return IString(flag(c.cls->isGenUpdateDataId())); }},
    {"allDataIds", langNone, [](C c) { return IString(flag(allAttributesAreDataIds(c.cls))); }},
    {"isESQL", langNone, [](C c) { return IString(flag(c.cls->getGenDataAPI() == apiESQL)); }},
    {"isCLI", langNone, [](C c) { return IString(flag(c.cls->getGenDataAPI() == apiCLI)); }},
    {"isODBC", langNone, [](C c) { return IString(flag(c.cls->getGenDataAPI() == apiODBC)); }},
    {"defaultReadOnly", langNone, [](C c) { return IString(flag(c.cls->isReadOnly())); }},
    {"database", langNone, [](C c) { return c.cls->getColumnSet()->getDbName(); }},
    {"tableName", langNone, [](C c) { return c.cls->getUQualName().getName(); }},
    {"QuoteChar", langNone, [](C c) { return c.cls->getQuoteChar(); }},
    {"qualifier", langNone, [](C c) { return c.cls->getUQualName().getQualifier(); }},
    {"comment", langNone, [](C c) { return c.cls->getClassComment(); }},
    {"genNotifications", langNone, [](C c) { return IString(flag(c.cls->isNotificationEnabled())); }},
    {"sessionName", langNone, [](C) { return ModelSession::current().getSourceName(); }},
    {"packageName", langJava, [](C c) { return c.cls->getPackageName(); }},
    {"fullPackageName", langJava,
     [](C c) { return ModelSession::current().isNoxModel() ? IString() : c.cls->getFullPackageName(); }},
    {"URLName", langJava, [](C c) { return c.cls->getUrl(); }},
    {"DriverName", langJava, [](C c) { return c.cls->getDriverName(); }},
    {"cppIcon", langCpp, [](C) { return literalText("6002"); }},
    {"cppIdIcon", langCpp, [](C) { return literalText("6004"); }},
    {"cppManagerIcon", langCpp, [](C) { return literalText("6003"); }},
    {"cppDatastoreIcon", langCpp, [](C) { return literalText("6001"); }},
    {"isCPP", langCpp, [](C) { return literalText("true"); }},
    {"DLLName", langCpp, [](C c) { return c.cls->getDllName(); }},
    {"genOpts", langCpp, [](C c) { return c.cls->getGenCompOpts(); }},
    {"genMakefile", langCpp, [](C c) { return IString(flag(c.cls->isGenMakefile())); }},
    {"DLLNamePragma", langCpp, [](C c) { return IString(flag(c.cls->isUseDllName())); }},
    {"isDBCSSystem", langCpp, [](C) { return IString(flag(codaEnv::isDBCS(nullptr))); }},
    {"isFAT", langCpp, [](C) { return literalText("false"); }},
    {"kstSessionName", langCpp, [](C) { return ModelSession::current().getKstSessionName(); }},
    {"cppFileName", langCpp, [](C c) { return c.cls->getFilename(); }},
    // The header's include guard is made of this: an identifier whatever
    // the file name holds.
    {"cppGuardName", langCpp, [](C c) { return outputNames::includeGuardName(c.cls->getFilename()); }},
    // The names of the companion classes' files, keyed by their suffix.
    {generatedSuffixes::cpp[0], langCpp, companionFile<0>},
    {generatedSuffixes::cpp[1], langCpp, companionFile<1>},
    {generatedSuffixes::cpp[2], langCpp, companionFile<2>},
    {generatedSuffixes::cpp[3], langCpp, companionFile<3>},
    {generatedSuffixes::cpp[4], langCpp, companionFile<4>},
    {generatedSuffixes::cpp[5], langCpp, companionFile<5>},
    {generatedSuffixes::cpp[6], langCpp, companionFile<6>},
    {generatedSuffixes::cpp[7], langCpp, companionFile<7>},
    {generatedSuffixes::cpp[8], langCpp, companionFile<8>},
};
static_assert(generatedSuffixes::cppLong == 9, "a companion file per long suffix");

constexpr std::size_t classValueCount = std::size(classValues);
using ClassSet = codegen::RecordSet<ClassSource, classValueCount>;
using ClassFields = codegen::RecordFields<ClassSource, classValueCount>;

const ClassFields& classFields(genLanguage language) {
  static const codegen::LanguageFields<ClassSource, classValueCount> fields(classValues);
  return fields.of(language);
}

}  // namespace

// The class's own values are made when a template first reads them, as an
// attribute's are: a tree made for statements reads five of them. The
// lists, and the values that only some classes have, are added as before.
void codeGenerator::addClassSubs(const ClassInfo* cls) {
  auto* classSet = new ClassSet(codeGenerator::literal("class"), classFields(language_), ClassSource{cls});
  classSet->reserve(16);
  masterSet_->add(classSet);
  addAttributeSubs(cls, classSet);
  addMngrAttributeSubs(cls, classSet);
  addPdqSubs(cls, classSet);
  addMSpcSubs(cls, classSet);
  addUserMethods(cls, classSet);

  if (language_ != langCpp) return;
  addCompileOptionSubs(cls, classSet);
  genDataAPI api = cls->getGenDataAPI();
  auto add = [&](const char* key, const IString& value) { classSet->addSingleSet(codeGenerator::literal(key), value); };
  if (api == apiESQL) add("numberOfCursors", IString(cls->getNumberOfCursors()));
  if (api == apiESQL || api == apiCLI) add("datastoreType", "IDatastoreSkarn");
  if (api == apiODBC) add("datastoreType", "IDatastoreODBC");
  if (api == apiESQL) add("DSType", "IDS");
  if (api == apiCLI) add("DSType", "IDSSkarn");
  if (api == apiODBC) add("DSType", "IDSODBC");
}

namespace {

// What an attribute's values are made from: the attribute, its column (none
// for an attribute without one), its place in the class, counted from 1,
// and the result column it reads, counted from 1 (see resultColumns).
struct AttributeSource {
  const attrInfo* attribute;
  const colInfo* column;
  long place;
  long resultColumn;
};

using AttributeValue = codegen::RecordValue<AttributeSource>;

bool currentOn(const attrInfo& attribute, attrInfo::UpdateMethod when) {
  attrInfo::UpdateMethod update = attribute.getUpdateMethod();
  return update == when || update == attrInfo::currentOnBoth;
}

using S = const AttributeSource&;

const AttributeValue attributeValues[] = {
    {"name", langNone, [](S s) { return s.attribute->getName(); }},
    {"displayName", langNone, [](S s) { return s.attribute->getDisplayName(); }},
    {"Name", langNone, [](S s) { return capitalized(s.attribute->getName()); }},
    {"type", langNone, [](S s) { return s.attribute->getType(); }},
    {"size", langNone, [](S s) { return number(s.attribute->size()); }},
    {"length", langNone, [](S s) { return number(s.attribute->length()); }},
    {"usrcomment", langNone, [](S s) { return s.attribute->getComment(); }},
    {"shortDesc", langNone, [](S s) { return s.attribute->getAbstract(40); }},
    {"comment", langNone, [](S s) { return s.column ? s.column->getComment() : IString(); }},
    {"longFlyText", langNone, [](S s) { return flyText(s.attribute->getComment()); }},
    {"shortFlyText", langNone, [](S s) { return flyText(s.attribute->getAbstract(40)); }},
    {"column", langNone, [](S s) { return s.column ? s.column->getName() : IString(); }},
    {"SQLType", langNone, [](S s) { return s.attribute->getSqlType().getName(); }},
    {"precision", langNone, [](S s) { return number(s.attribute->precision()); }},
    {"scale", langNone, [](S s) { return number(s.attribute->scale()); }},
    {"isNullable", langNone, [](S s) { return IString(flag(s.column && s.column->getNulls() == "Y")); }},
    {"isDataId", langNone, [](S s) { return IString(flag(s.attribute->isDataId())); }},
    {"isAttribute", langNone, [](S) { return IString(codeGenerator::literal("true")); }},
    {"UDTBaseType", langNone, [](S s) { return s.column ? baseTypeOfUserType(s.column->getColumnType()) : IString(); }},
    {"isDisplayed", langNone, [](S s) { return IString(flag(s.attribute->isUsedInAsString())); }},
    {"currentInsert", langNone, [](S s) { return IString(flag(currentOn(*s.attribute, attrInfo::currentOnInsert))); }},
    {"currentUpdate", langNone, [](S s) { return IString(flag(currentOn(*s.attribute, attrInfo::currentOnUpdate))); }},
    {"hostBufferName", langNone, [](S s) { return valuetexts::attributeBufferName(s.place); }},
    {"resultColumn", langNone, [](S s) { return number(s.resultColumn); }},
    {"JDBCAccessType", langJava, [](S s) { return s.attribute->getDatabaseAccessTypeAsString(); }},
    {"hostBufferType", langCpp, [](S s) { return s.attribute->getHostBufferType(); }},
};

constexpr std::size_t attributeValueCount = std::size(attributeValues);
using AttributeSet = codegen::RecordSet<AttributeSource, attributeValueCount>;
using AttributeFields = codegen::RecordFields<AttributeSource, attributeValueCount>;

const AttributeFields& attributeFields(genLanguage language) {
  static const codegen::LanguageFields<AttributeSource, attributeValueCount> fields(attributeValues);
  return fields.of(language);
}

// The result column each attribute of the class reads, counted from 1. A
// table's rows are selected by the class's own statements, one column per
// attribute in attribute order. A query's rows come from its statement,
// which keeps every column it selects when an attribute is deleted or
// added: each attribute reads its own column's place in the query, and an
// attribute whose column the query does not list reads the one after the
// attribute before it.
std::vector<long> resultColumns(const ClassInfo* cls) {
  const std::vector<attrInfo*>& attributes = cls->getAttributes();
  std::vector<long> columns;
  columns.reserve(attributes.size());
  const std::vector<colInfo*>* queryColumns = cls->isVO() ? &cls->getColumnSet()->getColumns() : nullptr;
  long previous = 0;
  for (const attrInfo* attribute : attributes) {
    long column = previous + 1;
    if (queryColumns) {
      auto found = std::find(queryColumns->begin(), queryColumns->end(), attribute->getColumn());
      if (found != queryColumns->end()) column = static_cast<long>(found - queryColumns->begin()) + 1;
    }
    columns.push_back(column);
    previous = column;
  }
  return columns;
}

}  // namespace

// Each attribute's values are made when a template first reads them.
void codeGenerator::addAttributeSubs(const ClassInfo* cls, CompositeSet* classSet) {
  auto* list = new ListSet(codeGenerator::literal("attr"));
  classSet->addSet(list);
  const AttributeFields& table = attributeFields(language_);
  list->reserve(cls->getAttributes().size());
  const IString& elementName = codeGenerator::literal("attr");
  const bool tracing = ITrace::isEnabled();
  const std::vector<long> columns = resultColumns(cls);
  long place = 0;
  for (const attrInfo* attribute : cls->getAttributes()) {
    if (tracing) ITrace::write("Adding Attribute: " + attribute->getName());
    ++place;
    list->addSet(new AttributeSet(elementName, table,
                                  AttributeSource{attribute, attribute->getColumn(), place, columns[place - 1]}));
  }
}

// The class's compile options one by one, as white space separates them:
// the build fragment writes each as one argument of its own, so that no
// character of an option is read as the build language's.
void codeGenerator::addCompileOptionSubs(const ClassInfo* cls, CompositeSet* classSet) {
  auto* list = new ListSet(codeGenerator::literal("compileOption"));
  classSet->addSet(list);
  const std::string_view options = cls->getGenCompOpts().view();
  constexpr std::string_view white = " \t\r\n\v\f";
  for (std::size_t start = options.find_first_not_of(white); start != std::string_view::npos;) {
    const std::size_t end = std::min(options.find_first_of(white, start), options.size());
    list->addValue(IString(options.substr(start, end - start)));
    start = options.find_first_not_of(white, end);
  }
}

void codeGenerator::addMngrAttributeSubs(const ClassInfo* cls, CompositeSet* classSet) {
  auto* list = new ListSet(codeGenerator::literal("mngrAttr"));
  classSet->addSet(list);
  if (!cls->isVO()) {
    classSet->addSingleSet("hasMngrAttr", "false");
    return;
  }
  const std::vector<SqlParamInfo*>& params = cls->getColumnSet()->asValueObjectInfo()->getSqlParams();
  classSet->addSingleSet("hasMngrAttr", flag(!params.empty()));
  addQueryParameterSubs(cls, params, list);
}
