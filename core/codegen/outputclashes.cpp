// outputclashes.cpp - the refusals of the classes of one run that share a
// file, a C++ class, a library or a Java package with another class.
#include "core/codegen/outputclashes.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/outputnames.hpp"

namespace outputClashes {

std::map<const ClassInfo*, IString> find(const std::vector<ClassInfo*>& classes) {
  std::vector<outputNames::Outputs> outputs;
  for (ClassInfo* cls : classes) {
    const genLanguage language = cls->getGenLanguage();
    if (language == langJava || language == langCpp) outputs.push_back(outputNames::outputsOf(*cls));
  }
  std::map<const ClassInfo*, IString> refused;
  for (const auto& [cls, clash] : outputNames::find(outputs))
    refused[cls] = KivMessages::instance()->loadString(generatedNames::kNameNotGenerated, cls->getName(),
                                                       shownInMessage(IString(clash.name)), clash.reason());
  return refused;
}

}  // namespace outputClashes
