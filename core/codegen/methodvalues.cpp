// methodvalues.cpp - the values of a class's methods and their arguments:
// the lists "pdqMethod", "mSpcMethod", "userMethod", "managerUDM" and
// "dataIdMngrUDM" of the set "class", and the host variables of a query.
//
// Only enabled and valid methods are generated. Embedded-SQL templates
// declare a host variable per argument; an argument that carries an
// attribute uses the attribute's buffer, any other gets a name of its own
// built on the method's prefix (_HV_PDQ1_PARM1 for the first argument of
// the first query).
#include "core/codegen/codegenerator.hpp"
#include "core/codegen/valuetexts.hpp"

#include "core/model/attributetypes.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/qualifystatement.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "trellis/itrace.hpp"
#include "zoragn/value_sets.hpp"

namespace {

using valuetexts::capitalized;
using valuetexts::flag;
using valuetexts::number;

// The prefix of the host variables of the method whose arguments are being
// built; shared by both languages, set before each method's arguments.
IString hostVariablePrefix;

bool isGenerated(const MethodObject* method) { return method->isEnabled() && method->isValid(); }

// A developer's statement as generated code runs it: every "%QUAL%" becomes
// the class's qualifier and a dot, or goes when the qualifier is empty.
IString qualified(const ClassInfo* cls, const IString& statement) {
  return qualifyStatement(statement, cls->getUQualName().getQualifier());
}

ListSet* addList(CompositeSet* parent, const char* name) {
  auto* list = new ListSet(name);
  parent->addSet(list);
  return list;
}

CompositeSet* addElement(ListSet* list) {
  auto* element = new CompositeSet(list->name());
  list->addSet(element);
  return element;
}

// The escape text of a call: "{ ? = call P(?,?) }" when the procedure's
// first parameter is its return value, else "{ call P(?,?) }". Result
// columns take no marker.
IString callText(StoredProcedureCall* call) {
  const std::vector<OOParamInfo*>& params = call->getParameterListForCodegen();
  IString name = call->getSP() ? call->getSP()->getName() : IString();
  std::size_t first = 0;
  IString text;
  if (!params.empty() && params.front()->getDirection() == dirReturnValue) {
    text = "{ ? = call " + name + "(";
    first = 1;
  } else {
    text = "{ call " + name + "(";
  }
  bool any = false;
  for (std::size_t i = first; i < params.size(); ++i) {
    OODirection direction = params[i]->getDirection();
    if (direction != dirInput && direction != dirOutput && direction != dirInputOutput) continue;
    if (any) text += ",";
    text += "?";
    any = true;
  }
  return text + ") }";
}

}  // namespace

void codeGenerator::addPdqSubs(const ClassInfo* cls, CompositeSet* classSet) {
  ListSet* list = addList(classSet, "pdqMethod");
  long n = 0;
  for (MethodObject* method : cls->getPDQList()) {
    if (!isGenerated(method)) continue;
    auto* query = static_cast<PreDefinedQuery*>(method);
    CompositeSet* element = addElement(list);
    auto add = [&](const char* key, const IString& value) { element->addSingleSet(codeGenerator::literal(key), value); };
    IString name = capitalized(query->getName());
    add("isStatic", "false");
    add("name", name.strip(' '));
    add("displayName", query->getDisplayName());
    add("SQLStatement", qualified(cls, query->getSQLStatement()));
    add("whereClause", qualified(cls, query->getWhereClause()));
    add("returnType", query->getReturnType());
    add("returnName", query->getReturnName());
    add("comment", query->getComment());
    ListSet* args = addList(element, "arg");
    hostVariablePrefix = "_HV_PDQ" + IString(++n);
    addArgList(query, args, classSet);

    // Every query takes the suffix of its statement as a last argument.
    CompositeSet* suffix = addElement(args);
    auto fixed = [&](const char* key, const char* value) { suffix->addSingleSet(codeGenerator::literal(key), value); };
    fixed("name", "sqlSuffix");
    fixed("initName", "sqlSuffix=0");
    fixed("Name", "sqlSuffix");
    fixed("SQLType", "UNKNOWN");
    for (const char* key : {"length", "precision", "scale"}) fixed(key, "0");
    for (const char* key : {"isNullable", "isDataId", "isAttribute"}) fixed(key, "false");
    for (const char* key : {"isParameter", "isMapped"}) fixed(key, "true");
    for (const char* key : {"isInput", "isOutput", "isResultCol", "isReturnVal"}) fixed(key, "false");
    fixed("hostBufferName", "");
    if (language_ == langJava) fixed("type", "String");
    if (language_ == langCpp) fixed("type", "char*");

    if (language_ == langCpp && cls->getGenDataAPI() == apiESQL)
      add("numberOfCursors", IString(query->getNumberOfCursors()));
  }
}

void codeGenerator::addMSpcSubs(const ClassInfo* cls, CompositeSet* classSet) {
  ListSet* list = addList(classSet, "mSpcMethod");
  long n = 0;
  for (MethodObject* method : cls->getSPCManagerList()) {
    if (!isGenerated(method)) continue;
    auto* call = static_cast<StoredProcedureCall*>(method);
    CompositeSet* element = addElement(list);
    auto add = [&](const char* key, const IString& value) { element->addSingleSet(codeGenerator::literal(key), value); };
    IString name = capitalized(call->getName()).strip(' ');
    add("name", name);
    add("displayName", name);
    add("SQLStatement", callText(call));
    add("returnName", call->getReturnName());
    add("returnType", call->getReturnType());
    add("isStatic", "false");
    add("comment", call->getComment());
    hostVariablePrefix = "_HV_SPC" + IString(++n);
    addArgList(call, addList(element, "arg"), classSet);
  }
}

void codeGenerator::addUserMethods(const ClassInfo* cls, CompositeSet* classSet) {
  ListSet* list = addList(classSet, "userMethod");
  long n = 0;
  auto addMethod = [&](MethodObject* method, const IString& statement, bool multipleRows, bool isCall) {
    CompositeSet* element = addElement(list);
    auto add = [&](const char* key, const IString& value) { element->addSingleSet(codeGenerator::literal(key), value); };
    add("name", method->getName());
    add("displayName", method->getName());
    add("SQLStatement", statement);
    add("returnName", method->getReturnName());
    add("returnType", method->getReturnType());
    add("isStatic", flag(method->isStatic()));
    add("affectMultRows", flag(multipleRows));
    add("isQuery", flag(method->isQuery()));
    add("isSPC", flag(isCall));
    add("comment", method->getComment());
    hostVariablePrefix = "_HV_UDM" + IString(++n);
    addArgList(method, addList(element, "arg"), classSet);
  };
  // The default methods come first, then the developer's own.
  for (const MethodList* methods : {&cls->getPredefinedUDMList(), &cls->getUDMList()}) {
    for (MethodObject* method : *methods) {
      if (ITrace::isEnabled()) ITrace::write("UDM: " + method->getName());
      if (!isGenerated(method)) continue;
      auto* udm = static_cast<UserDefinedMethod*>(method);
      addMethod(udm, qualified(cls, udm->getStatement()), udm->isMultipleRowModificationAllowed(), false);
    }
  }
  for (MethodObject* method : cls->getSPCPOList()) {
    if (!isGenerated(method)) continue;
    addMethod(method, callText(static_cast<StoredProcedureCall*>(method)), false, true);
  }
  // Templates walk these two; nothing fills them.
  addList(classSet, "managerUDM");
  addList(classSet, "dataIdMngrUDM");
}

void codeGenerator::addArgList(MethodObject* method, ListSet* args, CompositeSet* classSet) {
  long k = 0;
  for (OOParamInfo* param : method->getParameterListForCodegen()) {
    CompositeSet* element = addElement(args);
    addArgument(param, element);
    if (language_ == langJava) continue;
    if (param->getMappingStyle() != styleAttribute) {
      element->addSingleSet("hostBufferName", hostVariablePrefix + "_PARM" + IString(++k));
      continue;
    }
    // An attribute's argument uses the attribute's own buffer.
    ValueSet* attributes = classSet->getChild("attr");
    if (attributes == nullptr || !attributes->reset()) continue;
    do {
      ValueSet* name = attributes->getChild("name");
      if (name && name->value() == param->getName()) {
        if (ValueSet* buffer = attributes->getChild("hostBufferName"))
          element->addSingleSet("hostBufferName", buffer->value());
        break;
      }
    } while (attributes->move());
  }
}

namespace {

// The names of an argument's values, as shared texts.
struct ArgumentKeys {
  const IString name{"name"};
  const IString initName{"initName"};
  const IString Name{"Name"};
  const IString type{"type"};
  const IString SQLType{"SQLType"};
  const IString length{"length"};
  const IString precision{"precision"};
  const IString scale{"scale"};
  const IString isNullable{"isNullable"};
  const IString isDataId{"isDataId"};
  const IString isAttribute{"isAttribute"};
  const IString isParameter{"isParameter"};
  const IString isReturnVal{"isReturnVal"};
  const IString isMapped{"isMapped"};
  const IString attrSQLType{"attrSQLType"};
  const IString isInput{"isInput"};
  const IString isOutput{"isOutput"};
  const IString isResultCol{"isResultCol"};
  const IString JDBCAccessType{"JDBCAccessType"};
  const IString hostBufferType{"hostBufferType"};
};

}  // namespace

void codeGenerator::addArgument(const OOParamInfo* param, CompositeSet* element) {
  // Every argument of every method has these; their names are made once.
  static const ArgumentKeys k;
  auto add = [&](const IString& key, const IString& value) { element->addSingleSet(key, value); };
  MappingStyle style = param->getMappingStyle();
  OODirection direction = param->getDirection();
  IString sqlType = param->getSqlType().getSqlEnum().getName();
  const attrInfo* attribute = style == styleAttribute ? param->getAttribute() : nullptr;
  add(k.name, param->getName());
  add(k.initName, param->getName());
  add(k.Name, capitalized(param->getName()));
  add(k.type, param->getType());
  add(k.SQLType, sqlType);
  add(k.length, number(param->getLength()));
  add(k.precision, number(param->getPrecision()));
  add(k.scale, number(param->getScale()));
  add(k.isNullable, flag(param->isNullable()));
  add(k.isDataId, flag(param->isDataId()));
  add(k.isAttribute, flag(style == styleAttribute));
  add(k.isParameter, flag(style == styleArgument));
  add(k.isReturnVal, flag(style == styleReturnValue));
  add(k.isMapped, flag(style != styleNotMapped));
  add(k.attrSQLType, attribute ? attribute->getSqlType().getName() : sqlType);
  add(k.isInput, flag(direction == dirInput || direction == dirInputOutput));
  add(k.isOutput, flag(direction == dirOutput || direction == dirInputOutput || direction == dirReturnValue));
  add(k.isResultCol, flag(direction == dirResultColumn));
  if (language_ == langJava) add(k.JDBCAccessType, param->getDatabaseAccessTypeAsString());
  if (language_ == langCpp) add(k.hostBufferType, param->getHostBufferType());
}

// The host variables of a query become inputs of the generated manager:
// each takes the type that a new attribute of its SQL type would get.
void codeGenerator::addQueryParameterSubs(const ClassInfo* cls, const std::vector<SqlParamInfo*>& params,
                                          ListSet* list) {
  long m = 0;
  for (const SqlParamInfo* param : params) {
    const columnType& type = param->getColumnType();
    const AttributeDescription& description = cls->getAttributeTypes()->description(type.getSqlEnum());
    const AttributeMapping* mapping = description.getDefaultMapping(param->isNullable());
    auto* element = new CompositeSet("mngrAttr");
    list->addSet(element);
    auto add = [&](const char* key, const IString& value) { element->addSingleSet(codeGenerator::literal(key), value); };
    add("name", param->getName());
    add("displayName", param->getName());
    add("Name", capitalized(param->getName()));
    add("type", mapping->getType());
    add("size", "0");
    add("length", number(param->getLength()));
    add("isNullable", flag(param->isNullable()));
    add("SQLType", description.getSqlType().getName());
    add("precision", number(param->getPrecision()));
    add("scale", number(param->getScale()));
    add("isAttribute", "true");
    add("isInput", "true");
    add("usrcomment", "");
    add("shortDesc", "");
    add("comment", "");
    add("UDTBaseType", type.getUserDefinedType().isEmpty() ? IString() : type.getBaseType());
    add("hostBufferName", "_HV_VOBUFFER" + IString(++m));
    if (language_ == langCpp) add("hostBufferType", mapping->getHostBufferType());
  }
}
