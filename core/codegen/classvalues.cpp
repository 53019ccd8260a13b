// classvalues.cpp - the tree of values that templates read for one class:
// the set "class" with its single values, the attributes ("attr") and, for
// a class over a query, the query's host variables ("mngrAttr").
//
// Every value is text: flags are "true" or "false", numbers decimal. Lists
// stay in the tree when empty, so a template may always walk them.
#include "core/codegen/codegenerator.hpp"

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

namespace {

const IString& flag(bool value) { return codeGenerator::literal(value ? "true" : "false"); }

IString capitalized(const IString& text) {
  if (text.isEmpty()) return text;
  IString head = text.subString(1, 1);
  return head.upperCase() + text.subString(2);
}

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
  auto* classSet = new CompositeSet("class");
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

void codeGenerator::addAttributeSubs(const ClassInfo* cls, CompositeSet* classSet) {
  auto* list = new ListSet("attr");
  classSet->addSet(list);
  long n = 0;
  for (const attrInfo* attribute : cls->getAttributes()) {
    if (ITrace::isEnabled()) ITrace::write("Adding Attribute: " + attribute->getName());
    const colInfo* column = attribute->getColumn();
    auto* element = new CompositeSet("attr");
    list->addSet(element);
    auto add = [&](const char* key, const IString& value) { element->addSingleSet(codeGenerator::literal(key), value); };
    IString abstract = attribute->getAbstract(40);
    attrInfo::UpdateMethod update = attribute->getUpdateMethod();
    add("name", attribute->getName());
    add("displayName", attribute->getDisplayName());
    add("Name", capitalized(attribute->getName()));
    add("type", attribute->getType());
    add("size", IString(attribute->size()));
    add("length", IString(attribute->length()));
    add("usrcomment", attribute->getComment());
    add("shortDesc", abstract);
    add("comment", column ? column->getComment() : IString());
    add("longFlyText", flyText(attribute->getComment()));
    add("shortFlyText", flyText(abstract));
    add("column", column ? column->getName() : IString());
    add("SQLType", attribute->getSqlType().getName());
    add("precision", IString(attribute->precision()));
    add("scale", IString(attribute->scale()));
    add("isNullable", flag(column && column->getNulls() == "Y"));
    add("isDataId", flag(attribute->isDataId()));
    add("isAttribute", "true");
    add("UDTBaseType", column ? baseTypeOfUserType(column->getColumnType()) : IString());
    add("isDisplayed", flag(attribute->isUsedInAsString()));
    add("currentInsert", flag(update == attrInfo::currentOnInsert || update == attrInfo::currentOnBoth));
    add("currentUpdate", flag(update == attrInfo::currentOnUpdate || update == attrInfo::currentOnBoth));
    add("hostBufferName", "_HV_BUFFER" + IString(++n));
    if (language_ == langJava) add("JDBCAccessType", attribute->getDatabaseAccessTypeAsString());
    if (language_ == langCpp) add("hostBufferType", attribute->getHostBufferType());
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
