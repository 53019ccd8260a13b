// classvalues.cpp - the tree of values that templates read for one class:
// the set "class" with its single values, the attributes ("attr") and, for
// a class over a query, the query's host variables ("mngrAttr").
//
// Every value is text: flags are "true" or "false", numbers decimal. Lists
// stay in the tree when empty, so a template may always walk them.
#include "core/codegen/codegenerator.hpp"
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

// One value of an attribute's set: its name, the language it is made for
// (langNone: every language) and how it is made from the attribute, its
// column (none for an attribute without one) and its place in the class,
// counted from 1.
struct AttributeValue {
  const char* key;
  genLanguage language;
  IString (*make)(const attrInfo& attribute, const colInfo* column, long place);
};

bool currentOn(const attrInfo& attribute, attrInfo::UpdateMethod when) {
  attrInfo::UpdateMethod update = attribute.getUpdateMethod();
  return update == when || update == attrInfo::currentOnBoth;
}

using A = const attrInfo&;
using C = const colInfo*;

const AttributeValue attributeValues[] = {
    {"name", langNone, [](A a, C, long) { return a.getName(); }},
    {"displayName", langNone, [](A a, C, long) { return a.getDisplayName(); }},
    {"Name", langNone, [](A a, C, long) { return capitalized(a.getName()); }},
    {"type", langNone, [](A a, C, long) { return a.getType(); }},
    {"size", langNone, [](A a, C, long) { return number(a.size()); }},
    {"length", langNone, [](A a, C, long) { return number(a.length()); }},
    {"usrcomment", langNone, [](A a, C, long) { return a.getComment(); }},
    {"shortDesc", langNone, [](A a, C, long) { return a.getAbstract(40); }},
    {"comment", langNone, [](A, C c, long) { return c ? c->getComment() : IString(); }},
    {"longFlyText", langNone, [](A a, C, long) { return flyText(a.getComment()); }},
    {"shortFlyText", langNone, [](A a, C, long) { return flyText(a.getAbstract(40)); }},
    {"column", langNone, [](A, C c, long) { return c ? c->getName() : IString(); }},
    {"SQLType", langNone, [](A a, C, long) { return a.getSqlType().getName(); }},
    {"precision", langNone, [](A a, C, long) { return number(a.precision()); }},
    {"scale", langNone, [](A a, C, long) { return number(a.scale()); }},
    {"isNullable", langNone, [](A, C c, long) { return IString(flag(c && c->getNulls() == "Y")); }},
    {"isDataId", langNone, [](A a, C, long) { return IString(flag(a.isDataId())); }},
    {"isAttribute", langNone, [](A, C, long) { return IString(codeGenerator::literal("true")); }},
    {"UDTBaseType", langNone, [](A, C c, long) { return c ? baseTypeOfUserType(c->getColumnType()) : IString(); }},
    {"isDisplayed", langNone, [](A a, C, long) { return IString(flag(a.isUsedInAsString())); }},
    {"currentInsert", langNone, [](A a, C, long) { return IString(flag(currentOn(a, attrInfo::currentOnInsert))); }},
    {"currentUpdate", langNone, [](A a, C, long) { return IString(flag(currentOn(a, attrInfo::currentOnUpdate))); }},
    {"hostBufferName", langNone, [](A, C, long place) { return "_HV_BUFFER" + IString(place); }},
    {"JDBCAccessType", langJava, [](A a, C, long) { return a.getDatabaseAccessTypeAsString(); }},
    {"hostBufferType", langCpp, [](A a, C, long) { return a.getHostBufferType(); }},
};

// The names of the values above as shared texts, made once for the process.
const IString& attributeKey(const AttributeValue& value) {
  static const std::array<IString, std::size(attributeValues)> keys = [] {
    std::array<IString, std::size(attributeValues)> made;
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = IString(attributeValues[i].key);
    return made;
  }();
  return keys[static_cast<std::size_t>(&value - attributeValues)];
}

bool madeFor(const AttributeValue& value, genLanguage language) {
  return value.language == langNone || value.language == language;
}

// An attribute's set whose values are made when a template first asks for
// one. Statements read a handful of an attribute's values, so a tree built
// for them makes only those. It reads the attribute when asked, so the tree
// must not outlive it (see codeGenerator::resolveForStatements).
class LazyAttributeValues final : public CompositeSet {
public:
  LazyAttributeValues(const attrInfo* attribute, long place, genLanguage language)
      : CompositeSet(codeGenerator::literal("attr")), attribute_(attribute), place_(place), language_(language) {
    reserve(8);
  }

  ValueSet* getChild(const IString& name) override {
    if (ValueSet* made = CompositeSet::getChild(name)) return made;
    for (const AttributeValue& value : attributeValues) {
      if (name.view() != value.key || !madeFor(value, language_)) continue;
      addSingleSet(attributeKey(value), value.make(*attribute_, attribute_->getColumn(), place_));
      return CompositeSet::getChild(name);
    }
    return nullptr;
  }

private:
  const attrInfo* attribute_;
  long place_;
  genLanguage language_;
};

}  // namespace

void codeGenerator::addAttributeSubs(const ClassInfo* cls, CompositeSet* classSet) {
  auto* list = new ListSet(codeGenerator::literal("attr"));
  classSet->addSet(list);
  long place = 0;
  for (const attrInfo* attribute : cls->getAttributes()) {
    if (ITrace::isEnabled()) ITrace::write("Adding Attribute: " + attribute->getName());
    ++place;
    if (lazyValues_) {
      list->addSet(new LazyAttributeValues(attribute, place, language_));
      continue;
    }
    auto* element = new CompositeSet(codeGenerator::literal("attr"));
    list->addSet(element);
    const colInfo* column = attribute->getColumn();
    for (const AttributeValue& value : attributeValues)
      if (madeFor(value, language_))
        element->addSingleSet(attributeKey(value), value.make(*attribute, column, place));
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
