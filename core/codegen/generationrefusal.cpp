// generationrefusal.cpp - what keeps a class from being generated although
// its mapping holds it.
#include "core/codegen/generationrefusal.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/methodobject.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace generationRefusal {

namespace {

// The text with each NUL written as the escape that shownInMessage writes.
IString withoutNul(const IString& text) {
  std::string shown;
  for (char c : text.view()) {
    if (c == '\0')
      shown += "\\x00";
    else
      shown += c;
  }
  return IString(std::move(shown));
}

}  // namespace

Refused::Refused(const IString& text, unsigned long errorId, Severity severity)
    : IException(text.view().find('\0') == std::string_view::npos ? text : withoutNul(text), errorId, severity) {}

Refused::~Refused() = default;

namespace {

bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

IString message(unsigned long number, const IString& arg1, const IString& arg2, const IString& arg3 = IString()) {
  return KivMessages::instance()->loadString(number, arg1, arg2, arg3);
}

// Whether every part between the dots of a non-empty package is a Java
// name once the blanks at its ends are gone, as javac reads it. An empty
// part ("a..b", "a.b.") is none either.
bool partsAreJavaNames(std::string_view package) {
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(package.find('.', start), package.size());
    std::string_view part = package.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!generatedNames::packagePartFault(IString(part)).isEmpty()) return false;
    if (end == package.size()) return true;
    start = end + 1;
  }
}

bool isInput(OODirection direction) { return direction == dirInput || direction == dirInputOutput; }

// Why a method that generation includes would give code that does not
// compile: a second return value, which the generated method would declare
// twice, or an input as its return value, which nothing would give a value
// to send. Empty when there is neither.
IString methodFault(const ClassInfo* cls, const MethodObject* method) {
  const OOParamInfo* returned = nullptr;
  for (const OOParamInfo* param : method->getParameters()) {
    if (param->getMappingStyle() != styleReturnValue) continue;
    if (returned != nullptr) return message(kTwoReturnValues, cls->getName(), method->getName());
    returned = param;
  }
  if (returned != nullptr && isInput(returned->getDirection())) {
    // A return value carries no name of its own: the procedure's parameter
    // names it.
    const IString name = returned->getSqlParam() ? returned->getSqlParam()->getName() : returned->getName();
    return message(kInputReturned, cls->getName(), method->getName(), shownInMessage(name));
  }
  return IString();
}

// The first parameter of a method that generation includes whose type is
// none of the types that the class's language offers for its SQL type: a
// mapping file switched to another language by hand keeps the types of
// the old one (Long in C++, IString in Java), which the generated method
// would declare. A parameter mapped to an attribute takes the attribute's
// type, which is always one of the class's. Empty when there is none.
IString parameterTypeFault(const ClassInfo* cls, const MethodObject* method) {
  for (const OOParamInfo* param : method->getParameters()) {
    if (param->isTypeOfItsClass()) continue;
    const IString type = param->getType();
    const IString name = param->getName().isEmpty() && param->getSqlParam() ? param->getSqlParam()->getName()
                                                                            : param->getName();
    return KivMessages::instance()->loadString(kParameterType, cls->getName(), shownInMessage(name),
                                               method->getName(), shownInMessage(type),
                                               cls->getGenLanguage() == langCpp ? "C++" : "Java");
  }
  return IString();
}

// Why a query that generation includes would fail each time it runs: its
// statement (the class's fixed part and its where clause, as generated)
// has other markers than parameters, which the generated method binds one
// to each marker. A query class's statement that changed after the query
// was validated leaves it so. Empty when the two agree.
IString queryFault(const ClassInfo* cls, const MethodObject* method) {
  const auto* query = static_cast<const PreDefinedQuery*>(method);
  const std::size_t markers = parameterMarkers(query->getSQLStatement().view());
  const SqlStatementInfo* statement = query->getSqlStatementInfo();
  const std::size_t parameters = statement ? statement->getParameters().size() : 0;
  if (markers == parameters) return IString();
  return KivMessages::instance()->loadString(kQueryMarkers, cls->getName(), shownInMessage(query->getName()),
                                             IString(markers), IString(parameters));
}

}  // namespace

std::vector<IString> whatToTell(const ClassInfo* cls) {
  std::vector<IString> texts;
  for (const MethodList* list : {&cls->getSPCManagerList(), &cls->getSPCPOList()})
    for (const MethodObject* method : *list) {
      if (!method->isEnabled() || !method->isValid()) continue;
      // Every method of these lists is a call.
      if (static_cast<const StoredProcedureCall*>(method)->mapsNoResultColumn())
        texts.push_back(message(kResultsNotMapped, cls->getName(), method->getName()));
    }
  return texts;
}

IString whyNotGenerated(const ClassInfo* cls, genLanguage language, bool packageFolders) {
  // A name the windows refuse because generated code could not carry it,
  // which a mapping file may still hold. A method comes first: one named
  // like its class makes the class's name clash, and the method is the one
  // to rename.
  // A class without a name would write files named by nothing but their
  // endings, and code without a class.
  if (cls->getName().isEmpty() && cls->getGenLanguage() == language)
    return KivMessages::instance()->loadString(kNoName,
                                               cls->getColumnSet() ? cls->getColumnSet()->getQualNameObject().getQualName()
                                                                   : IString());
  const generatedNames::Fault fault = generatedNames::classFault(*cls, language);
  auto refusal = [&] {
    return message(generatedNames::kNameNotGenerated, cls->getName(), shownInMessage(fault.name), fault.why);
  };
  if (language == langCpp) {
    const std::string_view file = cls->getFilename().view();
    if (file.empty() || std::any_of(file.begin(), file.end(), isControl))
      return message(kFileName, cls->getName(), shownInMessage(cls->getFilename()));
    if (fault.ofMethod) return refusal();
    if (cls->getGenLanguage() == langCpp && cls->isGeneratedMemberName(cls->getName()))
      return message(kMemberName, cls->getName(), IString());
  }
  if (fault) return refusal();
  if (language == langCpp)
    for (const attrInfo* attribute : cls->getAttributes()) {
      // A host variable's buffer holds the size, a sign, a point and a
      // terminator; the runtime takes sizes as a 32-bit length. Drivers
      // describe a column without a bound (PostgreSQL's bytea and text) by
      // the interface's "no total" size, -4, which the runtime reads as a
      // value of unknown length; only an embedded-SQL buffer needs a bound.
      const long size = attribute->getColumn()->getLengthOrPrecision();
      constexpr long kNoTotal = -4;
      const bool unbounded = size == kNoTotal && cls->getGenDataAPI() != apiESQL;
      if ((size < 0 && !unbounded) || size > std::numeric_limits<std::int32_t>::max() - 3)
        return message(kColumnSize, cls->getName(), attribute->getName(), IString(size));
    }
  if (language == langJava && packageFolders) {
    IString package = cls->getPackageName();
    package.strip(' ');
    if (!package.isEmpty() && !partsAreJavaNames(package.view()))
      return message(kPackage, cls->getName(), shownInMessage(cls->getPackageName()));
  }
  for (const MethodList* list : {&cls->getPDQList(), &cls->getSPCManagerList(), &cls->getSPCPOList(), &cls->getUDMList()})
    for (const MethodObject* method : *list) {
      if (!method->isEnabled() || !method->isValid()) continue;
      IString problem = methodFault(cls, method);
      if (problem.isEmpty() && list == &cls->getPDQList()) problem = queryFault(cls, method);
      if (problem.isEmpty() && cls->getGenLanguage() == language) problem = parameterTypeFault(cls, method);
      if (!problem.isEmpty()) return problem;
    }
  return IString();
}

}  // namespace generationRefusal
