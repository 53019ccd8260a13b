// outputnames.cpp - the files, C++ classes, libraries and Java package
// folders of each class, and the names two classes of one folder share.
#include "core/model/outputnames.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace outputNames {

namespace {

std::string normalised(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().generic_string();
}

// Names of files, classes and libraries meet ignoring case: on a file
// system that ignores it two such files are one, and the mapping's class
// dictionary and the library field compare names so as well.
std::string folded(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The suffixes of a C++ class's part files, upper-cased: a stem followed
// by one of them is a file of the stem's class.
const std::vector<std::string>& partSuffixes() {
  static const std::vector<std::string> suffixes = [] {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < generatedSuffixes::cppLong; ++i) all.push_back(folded(generatedSuffixes::cpp[i]));
    return all;
  }();
  return suffixes;
}

// The folded stems that, held by another class, meet stem through a part
// file: the stem followed by a part suffix, and the stem without one.
std::vector<std::string> partNeighbours(const std::string& foldedStem) {
  std::vector<std::string> neighbours;
  for (const std::string& suffix : partSuffixes()) {
    neighbours.push_back(foldedStem + suffix);
    if (foldedStem.size() > suffix.size() && foldedStem.ends_with(suffix))
      neighbours.push_back(foldedStem.substr(0, foldedStem.size() - suffix.size()));
  }
  return neighbours;
}

// The library a C++ class's build fragment names.
IString libraryOf(const Shape& shape) { return shape.dllName.isEmpty() ? shape.filename : shape.dllName; }

// Whether a value-object class's query takes a host variable: such a class
// also gets a form that asks for them.
bool hasQueryParameters(const ClassInfo& cls) {
  if (!cls.isVO()) return false;
  return !cls.getColumnSet()->asValueObjectInfo()->getSqlParams().empty();
}

// The Java files: one for each generated class, in the folder of the
// package (the current folder inside the Java IDE host, whose project
// places them); and the classes they define.
void javaOutputs(const ClassInfo& cls, const Shape& shape, bool partClass, Outputs& out) {
  std::string folder = ".";
  if (!ModelSession::current().isNoxModel()) {
    IString package = shape.package;
    package.strip(' ');
    if (!package.isEmpty()) folder = package.change(".", "/").str();
  }
  const std::string& name = shape.name.str();
  const auto& suffix = generatedSuffixes::java;
  auto file = [&](std::string_view ending, const char* entry) {
    std::string path;
    path.reserve(folder.size() + name.size() + ending.size() + 6);
    path.append(folder).append("/").append(name).append(ending).append(".java");
    out.files.push_back({std::move(path), entry});
    out.javaClasses.push_back(name + std::string(ending));
  };
  file("", "object");
  file(suffix[0], "POBeanInfo");
  file(suffix[1], "manager");
  file(suffix[2], "ManagerBeanInfo");
  file(suffix[3], "datastore");
  file(suffix[4], "DatastoreBeanInfo");
  file(suffix[5], "objectForm");
  file(suffix[6], "objectApp");
  file(suffix[7], "resultForm");
  if (hasQueryParameters(cls)) file(suffix[8], "managerForm");
  if (cls.hasDataId()) {
    file(suffix[9], "objectDataId");
    file(suffix[10], "DataIdBeanInfo");
    file(suffix[11], "dataIdManager");
    file(suffix[12], "DataIdManagerBeanInfo");
    file(suffix[13], "objectDataIdForm");
    file(suffix[14], "dataIdResultForm");
  }
  if (partClass) file(suffix[generatedSuffixes::javaPart], "part");
  // Beside the manager and the data-identifier form, the classes that read
  // a row and those of each call on the manager.
  out.javaClasses.push_back(name + suffix[generatedSuffixes::javaMap]);
  for (const MethodObject* call : cls.getSPCManagerList())
    out.javaClasses.push_back(generatedSuffixes::callResultOf(shape.name, call->getName()).str());
  if (cls.hasDataId()) {
    out.javaClasses.push_back(name + suffix[generatedSuffixes::javaDataIdMap]);
    for (const MethodObject* call : cls.getSPCManagerList())
      out.javaClasses.push_back(generatedSuffixes::callFormOf(shape.name, call->getName()).str());
  }
  // Every folder on the way to the files is a package.
  std::filesystem::path walked;
  for (const auto& part : std::filesystem::path(normalised(out.files.front().path)).parent_path()) {
    walked /= part;
    out.packageFolders.push_back(walked.generic_string());
  }
}

// The C++ files: the part files, the header, the build fragment when the
// class asks for one (not inside the C++ IDE host), and the source of its
// data-access interface; the classes the header declares.
void cppOutputs(const ClassInfo& cls, const Shape& shape, Outputs& out) {
  const std::string& stem = shape.filename.str();
  const auto& suffix = generatedSuffixes::cpp;
  auto file = [&](std::string_view ending, std::string_view extension, const char* entry) {
    std::string path;
    path.reserve(stem.size() + ending.size() + extension.size());
    path.append(stem).append(ending).append(extension);
    out.files.push_back({std::move(path), entry});
  };
  const bool dataId = cls.hasDataId();
  file("", ".vbf", "objectVBE");
  file(suffix[0], ".vbf", "datastoreVBE");
  file(suffix[1], ".vbf", "managerVBE");
  file(suffix[2], ".vbf", "managerBaseVBE");
  file(suffix[3], ".vbf", "managerTemplateVBE");
  file(suffix[8], ".vbf", "cppvbf");
  if (dataId) {
    file(suffix[4], ".vbf", "dataIdVBE");
    file(suffix[5], ".vbf", "dataIdMgrVBE");
    file(suffix[6], ".vbf", "dataIdMgrBaseVBE");
    file(suffix[7], ".vbf", "dataIdMgrTmpltVBE");
  }
  file("", ".hpp", "cpphpp");
  const bool buildFragment = !ModelSession::current().isKstModel() && cls.isGenMakefile();
  if (buildFragment) file("", ".icc", "cppicc");
  const genDataAPI api = cls.getGenDataAPI();
  if (api == apiESQL) file("", ".sqx", "cppsqx");
  if (api == apiCLI || api == apiODBC) file("", ".cpp", "cpprdb");

  out.stem = stem;
  out.cppClasses.push_back(shape.name.str());
  for (std::size_t i = 0; i <= (dataId ? 7u : 3u); ++i) out.cppClasses.push_back(shape.name.str() + suffix[i]);
  out.library = libraryOf(shape).str();
}

// Who declares each name, by kind: each clash is found by a lookup, so a
// run over many classes stays linear.
using Owners = std::unordered_map<std::string, std::vector<std::size_t>>;

class Finder {
public:
  explicit Finder(const std::vector<Outputs>& outputs) : outputs_(outputs), paths_(outputs.size()) {
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      // "./Emp.java" and "Emp.java" are one file, and so are "Emp.java"
      // and "emp.java" where case is ignored.
      for (const File& file : outputs_[i].files) paths_[i].push_back(folded(normalised(file.path)));
      for (const std::string& file : paths_[i]) files_[file].push_back(i);
      if (!outputs_[i].stem.empty()) {
        stems_[folded(outputs_[i].stem)].push_back(i);
        guards_[includeGuardName(IString(outputs_[i].stem)).str()].push_back(i);
      }
      for (const std::string& name : outputs_[i].cppClasses) cppClasses_[folded(name)].push_back(i);
      if (!outputs_[i].library.empty()) libraries_[folded(outputs_[i].library)].push_back(i);
      for (const std::string& folder : outputs_[i].packageFolders) folders_[folded(folder)].push_back(i);
    }
  }

  // The first clash of class i, or none; the other side of a pair finds
  // its own.
  Clash check(std::size_t i, const IString& fullPackage) const {
    const Outputs& out = outputs_[i];
    for (std::size_t n = 0; n < paths_[i].size(); ++n)
      if (const std::size_t* owner = other(files_, paths_[i][n], i))
        return clash(normalised(out.files[n].path), generatedNames::kWhySameFile, *owner);
    if (!out.stem.empty()) {
      if (const std::size_t* owner = other(guards_, includeGuardName(IString(out.stem)).str(), i))
        return clash(out.stem, generatedNames::kWhySameGuard, *owner);
      for (const std::string& neighbour : partNeighbours(folded(out.stem)))
        if (const std::size_t* owner = other(stems_, neighbour, i)) {
          const std::string& theirs = outputs_[*owner].stem;
          return clash(theirs.size() > out.stem.size() ? theirs : out.stem, generatedNames::kWhySameFile, *owner);
        }
    }
    for (const std::string& name : out.cppClasses)
      if (const std::size_t* owner = other(cppClasses_, folded(name), i))
        return clash(name, generatedNames::kWhySameClass, *owner);
    if (!out.library.empty())
      if (const std::size_t* owner = other(libraries_, folded(out.library), i))
        return clash(out.library, generatedNames::kWhySameLibrary, *owner);
    for (const std::string& folder : out.packageFolders)
      if (const std::size_t* owner = other(files_, folded(folder + ".java"), i))
        if (outputs_[*owner].java) return clash(fullPackage.str(), generatedNames::kWhyClassPackage, *owner);
    // Package folders that differ in case alone are one folder where case
    // is ignored, and two packages of javac's.
    for (const std::string& folder : out.packageFolders)
      if (auto found = folders_.find(folded(folder)); found != folders_.end())
        for (const std::size_t owner : found->second) {
          const std::vector<std::string>& theirs = outputs_[owner].packageFolders;
          if (owner != i && std::find(theirs.begin(), theirs.end(), folder) == theirs.end())
            return clash(fullPackage.str(), generatedNames::kWhyPackageCase, owner);
        }
    return {};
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

  Clash clash(const std::string& name, unsigned long why, std::size_t owner) const {
    return {name, outputs_[owner].cls, why};
  }

  const std::vector<Outputs>& outputs_;
  std::vector<std::vector<std::string>> paths_;  // of each output's files, made normal
  Owners files_;
  Owners stems_;   // C++ file stems, folded
  Owners guards_;  // C++ include guards
  Owners cppClasses_;
  Owners libraries_;
  Owners folders_;  // Java package folders, folded
};

IString fullPackageOf(const ClassInfo& cls, const IString& package) {
  const IString& path = cls.getPackagePath();
  return path.isEmpty() ? package : path + "." + package;
}

}  // namespace

Shape shapeOf(const ClassInfo& cls) {
  return {cls.getName(), cls.getFilename(), cls.getDllName(), cls.getPackageName(), cls.getGenLanguage()};
}

Outputs outputsOf(const ClassInfo& cls, const Shape& shape, bool partClass) {
  Outputs out;
  out.cls = &cls;
  out.java = shape.language == langJava;
  if (shape.language == langJava) javaOutputs(cls, shape, partClass, out);
  if (shape.language == langCpp) cppOutputs(cls, shape, out);
  return out;
}

IString includeGuardName(const IString& stem) {
  std::string name = folded(stem.view());
  for (char& c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) c = '_';
  return IString(std::move(name));
}

IString Clash::reason() const {
  return other == nullptr ? IString() : KivMessages::instance()->loadString(why, other->getName());
}

std::map<const ClassInfo*, Clash> find(const std::vector<Outputs>& outputs) {
  std::map<const ClassInfo*, Clash> found;
  const Finder finder(outputs);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    Clash clash = finder.check(i, outputs[i].cls->getFullPackageName());
    if (clash.other != nullptr) found[outputs[i].cls] = std::move(clash);
  }
  return found;
}

Clash clashWithMapping(const ClassInfo& cls, const Shape& shape) {
  if (shape.language != langJava && shape.language != langCpp) return {};
  // The edited class first, as the edit would leave it.
  std::vector<Outputs> outputs{outputsOf(cls, shape, true)};
  for (const auto& [name, other] : GlobClass::instance()->getClsDict()) {
    const genLanguage language = other->getGenLanguage();
    if (other != &cls && (language == langJava || language == langCpp))
      outputs.push_back(outputsOf(*other, shapeOf(*other), true));
  }
  return Finder(outputs).check(0, fullPackageOf(cls, shape.package));
}

void refuseClash(const ClassInfo& cls, const Shape& shape) {
  const Clash clash = clashWithMapping(cls, shape);
  if (clash.other != nullptr) generatedNames::refuse(IString(clash.name), clash.reason());
}

}  // namespace outputNames

namespace outputNames {

namespace {

// The classes that exist, by their folded file stems and by their
// headers' include guards, kept by each class as its stem changes, so that
// the classes a stem meets are found by lookups rather than by a walk over
// every class: mapping a class stays as fast in a large session as in a
// small one. Never destroyed: classes may go after the statics at the end
// of the process.
struct StemIndex {
  std::unordered_map<std::string, std::vector<const ClassInfo*>> stems, guards;
};

StemIndex& stemIndex() {
  static auto* index = new StemIndex;
  return *index;
}

void drop(std::vector<const ClassInfo*>& classes, const ClassInfo* cls) {
  const auto found = std::find(classes.begin(), classes.end(), cls);
  if (found != classes.end()) classes.erase(found);
}

}  // namespace

void stemAdded(const ClassInfo* cls, const IString& stem) {
  stemIndex().stems[folded(stem.view())].push_back(cls);
  stemIndex().guards[includeGuardName(stem).str()].push_back(cls);
}

void stemRemoved(const ClassInfo* cls, const IString& stem) {
  auto remove = [&](std::unordered_map<std::string, std::vector<const ClassInfo*>>& map, const std::string& key) {
    const auto found = map.find(key);
    if (found == map.end()) return;
    drop(found->second, cls);
    if (found->second.empty()) map.erase(found);
  };
  remove(stemIndex().stems, folded(stem.view()));
  remove(stemIndex().guards, includeGuardName(stem).str());
}

const ClassInfo* stemUser(const ClassInfo* cls, const IString& stem) {
  // The C++ classes of the mapping other than cls whose stem has the same
  // include guard, or is the stem with or without a part file's suffix;
  // the first in name order, as the class dictionary lists them.
  const ClassInfo* first = nullptr;
  const GlobClass::Dictionary& classes = GlobClass::instance()->getClsDict();
  auto inMapping = [&](const ClassInfo* other) {
    const auto found = classes.find(other->getName());
    return found != classes.end() && found->second == other;
  };
  auto consider = [&](const std::vector<const ClassInfo*>& found) {
    for (const ClassInfo* other : found)
      if (other != cls && other->getGenLanguage() == langCpp && inMapping(other) &&
          (first == nullptr || other->getName() < first->getName()))
        first = other;
  };
  const StemIndex& index = stemIndex();
  if (const auto found = index.guards.find(includeGuardName(stem).str()); found != index.guards.end())
    consider(found->second);
  for (const std::string& neighbour : partNeighbours(folded(stem.view())))
    if (const auto found = index.stems.find(neighbour); found != index.stems.end()) consider(found->second);
  return first;
}

namespace {

// The other C++ classes of the mapping than cls.
template <class F> const ClassInfo* firstOtherCpp(const ClassInfo* cls, F&& meets) {
  for (const auto& [name, other] : GlobClass::instance()->getClsDict())
    if (other != cls && other->getGenLanguage() == langCpp && meets(*other)) return other;
  return nullptr;
}

}  // namespace

const ClassInfo* libraryUser(const ClassInfo* cls, const IString& library) {
  const std::string wanted = folded(library.view());
  return firstOtherCpp(cls, [&](const ClassInfo& other) {
    return folded(libraryOf(shapeOf(other)).view()) == wanted;
  });
}

}  // namespace outputNames
