// outputclashes.cpp - files, C++ classes, libraries and Java packages that
// two classes of one generation folder would share.
#include "core/codegen/outputclashes.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>

namespace outputClashes {

namespace {

// What one class puts into the folder: its files (normalised relative
// paths), the C++ classes its header declares, the library its build
// fragment makes, and the folders of its Java package.
struct Outputs {
  const ClassInfo* cls = nullptr;
  bool java = false;
  std::vector<std::string> files;
  std::vector<std::string> cppClasses;
  std::string library;
  std::vector<std::string> packageFolders;  // "a", "a/b" for the package a.b
};

std::string normalised(const IString& path) {
  return std::filesystem::path(path.str()).lexically_normal().generic_string();
}

Outputs outputsOf(ClassInfo* cls) {
  Outputs out;
  out.cls = cls;
  codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
  if (generator == nullptr) return out;
  generator->resolveFileNames(cls);
  out.java = cls->getGenLanguage() == langJava;
  bool buildFragment = false;
  for (const OutputFile& file : generator->getOutputFiles()) {
    out.files.push_back(normalised(file.fileName));
    buildFragment |= file.fileName.endsWith(".icc");
  }
  if (out.java) {
    // The folder of the class's files: every folder on the way is a package.
    std::filesystem::path folder = std::filesystem::path(out.files.empty() ? "" : out.files.front()).parent_path();
    std::filesystem::path walked;
    for (const auto& part : folder) {
      walked /= part;
      out.packageFolders.push_back(walked.generic_string());
    }
  } else {
    for (const IString& name : generator->getGeneratedClassNames()) out.cppClasses.push_back(name.str());
    if (buildFragment) out.library = (cls->getDllName().isEmpty() ? cls->getFilename() : cls->getDllName()).str();
  }
  return out;
}

// Who declares each name, by kind: each clash is found by a lookup, so a
// run over many classes stays linear.
using Owners = std::unordered_map<std::string, std::vector<std::size_t>>;

class Finder {
public:
  explicit Finder(std::vector<Outputs> outputs) : outputs_(std::move(outputs)) {
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      for (const std::string& file : outputs_[i].files) files_[file].push_back(i);
      for (const std::string& name : outputs_[i].cppClasses) cppClasses_[name].push_back(i);
      if (!outputs_[i].library.empty()) libraries_[outputs_[i].library].push_back(i);
    }
  }

  std::map<const ClassInfo*, IString> run() {
    for (std::size_t i = 0; i < outputs_.size(); ++i) check(i);
    return std::move(refused_);
  }

private:
  // Another class than mine that owns name, or none.
  static const std::size_t* other(const Owners& owners, const std::string& name, std::size_t mine) {
    auto found = owners.find(name);
    if (found == owners.end()) return nullptr;
    for (const std::size_t& owner : found->second)
      if (owner != mine) return &owner;
    return nullptr;
  }

  // The first clash of class i; the other side of a pair finds its own.
  void check(std::size_t i) {
    const Outputs& out = outputs_[i];
    for (const std::string& file : out.files)
      if (const std::size_t* owner = other(files_, file, i)) return refuse(out, file, kSameFile, *owner);
    for (const std::string& name : out.cppClasses)
      if (const std::size_t* owner = other(cppClasses_, name, i)) return refuse(out, name, kSameClass, *owner);
    if (!out.library.empty())
      if (const std::size_t* owner = other(libraries_, out.library, i))
        return refuse(out, out.library, kSameLibrary, *owner);
    for (const std::string& folder : out.packageFolders)
      if (const std::size_t* owner = other(files_, folder + ".java", i))
        if (outputs_[*owner].java) return refuse(out, out.cls->getFullPackageName().str(), kClassPackage, *owner);
  }

  void refuse(const Outputs& out, const std::string& name, unsigned long why, std::size_t owner) {
    KivMessages* messages = KivMessages::instance();
    refused_[out.cls] = messages->loadString(generatedNames::kNameNotGenerated, out.cls->getName(),
                                             shownInMessage(IString(name)),
                                             messages->loadString(why, outputs_[owner].cls->getName()));
  }

  std::vector<Outputs> outputs_;
  Owners files_;
  Owners cppClasses_;
  Owners libraries_;
  std::map<const ClassInfo*, IString> refused_;
};

}  // namespace

std::map<const ClassInfo*, IString> find(const std::vector<ClassInfo*>& classes) {
  std::vector<Outputs> outputs;
  for (ClassInfo* cls : classes) {
    const genLanguage language = cls->getGenLanguage();
    if (language == langJava || language == langCpp) outputs.push_back(outputsOf(cls));
  }
  return Finder(std::move(outputs)).run();
}

}  // namespace outputClashes
