// methodvalues.cpp - the values of a class's methods and their arguments:
// the lists "pdqMethod", "mSpcMethod", "userMethod", "managerUDM" and
// "dataIdMngrUDM" of the set "class", and the host variables of a query.
#include "core/codegen/codegenerator.hpp"

#include "core/model/attributetypes.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "zoragn/value_sets.hpp"

namespace {

const char* flag(bool value) { return value ? "true" : "false"; }

IString capitalized(const IString& text) {
  if (text.isEmpty()) return text;
  IString head = text.subString(1, 1);
  return head.upperCase() + text.subString(2);
}

}  // namespace

void codeGenerator::addPdqSubs(const ClassInfo*, CompositeSet* classSet) {
  classSet->addSet(new ListSet("pdqMethod"));
}

void codeGenerator::addMSpcSubs(const ClassInfo*, CompositeSet* classSet) {
  classSet->addSet(new ListSet("mSpcMethod"));
}

void codeGenerator::addUserMethods(const ClassInfo*, CompositeSet* classSet) {
  classSet->addSet(new ListSet("userMethod"));
  // Templates walk these two; nothing fills them.
  classSet->addSet(new ListSet("managerUDM"));
  classSet->addSet(new ListSet("dataIdMngrUDM"));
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
    auto add = [&](const char* key, const IString& value) { element->addSingleSet(key, value); };
    add("name", param->getName());
    add("displayName", param->getName());
    add("Name", capitalized(param->getName()));
    add("type", mapping->getType());
    add("size", "0");
    add("length", IString(param->getLength()));
    add("isNullable", flag(param->isNullable()));
    add("SQLType", description.getSqlType().getName());
    add("precision", IString(param->getPrecision()));
    add("scale", IString(param->getScale()));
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
