// outputfiles.cpp - which files a class generates, under which names, and
// which snippet writes each; and the names of the classes they define.
#include "core/codegen/codegenerator.hpp"

#include "core/codegen/generationrefusal.hpp"
#include "core/codegen/outputrecord.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/modelsession.hpp"
#include "trellis/itrace.hpp"
#include "zoragn/generator.hpp"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// The model's suffix lists are the one source of these names; the generator
// offers them as texts.
template <std::size_t N> std::array<IString, N> texts(const std::array<const char*, N>& from) {
  std::array<IString, N> result;
  for (std::size_t i = 0; i < N; ++i) result[i] = from[i];
  return result;
}

const std::array<IString, generatedSuffixes::count> cppExtensions = texts(generatedSuffixes::cpp);

// A file's name made of its parts in one step: a class has a dozen files
// or more, and adding the parts one at a time makes a text for each step.
IString joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (std::string_view part : parts) text += part;
  return IString(std::move(text));
}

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

const IString codeGenerator::potentialClassExtensions[18] = {
    "BeanInfo", "Manager", "ManagerBeanInfo", "Datastore", "DatastoreBeanInfo", "Form",
    "AccessApp", "ResultForm", "ManagerForm", "DataId", "DataIdBeanInfo", "DataIdManager",
    "DataIdManagerBeanInfo", "DataIdForm", "DataIdResultForm", "Part", "Map", "DataIdMap"};
const IString* const codeGenerator::classExtensionsKST = cppExtensions.data();
const IString* const codeGenerator::classFATExtensionsKST = cppExtensions.data() + 9;

const IString* codeGenerator::potentialExtensions(int) {
  return codaEnv::isJava() ? potentialClassExtensions : classExtensionsKST;
}

void codeGenerator::resolveFileNames(const ClassInfo* cls) {
  namesOnly_ = true;
  try {
    resolveFiles(cls);
  } catch (...) {
    namesOnly_ = false;
    throw;
  }
  namesOnly_ = false;
}

void codeGenerator::resolveFiles(const ClassInfo* cls) {
  ITraceScope scope("codeGenerator::resolveFiles(const ClassInfo*)", __LINE__);
  const ModelSession& session = ModelSession::current();
  const IString& N = cls->getName();
  const IString& F = cls->getFilename();
  IString D = ".";
  if (!session.isNoxModel()) {
    IString package = cls->getPackageName();
    package.strip(' ');
    if (!package.isEmpty()) D = package.change(".", "/");
  }
  ITrace::write("Java directory: " + D);
  clearOutputFiles();
  refusal_ = namesOnly_ ? IString() : generationRefusal::whyNotGenerated(cls, language_, !session.isNoxModel());
  notices_ = namesOnly_ ? std::vector<IString>() : generationRefusal::whatToTell(cls);

  // The snippets' names are the same literals for every class: shared.
  auto file = [&](IString name, const char* entry) {
    outputFiles_.push_back({std::move(name), codeGenerator::literal(entry)});
  };
  auto className = [&](const IString& name) { generatedClassNames_.push_back(name); };
  bool dataId = cls->hasDataId();

  if (language_ == langJava) {
    const IString* X = potentialClassExtensions;
    auto java = [&](const IString& suffix, const char* entry) { file(joined({D, "/", N, suffix, ".java"}), entry); };
    bool managerForm = hasQueryParameters(cls);
    bool part = generator_->containsEntryPoint(X[15]);
    java("", "object");
    java(X[0], "POBeanInfo");
    java(X[1], "manager");
    java(X[2], "ManagerBeanInfo");
    java(X[3], "datastore");
    java(X[4], "DatastoreBeanInfo");
    java(X[5], "objectForm");
    java(X[6], "objectApp");
    java(X[7], "resultForm");
    if (managerForm) java(X[8], "managerForm");
    if (dataId) {
      java(X[9], "objectDataId");
      java(X[10], "DataIdBeanInfo");
      java(X[11], "dataIdManager");
      java(X[12], "DataIdManagerBeanInfo");
      java(X[13], "objectDataIdForm");
      java(X[14], "dataIdResultForm");
    }
    if (part) java(X[15], "part");

    std::vector<IString> calls = managerCallNames(cls);
    className(N);
    className(N + X[0]);
    className(N + X[1]);
    className(N + X[16]);
    for (const IString& call : calls) className(N + "From" + call + X[16]);
    for (int i = 2; i <= 7; ++i) className(N + X[i]);
    if (managerForm) className(N + X[8]);
    if (dataId) {
      for (int i = 9; i <= 12; ++i) className(N + X[i]);
      className(N + X[17]);
      for (const IString& call : calls) className(N + X[13] + call + X[16]);
      className(N + X[13]);
      className(N + X[14]);
    }
    if (part) className(N + X[15]);
  } else if (language_ == langCpp) {
    const IString* X = classExtensionsKST;
    file(joined({F, ".vbf"}), "objectVBE");
    file(joined({F, X[0], ".vbf"}), "datastoreVBE");
    file(joined({F, X[1], ".vbf"}), "managerVBE");
    file(joined({F, X[2], ".vbf"}), "managerBaseVBE");
    file(joined({F, X[3], ".vbf"}), "managerTemplateVBE");
    file(joined({F, X[8], ".vbf"}), "cppvbf");
    if (dataId) {
      file(joined({F, X[4], ".vbf"}), "dataIdVBE");
      file(joined({F, X[5], ".vbf"}), "dataIdMgrVBE");
      file(joined({F, X[6], ".vbf"}), "dataIdMgrBaseVBE");
      file(joined({F, X[7], ".vbf"}), "dataIdMgrTmpltVBE");
    }
    file(joined({F, ".hpp"}), "cpphpp");
    if (!session.isKstModel() && cls->isGenMakefile()) file(joined({F, ".icc"}), "cppicc");
    genDataAPI api = cls->getGenDataAPI();
    if (api == apiESQL) file(joined({F, ".sqx"}), "cppsqx");
    if (api == apiCLI || api == apiODBC) file(joined({F, ".cpp"}), "cpprdb");

    className(N);
    for (int i = 0; i <= 3; ++i) className(N + X[i]);
    if (dataId)
      for (int i = 4; i <= 7; ++i) className(N + X[i]);
  }

  // The hosts keep generated files their own way: no record there.
  if (!session.isKstModel() && (language_ == langJava || language_ == langCpp))
    outputRecord::name(session.getMappingPath(), language_,
                       cls->getColumnSet()->getQualNameObject().getFullyQualifiedName(), recordFile_, recordHeader_);
}
