// methodobject.cpp - methods of mapped classes and the lists that hold them.
#include "core/model/methodobject.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/storedtext.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

const INotificationId MethodObject::ValidChangedId = "MethodObject::ValidChangedId";

MethodObject::MethodObject(const IString& name, MethodType type, ClassInfo* cls)
    : InfoCheckNameItem(name, cls ? cls->getGenLanguage() : langNone), class_(cls), type_(type),
      comment_(KivMessages::instance()->loadString(800)) {}

MethodObject::MethodObject(MethodObject* source)
    : InfoCheckNameItem(source), class_(source->class_), type_(source->type_), comment_(source->comment_) {}

MethodObject::~MethodObject() { MethodObject::delAllParameters(); }

bool MethodObject::operator==(const MethodObject& other) const {
  return getName() == other.getName() && getGenLanguage() == other.getGenLanguage() &&
         getPrototypeParamList(false) == other.getPrototypeParamList(false);
}

void MethodObject::setName(const IString& name) {
  if (name != getName()) refuseChangeByDeveloper();
  InfoCheckNameItem::setName(name);
}

void MethodObject::setDisplayName(const IString& displayName) {
  InfoCheckNameItem::setDisplayName(storedText(displayName));
}

void MethodObject::refuseChangeByDeveloper() const {
  if (isKeptByClass()) throwKivMessage(KIV_MSG_METHOD_KEPT_BY_CLASS, getName());
}

void MethodObject::markClassDirty() {
  // Making a deferred method adds nothing the file did not hold.
  if (class_ && !buildingDeferred_) class_->setDirty(true);
}

void MethodObject::buildIfDeferred() const {
  if (deferred_) const_cast<MethodObject*>(this)->buildDeferred();
}

// ------------------------------------------------------------- parameters

void MethodObject::addParameter(OOParamInfo* param) {
  buildIfDeferred();
  // A method returns one value; refused, the parameter stays the caller's.
  if (param->getMappingStyle() == styleReturnValue && hasReturnValueParameter())
    throwKivMessage(KIV_MSG_SECOND_RETURN_VALUE);
  param->setMethodObject(this);
  params_.push_back(std::unique_ptr<OOParamInfo>(param));
  handleNotificationsFor(*param);
  if (!param->isValid()) setValid(false);
  markClassDirty();
}

bool MethodObject::delParameter(const IString& name) {
  buildIfDeferred();
  auto it = std::find_if(params_.begin(), params_.end(), [&](OOParamInfo* p) { return p->getName() == name; });
  return it != params_.end() && removeParameter(*it);
}

bool MethodObject::removeParameter(OOParamInfo* param) {
  buildIfDeferred();
  auto it = std::find(params_.begin(), params_.end(), param);
  if (it == params_.end()) return false;
  bool wasValid = param->isValid();
  std::unique_ptr<OOParamInfo> doomed = params_.take(it);
  stopHandlingNotificationsFor(*param);
  doomed.reset();
  markClassDirty();
  if (!wasValid && verifyValidity()) setValid(true);
  return true;
}

void MethodObject::delAllParameters() {
  // Nothing made is the same as everything deleted.
  deferred_ = false;
  for (auto& param : params_.takeAll()) {
    stopHandlingNotificationsFor(*param);
    param.reset();
  }
  if (!valid_ && verifyValidity()) setValid(true);
}

void MethodObject::setParameters(OOParamInfoPtrSeq& params) {
  deferred_ = false;
  for (OOParamInfo* param : params_) stopHandlingNotificationsFor(*param);
  for (auto& param : params_.takeAll()) param.release();
  for (IPosition pos = 1; pos <= params.numberOfElements(); ++pos) {
    OOParamInfo* param = params.elementAtPosition(pos);
    params_.push_back(std::unique_ptr<OOParamInfo>(param));
    handleNotificationsFor(*param);
  }
  if (!valid_ && verifyValidity()) setValid(true);
  markClassDirty();
}

bool MethodObject::isOONameInUse(const IString& name) const {
  buildIfDeferred();
  return std::any_of(params_.begin(), params_.end(), [&](OOParamInfo* p) { return p->getName() == name; });
}

namespace {

IString capitalised(const IString& name) {
  return name.isEmpty() ? name : name.subString(1, 1).upperCase() + name.subString(2);
}

bool isOutputDirection(OODirection direction) {
  return direction == dirOutput || direction == dirInputOutput || direction == dirReturnValue;
}

}  // namespace

IString MethodObject::generatedNameFault(const IString& name, const OOParamInfo* self) const {
  const genLanguage language = getGenLanguage();
  KivMessages* messages = KivMessages::instance();
  const IString local = messages->loadString(KIV_MSG_WHY_GENERATED_LOCAL);
  auto listed = [&](const auto& names) {
    return std::find(std::begin(names), std::end(names), name.view()) != std::end(names);
  };
  const bool onManager = getMethodType() == preDefinedQuery || getMethodType() == managerCall;
  const bool call = getMethodType() == managerCall || getMethodType() == persistentObjectCall;
  // What the parameter being named is; a name asked for no parameter in
  // particular may become any, so it meets whatever any would.
  const bool selfOutput = self == nullptr || isOutputDirection(self->getDirection());
  const bool selfResult = self != nullptr && self->getDirection() == dirResultColumn;
  const bool selfBound = self == nullptr || !selfResult;
  buildIfDeferred();
  auto others = [&](auto&& meets) {
    for (const OOParamInfo* p : params_)
      if (p != self && !p->getName().isEmpty() && p->getName() != name && meets(*p)) return p;
    return static_cast<const OOParamInfo*>(nullptr);
  };
  auto twin = [&](const OOParamInfo& p) { return capitalised(p.getName()) == capitalised(name); };
  if (language == langCpp) {
    if (listed(generatedNames::cppMethodNames()) || listed(generatedNames::cppManagerMembersCalled(getMethodType())))
      return local;
    // The manager's bodies declare each row they read as an object of the
    // class, by the class's name.
    if (onManager && class_ != nullptr && name == class_->getName()) return local;
    // A call keeps each output it reads in a local named "kivOut" and the
    // output's capitalised name ("kivOut" alone for an output without one):
    // two outputs whose names differ in the case of their first letter
    // alone would declare one local twice.
    if (const OOParamInfo* met = others([&](const OOParamInfo& p) {
          return call && selfOutput && isOutputDirection(p.getDirection()) && twin(p);
        }))
      return messages->loadString(KIV_MSG_WHY_FIRST_LETTER_TWIN, met->getName());
    if (others([&](const OOParamInfo& p) {
          return (isOutputDirection(p.getDirection()) && name == "kivOut" + capitalised(p.getName())) ||
                 (selfOutput && p.getName() == "kivOut" + capitalised(name));
        }))
      return local;
    if (name == "kivOut" && std::any_of(params_.begin(), params_.end(), [&](const OOParamInfo* p) {
          return p != self && p->getName().isEmpty() && isOutputDirection(p->getDirection());
        }))
      return local;
    // A body reads an attribute through its handle attribute<Name>(), which
    // an argument so named would hide; an object's method also reads and
    // sets the attributes its outputs and result columns map, through their
    // data members and setters.
    if (class_ != nullptr)
      for (const attrInfo* attribute : class_->getAttributes()) {
        const generatedNames::CppAttributeMembers members = generatedNames::cppAttributeMembers(attribute->getName());
        if (name == members.functions[4]) return local;
        if (!onManager && (name == members.data[0] || name == members.data[1] || name == members.functions[2] ||
                           name == members.functions[3]))
          return local;
      }
    return IString();
  }
  if (language != langJava) return IString();
  if (listed(generatedNames::javaMethodNames())) return local;
  if (class_ != nullptr) {
    // A stream is bound through a type nested in the class, named by the
    // class's name, and every body reads and binds its values through the
    // class's datastore by its name: an argument of either name would
    // obscure the class there.
    if (name == class_->getName()) return local;
    const IString datastore = class_->getName() + "Datastore";
    if (name == datastore) return messages->loadString(KIV_MSG_WHY_HIDES_DATASTORE, datastore);
  }
  // A method keeps each parameter's index in "at" and the parameter's
  // capitalised name, and the column of each output and result column a
  // call reads in "col" and that name; the object's call keeps each output
  // it read in "output" and that name.
  const bool onObject = getMethodType() == persistentObjectCall;
  if (others([&](const OOParamInfo& p) {
        for (const char* prefix : {"at", "col"})
          if (name == prefix + capitalised(p.getName()) || p.getName() == prefix + capitalised(name)) return true;
        return onObject && ((isOutputDirection(p.getDirection()) && name == "output" + capitalised(p.getName())) ||
                            (selfOutput && p.getName() == "output" + capitalised(name)));
      }))
    return local;
  if (!call) return IString();
  // Two parameters of a call whose names differ in the case of their first
  // letter alone meet in those locals, and in the getters "get" and that
  // name of the manager's result class, but for a result column beside a
  // parameter that only goes in.
  auto read = [](OODirection direction) { return isOutputDirection(direction) || direction == dirResultColumn; };
  if (const OOParamInfo* met = others([&](const OOParamInfo& p) {
        const bool bound = p.getDirection() != dirResultColumn;
        const bool bothRead = read(p.getDirection()) && (self == nullptr || read(self->getDirection()));
        return twin(p) && ((bound && selfBound) || bothRead);
      }))
    return messages->loadString(KIV_MSG_WHY_FIRST_LETTER_TWIN, met->getName());
  // The manager's result class declares each output as a field with a
  // getter beside what it has of its own: getClass, which every class
  // inherits and none may declare again, and the rows a call that reads
  // them keeps, with their getter.
  if (getMethodType() == managerCall && selfOutput && class_ != nullptr) {
    const IString capital = capitalised(name);
    const bool readsRows = std::any_of(params_.begin(), params_.end(),
                                       [](const OOParamInfo* p) { return p->getDirection() == dirResultColumn; });
    if (capital == "Class" || (readsRows && capital == "Rows"))
      return messages->loadString(KIV_MSG_WHY_RESULT_MEMBER, generatedSuffixes::callResultOf(class_->getName(), getName()),
                                  "get" + capital);
  }
  return IString();
}

IString MethodObject::uniqueOOName(const IString& base) const {
  IString stem = base.isEmpty() ? IString("parm") : base;
  IString candidate = stem;
  for (unsigned long n = 1; !isOONameUnique(candidate) || isGeneratedName(candidate); ++n)
    candidate = stem + IString(n);
  return candidate;
}

// ----------------------------------------------------- prototype and return

bool MethodObject::hasReturnValueParameter() const {
  buildIfDeferred();
  return std::any_of(params_.begin(), params_.end(),
                     [](OOParamInfo* p) { return p->getMappingStyle() == styleReturnValue; });
}

IString MethodObject::getReturnName() const {
  buildIfDeferred();
  for (OOParamInfo* param : params_)
    if (param->getMappingStyle() == styleReturnValue) return param->getName();
  return IString();
}

IString MethodObject::getReturnType() const {
  buildIfDeferred();
  for (OOParamInfo* param : params_)
    if (param->getMappingStyle() == styleReturnValue) return param->getType();
  genLanguage language = getGenLanguage();
  return (language == langCpp || language == langJava) ? IString("void") : IString();
}

IString MethodObject::getPrototypeParamList(bool withNames) const {
  buildIfDeferred();
  IString text = "(";
  for (OOParamInfo* param : params_) {
    if (param->getMappingStyle() != styleArgument) continue;
    IString piece = param->getType();
    // C++ arguments pass by reference: writable where the method hands a
    // value back, constant where it only reads one.
    if (getGenLanguage() == langCpp) {
      OODirection direction = param->getDirection();
      if (direction == dirOutput || direction == dirInputOutput)
        piece += "&";
      else if (direction == dirInput)
        piece += " const&";
    }
    if (withNames) piece += " " + param->getName();
    text += piece + ", ";
  }
  // Drop the separator after the last argument.
  if (text.length() > 2) text.remove(text.length() - 1);
  return text + ")";
}

IString MethodObject::getSignature(bool withNames) const {
  return getName() + " " + getPrototypeParamList(withNames);
}

bool MethodObject::isStatic() const {
  buildIfDeferred();
  return std::none_of(params_.begin(), params_.end(),
                      [](OOParamInfo* p) { return p->getMappingStyle() == styleAttribute; });
}

bool MethodObject::isQuery() const {
  buildIfDeferred();
  return std::any_of(params_.begin(), params_.end(),
                     [](OOParamInfo* p) { return p->getDirection() == dirResultColumn; });
}

const std::vector<OOParamInfo*>& MethodObject::getParameterListForCodegen() {
  buildIfDeferred();
  codegenParams_.clear();
  for (OOParamInfo* param : params_) {
    SqlParamInfo* sql = param->getSqlParam();
    if (sql && sql->getDirection() == dirReturnValue)
      codegenParams_.insert(codegenParams_.begin(), param);
    else
      codegenParams_.push_back(param);
  }
  return codegenParams_;
}

// ------------------------------------------------------------------- state

// Kept as a saved mapping file gives it back, so that a reload holds what
// the edit left.
void MethodObject::setComment(const IString& comment) { comment_ = storedText(comment); }

void MethodObject::setSpecial(bool special) { special_ = special; }

void MethodObject::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  markClassDirty();
}

void MethodObject::setValid(bool valid) {
  if (valid == valid_) return;
  valid_ = valid;
  // A deferred making or unmaking passes through other flags (a parameter
  // that starts out invalid, none at all) and ends on the one it began
  // with. No observer, of the method or its class, may see it midway: it
  // may run on another thread than theirs.
  if (buildingDeferred_) return;
  notifyObservers(ValidChangedId);
  if (class_) class_->checkValidity();
  markClassDirty();
}

bool MethodObject::verifyValidity() {
  buildIfDeferred();
  return std::all_of(params_.begin(), params_.end(), [](OOParamInfo* p) { return p->isValid(); });
}

IObserver& MethodObject::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() != OOParamInfo::ValidChangedId) return *this;
  auto* param = event.eventData().asPointer<OOParamInfo>();
  if (valid_ && !param->isValid())
    setValid(false);
  else if (!valid_ && param->isValid() && verifyValidity())
    setValid(true);
  return *this;
}

IString MethodObject::uniqueMethodName(const IString& name) const {
  IString candidate;
  for (unsigned long n = 1;; ++n) {
    candidate = name + IString(n);
    // The copy's name is one generation takes: free in the class, and
    // meeting no attribute's member nor, in the case the manager writes,
    // another method (cheaperThan1 beside CheaperThan1).
    if (class_ == nullptr) return candidate;
    if (!class_->isMethodNameInUse(candidate) &&
        generatedNames::methodNameFault(*class_, candidate, getMethodType(), nullptr).isEmpty())
      return candidate;
  }
}

// ------------------------------------------ SqlStatementBasedMethodObject

SqlStatementBasedMethodObject::SqlStatementBasedMethodObject(const IString& name, SqlStatementInfo* statement,
                                                             ClassInfo* cls, MethodObject::MethodType type)
    : MethodObject(name, type, cls), statement_(statement) {}

SqlStatementBasedMethodObject::SqlStatementBasedMethodObject(SqlStatementBasedMethodObject* source, bool unique)
    : MethodObject((source->buildIfDeferred(), source)),
      statement_(source->statement_ ? new SqlStatementInfo(source->statement_.get()) : nullptr) {
  disableNotification();
  if (unique) {
    setName(uniqueMethodName(source->getName()));
    // Each copied parameter maps the copied SQL parameter that stands where
    // the source's SQL parameter stands in the source statement.
    const std::vector<SqlParamInfo*> none;
    const auto& sourceSql = source->statement_ ? source->statement_->getParameters() : none;
    const auto& ownSql = statement_ ? statement_->getParameters() : none;
    for (OOParamInfo* param : source->getParameters()) {
      auto it = std::find(sourceSql.begin(), sourceSql.end(), param->getSqlParam());
      SqlParamInfo* sql = it == sourceSql.end() ? nullptr : ownSql[it - sourceSql.begin()];
      addParameter(new OOParamInfo(param->getName(), sql, this, param->getType(), param->getDirection(),
                                   param->getMappingStyle()));
    }
  }
  enableNotification();
  setValid(source->isValid());
}

// The statement and its parameters go before the method's own parameters,
// each of which then falls invalid. A method on its way out need not hear
// that: it would re-check and dirty its class from inside a destructor, for
// every method of a closing session. The class re-checks once the method is
// gone.
SqlStatementBasedMethodObject::~SqlStatementBasedMethodObject() {
  cancelDeferredBuild();
  for (OOParamInfo* param : getParameters()) stopHandlingNotificationsFor(*param);
}

void SqlStatementBasedMethodObject::setSqlStatementInfo(SqlStatementInfo* statement) {
  buildIfDeferred();
  if (statement == statement_.get()) return;
  statement_.reset(statement);
}

SqlStatementInfo* SqlStatementBasedMethodObject::getSqlStatementInfo() const {
  buildIfDeferred();
  return statement_.get();
}

// ------------------------------------------------------------- MethodList

MethodList::~MethodList() { delAll(); }

bool MethodList::add(MethodObject* method) {
  KIV_ASSERT(method != nullptr);
  if (find(method->getName()) != nullptr) return false;
  methods_.push_back(std::unique_ptr<MethodObject>(method));
  return true;
}

bool MethodList::del(MethodObject* method) {
  KIV_ASSERT(method != nullptr);
  auto it = std::find(methods_.begin(), methods_.end(), method);
  if (it == methods_.end()) return false;
  // The caller takes the method back.
  methods_.take(it).release();
  return true;
}

bool MethodList::includes(MethodObject* method) const {
  return std::find(methods_.begin(), methods_.end(), method) != methods_.end();
}

MethodObject* MethodList::find(const IString& name) const {
  for (MethodObject* method : methods_)
    if (method->getName() == name) return method;
  return nullptr;
}

void MethodList::delAll() {
  // One at a time, unlinked before it is deleted: a method going away may
  // make its class look over its lists, which must then hold only live
  // methods.
  while (!methods_.empty()) methods_.take(methods_.begin()).reset();
}
