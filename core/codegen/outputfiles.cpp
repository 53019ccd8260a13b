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

// Whether a value-object class's query takes at least one host variable:
// such a class also gets a form that asks for them.
bool hasQueryParameters(const ClassInfo* cls) {
  if (!cls->isVO()) return false;
  return !cls->getColumnSet()->asValueObjectInfo()->getSqlParams().empty();
}

// The names of the class's stored-procedure calls on the manager, all of
// them, enabled or not: each generates a map class of its own.
std::vector<IString> managerCallNames(const ClassInfo* cls) {
  std::vector<IString> names;
  for (const MethodObject* call : cls->getSPCManagerList()) names.push_back(call->getName());
  return names;
}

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

  auto className = [&](const IString& name) { generatedClassNames_.push_back(name); };
  const IString& N = cls->getName();
  if (language_ == langJava) {
    const IString* X = potentialClassExtensions;
    const bool dataId = cls->hasDataId();
    std::vector<IString> calls = managerCallNames(cls);
    className(N);
    className(N + X[0]);
    className(N + X[1]);
    className(N + X[16]);
    for (const IString& call : calls) className(N + "From" + call + X[16]);
    for (int i = 2; i <= 7; ++i) className(N + X[i]);
    if (hasQueryParameters(cls)) className(N + X[8]);
    if (dataId) {
      for (int i = 9; i <= 12; ++i) className(N + X[i]);
      className(N + X[17]);
      for (const IString& call : calls) className(N + X[13] + call + X[16]);
      className(N + X[13]);
      className(N + X[14]);
    }
    if (partClass_) className(N + X[generatedSuffixes::javaPart]);
  } else {
    for (const std::string& name : outputs.cppClasses) className(IString(name));
  }

  // The hosts keep generated files their own way: no record there.
  if (!session.isKstModel())
    outputRecord::name(session.getMappingPath(), language_,
                       cls->getColumnSet()->getQualNameObject().getFullyQualifiedName(), recordFile_, recordHeader_);
}
