// defaultmethods.cpp - building, refreshing and choosing the default
// methods of a class, and the fixed part of its queries.
#include "core/codegen/defaultmethods.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"

#include <functional>
#include <string_view>
#include <unordered_set>
#include <vector>

const char* const PreDefinedUDM::paramStem = "param";

namespace {

const char* deleteNameFor(const ClassInfo* cls) { return defaultMethodNames::deleteIn(cls->getGenLanguage()); }

bool allDataIds(const ClassInfo* cls) { return cls->hasDataId() && cls->hasAllDataIds(); }

// param1, param2 ...: every rebuild names its parameters alike, so each
// thread makes each name once and shares its text from then on.
const std::vector<IString>& parameterNames(std::size_t count) {
  thread_local std::vector<IString> names;
  while (names.size() < count) names.push_back(PreDefinedUDM::paramStem + IString(names.size() + 1));
  return names;
}

// The class's attributes that an earlier attribute of the class shares a
// name with, found in one pass: a rebuild asks this of every attribute it
// carries, and asking the class each time walks its attributes each time.
class LaterOfTheirName {
public:
  explicit LaterOfTheirName(const ClassInfo* cls) {
    std::unordered_set<std::string_view> seen;
    for (const attrInfo* attribute : cls->getAttributes())
      if (!seen.insert(attribute->getName().view()).second) later_.insert(attribute);
  }
  bool isFirst(const attrInfo* attribute) const { return !later_.contains(attribute); }

private:
  std::unordered_set<const attrInfo*> later_;
};

// The argument a rebuild makes for an attribute gives the attribute's
// type, unless an earlier attribute of the class holds its name: then it
// is linked to none and gives no type.
IString argumentType(const LaterOfTheirName& names, const attrInfo* attribute) {
  return names.isFirst(attribute) ? attribute->getType() : IString();
}

IString comment(unsigned long number) { return KivMessages::instance()->loadString(number); }

}  // namespace

// ------------------------------------------------------------ the base

namespace {
thread_local PreDefinedUDM::SharedTree* innermostTree = nullptr;
}

PreDefinedUDM::PreDefinedUDM(const IString& name, ClassInfo* cls)
    : UserDefinedMethod(name, nullptr, cls), class_(cls) {
  setSpecial(true);
}

PreDefinedUDM::SharedTree::SharedTree(const ClassInfo* cls) : cls_(cls), outer_(innermostTree) {
  innermostTree = this;
}

PreDefinedUDM::SharedTree::~SharedTree() {
  innermostTree = outer_;
  if (generator_ != nullptr) generator_->releaseTree(resolution_);
}

codeGenerator* PreDefinedUDM::resolvedGenerator(const ClassInfo* cls) {
  codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
  if (generator == nullptr) return nullptr;
  SharedTree* shared = innermostTree;
  while (shared != nullptr && !shared->covers(cls)) shared = shared->outer_;
  // Anyone may have resolved the generator for another class since.
  if (shared != nullptr && shared->generator_ == generator && shared->resolution_ == generator->resolutions())
    return generator;
  if (shared == nullptr) {
    generator->resolve(cls);
    return generator;
  }
  generator->resolveForStatements(cls);
  shared->generator_ = generator;
  shared->resolution_ = generator->resolutions();
  return generator;
}

void PreDefinedUDM::createSqlStatement(const IString& snippet) {
  // Every rebuild starts here: a deferred making is done by it.
  cancelDeferredBuild();
  codeGenerator* generator = resolvedGenerator(class_);
  if (generator == nullptr) throwLocated(IException("No code generator for the language of " + getName(), 0));
  IString text;
  generator->generateSQL(&text, snippet);
  setSqlStatementInfo(new SqlStatementInfo(getName(), text, IString()));
}

SqlParamInfo* PreDefinedUDM::createSqlParam(const IString& name, colInfo* column) {
  return new SqlParamInfo(name, column->getColumnType(), column->getLengthOrPrecision(), column->getScale(),
                          column->getNulls(), IString(), dirInput);
}

UserDefinedMethod* PreDefinedUDM::createUDM(const IString& name, ClassInfo* cls, bool deferred) {
  // A language without a generator fails here, as a rebuild would, and not
  // at some later reader.
  if (deferred && codeGenerator::instance(cls->getGenLanguage()) == nullptr)
    throwLocated(IException("No code generator for the language of " + name, 0));
  if (name == defaultMethodNames::add) return new PreDefinedUDMadd(cls, deferred);
  if (name == defaultMethodNames::deleteJava || name == defaultMethodNames::del) return new PreDefinedUDMdel(cls, deferred);
  if (name == defaultMethodNames::retrieve) return new PreDefinedUDMret(cls, deferred);
  if (name == defaultMethodNames::update) return new PreDefinedUDMupd(cls, deferred);
  return nullptr;
}

void PreDefinedUDM::buildOrDefer(bool deferred) {
  if (deferred)
    deferBuild();
  else
    resync();
}

void PreDefinedUDM::resync() {
  const Plan made = plan();
  createSqlStatement(made.snippet);
  delAllParameters();
  // The method's and the statement's lists take their room once.
  const std::size_t count = made.parameters.size();
  reserveParameters(count);
  getSqlStatementInfo()->reserveParameters(count);
  const std::vector<IString>& names = parameterNames(count);
  const LaterOfTheirName later(class_);
  for (std::size_t n = 0; n < count; ++n) {
    const auto& [attribute, direction] = made.parameters[n];
    SqlParamInfo* sql = createSqlParam(names[n], attribute->getColumn());
    if (direction != dirInput) sql->setDirection(direction);
    getSqlStatementInfo()->addParameter(sql);
    const bool first = later.isFirst(attribute);
    addParameter(made.classForm ? new OOParamInfo(attribute, sql, class_, direction, first)
                                : new OOParamInfo(attribute, sql, this, direction, first));
  }
  setValid(true);
}

std::vector<std::pair<const PreDefinedUDM*, DefaultMethodOutline>> PreDefinedUDM::outlineDeferred(
    const ClassInfo* cls) {
  std::vector<PreDefinedUDM*> pending;
  for (MethodObject* method : cls->getPredefinedUDMList())
    if (method->isBuildDeferred()) pending.push_back(static_cast<PreDefinedUDM*>(method));
  std::vector<std::pair<const PreDefinedUDM*, DefaultMethodOutline>> outlines;
  if (pending.empty()) return outlines;
  // As in a making, the deferrals end while the value tree is built, so
  // that the tree finds these methods empty and reading them makes none;
  // they are deferred again however the outlining ends.
  struct Deferral {
    std::vector<PreDefinedUDM*>& methods;
    ~Deferral() {
      for (PreDefinedUDM* method : methods) method->deferBuild();
    }
  } deferral{pending};
  for (PreDefinedUDM* method : pending) method->cancelDeferredBuild();
  SharedTree tree(cls);
  const LaterOfTheirName later(cls);
  outlines.reserve(pending.size());
  for (PreDefinedUDM* method : pending) {
    const Plan made = method->plan();
    codeGenerator* generator = resolvedGenerator(cls);
    if (generator == nullptr)
      throwLocated(IException("No code generator for the language of " + method->getName(), 0));
    DefaultMethodOutline outline;
    generator->generateSQL(&outline.statement, made.snippet);
    // getStatement joins the statement clause and an empty where clause.
    outline.statement += " ";
    const std::vector<IString>& names = parameterNames(made.parameters.size());
    outline.sqlParams.reserve(made.parameters.size());
    outline.arguments.reserve(made.parameters.size());
    for (std::size_t n = 0; n < made.parameters.size(); ++n) {
      const auto& [attribute, direction] = made.parameters[n];
      outline.sqlParams.emplace_back(createSqlParam(names[n], attribute->getColumn()));
      if (direction != dirInput) outline.sqlParams.back()->setDirection(direction);
      outline.arguments.push_back({attribute, direction, argumentType(later, attribute)});
    }
    outlines.emplace_back(method, std::move(outline));
  }
  return outlines;
}

void PreDefinedUDM::buildDeferred() {
  // The deferrals end before the tree is built: the tree reads the class's
  // methods, and reading one must not make it while the tree is in use.
  // What the tree finds of them does not enter the statements.
  std::vector<PreDefinedUDM*> pending{this};
  for (MethodObject* method : class_->getPredefinedUDMList())
    if (method != this && method->isBuildDeferred()) pending.push_back(static_cast<PreDefinedUDM*>(method));
  for (PreDefinedUDM* method : pending) method->cancelDeferredBuild();
  SharedTree tree(class_);
  for (PreDefinedUDM* method : pending) method->rebuildAsRead();
}

// While building deferred, the valid flag changes silently; it is the
// flag the method had before, however the step ends.
void PreDefinedUDM::rebuildAsRead() {
  const bool valid = isValid();
  setBuildingDeferred(true);
  try {
    resync();
  } catch (...) {
    setValid(valid);
    setBuildingDeferred(false);
    throw;
  }
  setValid(valid);
  setBuildingDeferred(false);
}

void PreDefinedUDM::deferAgain() {
  const bool valid = isValid();
  setBuildingDeferred(true);
  try {
    // The parameters first: they watch the statement's parameters.
    delAllParameters();
    setSqlStatementInfo(nullptr);
  } catch (...) {
    setValid(valid);
    setBuildingDeferred(false);
    throw;
  }
  setValid(valid);
  setBuildingDeferred(false);
  deferBuild();
}

PreDefinedUDM::MadeForNow::MadeForNow(const ClassInfo* cls) {
  for (MethodObject* method : cls->getPredefinedUDMList())
    if (method->isBuildDeferred()) made_.push_back(static_cast<PreDefinedUDM*>(method));
  // The first one makes the rest, from one value tree.
  if (!made_.empty()) made_.front()->buildIfDeferred();
}

PreDefinedUDM::MadeForNow::~MadeForNow() {
  // A method that cannot be deferred again stays made, as a first reader
  // would have left it.
  for (PreDefinedUDM* method : made_) try {
      method->deferAgain();
    } catch (...) {
    }
}

void PreDefinedUDM::buildDeferred(const ClassInfo* cls) {
  for (MethodObject* method : cls->getPredefinedUDMList())
    if (method->isBuildDeferred()) {
      // The first one makes the rest.
      method->buildIfDeferred();
      return;
    }
}

void PreDefinedUDM::resyncPredefs(ClassInfo* cls) {
  SharedTree tree(cls);
  bool notAllIds = false;
  for (const attrInfo* attribute : cls->getAttributes()) notAllIds = notAllIds || !attribute->isDataId();
  const struct {
    const char* name;
    bool wanted;
  } steps[] = {
      {defaultMethodNames::retrieve, cls->hasDataId()},
      {defaultMethodNames::add, !cls->isReadOnly()},
      {deleteNameFor(cls), !cls->isReadOnly() && cls->hasDataId()},
      {defaultMethodNames::update, !cls->isReadOnly() && cls->hasDataId() && notAllIds},
  };
  for (const auto& step : steps) {
    // Only the class's own default method of the name counts: a method the
    // developer made under that name, while the class called for no
    // default one, is theirs and stays. It also keeps the name, so no
    // default method is made beside it.
    auto* method = static_cast<UserDefinedMethod*>(cls->getPredefinedUDMList().find(step.name));
    if (step.wanted && method == nullptr) {
      if (cls->isMethodNameInUse(step.name)) continue;
      // Made by its first reader, as a loaded class's are: a class mapped
      // and saved keeps none of them made beyond the save.
      cls->addUDM(createUDM(step.name, cls, true));
    } else if (step.wanted && !method->isValid()) {
      method->resync();
    } else if (!step.wanted && method != nullptr) {
      cls->removeDefaultMethod(method);
    }
  }
}

// ------------------------------------------------------------ the kinds

PreDefinedUDMadd::PreDefinedUDMadd(ClassInfo* cls, bool deferred) : PreDefinedUDM(defaultMethodNames::add, cls) {
  setComment(comment(802));
  buildOrDefer(deferred);
}

PreDefinedUDM::Plan PreDefinedUDMadd::plan() const {
  Plan plan{"addStatement", false, {}};
  // Columns that take the current time on insert get no value from the
  // object.
  for (attrInfo* attribute : getClass()->getAttributes()) {
    attrInfo::UpdateMethod update = attribute->getUpdateMethod();
    if (update != attrInfo::currentOnInsert && update != attrInfo::currentOnBoth)
      plan.parameters.emplace_back(attribute, dirInput);
  }
  return plan;
}

PreDefinedUDMdel::PreDefinedUDMdel(ClassInfo* cls, bool deferred) : PreDefinedUDM(deleteNameFor(cls), cls) {
  setComment(comment(803));
  buildOrDefer(deferred);
}

PreDefinedUDM::Plan PreDefinedUDMdel::plan() const {
  Plan plan{"deleteStatement", false, {}};
  for (attrInfo* attribute : getClass()->getAttributes())
    if (attribute->isDataId()) plan.parameters.emplace_back(attribute, dirInput);
  return plan;
}

PreDefinedUDMret::PreDefinedUDMret(ClassInfo* cls, bool deferred) : PreDefinedUDM(defaultMethodNames::retrieve, cls) {
  setComment(comment(804));
  buildOrDefer(deferred);
}

// Embedded SQL reads into host variables, so the read columns are outputs
// followed by the key as inputs; the other interfaces bind the key as inputs
// and read every column back as a result column.
PreDefinedUDM::Plan PreDefinedUDMret::plan() const {
  ClassInfo* cls = getClass();
  bool esql = cls->getGenDataAPI() == apiESQL;
  Plan plan{esql ? "esqlRetrieveStatement" : "retrieveStatement", false, {}};
  auto want = [&](attrInfo* attribute, OODirection direction) { plan.parameters.emplace_back(attribute, direction); };
  const std::vector<attrInfo*>& attributes = cls->getAttributes();
  bool allIds = allDataIds(cls);
  if (esql) {
    for (attrInfo* attribute : attributes)
      if (!attribute->isDataId() || allIds) want(attribute, dirOutput);
    for (attrInfo* attribute : attributes)
      if (attribute->isDataId()) want(attribute, dirInput);
  } else {
    for (attrInfo* attribute : attributes) want(attribute, attribute->isDataId() ? dirInput : dirResultColumn);
    if (allIds)
      for (attrInfo* attribute : attributes) want(attribute, dirResultColumn);
  }
  return plan;
}

PreDefinedUDMupd::PreDefinedUDMupd(ClassInfo* cls, bool deferred) : PreDefinedUDM(defaultMethodNames::update, cls) {
  setComment(comment(805));
  buildOrDefer(deferred);
}

PreDefinedUDM::Plan PreDefinedUDMupd::plan() const {
  Plan plan{"updateStatement", true, {}};
  // The changed columns first, then the key that finds the row; columns
  // that take the current time on update get no value from the object.
  for (attrInfo* attribute : getClass()->getAttributes()) {
    attrInfo::UpdateMethod update = attribute->getUpdateMethod();
    if (!attribute->isDataId() && update != attrInfo::currentOnUpdate && update != attrInfo::currentOnBoth)
      plan.parameters.emplace_back(attribute, dirInput);
  }
  for (attrInfo* attribute : getClass()->getAttributes())
    if (attribute->isDataId()) plan.parameters.emplace_back(attribute, dirInput);
  return plan;
}

// ------------------------------------------------------------ the hook

namespace {

class GeneratedDefaultMethods : public ClassInfo::DefaultMethodBuilder {
public:
  void addDefaultMethods(ClassInfo& cls) override { PreDefinedUDM::resyncPredefs(&cls); }

  void resync(ClassInfo& cls, bool force) override {
    // Resyncing may not add or remove methods, so walking the list is safe.
    PreDefinedUDM::SharedTree tree(&cls);
    for (MethodObject* method : cls.getPredefinedUDMList())
      if (force || !method->isValid()) static_cast<UserDefinedMethod*>(method)->resync();
  }

  void buildingStatements(const ClassInfo& cls, const std::function<void()>& work) override {
    PreDefinedUDM::SharedTree tree(&cls);
    work();
  }

  IString fixedQueryPart(ClassInfo& cls) override {
    codeGenerator* generator = PreDefinedUDM::resolvedGenerator(&cls);
    if (generator == nullptr) return IString();
    IString text;
    generator->generateSQL(&text, "displayFixedPart");
    return text;
  }
};

GeneratedDefaultMethods generatedDefaultMethods;

}  // namespace

void installDefaultMethods() { ClassInfo::setDefaultMethodBuilder(&generatedDefaultMethods); }
