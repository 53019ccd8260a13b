// outputclashes.cpp - the refusals of the classes of one run that share a
// file, a C++ class, a library or a Java package with another class.
#include "core/codegen/outputclashes.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/outputnames.hpp"

#include "trellis/filegate.hpp"
#include "trellis/replacedfile.hpp"

#include <algorithm>
#include <climits>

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

namespace {

// Why the path of a class's output cannot be made, before any of it is: a
// name of it longer than a folder entry may be, or the whole longer than
// the system takes. Empty when it can.
IString whyPathTooLong(const ClassInfo& cls, const std::string& path) {
  std::string part;
  if (fileGate::checkPath(path, &part) == 0) return IString();
  const KivMessages* messages = KivMessages::instance();
  if (path.size() > PATH_MAX - 1)
    return messages->loadString(generatedNames::kNameNotGenerated, cls.getName(), shownInMessage(cls.getName()),
                                messages->loadString(KIV_MSG_WHY_PATH_TOO_LONG, shownInMessage(IString(path)),
                                                     IString(path.size()), IString(PATH_MAX - 1)));
  const bool folder = path.find('/') != std::string::npos && path.rfind('/') + 1 + part.size() != path.size();
  if (!folder) return IString();  // a file name: generation refuses it naming the file (672)
  const IString package = cls.getPackageName().isEmpty() ? cls.getName() : cls.getPackageName();
  return messages->loadString(generatedNames::kNameNotGenerated, cls.getName(), shownInMessage(package),
                              messages->loadString(KIV_MSG_WHY_FOLDER_NAME_TOO_LONG, shownInMessage(IString(part))));
}

// What lies where a folder of an output goes.
enum class FolderState { usable, missing, foreignLink, noFolder };

// Why a folder on the way to a class's output cannot hold it: something
// that is no folder in its place, or another user's link in a shared
// folder. Each folder is looked at once per call (seen); the message is
// made for each class, since every class whose output goes there is
// refused naming itself.
IString whyFolderUnusable(const ClassInfo& cls, const std::string& path, std::map<std::string, FolderState>& seen) {
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (folder.empty() || folder == ".") continue;
    auto known = seen.find(folder);
    if (known == seen.end()) {
      const replacedFile::Target target = replacedFile::follow(folder);
      FolderState state = FolderState::usable;
      if (target.foreign)
        state = FolderState::foreignLink;
      else if (!target.exists)
        state = FolderState::missing;
      else if (!S_ISDIR(target.status.st_mode))
        state = FolderState::noFolder;
      known = seen.emplace(folder, state).first;
    }
    switch (known->second) {
      case FolderState::usable:
        continue;
      case FolderState::missing:
        // Nothing below a folder that is not there yet is there either.
        return IString();
      case FolderState::foreignLink:
        return KivMessages::instance()->loadString(KIV_MSG_OUTPUT_FOREIGN_LINK, cls.getName(),
                                                   shownInMessage(IString(folder)), shownInMessage(IString(path)));
      case FolderState::noFolder:
        return KivMessages::instance()->loadString(KIV_MSG_OUTPUT_FOLDER_NOT_FOLDER, cls.getName(),
                                                   shownInMessage(IString(folder)), shownInMessage(IString(path)));
    }
  }
  return IString();
}

}  // namespace

std::map<const ClassInfo*, IString> findUnplain(const std::vector<ClassInfo*>& classes) {
  std::map<const ClassInfo*, IString> refused;
  std::map<std::string, FolderState> folders;
  for (const outputNames::Outputs& outputs : outputsOf(classes))
    for (const outputNames::File& file : outputs.files) {
      // Part files are written only for a class that asks for them.
      if (!outputs.cls->isNotificationEnabled() && codeGenerator::isPartFile(IString(file.path))) continue;
      IString why = whyPathTooLong(*outputs.cls, file.path);
      if (why.isEmpty()) why = whyFolderUnusable(*outputs.cls, file.path, folders);
      if (!why.isEmpty()) {
        refused[outputs.cls] = why;
        break;
      }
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
