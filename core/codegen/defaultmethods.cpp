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

#include <vector>

const char* const PreDefinedUDM::paramStem = "param";
const char* const PreDefinedUDM::addName = "add";
const char* const PreDefinedUDM::deleteName = "delete";
const char* const PreDefinedUDM::delName = "del";
const char* const PreDefinedUDM::retrieveName = "retrieve";
const char* const PreDefinedUDM::updateName = "updateAll";

namespace {

// Java has "delete" free as a method name; C++ does not.
const char* deleteNameFor(const ClassInfo* cls) {
  return cls->getGenLanguage() == langJava ? PreDefinedUDM::deleteName : PreDefinedUDM::delName;
}

bool allDataIds(const ClassInfo* cls) { return cls->hasDataId() && cls->hasAllDataIds(); }

// The parameters of one rebuild: numbered param1, param2, ... in the order
// they are made, each an SQL parameter of the statement and an argument of
// the method that carries one attribute. The rebuild names the attributes
// and directions first, so that the method's and the statement's lists take
// their room once.
class ParameterBuilder {
public:
  // A rebuild wants each attribute at most twice.
  ParameterBuilder(PreDefinedUDM* method, bool classForm) : method_(method), classForm_(classForm) {
    wanted_.reserve(2 * method->getClass()->getAttributes().size());
  }

  void want(attrInfo* attribute, OODirection direction) { wanted_.push_back({attribute, direction}); }

  void make() {
    method_->reserveParameters(wanted_.size());
    method_->getSqlStatementInfo()->reserveParameters(wanted_.size());
    const std::vector<IString>& names = parameterNames(wanted_.size());
    for (std::size_t n = 0; n < wanted_.size(); ++n) add(names[n], wanted_[n].attribute, wanted_[n].direction);
  }

private:
  struct Wanted {
    attrInfo* attribute;
    OODirection direction;
  };

  void add(const IString& name, attrInfo* attribute, OODirection direction) {
    SqlParamInfo* sql = PreDefinedUDM::createSqlParam(name, attribute->getColumn());
    if (direction != dirInput) sql->setDirection(direction);
    method_->getSqlStatementInfo()->addParameter(sql);
    OOParamInfo* param = classForm_ ? new OOParamInfo(attribute, sql, method_->getClass(), direction)
                                    : new OOParamInfo(attribute, sql, method_, direction);
    method_->addParameter(param);
  }

  // param1, param2 ...: every rebuild names its parameters alike, so each
  // thread makes each name once and shares its text from then on.
  static const std::vector<IString>& parameterNames(std::size_t count) {
    thread_local std::vector<IString> names;
    while (names.size() < count) names.push_back(PreDefinedUDM::paramStem + IString(names.size() + 1));
    return names;
  }

  PreDefinedUDM* method_;
  bool classForm_;
  std::vector<Wanted> wanted_;
};

IString comment(unsigned long number) { return KivMessages::instance()->loadString(number); }

}  // namespace

// ------------------------------------------------------------ the base

namespace {
thread_local PreDefinedUDM::SharedTree* innermostTree = nullptr;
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
  if (name == addName) return new PreDefinedUDMadd(cls, deferred);
  if (name == deleteName || name == delName) return new PreDefinedUDMdel(cls, deferred);
  if (name == retrieveName) return new PreDefinedUDMret(cls, deferred);
  if (name == updateName) return new PreDefinedUDMupd(cls, deferred);
  return nullptr;
}

void PreDefinedUDM::buildOrDefer(bool deferred) {
  if (deferred)
    deferBuild();
  else
    resync();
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

void PreDefinedUDM::rebuildAsRead() {
  bool valid = isValid();
  setBuildingDeferred(true);
  try {
    resync();
    setValid(valid);
  } catch (...) {
    setBuildingDeferred(false);
    throw;
  }
  setBuildingDeferred(false);
}

void PreDefinedUDM::deferAgain() {
  const bool valid = isValid();
  setBuildingDeferred(true);
  try {
    // The parameters first: they watch the statement's parameters.
    delAllParameters();
    setSqlStatementInfo(nullptr);
    setValid(valid);
  } catch (...) {
    setBuildingDeferred(false);
    throw;
  }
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
      {retrieveName, cls->hasDataId()},
      {addName, !cls->isReadOnly()},
      {deleteNameFor(cls), !cls->isReadOnly() && cls->hasDataId()},
      {updateName, !cls->isReadOnly() && cls->hasDataId() && notAllIds},
  };
  for (const auto& step : steps) {
    UserDefinedMethod* method = cls->getUDM(step.name);
    if (step.wanted && method == nullptr) {
      cls->addUDM(createUDM(step.name, cls));
    } else if (step.wanted && !method->isValid()) {
      method->resync();
    } else if (!step.wanted && method != nullptr) {
      cls->deleteUDM(method);
    }
  }
}

// ------------------------------------------------------------ the kinds

PreDefinedUDMadd::PreDefinedUDMadd(ClassInfo* cls, bool deferred) : PreDefinedUDM(addName, cls) {
  setComment(comment(802));
  buildOrDefer(deferred);
}

void PreDefinedUDMadd::resync() {
  createSqlStatement("addStatement");
  delAllParameters();
  ParameterBuilder params(this, false);
  // Columns that take the current time on insert get no value from the
  // object.
  for (attrInfo* attribute : getClass()->getAttributes()) {
    attrInfo::UpdateMethod update = attribute->getUpdateMethod();
    if (update != attrInfo::currentOnInsert && update != attrInfo::currentOnBoth) params.want(attribute, dirInput);
  }
  params.make();
  setValid(true);
}

PreDefinedUDMdel::PreDefinedUDMdel(ClassInfo* cls, bool deferred) : PreDefinedUDM(deleteNameFor(cls), cls) {
  setComment(comment(803));
  buildOrDefer(deferred);
}

void PreDefinedUDMdel::resync() {
  createSqlStatement("deleteStatement");
  delAllParameters();
  ParameterBuilder params(this, false);
  for (attrInfo* attribute : getClass()->getAttributes())
    if (attribute->isDataId()) params.want(attribute, dirInput);
  params.make();
  setValid(true);
}

PreDefinedUDMret::PreDefinedUDMret(ClassInfo* cls, bool deferred) : PreDefinedUDM(retrieveName, cls) {
  setComment(comment(804));
  buildOrDefer(deferred);
}

// Embedded SQL reads into host variables, so the read columns are outputs
// followed by the key as inputs; the other interfaces bind the key as inputs
// and read every column back as a result column.
void PreDefinedUDMret::resync() {
  ClassInfo* cls = getClass();
  bool esql = cls->getGenDataAPI() == apiESQL;
  createSqlStatement(esql ? "esqlRetrieveStatement" : "retrieveStatement");
  delAllParameters();
  ParameterBuilder params(this, false);
  const std::vector<attrInfo*>& attributes = cls->getAttributes();
  bool allIds = allDataIds(cls);
  if (esql) {
    for (attrInfo* attribute : attributes)
      if (!attribute->isDataId() || allIds) params.want(attribute, dirOutput);
    for (attrInfo* attribute : attributes)
      if (attribute->isDataId()) params.want(attribute, dirInput);
  } else {
    for (attrInfo* attribute : attributes) params.want(attribute, attribute->isDataId() ? dirInput : dirResultColumn);
    if (allIds)
      for (attrInfo* attribute : attributes) params.want(attribute, dirResultColumn);
  }
  params.make();
  setValid(true);
}

PreDefinedUDMupd::PreDefinedUDMupd(ClassInfo* cls, bool deferred) : PreDefinedUDM(updateName, cls) {
  setComment(comment(805));
  buildOrDefer(deferred);
}

void PreDefinedUDMupd::resync() {
  createSqlStatement("updateStatement");
  delAllParameters();
  ParameterBuilder params(this, true);
  // The changed columns first, then the key that finds the row; columns
  // that take the current time on update get no value from the object.
  for (attrInfo* attribute : getClass()->getAttributes()) {
    attrInfo::UpdateMethod update = attribute->getUpdateMethod();
    if (!attribute->isDataId() && update != attrInfo::currentOnUpdate && update != attrInfo::currentOnBoth)
      params.want(attribute, dirInput);
  }
  for (attrInfo* attribute : getClass()->getAttributes())
    if (attribute->isDataId()) params.want(attribute, dirInput);
  params.make();
  setValid(true);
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
