// paramrules.cpp - the rules of the parameter editors, over the model
// objects alone.
#include "methods/paramrules.hpp"

#include "core/model/attributetypes.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/methodobject.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>

namespace ParamRules {

namespace {

// It throws and never returns, so the functions below can end on a call to it without a return
// value.
[[noreturn]] void assertionFailed(const IString& what) { throw IAssertionFailure(what.c_str()); }

}  // namespace

// The candidates are tried in the order stem, stem1, stem2. With ID and ID1 taken, the base ID
// gives ID2. Only an accepting predicate ends the loop, so it must accept some candidate sooner or
// later.
IString uniqueSqlName(const IString& base, const std::function<bool(const IString&)>& isUnique) {
  IString stem = base.length() == 0 ? IString("PARM") : base;
  unsigned long suffix = 0;
  for (;;) {
    IString candidate = suffix == 0 ? stem : stem + IString(suffix);
    if (isUnique(candidate)) return candidate;
    ++suffix;
  }
}

// The range check comes first because the result is plain arithmetic on the code, and a code
// outside the range would yield the number of an unrelated text.
unsigned long directionTextId(int direction) {
  if (direction < dirInput || direction > dirResultColumn)
    assertionFailed("Direction " + IString(direction) + " is not a parameter direction");
  // The qualified dirInput is a text number, the plain one a direction code. Code 3 gives 7916 +
  // (3 - 1) = 7918, so the five texts must stay consecutive and in code order.
  return ParamText::dirInput + static_cast<unsigned long>(direction - dirInput);
}

// The inverse of directionTextId: it looks up the text of each direction in turn and compares. The
// lookup must therefore be the one that produced the text, and if two directions shared a text the
// lower code would win.
OODirection directionFromText(const IString& text, const TextLookup& lookup) {
  for (int direction = dirInput; direction <= dirResultColumn; ++direction)
    if (lookup(directionTextId(direction)) == text) return static_cast<OODirection>(direction);
  assertionFailed("\"" + text + "\" is not the text of a parameter direction");
}

// The first number is written even when it is 0 as long as a scale follows: (0, 2) gives "[0,2]",
// while (5, 0) gives "[5]".
IString appendPrecisionScale(long first, long scale) {
  if (first == 0 && scale == 0) return IString();
  IString text = "[" + IString(first);
  if (scale != 0) text += "," + IString(scale);
  return text + "]";
}

IString sqlTypeText(const SqlParamInfo& param) {
  const columnType& type = param.getColumnType();
  IString text = type.getType();
  if (type.hasLength() || type.hasPrecisionOrScale()) {
    // A type that has a length shows it as the first number, even if it also takes a precision.
    long first = type.hasLength() ? param.getLength() : param.getPrecision();
    // A scale still stored in the parameter is ignored when the type takes none, so a CHAR of
    // length 10 with a leftover scale of 2 shows as CHAR[10].
    long scale = type.hasPrecisionOrScale() ? param.getScale() : 0;
    text += appendPrecisionScale(first, scale);
  }
  return text;
}

// Unlike directionTextId this accepts any code and never fails, so a row can be drawn whatever its
// style.
unsigned long styleTextId(int style) {
  switch (style) {
  case styleArgument: return ParamText::styleArgument;
  case styleAttribute: return ParamText::styleAttribute;
  case styleReturnValue: return ParamText::styleReturnValue;
  default: return ParamText::notMapped;
  }
}

IString ooNameText(const OOParamInfo& param, const TextLookup& lookup) {
  switch (param.getMappingStyle()) {
  case styleNotMapped: return lookup(ParamText::notMapped);
  case styleReturnValue: return lookup(ParamText::styleReturnValue);
  default: return param.getName();
  }
}

IString ooTypeText(const OOParamInfo& param) {
  return param.getMappingStyle() == styleNotMapped ? IString() : param.getType();
}

unsigned long rowIcon(const OOParamInfo& param) {
  if (!param.isValid()) return ParamText::iconInvalid;
  return param.getMappingStyle() == styleNotMapped ? ParamText::iconNotMapped : ParamText::iconValid;
}

unsigned long sqlOnlyRowIcon(const SqlParamInfo& param) {
  return param.getColumnType().isSupported() ? ParamText::iconValid : ParamText::iconInvalid;
}

bool sizePropertyEnabled(SizeProperty property, const SqlParamInfo& param, bool restricted) {
  const columnType& type = param.getColumnType();
  // Precision and scale share one test, so those two fields are enabled or disabled together.
  bool takes = property == SizeProperty::length ? type.hasLength() : type.hasPrecisionOrScale();
  return takes && (!restricted || param.isOriginalTypeUnknown());
}

void sqlTypeChoices(const SqlParamInfo& param, const DbInfo* db, bool restricted, ISequence<IString>& choices) {
  choices.removeAll();
  if (restricted && !param.isOriginalTypeUnknown()) {
    ITrace::write("restricting choices to one");
    choices.addAsLast(param.getColumnType().getType());
    return;
  }
  // Without a database the list stays empty here, and only the next step can still add a name.
  if (db) db->getSqlTypes(choices);
  // The database's list need not hold an unsupported type, so it is appended to let the field
  // still show the parameter's present type.
  if (restricted && !param.getColumnType().isSupported()) choices.addAsLast(param.getColumnType().getType());
}

// The parameter is a working copy, so both its own direction and that of the object it edits are
// checked. If the edited parameter is the return value and the user has just switched the copy to
// output, the return value is still offered and the switch can be undone.
std::vector<OODirection> directionChoices(const ModifiedSqlParamInfo& param, const StoredProcedureInfo* procedure) {
  std::vector<OODirection> choices{dirInput, dirOutput, dirInputOutput};
  const SqlParamInfo* edited = param.getObjectToModify();
  if (procedure == nullptr || !procedure->hasReturnValueParameter() || param.getDirection() == dirReturnValue ||
      (edited && edited->getDirection() == dirReturnValue))
    choices.push_back(dirReturnValue);
  choices.push_back(dirResultColumn);
  return choices;
}

// Index i stands for style code i + 1. A manager call loses the second button for every direction
// but the result column, where it loses the first and third instead.
std::array<bool, 4> styleButtonsForDirection(int direction, bool managerCall) {
  switch (direction) {
  case dirInput:
  case dirInputOutput: return {true, !managerCall, false, false};
  case dirOutput:
  case dirReturnValue: return {true, !managerCall, true, true};
  case dirResultColumn: return {!managerCall, true, !managerCall, true};
  default:
    ITrace::write("bad direction=" + IString(direction));
    assertionFailed("Direction " + IString(direction) + " is not a parameter direction");
  }
}

// For example, a return-value style becomes an argument when the direction changes to input, but
// is kept when it changes to output. A result column keeps whatever style it had.
MappingStyle styleForDirection(int direction, MappingStyle style, bool managerCall) {
  switch (direction) {
  case dirInput:
  case dirInputOutput:
    if (style == styleReturnValue || (style == styleAttribute && managerCall)) return styleArgument;
    return style;
  case dirOutput:
  case dirReturnValue:
    if (style == styleAttribute && managerCall) return styleArgument;
    return style;
  case dirResultColumn: return style;
  default:
    ITrace::write("bad direction=" + IString(direction));
    assertionFailed("Direction " + IString(direction) + " is not a parameter direction");
  }
}

void applyReturnValueRule(StyleButtons& buttons, bool methodHasReturnValue, MappingStyle ownStyle,
                          const OOParamInfo* edited) {
  StyleButton& returnValue = buttons[styleReturnValue - 1];
  ITrace::write("Mapping Style" + IString(static_cast<int>(ownStyle)));
  // A button that the direction already turned off stays off, so this rule can only narrow what
  // the direction allows.
  if (!returnValue.enabled || !methodHasReturnValue) return;
  ITrace::write("Disabling button");
  // Both flags are cleared first, and the two cases below give back what this parameter may keep.
  returnValue = StyleButton{};
  if (ownStyle == styleReturnValue) {
    ITrace::write("Enabling button - parent");
    returnValue = StyleButton{true, true};
  } else if (edited && edited->getMappingStyle() == styleReturnValue) {
    ITrace::write("Enabling button - grand parent");
    // The working copy has moved to another style but the object it edits is still the return
    // value. The button is enabled without being selected, so the user can go back to it.
    returnValue.enabled = true;
  }
}

StyleButtons styleButtons(const ModifiedOOParamInfo& param, const MethodObject* method, bool managerCall) {
  std::array<bool, 4> enabled = styleButtonsForDirection(param.getDirection(), managerCall);
  StyleButtons buttons;
  for (int i = 0; i < 4; ++i) buttons[i] = StyleButton{enabled[i], param.getMappingStyle() == i + 1};
  // This must come last, since it overwrites the enabled and selected flags set by the loop. A
  // null method counts as one without a return value.
  applyReturnValueRule(buttons, method && method->hasReturnValueParameter(), param.getMappingStyle(),
                       param.getObjectToModify());
  return buttons;
}

namespace {

// Gives null when the class has no type table or the table lacks the SQL type. Otherwise the
// result points into the table, so the caller must not delete it.
const AttributeDescription* describe(const ClassInfo& cls, const SqlParamInfo& sql) {
  const AttributeTypes* table = cls.getAttributeTypes();
  const KIVSQLEnum& type = sql.getColumnType().getSqlEnum();
  if (table == nullptr || !table->containsDescription(type)) return nullptr;
  return &table->description(type);
}

}  // namespace

void matchingAttributes(const ClassInfo& cls, const SqlParamInfo& sql, ISequence<IString>& names) {
  names.removeAll();
  const AttributeDescription* description = describe(cls, sql);
  if (description == nullptr) return;
  for (attrInfo* attribute : cls.getAttributes()) {
    IString type = attribute->getType();
    IString hostBufferType = attribute->getHostBufferType();
    ITrace::write(attribute->getName() + " of type " + type + "," + hostBufferType);
    for (std::size_t i = 0; i < description->numberOfRows(); ++i) {
      const AttributeMapping* mapping = description->row(i);
      // Both types must match within the same row: with rows (A, x) and (B, y), an attribute of
      // (A, y) does not qualify.
      if (mapping->getType() == type && mapping->getHostBufferType() == hostBufferType) {
        ITrace::write("attrib has a matching type");
        names.addAsLast(attribute->getName());
        // One matching row is enough; going on could list the same attribute twice.
        break;
      }
    }
  }
}

void ooTypeChoices(const OOParamInfo& param, const ClassInfo& cls, const SqlParamInfo& sql,
                   ISequence<IString>& choices) {
  choices.removeAll();
  MappingStyle style = param.getMappingStyle();
  if (style != styleArgument && style != styleReturnValue) return;
  if (const AttributeDescription* description = describe(cls, sql))
    description->getTypeList(choices, param.isNullable());
  IString own = param.getType();
  // This also runs when the table has no entry for the SQL type, so the present type is then the
  // only choice.
  if (!choices.contains(own)) choices.addAsLast(own);
}

std::vector<OOParamInfo*> rebuildQueryParameters(PreDefinedQuery& query, const SqlParamInfoPtrSeq& validated) {
  // The old parameters go even when the query has no statement, which then leaves it with none.
  query.delAllParameters();
  SqlStatementInfo* statement = query.getSqlStatementInfo();
  if (statement == nullptr) return {};
  ITrace::write("new statement = " + statement->getName());

  unsigned long skip = 0;
  ClassInfo* cls = query.getClassInfo();
  if (cls && cls->isVO()) {
    // A class that reports itself as a value object must have a column set that converts to one,
    // as both results are used directly.
    skip = cls->getColumnSet()->asValueObjectInfo()->getSqlParams().size();
    ITrace::write("Ignore the voParms. count=" + IString(skip));
  }
  unsigned long position = 0;
  for (SqlParamInfo* sql : validated)
    if (++position > skip) statement->addParameter(sql);

  // This runs over all parameters of the statement, including those it held before the call. Each
  // name is made unique after the earlier parameters were added, so two SQL parameters of one name
  // get different object names.
  for (SqlParamInfo* sql : statement->getParameters()) {
    query.addParameter(new OOParamInfo(query.uniqueOOName(sql->getName()), sql, &query, IString(), dirInput,
                                       styleArgument));
  }
  // A working copy lists its own copies of what it was given.
  return query.getParameters();
}

// Existing parameters are returned without comparing them with the procedure, so a caller that
// switches procedures must clear the call's list first to get new defaults.
std::vector<OOParamInfo*> callParameters(StoredProcedureCall& call, StoredProcedureInfo* procedure) {
  if (procedure == nullptr) {
    ITrace::write("spinfo == 0");
    return {};
  }
  ITrace::write("spinfo != 0");
  if (!call.getParameters().empty()) {
    ITrace::write("More than 0 elements in the parm list");
    return call.getParameters();
  }
  ITrace::write("0 elements in the parm list");
  call.addDefaultParameters(procedure);
  return call.getParameters();
}

}  // namespace ParamRules
