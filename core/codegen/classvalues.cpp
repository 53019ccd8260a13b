// classvalues.cpp - the tree of values that templates read for one class:
// the set "class" with its single values, the attributes ("attr") and, for
// a class over a query, the query's host variables ("mngrAttr").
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
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/qualifystatement.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "trellis/itrace.hpp"
#include "zoragn/value_sets.hpp"

#include <array>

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

void codeGenerator::addClassSubs(const ClassInfo* cls) {
  auto* classSet = new CompositeSet(codeGenerator::literal("class"));
  classSet->reserve(64);
  masterSet_->add(classSet);
  addAttributeSubs(cls, classSet);
  addMngrAttributeSubs(cls, classSet);
  addPdqSubs(cls, classSet);
  addMSpcSubs(cls, classSet);
  addUserMethods(cls, classSet);

  const ModelSession& session = ModelSession::current();
  KivMessages* messages = KivMessages::instance();
  genDataAPI api = cls->getGenDataAPI();
  const std::vector<attrInfo*>& attributes = cls->getAttributes();
  bool allDataIds = true;
  for (const attrInfo* attribute : attributes) allDataIds = allDataIds && attribute->isDataId();
  const QualName& qualName = cls->getUQualName();
  auto add = [&](const char* key, const IString& value) { classSet->addSingleSet(codeGenerator::literal(key), value); };

  add("NLS_Field", messages->loadString(950));
  add("NLS_Null", messages->loadString(951));
  add("NLS_Value", messages->loadString(952));
  add("isWIN_NT", "true");
  add("isCobalt", "false");
  add("isQuell", "false");
  add("cppVBDLL", "kesar440");
  add("name", cls->getName());
  add("displayName", cls->getDisplayName());
  add("isVO", flag(cls->isVO()));
  // Generated code runs the statement with "%QUAL%" replaced by the class's
  // qualifier, the same way validating it against the catalog does.
  add("VOStatement",
      cls->isVO() ? qualifyStatement(cls->getVOStatement(), qualName.getQualifier()) : IString());
  add("genDataId", flag(cls->hasDataId()));
  add("genUpdateDataId", flag(cls->isGenUpdateDataId()));
  add("allDataIds", flag(allDataIds));
  add("isESQL", flag(api == apiESQL));
  add("isCLI", flag(api == apiCLI));
  add("isODBC", flag(api == apiODBC));
  add("defaultReadOnly", flag(cls->isReadOnly()));
  add("database", cls->getColumnSet()->getDbName());
  add("tableName", qualName.getName());
  add("QuoteChar", cls->getQuoteChar());
  add("qualifier", qualName.getQualifier());
  add("comment", cls->getClassComment());
  add("genNotifications", flag(cls->isNotificationEnabled()));
  add("sessionName", session.getSessionName());

  if (language_ == langJava) {
    add("packageName", cls->getPackageName());
    add("fullPackageName", session.isNoxModel() ? IString() : cls->getFullPackageName());
    add("URLName", cls->getUrl());
    add("DriverName", cls->getDriverName());
  } else if (language_ == langCpp) {
    const IString& F = cls->getFilename();
    add("cppIcon", "6002");
    add("cppIdIcon", "6004");
    add("cppManagerIcon", "6003");
    add("cppDatastoreIcon", "6001");
    add("isCPP", "true");
    add("DLLName", cls->getDllName());
    add("genOpts", cls->getGenCompOpts());
    add("genMakefile", flag(cls->isGenMakefile()));
    add("DLLNamePragma", flag(cls->isUseDllName()));
    add("isDBCSSystem", flag(codaEnv::isDBCS(nullptr)));
    add("isFAT", "false");
    add("kstSessionName", session.getKstSessionName());
    add("cppFileName", F);
    // The names of the companion classes' files, keyed by their suffix.
    for (int i = 0; i < 9; ++i) classSet->addSingleSet(classExtensionsKST[i], F + classExtensionsKST[i]);
    if (api == apiESQL) add("numberOfCursors", IString(cls->getNumberOfCursors()));
    if (api == apiESQL || api == apiCLI) add("datastoreType", "IDatastoreSkarn");
    if (api == apiODBC) add("datastoreType", "IDatastoreODBC");
    if (api == apiESQL) add("DSType", "IDS");
    if (api == apiCLI) add("DSType", "IDSSkarn");
    if (api == apiODBC) add("DSType", "IDSODBC");
  }
}

namespace {

// What an attribute's values are made from: the attribute, its column (none
// for an attribute without one) and its place in the class, counted from 1.
struct AttributeSource {
  const attrInfo* attribute;
  const colInfo* column;
  long place;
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
    {"JDBCAccessType", langJava, [](S s) { return s.attribute->getDatabaseAccessTypeAsString(); }},
    {"hostBufferType", langCpp, [](S s) { return s.attribute->getHostBufferType(); }},
};

constexpr std::size_t attributeValueCount = std::size(attributeValues);
using AttributeSet = codegen::RecordSet<AttributeSource, attributeValueCount>;
using AttributeFields = codegen::RecordFields<AttributeSource, attributeValueCount>;

const AttributeFields& attributeFields(genLanguage language) {
  static const AttributeFields java(attributeValues, langJava);
  static const AttributeFields cpp(attributeValues, langCpp);
  static const AttributeFields other(attributeValues, langNone);
  return language == langJava ? java : language == langCpp ? cpp : other;
}

}  // namespace

// Each attribute's values are made when a template first reads them.
void codeGenerator::addAttributeSubs(const ClassInfo* cls, CompositeSet* classSet) {
  auto* list = new ListSet(codeGenerator::literal("attr"));
  classSet->addSet(list);
  const AttributeFields& table = attributeFields(language_);
  list->reserve(cls->getAttributes().size());
  long place = 0;
  for (const attrInfo* attribute : cls->getAttributes()) {
    if (ITrace::isEnabled()) ITrace::write("Adding Attribute: " + attribute->getName());
    ++place;
    list->addSet(new AttributeSet(codeGenerator::literal("attr"), table, AttributeSource{attribute, attribute->getColumn(), place}));
  }
}

void codeGenerator::addMngrAttributeSubs(const ClassInfo* cls, CompositeSet* classSet) {
  auto* list = new ListSet("mngrAttr");
  classSet->addSet(list);
  if (!cls->isVO()) {
    classSet->addSingleSet("hasMngrAttr", "false");
    return;
  }
  const std::vector<SqlParamInfo*>& params = cls->getColumnSet()->asValueObjectInfo()->getSqlParams();
  classSet->addSingleSet("hasMngrAttr", flag(!params.empty()));
  addQueryParameterSubs(cls, params, list);
}
