// classedits.cpp - edits of a class's output names, checked against the
// other classes of the mapping.
#include "core/model/classedits.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/nameclash.hpp"
#include "core/model/outputnames.hpp"
#include "core/model/storedtext.hpp"

#include <algorithm>
#include <string_view>

namespace {

IString upper(const IString& text) {
  IString result = text;
  return result.upperCase();
}

// A Java package or a qualified class name, upper-cased.
IString qualified(const IString& package, const IString& name) {
  return upper(package.isEmpty() ? name : package + "." + name);
}

}  // namespace

namespace classEdits {

const ClassInfo* fileNameUser(const ClassInfo* cls, const IString& fileName) {
  return cls->getGenLanguage() == langCpp ? outputNames::stemUser(cls, fileName) : nullptr;
}

const ClassInfo* libraryNameUser(const ClassInfo* cls, const IString& libraryName) {
  return cls->getGenLanguage() == langCpp ? outputNames::libraryUser(cls, libraryName) : nullptr;
}

void setFilename(ClassInfo* cls, const IString& fileName) {
  if (fileName == cls->getFilename()) return;
  const std::string_view text = fileName.view();
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
  });
  if (text.empty() || !plain) throwKivMessage(kFileNameNotPlain);
  if (cls->getGenLanguage() == langCpp)
    generatedNames::refuseIf(fileName, generatedNames::fileStemFault(fileName, cls->getDllName().isEmpty()));
  const ClassInfo* user = fileNameUser(cls, fileName);
  // Without a DLL name the file name also names the library.
  if (user == nullptr && cls->getDllName().isEmpty()) user = libraryNameUser(cls, fileName);
  if (user != nullptr) throwKivMessage(kOutputNameInUse, user->getName());
  outputNames::Shape edited = outputNames::shapeOf(*cls);
  edited.filename = fileName;
  outputNames::refuseClash(*cls, edited);
  cls->setFilename(fileName);
}

void checkDllName(const ClassInfo* cls, const IString& dllName) {
  // The name typed is the library's: an empty one would silently hand
  // the library the file name (as a mapping file's empty name still does).
  generatedNames::refuseIf(dllName, generatedNames::libraryNameFault(dllName));
  if (const ClassInfo* user = libraryNameUser(cls, dllName))
    throwKivMessage(kOutputNameInUse, user->getName());
  outputNames::Shape edited = outputNames::shapeOf(*cls);
  edited.dllName = dllName;
  outputNames::refuseClash(*cls, edited);
}

void setDllName(ClassInfo* cls, const IString& dllName) {
  if (dllName == cls->getDllName()) return;
  checkDllName(cls, dllName);
  cls->setDllName(dllName);
}

void setPackageName(ClassInfo* cls, const IString& packageName) {
  if (packageName == cls->getPackageName()) return;
  // The mapping file drops white space at the ends of a package, so the
  // class would read back in another package than the one edited.
  const std::string_view typed = packageName.view();
  const IString why = KivMessages::instance()->loadString(KIV_MSG_WHY_PACKAGE_PART);
  if (!typed.empty() && (isStoredWhite(typed.front()) || isStoredWhite(typed.back())))
    throwInvalidName(cls->getGenLanguageAsString(), packageName, why);
  IString stripped = packageName;
  stripped.strip(' ');
  // Every part between the dots is a name: "a..b", ".a" or "a. b" would
  // make a folder path that generation refuses, and a line break inside a
  // part would make a folder that no package names.
  if (!stripped.isEmpty()) {
    const std::string_view text = stripped.view();
    for (std::size_t start = 0;;) {
      const std::size_t end = std::min(text.find('.', start), text.size());
      const std::string_view part = text.substr(start, end - start);
      if (part.empty() || part.find_first_of(" \t\n\r\v\f") != std::string_view::npos)
        throwInvalidName(cls->getGenLanguageAsString(), packageName, why);
      if (end == text.size()) break;
      start = end + 1;
    }
  }
  if (cls->getGenLanguage() == langJava) {
    const IString& path = cls->getPackagePath();
    // Each refusal names the package and the class met, as the user wrote
    // and sees them.
    const IString shown = path.isEmpty() || stripped.isEmpty() ? path + stripped : path + "." + stripped;
    generatedNames::refuseIf(shown, generatedNames::packageFault(shown));
    const IString newPackage = upper(shown);
    for (const auto& [name, other] : GlobClass::instance()->getClsDict()) {
      if (other->getGenLanguage() != langJava) continue;
      IString otherPackage = other->getFullPackageName();
      otherPackage.strip(' ');
      // A package inside the class's full name makes that name a package too.
      if (isSameOrInside(newPackage, qualified(otherPackage, other->getName())))
        throwLocated(IException(KivMessages::instance()->loadString(kPackageIsClass, shown, other->getName()), 0));
    }
    const IString newClassName = (shown.isEmpty() ? shown : shown + ".") + cls->getName();
    if (const ClassInfo* other = classWithPackage(newClassName, cls))
      throwLocated(IException(KivMessages::instance()->loadString(kClassIsPackage, newClassName, other->getName()), 0));
  }
  outputNames::Shape edited = outputNames::shapeOf(*cls);
  edited.package = packageName;
  outputNames::refuseClash(*cls, edited);
  cls->setPackageName(packageName);
}

}  // namespace classEdits
