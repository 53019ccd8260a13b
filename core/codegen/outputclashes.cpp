// outputclashes.cpp - the refusals of the classes of one run that share a
// file, a C++ class, a library or a Java package with another class.
#include "core/codegen/outputclashes.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/outputnames.hpp"

#include <algorithm>

#include <sys/stat.h>

namespace outputClashes {

namespace {

// The outputs of each class of a language that generation writes.
std::vector<outputNames::Outputs> outputsOf(const std::vector<ClassInfo*>& classes) {
  // The Java templates tell whether each Java class also writes a part
  // class; they are parsed for the run in any case.
  const bool java = std::any_of(classes.begin(), classes.end(),
                                [](const ClassInfo* cls) { return cls->getGenLanguage() == langJava; });
  const bool partClass = java && codeGenerator::instance(langJava)->writesPartClass();
  std::vector<outputNames::Outputs> outputs;
  for (ClassInfo* cls : classes) {
    const genLanguage language = cls->getGenLanguage();
    if (language == langJava || language == langCpp)
      outputs.push_back(outputNames::outputsOf(*cls, outputNames::shapeOf(*cls), partClass));
  }
  return outputs;
}

}  // namespace

std::map<const ClassInfo*, IString> findUnplain(const std::vector<ClassInfo*>& classes) {
  std::map<const ClassInfo*, IString> refused;
  for (const outputNames::Outputs& outputs : outputsOf(classes))
    for (const outputNames::File& file : outputs.files) {
      // Part files are written only for a class that asks for them.
      if (!outputs.cls->isNotificationEnabled() && codeGenerator::isPartFile(IString(file.path))) continue;
      // stat follows links, as writing would; a name not there yet, a
      // plain file and a folder (which writing refuses with its own
      // message) pass.
      struct stat status {};
      if (::stat(file.path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) continue;
      refused[outputs.cls] = KivMessages::instance()->loadString(KIV_MSG_OUTPUT_NOT_PLAIN, outputs.cls->getName(),
                                                                 shownInMessage(IString(file.path)));
      break;
    }
  return refused;
}

std::map<const ClassInfo*, IString> find(const std::vector<ClassInfo*>& classes) {
  const std::vector<outputNames::Outputs> outputs = outputsOf(classes);
  std::map<const ClassInfo*, IString> refused;
  const KivMessages* messages = KivMessages::instance();
  for (const auto& [cls, clash] : outputNames::find(outputs))
    // A shared library is mended by the library name, not by a rename:
    // the message names the field that holds it.
    refused[cls] = clash.why == generatedNames::kWhySameLibrary
                       ? messages->loadString(generatedNames::kLibraryNotGenerated, cls->getName(),
                                              shownInMessage(IString(clash.name)), clash.other->getName())
                       : messages->loadString(generatedNames::kNameNotGenerated, cls->getName(),
                                              shownInMessage(IString(clash.name)), clash.reason());
  return refused;
}

}  // namespace outputClashes
