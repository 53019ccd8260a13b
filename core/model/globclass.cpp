// globclass.cpp - every mapped class of the session by name.
#include "core/model/globclass.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classedits.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/nameclash.hpp"
#include "core/model/outputnames.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>

const INotificationId GlobClass::deleteClassPendingId = "GlobClass::deleteClassPendingId";

namespace {

IString upper(const IString& text) {
  IString result = text;
  return result.upperCase();
}

// The running variant's generated suffixes, upper-cased once for the
// process: every clash check and suffix lookup walks all of them.
const std::array<IString, generatedSuffixes::count>& upperSuffixes() {
  auto make = [](const std::array<const char*, generatedSuffixes::count>& suffixes) {
    std::array<IString, generatedSuffixes::count> result;
    for (std::size_t i = 0; i < suffixes.size(); ++i) result[i] = upper(suffixes[i]);
    return result;
  };
  static const std::array<IString, generatedSuffixes::count> java = make(generatedSuffixes::java);
  static const std::array<IString, generatedSuffixes::count> cpp = make(generatedSuffixes::cpp);
  return &generatedSuffixes::forVariant() == &generatedSuffixes::java ? java : cpp;
}

}  // namespace

GlobClass* GlobClass::instance() {
  static GlobClass* const dictionary = new GlobClass();
  return dictionary;
}

GlobClass::GlobClass() { enableNotification(); }

GlobClass::~GlobClass() { destroyAll(); }

void GlobClass::destroyAll() {
  iterationClass_ = nullptr;
  Dictionary doomed;
  doomed.swap(dict_);
  upperKeys_.clear();
  for (auto& entry : doomed) delete entry.second;
}

ClassInfo* GlobClass::classNamed(const IString& name) const {
  auto it = dict_.find(name);
  // A caller may hold a name the mapping no longer has (a class renamed
  // or deleted meanwhile): refused like any other edit.
  if (it == dict_.end()) throwKivMessage(KIV_MSG_NO_SUCH_CLASS, shownInMessage(name));
  return it->second;
}

void GlobClass::insert(const IString& name, ClassInfo* cls) {
  dict_.emplace(name, cls);
  upperKeys_[upper(name)].insert(name);
}

void GlobClass::erase(const IString& name) {
  if (dict_.erase(name) == 0) return;
  auto it = upperKeys_.find(upper(name));
  if (it == upperKeys_.end()) return;
  it->second.erase(name);
  if (it->second.empty()) upperKeys_.erase(it);
}

bool GlobClass::hasUpperKey(std::string_view name, std::string_view exempt) const {
  if (name == exempt) return false;
  return upperKeys_.count(IString(name)) != 0;
}

ClassInfo* GlobClass::createClass(const IString& name, columnSetInfo* columnSet, genLanguage language,
                                  genDataAPI api) {
  // Two classes under one key would leave one of them unreachable and
  // never deleted.
  if (dict_.count(name)) throwKivMessage(KIV_MSG_CLASS_EXISTS);
  auto* cls = new ClassInfo(name, columnSet, language, api);
  insert(name, cls);
  return cls;
}

bool GlobClass::deleteClass(const IString& name) {
  auto it = dict_.find(name);
  if (it == dict_.end()) return false;
  deleteClass(it->second);
  return true;
}

void GlobClass::deleteClass(ClassInfo* cls) {
  notifyObservers(INotificationEvent(deleteClassPendingId, *this, IEventData(cls)));
  erase(cls->getName());
  dirty_ = true;
  // An iteration over the attributes of this class ends with it.
  if (iterationClass_ == cls) iterationClass_ = nullptr;
  delete cls;
}

// Both lookups below split an upper-cased name into an upper-cased key and
// an upper-cased suffix; upper-casing works character by character, so that
// is the same as comparing the upper-cased key followed by the suffix.
ClassInfo* GlobClass::findClass(const IString& name, bool withSuffixes) const {
  if (withSuffixes) {
    IString wanted = upper(name);
    std::string_view text = wanted.view();
    // Several classes may generate the name (with different suffixes or
    // differing only in case); the first of them in key order wins.
    const IString* first = nullptr;
    for (const IString& ending : upperSuffixes()) {
      if (!text.ends_with(ending.view())) continue;
      auto it = upperKeys_.find(IString(text.substr(0, text.size() - ending.length())));
      if (it != upperKeys_.end() && (first == nullptr || *it->second.begin() < *first)) first = &*it->second.begin();
    }
    if (first != nullptr) return dict_.at(*first);
  }
  auto it = dict_.find(name);
  return it == dict_.end() ? nullptr : it->second;
}

bool GlobClass::containsClass(const IString& name, bool clashes, const IString& exception) const {
  if (!clashes) return dict_.count(name) != 0;
  IString wanted = upper(name);
  IString exempt = upper(exception);
  std::string_view text = wanted.view();
  // The name is a class's name or one of its generated names; the class
  // named exception (ignoring case) does not count.
  if (hasUpperKey(text, exempt.view())) return true;
  for (const IString& ending : upperSuffixes()) {
    if (text.ends_with(ending.view()) && hasUpperKey(text.substr(0, text.size() - ending.length()), exempt.view()))
      return true;
  }
  // A generated name of the new name is some class's name. The exception
  // does not apply here: a class cannot become a generated name of itself.
  for (const IString& ending : upperSuffixes())
    if (upperKeys_.count(wanted + ending)) return true;
  return false;
}

bool GlobClass::renameValid(const IString& oldName, const IString& newName) const {
  if (upper(oldName) == upper(newName)) return true;
  return !containsClass(upper(newName), true, upper(oldName));
}

long GlobClass::rename(const IString& oldName, const IString& newName) {
  if (!renameValid(oldName, newName)) {
    ITrace::write("throwing codaClassNameAlreadyExists");
    // The refusal names the class met, so the user sees which one to change.
    ClassNameClash clash = classNameClash(newName, oldName);
    if (clash.kind == ClassNameClash::generatedByOther)
      throwLocated(IException(
          KivMessages::instance()->loadString(kNameGeneratedByClass, clash.other->getName(), clash.clashingName), 0));
    if (clash.kind == ClassNameClash::generatesOther)
      throwKivMessage(kNameGeneratesClass, clash.clashingName);
    throwKivMessage(KIV_MSG_CLASS_EXISTS);
  }
  ClassInfo* cls = classNamed(oldName);
  // A Java class whose new full name is another class's package would
  // clash with that package in javac.
  if (cls->getGenLanguage() == langJava) {
    IString package = cls->getFullPackageName();
    package.strip(' ');
    const IString newFullName = package.isEmpty() ? newName : package + "." + newName;
    if (const ClassInfo* other = classWithPackage(newFullName, cls))
      throwLocated(IException(KivMessages::instance()->loadString(classEdits::kClassIsPackage, newFullName, other->getName()), 0));
  }
  // The class's new outputs must leave the other classes' alone.
  outputNames::Shape renamed = outputNames::shapeOf(*cls);
  renamed.name = newName;
  outputNames::refuseClash(*cls, renamed);
  // A copy: the caller may pass the class's own name, which setName changes.
  IString oldKey = oldName;
  cls->setName(newName);
  erase(oldKey);
  insert(cls->getName(), cls);
  return 0;
}

attrInfo* GlobClass::findAttr(const IString& className, const IString& attrName) const {
  auto it = dict_.find(className);
  return it == dict_.end() ? nullptr : it->second->findAttribute(attrName, true);
}

attrInfo* GlobClass::createAttr(const IString& className, const IString& attrName, colInfo* column) {
  ClassInfo* cls = classNamed(className);
  auto* attribute = new attrInfo(attrName, cls, column);
  cls->addAttribute(attribute);
  return attribute;
}

void GlobClass::createAttr(const IString& className, attrInfo* attribute) {
  classNamed(className)->addAttribute(attribute);
}

long GlobClass::renameAttr(const IString& className, const IString& oldName, const IString& newName) {
  ClassInfo* cls = classNamed(className);
  attrInfo* clash = cls->findAttribute(newName, false);
  attrInfo* attribute = cls->findAttribute(oldName, true);
  if (attribute == nullptr)
    throwLocated(IException(KivMessages::instance()->loadString(KIV_MSG_NO_SUCH_ATTRIBUTE, className, shownInMessage(oldName)), 0));
  if (clash != nullptr && clash != attribute) {
    if (clash->getName() == newName) throwKivMessage(KIV_MSG_ATTRIBUTE_EXISTS);
    // No attribute has the name itself: the one it meets is named.
    generatedNames::refuse(newName, KivMessages::instance()->loadString(KIV_MSG_WHY_FIRST_LETTER_CASE,
                                                                        shownInMessage(clash->getName())));
  }
  attribute->setName(newName);
  return 0;
}

long GlobClass::deleteAttr(const IString& className, const IString& attrName) {
  ClassInfo* cls = classNamed(className);
  if (cls->isLastMapping()) {
    ITrace::write("throwing isLastMapping");
    throwKivMessage(KIV_MSG_LAST_ATTRIBUTE);
  }
  return cls->delAttribute(attrName);
}

attrInfo* GlobClass::getFirstAttr(const IString& className) {
  iterationClass_ = classNamed(className);
  iterationNext_ = 0;
  return getNextAttr();
}

attrInfo* GlobClass::getNextAttr() {
  if (iterationClass_ == nullptr) return nullptr;
  const std::vector<attrInfo*>& attributes = iterationClass_->getAttributes();
  if (iterationNext_ >= attributes.size()) {
    iterationClass_ = nullptr;
    return nullptr;
  }
  return attributes[iterationNext_++];
}

bool GlobClass::isDirty() const {
  if (dirty_) return true;
  return std::any_of(dict_.begin(), dict_.end(), [](const auto& entry) { return entry.second->isDirty(); });
}

void GlobClass::resetDirty() {
  dirty_ = false;
  for (auto& entry : dict_) entry.second->setDirty(false);
}

void GlobClass::reset() {
  dirty_ = false;
  destroyAll();
  ClassInfo::resetDriverNames();
}
