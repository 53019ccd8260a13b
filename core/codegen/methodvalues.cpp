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
#include "core/codegen/recordset.hpp"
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

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using valuetexts::capitalized;
using valuetexts::flag;
using valuetexts::number;

// The prefix of the host variables of the method whose arguments are being
// built, set before each method's arguments: its stem and the method's
// number. The text is made only for an argument that needs a name of its
// own, which Java never asks for.
struct HostVariablePrefix {
  const char* stem = "";
  long number = 0;
  IString text() const { return stem + IString(number); }
} hostVariablePrefix;

bool isGenerated(const MethodObject* method) { return method->isEnabled() && method->isValid(); }

// A developer's statement as generated code runs it: every "%QUAL%" becomes
// the class's qualifier and a dot, or goes when the qualifier is empty.
IString qualified(const ClassInfo* cls, const IString& statement) {
  return qualifyStatement(statement, cls->getUQualName().getQualifier());
}

ListSet* addList(CompositeSet* parent, const char* name) {
  auto* list = new ListSet(codeGenerator::literal(name));
  parent->addSet(list);
  return list;
}

// A method's element: its dozen values and its list of arguments.
CompositeSet* addElement(ListSet* list) {
  auto* element = new CompositeSet(list->name());
  element->reserve(12);
  list->addSet(element);
  return element;
}

// The PostgreSQL type a Java call's input is cast to in its statement,
// or empty where the mapping does not tell it: the server's own name the
// parameter keeps (money, interval, timetz), else the type its SQL type
// stands for there. A text, a time stamp (with or without its zone) and
// any other type go as they are bound.
IString javaInputCast(const OOParamInfo* param) {
  const columnType type = param->getSqlType();
  const IString& own = type.getUserDefinedType();
  if (own == "money" || own == "interval" || own == "timetz") return own;
  if (!own.isEmpty()) return IString();
  static const std::unordered_map<std::string_view, const char*> kServerTypes = {
      {"DECIMAL", "numeric"},  {"NUMERIC", "numeric"},          {"SMALLINT", "smallint"},
      {"INTEGER", "integer"},  {"BIGINT", "bigint"},            {"REAL", "real"},
      {"FLOAT", "double precision"}, {"DOUBLE", "double precision"}, {"BIT", "boolean"},
      {"DATE", "date"},        {"TIME", "time"}};
  const auto found = kServerTypes.find(type.getSqlEnum().getName().view());
  return found == kServerTypes.end() ? IString() : IString(found->second);
}

// The server's own type of a call's argument as the catalog gave it
// (ServerType), or none where the mapping holds none.
const ServerType* serverTypeOf(const OOParamInfo* param) {
  const SqlParamInfo* sql = param->getSqlParam();
  return sql != nullptr && sql->getServerType().isKnown() ? &sql->getServerType() : nullptr;
}

IString quotedIdentifier(const IString& name) {
  std::string quoted = "\"";
  for (const char c : name.view()) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return IString((quoted + "\"").c_str());
}

// Whether a Java call's text may hold the name: the driver parses the call
// escape itself and reads an apostrophe or a brace even inside a quoted
// name as a literal's quote or the escape's end.
bool javaEscapeTakes(const IString& text) {
  return text.view().find_first_of("'{}") == std::string_view::npos;
}

// A name as a quoted identifier in a Java call's text: one holding an
// apostrophe or a brace is written in the Unicode escape form (U&"..."),
// with those characters as escapes, as routine names are
// (StoredProcedureInfo::getCallName), which the driver's parser passes
// over and the server reads as that very name.
IString javaQuotedIdentifier(const IString& name) {
  if (javaEscapeTakes(name)) return quotedIdentifier(name);
  std::string quoted = "U&\"";
  for (const char c : name.view()) {
    if (c == '"') quoted += "\"\"";
    else if (c == '\\') quoted += "\\\\";
    else if (c == '\'') quoted += "\\0027";
    else if (c == '{') quoted += "\\007B";
    else if (c == '}') quoted += "\\007D";
    else quoted += c;
  }
  return IString((quoted + "\"").c_str());
}

// The server's type of the argument written for a cast: its schema and its
// name, each a quoted identifier as the catalog gave it, so that no type
// of that name in a schema ahead on the search path stands in for it; in
// a Java call's text, as the driver's parser takes it (javaQuotedIdentifier).
IString serverTypeText(const ServerType& type, bool java = false) {
  auto quoted = [&](const IString& name) { return java ? javaQuotedIdentifier(name) : quotedIdentifier(name); };
  return type.schema.isEmpty() ? quoted(type.name) : quoted(type.schema) + "." + quoted(type.name);
}

// The marker of a call's input: on PostgreSQL a Java call casts each input
// to its parameter's type, so that the server runs the routine of the
// types the mapping holds and no other: an argument bound as untyped text
// (a Double or a String for a numeric parameter, any money) would
// otherwise take the type of whichever overload made later fits it, and
// where the mapped routine is gone the call is refused naming it with
// those types. Other calls bind their inputs typed by themselves.
IString inputMarker(const ClassInfo* cls, const OOParamInfo* param) {
  if (cls == nullptr || cls->getGenLanguage() != langJava) return "?";
  const bool postgres =
      cls->getDriverName() == "org.postgresql.Driver" || cls->getUrl().view().rfind("jdbc:postgresql:", 0) == 0;
  if (!postgres) return "?";
  // The argument's own server type where the mapping holds it: the driver
  // reports time stamps with and without a zone, every character type,
  // json, inet, enums and domains alike, and only the server's own name
  // tells the routine mapped from an overload of another of them.
  if (const ServerType* server = serverTypeOf(param)) return "CAST(? AS " + serverTypeText(*server, true) + ")";
  const IString cast = javaInputCast(param);
  return cast.isEmpty() ? IString("?") : "CAST(? AS " + cast + ")";
}

// What a procedure's call passes for an output: NULL, which the server
// takes for an argument of any type, and so, on PostgreSQL, typed as the
// output's own server type where the mapping holds it, which keeps the
// call's match exact: where none is, the server matches a domain input by
// its base type, and an overload of that type made later takes the call.
IString outputPlaceholder(const ClassInfo* cls, const OOParamInfo* param) {
  const ServerType* server = serverTypeOf(param);
  if (cls == nullptr || cls->getGenLanguage() != langJava || server == nullptr) return "NULL";
  const bool postgres =
      cls->getDriverName() == "org.postgresql.Driver" || cls->getUrl().view().rfind("jdbc:postgresql:", 0) == 0;
  return postgres ? "CAST(NULL AS " + serverTypeText(*server, true) + ")" : IString("NULL");
}

// The text of a call: "{ ? = call P(?,?) }" when the procedure's first
// parameter is its return value, else "{ call P(?,?) }". A routine that the
// catalog calls a procedure runs as "CALL P(?,?)" instead, since a driver
// may hand the escape over as a function call, which a procedure refuses.
// Result columns take no marker. A routine's name from the catalog is
// quoted, and qualified by its schema, as tables are: unquoted, a database
// folds a mixed-case name, stops at a blank and reads a comment as one. A
// name typed by hand goes out as typed. JDBC drivers parse the escape
// themselves, and one reads an apostrophe or a brace inside a quoted name
// as a literal's quote or the escape's end: for Java such a name is
// written without them (StoredProcedureInfo::getCallName).
IString callText(StoredProcedureCall* call) {
  const std::vector<OOParamInfo*>& params = call->getParameterListForCodegen();
  const ClassInfo* cls = call->getClassInfo();
  IString name = call->getSP() ? call->getSP()->getCallName(cls ? cls->getQuoteChar() : IString(),
                                                            cls && cls->getGenLanguage() == langJava)
                               : IString();
  const bool procedure = call->getSP() && call->getSP()->isProcedure();
  std::size_t first = 0;
  IString text;
  if (procedure) {
    text = "CALL " + name + "(";
  } else if (!params.empty() && params.front()->getDirection() == dirReturnValue) {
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
    // An input-output marker is registered as an output, which takes no
    // cast; calls with outputs on PostgreSQL run as their query instead.
    text += direction == dirInput ? inputMarker(cls, params[i]) : IString("?");
    any = true;
  }
  return text + (procedure ? ")" : ") }");
}

// The call as a query whose one row holds the routine's outputs in order
// (its return value, then each OUT and INOUT parameter), with a marker for
// each input only: "SELECT * FROM P(?,?)" for a function, "CALL P(?,NULL)"
// for a procedure, whose OUT parameters take an argument that the database
// does not read. Generated code runs a call so where the driver reads an
// output from the call escape only in a form that may lose its value
// (every Java call with outputs on PostgreSQL); the server then hands each
// output over as a column, read as columns are.
IString callQuery(StoredProcedureCall* call) {
  const std::vector<OOParamInfo*>& params = call->getParameterListForCodegen();
  const ClassInfo* cls = call->getClassInfo();
  IString name = call->getSP() ? call->getSP()->getCallName(cls ? cls->getQuoteChar() : IString(),
                                                            cls && cls->getGenLanguage() == langJava)
                               : IString();
  const bool procedure = call->getSP() && call->getSP()->isProcedure();
  IString text = procedure ? "CALL " + name + "(" : "SELECT * FROM " + name + "(";
  bool any = false;
  for (const OOParamInfo* param : params) {
    OODirection direction = param->getDirection();
    if (direction != dirInput && direction != dirOutput && direction != dirInputOutput) continue;
    if (direction == dirOutput && !procedure) continue;
    if (any) text += ",";
    text += direction == dirOutput ? outputPlaceholder(cls, param) : inputMarker(cls, param);
    any = true;
  }
  return text + ")";
}

// A text as an element of a PostgreSQL array literal: in double quotes,
// a quote or backslash escaped.
std::string arrayElement(std::string_view text) {
  std::string element = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') element += '\\';
    element += c;
  }
  return element + "\"";
}

// What a Java call on PostgreSQL checks of its routine before it runs
// (the datastore's requireRoutine): the signature the mapping keeps, the
// routine's name and its input types, by which the server names a
// function or a procedure, which must name a routine on the server; and
// each output's routine name ("" for a return value), place among the
// routine's arguments (0 for a return value) and kept type, as array
// literals, which the routine, where it gives that output, must give it
// as. Nothing where the mapping keeps no server type of an input (an
// older mapping, another database): the call goes as before.
struct KeptSignature {
  IString signature, names, places, types;
};

KeptSignature keptSignature(StoredProcedureCall* call) {
  const ClassInfo* cls = call->getClassInfo();
  const StoredProcedureInfo* sp = call->getSP();
  if (cls == nullptr || sp == nullptr || cls->getGenLanguage() != langJava) return {};
  const bool postgres =
      cls->getDriverName() == "org.postgresql.Driver" || cls->getUrl().view().rfind("jdbc:postgresql:", 0) == 0;
  if (!postgres) return {};
  std::string types, names, places, outputs;
  long place = 0;
  for (const SqlParamInfo* param : sp->getParameterList()) {
    const OODirection direction = param->getDirection();
    if (direction == dirResultColumn) continue;
    const bool argument = direction != dirReturnValue;
    if (argument) ++place;
    const ServerType& server = param->getServerType();
    const bool input = direction == dirInput || direction == dirInputOutput;
    if (input) {
      if (!server.isKnown()) return {};
      types += (types.empty() ? "" : ", ") + serverTypeText(server).str();
    }
    if (direction == dirInput || !server.isKnown()) continue;
    const std::string separator = outputs.empty() ? "" : ",";
    names += separator + arrayElement(argument ? param->getName().view() : std::string_view());
    places += separator + std::to_string(argument ? place : 0);
    outputs += separator + arrayElement(serverTypeText(server).view());
  }
  KeptSignature kept;
  kept.signature = sp->getCallName(cls->getQuoteChar(), false) + "(" + IString(types.c_str()) + ")";
  kept.names = IString(("{" + names + "}").c_str());
  kept.places = IString(("{" + places + "}").c_str());
  kept.types = IString(("{" + outputs + "}").c_str());
  return kept;
}

// The routine's name as the call writes it, which generated code names
// in its errors about the routine.
IString callName(StoredProcedureCall* call) {
  const ClassInfo* cls = call->getClassInfo();
  return call->getSP() ? call->getSP()->getCallName(cls ? cls->getQuoteChar() : IString(),
                                                     cls && cls->getGenLanguage() == langJava)
                       : IString();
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
    hostVariablePrefix = {"_HV_PDQ", ++n};
    addArgList(cls, query, args, classSet);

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
    add("callQuery", callQuery(call));
    add("callName", callName(call));
    const KeptSignature kept = keptSignature(call);
    add("keptSignature", kept.signature);
    add("keptNames", kept.names);
    add("keptPlaces", kept.places);
    add("keptTypes", kept.types);
    add("returnName", call->getReturnName());
    add("returnType", call->getReturnType());
    add("isStatic", "false");
    add("comment", call->getComment());
    hostVariablePrefix = {"_HV_SPC", ++n};
    addArgList(cls, call, addList(element, "arg"), classSet);
  }
}

namespace {

// What a user method's values are made from: the method, its class (for
// the qualifier of its statement), and what the builder knows of it.
struct UserMethodSource {
  MethodObject* method;
  const ClassInfo* cls;
  bool multipleRows;
  bool isCall;
};

using U = const UserMethodSource&;

// A developer's statement as generated code runs it, or the escape text of
// a call on the object.
IString userMethodStatement(U u) {
  if (u.isCall) return callText(static_cast<StoredProcedureCall*>(u.method));
  return qualified(u.cls, static_cast<UserDefinedMethod*>(u.method)->getStatement());
}

const codegen::RecordValue<UserMethodSource> userMethodValues[] = {
    {"name", langNone, [](U u) { return u.method->getName(); }},
    {"displayName", langNone, [](U u) { return u.method->getName(); }},
    {"SQLStatement", langNone, userMethodStatement},
    {"callQuery", langNone,
     [](U u) { return u.isCall ? callQuery(static_cast<StoredProcedureCall*>(u.method)) : IString(); }},
    {"callName", langNone,
     [](U u) { return u.isCall ? callName(static_cast<StoredProcedureCall*>(u.method)) : IString(); }},
    {"keptSignature", langNone,
     [](U u) { return u.isCall ? keptSignature(static_cast<StoredProcedureCall*>(u.method)).signature : IString(); }},
    {"keptNames", langNone,
     [](U u) { return u.isCall ? keptSignature(static_cast<StoredProcedureCall*>(u.method)).names : IString(); }},
    {"keptPlaces", langNone,
     [](U u) { return u.isCall ? keptSignature(static_cast<StoredProcedureCall*>(u.method)).places : IString(); }},
    {"keptTypes", langNone,
     [](U u) { return u.isCall ? keptSignature(static_cast<StoredProcedureCall*>(u.method)).types : IString(); }},
    {"returnName", langNone, [](U u) { return u.method->getReturnName(); }},
    {"returnType", langNone, [](U u) { return u.method->getReturnType(); }},
    {"isStatic", langNone, [](U u) { return IString(flag(u.method->isStatic())); }},
    {"affectMultRows", langNone, [](U u) { return IString(flag(u.multipleRows)); }},
    {"isQuery", langNone, [](U u) { return IString(flag(u.method->isQuery())); }},
    {"isSPC", langNone, [](U u) { return IString(flag(u.isCall)); }},
    {"comment", langNone, [](U u) { return u.method->getComment(); }},
};

constexpr std::size_t userMethodValueCount = std::size(userMethodValues);
using UserMethodSet = codegen::RecordSet<UserMethodSource, userMethodValueCount>;
using UserMethodFields = codegen::RecordFields<UserMethodSource, userMethodValueCount>;

}  // namespace

// Each method's values are made when a template first reads them; its
// arguments and their host variables are listed here.
void codeGenerator::addUserMethods(const ClassInfo* cls, CompositeSet* classSet) {
  static const UserMethodFields fields(userMethodValues, langNone);
  static const IString argKey("arg");
  ListSet* list = addList(classSet, "userMethod");
  list->reserve(cls->getPredefinedUDMList().numberOfElements() + cls->getUDMList().numberOfElements() +
                cls->getSPCPOList().numberOfElements());
  long n = 0;
  auto addMethod = [&](MethodObject* method, bool multipleRows, bool isCall) {
    auto* element = new UserMethodSet(list->name(), fields, UserMethodSource{method, cls, multipleRows, isCall});
    list->addSet(element);
    hostVariablePrefix = {"_HV_UDM", ++n};
    auto* args = new ListSet(argKey);
    element->addSet(args);
    addArgList(cls, method, args, classSet);
  };
  // The default methods come first, then the developer's own.
  const bool tracing = ITrace::isEnabled();
  for (const MethodList* methods : {&cls->getPredefinedUDMList(), &cls->getUDMList()}) {
    for (MethodObject* method : *methods) {
      if (tracing) ITrace::write("UDM: " + method->getName());
      if (!isGenerated(method)) continue;
      addMethod(method, static_cast<UserDefinedMethod*>(method)->isMultipleRowModificationAllowed(), false);
    }
  }
  for (MethodObject* method : cls->getSPCPOList())
    if (isGenerated(method)) addMethod(method, false, true);
  // Templates walk these two; nothing fills them.
  addList(classSet, "managerUDM");
  addList(classSet, "dataIdMngrUDM");
}

namespace {

using ArgumentValue = codegen::RecordValue<const OOParamInfo*>;

using P = const OOParamInfo* const&;

bool isInput(OODirection direction) { return direction == dirInput || direction == dirInputOutput; }
bool isOutput(OODirection direction) {
  return direction == dirOutput || direction == dirInputOutput || direction == dirReturnValue;
}
IString sqlTypeName(const OOParamInfo* param) { return param->getSqlType().getSqlEnum().getName(); }

const ArgumentValue argumentValues[] = {
    {"name", langNone, [](P p) { return p->getName(); }},
    {"initName", langNone, [](P p) { return p->getName(); }},
    {"Name", langNone, [](P p) { return capitalized(p->getName()); }},
    // The routine's own name of a call's output, which names its column in
    // the routine's result; empty for a function's return value, which is
    // the result's one column whatever its name.
    {"resultName", langNone,
     [](P p) {
       if (p->getDirection() == dirReturnValue) return IString();
       return p->getSqlParam() ? p->getSqlParam()->getName() : p->getName();
     }},
    {"type", langNone, [](P p) { return p->getType(); }},
    {"SQLType", langNone, [](P p) { return sqlTypeName(p); }},
    // The database's own name of a parameter's type where the SQL type
    // stands for another (PostgreSQL's money under DOUBLE); else empty.
    {"UDTName", langNone, [](P p) { return p->getSqlType().getUserDefinedType(); }},
    // The server's own type of a call's argument as its catalog names it,
    // its schema and its name, where the mapping holds it; else empty. And
    // the places a domain over a number with places keeps, else empty.
    {"serverSchema", langNone,
     [](P p) {
       const ServerType* server = serverTypeOf(p);
       return server ? server->schema : IString();
     }},
    {"serverType", langNone,
     [](P p) {
       const ServerType* server = serverTypeOf(p);
       return server ? server->name : IString();
     }},
    {"serverPlaces", langNone,
     [](P p) {
       const ServerType* server = serverTypeOf(p);
       return server && server->places >= 0 ? number(server->places) : IString();
     }},
    {"length", langNone, [](P p) { return number(p->getLength()); }},
    {"precision", langNone, [](P p) { return number(p->getPrecision()); }},
    {"scale", langNone, [](P p) { return number(p->getScale()); }},
    {"isNullable", langNone, [](P p) { return IString(flag(p->isNullable())); }},
    {"isDataId", langNone, [](P p) { return IString(flag(p->isDataId())); }},
    {"isAttribute", langNone, [](P p) { return IString(flag(p->getMappingStyle() == styleAttribute)); }},
    {"isParameter", langNone, [](P p) { return IString(flag(p->getMappingStyle() == styleArgument)); }},
    {"isReturnVal", langNone, [](P p) { return IString(flag(p->getMappingStyle() == styleReturnValue)); }},
    {"isMapped", langNone, [](P p) { return IString(flag(p->getMappingStyle() != styleNotMapped)); }},
    {"attrSQLType", langNone,
     [](P p) {
       const attrInfo* attribute = p->getMappingStyle() == styleAttribute ? p->getAttribute() : nullptr;
       return attribute ? attribute->getSqlType().getName() : sqlTypeName(p);
     }},
    {"isInput", langNone, [](P p) { return IString(flag(isInput(p->getDirection()))); }},
    {"isOutput", langNone, [](P p) { return IString(flag(isOutput(p->getDirection()))); }},
    {"isResultCol", langNone, [](P p) { return IString(flag(p->getDirection() == dirResultColumn)); }},
    {"JDBCAccessType", langJava, [](P p) { return p->getDatabaseAccessTypeAsString(); }},
    {"hostBufferType", langCpp, [](P p) { return p->getHostBufferType(); }},
};

constexpr std::size_t argumentValueCount = std::size(argumentValues);
using ArgumentSet = codegen::RecordSet<const OOParamInfo*, argumentValueCount>;
using ArgumentFields = codegen::RecordFields<const OOParamInfo*, argumentValueCount>;

const ArgumentFields& argumentFields(genLanguage language) {
  static const codegen::LanguageFields<const OOParamInfo*, argumentValueCount> fields(argumentValues);
  return fields.of(language);
}

}  // namespace

// Each argument's values are made when a template first reads them; only
// its host variable is decided here, from the method's numbering.
void codeGenerator::addArgList(const ClassInfo* cls, MethodObject* method, ListSet* args, CompositeSet* classSet) {
  static const IString attrKey("attr");
  static const IString hostBufferNameKey("hostBufferName");
  const ArgumentFields& table = argumentFields(language_);
  long k = 0;
  const std::vector<OOParamInfo*>& params = method->getParameterListForCodegen();
  // A query adds its suffix after the parameters; a method without any
  // asks for no room.
  if (!params.empty()) args->reserve(params.size() + 1);
  ValueSet* attributes = nullptr;  // the "attr" list, found at the first attribute's argument
  bool attributesListed = false;   // whether that list holds any
  IString prefix;                  // of the arguments' own host variables
  // Each attribute's position by its name (the first of a name), found
  // once for the method rather than by a walk for each argument.
  std::unordered_map<std::string_view, std::size_t> positions;
  std::size_t stop = 0;  // where the last search leaves the list's cursor
  bool searched = false;
  for (OOParamInfo* param : params) {
    auto* element = new ArgumentSet(args->name(), table, param);
    args->addSet(element);
    if (language_ == langJava) continue;
    if (param->getMappingStyle() != styleAttribute) {
      if (prefix.isEmpty()) prefix = hostVariablePrefix.text();
      element->addSingleSet(hostBufferNameKey, prefix + "_PARM" + IString(++k));
      continue;
    }
    // An attribute's argument uses the attribute's own buffer ("attr"
    // element's hostBufferName), found by the attribute's name. The search
    // walks the list of attributes and leaves its cursor where it stopped,
    // on the attribute found or else on the last one; templates see the
    // list that way.
    const std::vector<attrInfo*>& attributeInfos = cls->getAttributes();
    if (attributes == nullptr) {
      attributes = classSet->getChild(attrKey);
      attributesListed = attributes != nullptr && attributes->reset();
      for (std::size_t at = 0; at < attributeInfos.size(); ++at) positions.emplace(attributeInfos[at]->getName().view(), at);
    }
    if (!attributesListed) continue;
    const auto found = positions.find(param->getName().view());
    stop = found != positions.end() ? found->second : attributeInfos.size() - 1;
    searched = true;
    if (found != positions.end())
      element->addSingleSet(hostBufferNameKey, valuetexts::attributeBufferName(static_cast<long>(found->second) + 1));
  }
  // The cursor where the last search left it.
  if (searched && attributes->reset())
    for (; stop > 0; --stop) attributes->move();
}

namespace {

// The names the generated select of a query declares or reads beside its
// arguments. Java: the statement, the parameter counter, the manager's
// datastore field and statement constant (java.sql.Types, which binding a
// null reads, is no valid name at all). C++: the datastore argument, the bound values and the
// block local that holds each one.
constexpr std::string_view kJavaSelectNames[] = {"st", "p", "datastore", "SELECT_SQL"};
constexpr std::string_view kCppSelectNames[] = {"datastore", "parameters", "value"};

bool isSelectName(const ClassInfo* cls, const IString& name) {
  auto listed = [&](const auto& names) {
    return std::find(std::begin(names), std::end(names), name.view()) != std::end(names);
  };
  switch (cls->getGenLanguage()) {
  case langJava:
    // A stream is bound through a type nested in the class, named by the
    // class's name, which an argument of that name would obscure.
    return listed(kJavaSelectNames) || name == cls->getName();
  case langCpp:
    return listed(kCppSelectNames);
  default:
    return false;
  }
}

// The argument names of a query's host variables in generated code. The
// names are the developer's, edited as SQL names where nothing checks them
// against the language; one that is no identifier there (a keyword, a
// blank, nothing at all) becomes param<n>, and one that the select declares
// beside it gets a number, as the host variables of methods do. Every
// other name stays as it is, so generated code changes only where it
// would not compile or would read the wrong variable.
std::vector<IString> queryArgumentNames(const ClassInfo* cls, const std::vector<SqlParamInfo*>& params) {
  // Kept linear however many host variables a hand-edited file gives a
  // query: names given and names still to come are looked up, and each
  // stem counts on from the last number that is taken for good.
  std::vector<IString> names;
  names.reserve(params.size());
  std::unordered_set<std::string> given;
  std::unordered_map<std::string, std::size_t> toCome;  // the host variables after the current one, by name
  for (const SqlParamInfo* param : params) ++toCome[param->getName().str()];
  std::unordered_map<std::string, unsigned long> firstFree;  // per stem: the numbers below are taken for good
  auto takenForGood = [&](const IString& name) {
    if (isSelectName(cls, name) || given.contains(name.str())) return true;
    // A later host variable of a valid name keeps it, or finds it taken for
    // good; one of no valid name gives it up to param<n>.
    auto later = toCome.find(name.str());
    return later != toCome.end() && later->second > 0 && cls->isValidName(name);
  };
  auto taken = [&](const IString& name) {
    if (isSelectName(cls, name) || given.contains(name.str())) return true;
    // A later host variable keeps its own name where it can.
    auto later = toCome.find(name.str());
    return later != toCome.end() && later->second > 0;
  };
  for (const SqlParamInfo* param : params) {
    --toCome[param->getName().str()];
    IString stem = param->getName();
    IString candidate = stem;
    if (!cls->isValidName(stem)) {
      stem = "param";
      candidate = stem + IString(static_cast<unsigned long>(names.size() + 1));
    }
    if (taken(candidate)) {
      unsigned long& n = firstFree.try_emplace(stem.str(), 1).first->second;
      for (unsigned long k = n;; ++k) {
        candidate = stem + IString(k);
        const bool forGood = takenForGood(candidate);
        if (forGood && k == n) ++n;
        if (!forGood && !taken(candidate)) break;
      }
    }
    given.insert(candidate.str());
    names.push_back(candidate);
  }
  return names;
}

}  // namespace

// The host variables of a query become inputs of the generated manager:
// each takes the type that a new attribute of its SQL type would get.
void codeGenerator::addQueryParameterSubs(const ClassInfo* cls, const std::vector<SqlParamInfo*>& params,
                                          ListSet* list) {
  const std::vector<IString> names = queryArgumentNames(cls, params);
  long m = 0;
  for (const SqlParamInfo* param : params) {
    const IString& name = names[static_cast<std::size_t>(m)];
    const columnType& type = param->getColumnType();
    const AttributeDescription& description = cls->getAttributeTypes()->description(type.getSqlEnum());
    const AttributeMapping* mapping = description.getDefaultMapping(param->isNullable());
    auto* element = new CompositeSet(codeGenerator::literal("mngrAttr"));
    list->addSet(element);
    auto add = [&](const char* key, const IString& value) { element->addSingleSet(codeGenerator::literal(key), value); };
    add("name", name);
    add("displayName", param->getName());
    add("Name", capitalized(name));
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
