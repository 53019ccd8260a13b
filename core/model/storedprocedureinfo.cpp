// storedprocedureinfo.cpp - stored procedures and their working copies.
#include "core/model/storedprocedureinfo.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <cctype>

const INotificationId StoredProcedureInfo::spParameterAddedId = "StoredProcedureInfo::spParameterAddedId";
const INotificationId StoredProcedureInfo::spParameterDeletedId = "StoredProcedureInfo::spParameterDeletedId";
const INotificationId StoredProcedureInfo::spChangedId = "StoredProcedureInfo::spChangedId";
const INotificationId StoredProcedureInfo::spParameterListOrderChangedId =
    "StoredProcedureInfo::spParameterListOrderChangedId";

namespace {

// A name typed for a procedure names a routine of the database: a blank or
// a parameter marker in it is taken for a slip. Names read from the catalog
// are taken as they are; calls quote them. Why a typed name cannot be
// kept, or empty when it can.
IString nameFault(const IString& name) {
  if (name.length() > StoredProcedureInfo::maxNameLength)
    return KivMessages::instance()->loadString(KIV_MSG_WHY_TOO_LONG, IString(StoredProcedureInfo::maxNameLength));
  for (char c : name.view())
    if (std::isspace(static_cast<unsigned char>(c)) || c == '?')
      return KivMessages::instance()->loadString(KIV_MSG_WHY_CHARACTER, shownInMessage(IString(std::string(1, c))));
  return IString();
}

}  // namespace

StoredProcedureInfo::StoredProcedureInfo(const IString& name) : InfoItem(name) {}

StoredProcedureInfo::StoredProcedureInfo(const IString& name, const ISequence<SqlParamInfo*>& params)
    : InfoItem(name) {
  for (IPosition pos = 1; pos <= params.numberOfElements(); ++pos)
    params_.push_back(std::make_unique<SqlParamInfo>(*params.elementAtPosition(pos)));
}

StoredProcedureInfo::StoredProcedureInfo(const StoredProcedureInfo& other)
    : InfoItem(other.getName()), procedure_(other.procedure_), catalogName_(other.catalogName_),
      schema_(other.schema_) {
  for (SqlParamInfo* param : other.params_) params_.push_back(std::make_unique<SqlParamInfo>(*param));
}

StoredProcedureInfo::~StoredProcedureInfo() { deleteAllSPCs(); }

bool StoredProcedureInfo::operator==(const StoredProcedureInfo& other) const {
  if (getName() != other.getName() || schema_ != other.schema_ || catalogName_ != other.catalogName_ ||
      params_.size() != other.params_.size())
    return false;
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (!(*params_[i] == *other.params_[i])) return false;
  return true;
}

void StoredProcedureInfo::markDatabaseDirty() {
  if (database_) database_->setDirty(true);
}

void StoredProcedureInfo::setName(const IString& name) {
  if (const IString fault = nameFault(name); !fault.isEmpty())
    throwInvalidName(KivMessages::instance()->loadString(KIV_MSG_STORED_PROCEDURE_WORDS), name, fault);
  if (name != getName()) catalogName_ = false;
  InfoItem::setName(name);
  if (!schema_.isEmpty() && !setSchema(schema_)) schema_ = IString();
  markDatabaseDirty();
}

bool StoredProcedureInfo::setSchema(const IString& schema) {
  const std::string_view name = getName().view();
  const std::string prefix = schema.str() + ".";
  if (!schema.isEmpty() && (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)) return false;
  schema_ = schema;
  return true;
}

IString StoredProcedureInfo::getRoutineName() const {
  if (schema_.isEmpty()) return getName();
  return IString(getName().view().substr(schema_.length() + 1));
}

IString StoredProcedureInfo::getCallName(const IString& quote, bool escapeParsing) const {
  if (!catalogName_ || quote.isEmpty()) return getName();
  const std::string q = quote.str();
  auto quoted = [&](const std::string& text) {
    const bool unicode = escapeParsing && text.find_first_of("'{}") != std::string::npos;
    std::string out = unicode ? "U&" + q : q;
    for (std::size_t at = 0; at < text.size();) {
      if (text.compare(at, q.size(), q) == 0) {
        out += q + q;
        at += q.size();
        continue;
      }
      const char c = text[at++];
      if (!unicode) out += c;
      else if (c == '\\') out += "\\\\";
      else if (c == '\'') out += "\\0027";
      else if (c == '{') out += "\\007B";
      else if (c == '}') out += "\\007D";
      else out += c;
    }
    return out + q;
  };
  const std::string name = getName().str();
  if (schema_.isEmpty()) {
    // A name without a schema of its own that holds a dot is schema and
    // routine, as calls have always taken it; the catalog registers a
    // routine whose own name holds a dot with its schema.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return IString(quoted(name));
    return IString(quoted(name.substr(0, dot)) + "." + quoted(name.substr(dot + 1)));
  }
  return IString(quoted(schema_.str()) + "." + quoted(getRoutineName().str()));
}

void StoredProcedureInfo::addParameter(SqlParamInfo* param) {
  if (findParameter(param->getName()) != nullptr) {
    ITrace::write("Cannot add parm - name already in use");
    throwKivMessage(KIV_MSG_NAME_IN_USE);
  }
  params_.push_back(std::unique_ptr<SqlParamInfo>(param));
  notifyObservers(INotificationEvent(spParameterAddedId, *this, IEventData(param)));
  markDatabaseDirty();
}

SqlParamInfo* StoredProcedureInfo::findParameter(const IString& name) const {
  for (SqlParamInfo* param : params_)
    if (param->getName() == name) return param;
  return nullptr;
}

void StoredProcedureInfo::delParameter(const IString& name) {
  auto it = std::find_if(params_.begin(), params_.end(), [&](SqlParamInfo* p) { return p->getName() == name; });
  if (it != params_.end()) {
    // Deleting first leaves the calls' parameter without its SQL parameter,
    // which is how each call recognises the one to drop.
    params_.take(it).reset();
  }
  notifyObservers(spParameterDeletedId);
  markDatabaseDirty();
}

void StoredProcedureInfo::moveParameter(IPosition from, IPosition to) {
  if (from != to && to != 0 && to <= params_.size()) {
    params_.move(from - 1, to - 1);
    notifyObservers(spChangedId);
  }
  markDatabaseDirty();
}

void StoredProcedureInfo::moveParameterUp(const IString& name) {
  auto it = std::find_if(params_.begin(), params_.end(), [&](SqlParamInfo* p) { return p->getName() == name; });
  IPosition pos = static_cast<IPosition>(it - params_.begin()) + 1;
  if (it != params_.end() && pos != 1) moveParameter(pos, pos - 1);
  markDatabaseDirty();
}

void StoredProcedureInfo::moveParameterDown(const IString& name) {
  auto it = std::find_if(params_.begin(), params_.end(), [&](SqlParamInfo* p) { return p->getName() == name; });
  IPosition pos = static_cast<IPosition>(it - params_.begin()) + 1;
  if (pos < params_.size()) moveParameter(pos, pos + 1);
  markDatabaseDirty();
}

bool StoredProcedureInfo::hasReturnValueParameter() const {
  return std::any_of(params_.begin(), params_.end(),
                     [](SqlParamInfo* p) { return p->getDirection() == dirReturnValue; });
}

void StoredProcedureInfo::synchParamOrder(ModifiedStoredProcedureInfo* copy) {
  std::vector<std::unique_ptr<SqlParamInfo>> previous = params_.takeAll();
  for (SqlParamInfo* wanted : copy->getParameterList()) {
    auto it = std::find_if(previous.begin(), previous.end(),
                           [&](const std::unique_ptr<SqlParamInfo>& p) { return p && p->getName() == wanted->getName(); });
    if (it == previous.end()) continue;
    params_.push_back(std::move(*it));
  }
  // A commit has deleted every parameter the copy lacks before it
  // reorders; one left over here still belongs to us and goes now.
  previous.clear();
  markDatabaseDirty();
}

void StoredProcedureInfo::addSPC(StoredProcedureCall* call) { calls_.push_back(call); }

void StoredProcedureInfo::delSPC(StoredProcedureCall* call) {
  auto it = std::find(calls_.begin(), calls_.end(), call);
  if (it != calls_.end()) calls_.erase(it);
}

void StoredProcedureInfo::deleteAllSPCs() {
  // Each call leaves this list in its destructor, which ends the loop.
  while (!calls_.empty()) {
    StoredProcedureCall* call = calls_.front();
    ClassInfo* cls = call->getClassInfo();
    if (cls && cls->getSP(call->getName()) == call)
      cls->deleteSPCPO(call);
    else if (cls && cls->getMgrSP(call->getName()) == call)
      cls->deleteSPCManager(call);
    else
      delete call;
  }
}

void StoredProcedureInfo::commitChanges() {}

// ------------------------------------------------ ModifiedStoredProcedureInfo

ModifiedStoredProcedureInfo::ModifiedStoredProcedureInfo(StoredProcedureInfo* edited)
    : StoredProcedureInfo(edited->getName()), edited_(edited) {
  setSchema(edited->getSchema());
  setCatalogName(edited->isCatalogName());
  copyOriginalParameters();
  // Taken over last, so that building the copy marks nothing dirty.
  setDatabase(edited->getDatabase());
}

ModifiedStoredProcedureInfo::~ModifiedStoredProcedureInfo() {
  // The recorded parameters go while the working copies that observe the
  // added ones still live.
  deleted_.clear();
  added_.clear();
}

void ModifiedStoredProcedureInfo::copyOriginalParameters() {
  for (SqlParamInfo* param : edited_->getParameterList())
    StoredProcedureInfo::addParameter(new ModifiedSqlParamInfo(param));
}

void ModifiedStoredProcedureInfo::setName(const IString& name) {
  nameChanged_ = true;
  StoredProcedureInfo::setName(name);
}

void ModifiedStoredProcedureInfo::addParameter(SqlParamInfo* param) {
  auto copy = std::make_unique<ModifiedSqlParamInfo>(param);
  // Refused, it throws: nothing is recorded, so a commit does not offer it
  // again.
  StoredProcedureInfo::addParameter(copy.get());
  copy.release();
  added_.push_back(std::unique_ptr<SqlParamInfo>(param));
}

void ModifiedStoredProcedureInfo::delParameter(const IString& name) {
  SqlParamInfo* own = findParameter(name);
  std::unique_ptr<SqlParamInfo> droppedAddition;
  if (own) {
    deleted_.push_back(std::make_unique<SqlParamInfo>(*own));
    // A parameter added in this copy was never in the edited procedure; it
    // is recognised by being what the working copy edits.
    if (auto* copy = dynamic_cast<ModifiedSqlParamInfo*>(own)) {
      auto it = std::find(added_.begin(), added_.end(), copy->getObjectToModify());
      if (it != added_.end()) droppedAddition = added_.take(it);
    }
  }
  StoredProcedureInfo::delParameter(name);
  // Deleted only now that its working copy, which observes it, is gone.
  droppedAddition.reset();
}

void ModifiedStoredProcedureInfo::moveParameterUp(const IString& name) {
  orderChanged_ = true;
  StoredProcedureInfo::moveParameterUp(name);
  notifyObservers(spParameterListOrderChangedId);
}

void ModifiedStoredProcedureInfo::moveParameterDown(const IString& name) {
  orderChanged_ = true;
  StoredProcedureInfo::moveParameterDown(name);
  notifyObservers(spParameterListOrderChangedId);
}

void ModifiedStoredProcedureInfo::commitChanges() {
  if (nameChanged_) edited_->setName(getName());
  for (SqlParamInfo* param : deleted_) edited_->delParameter(param->getName());
  // Each addition leaves the list once the edited procedure has taken it;
  // one it refuses stays ours.
  while (!added_.empty()) {
    edited_->addParameter(added_.front());
    added_.take(added_.begin()).release();
  }
  for (SqlParamInfo* param : getParameterList()) param->commitChanges();
  if (orderChanged_) edited_->synchParamOrder(this);
  edited_->commitChanges();
  markDatabaseDirty();
}
