// outputfiles.cpp - the resolved class's output files, as the model lists
// them, the names of the classes they define, and the suffix tables.
#include "core/codegen/codegenerator.hpp"

#include "core/codegen/generationrefusal.hpp"
#include "core/codegen/outputrecord.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/outputnames.hpp"
#include "trellis/itrace.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The model's suffix lists are the one source of these names; the generator
// offers them as texts.
template <std::size_t N> std::array<IString, N> texts(const std::array<const char*, N>& from) {
  std::array<IString, N> result;
  for (std::size_t i = 0; i < N; ++i) result[i] = from[i];
  return result;
}

const std::array<IString, generatedSuffixes::count> javaExtensions = texts(generatedSuffixes::java);
const std::array<IString, generatedSuffixes::count> cppExtensions = texts(generatedSuffixes::cpp);

}  // namespace

const IString* const codeGenerator::potentialClassExtensions = javaExtensions.data();
const IString* const codeGenerator::classExtensionsKST = cppExtensions.data();
const IString* const codeGenerator::classFATExtensionsKST = cppExtensions.data() + generatedSuffixes::cppLong;

const IString* codeGenerator::potentialExtensions(int) {
  return codaEnv::isJava() ? potentialClassExtensions : classExtensionsKST;
}

// The files are the model's list of the class's outputs (outputnames.hpp),
// which the check of a run's clashes and the model's edits go by as well,
// so generation writes no file that check did not see.
void codeGenerator::resolveFiles(const ClassInfo* cls) {
  ITraceScope scope("codeGenerator::resolveFiles(const ClassInfo*)", __LINE__);
  const ModelSession& session = ModelSession::current();
  clearOutputFiles();
  refusal_ = generationRefusal::whyNotGenerated(cls, language_, !session.isNoxModel());
  notices_ = generationRefusal::whatToTell(cls);
  if (language_ != langJava && language_ != langCpp) return;

  // The generator's language decides, as it decides the templates.
  outputNames::Shape shape = outputNames::shapeOf(*cls);
  shape.language = language_;
  outputNames::Outputs outputs = outputNames::outputsOf(*cls, shape, partClass_);
  if (language_ == langJava) {
    const std::string& first = outputs.files.front().path;
    ITrace::write("Java directory: " + IString(std::string_view(first).substr(0, first.rfind('/'))));
  }
  for (outputNames::File& file : outputs.files)
    outputFiles_.push_back({IString(std::move(file.path)), codeGenerator::literal(file.entry)});

  const std::vector<std::string>& classes = language_ == langJava ? outputs.javaClasses : outputs.cppClasses;
  for (const std::string& name : classes) generatedClassNames_.push_back(IString(name));

  // The hosts keep generated files their own way: no record there.
  if (!session.isKstModel())
    outputRecord::name(session.getMappingPath(), language_,
                       cls->getColumnSet()->getQualNameObject().getFullyQualifiedName(), recordFile_, recordHeader_);
}
