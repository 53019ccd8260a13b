// Seeded random runs of edits over the sample mappings of both languages:
// language switches, renamed classes, attributes, methods and parameters,
// added queries, file stems, libraries and packages, with names drawn from
// a pool of hostile ones (keywords of both languages, what generated code
// declares, the names of other classes' generated parts, long names,
// case-only twins), made through the model's edits or by hand in the saved
// mapping file. An edit the model refuses names the name. Every state a
// run ends in saves, reloads byte for byte, generates the same files from
// the session as from the file (a class refused naming the name), and
// compiles: all states of a language in one compiler run.
#include "templatetest.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classedits.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Language = StagedTemplates::Language;

std::string fileText(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Every file under folder, by its path relative to it, with its text.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = fileText(entry.path());
  return files;
}

const char* variantOf(genLanguage language) { return language == langCpp ? "CPP" : "JAVA"; }

// Names that generated code or either language takes for itself.
const std::vector<std::string> kHostileNames = {
    // keywords of both languages and names of their libraries' types
    "class", "int", "union", "native", "final", "record", "delete", "register", "transient", "default", "String",
    "java", "_", "x$y", "1abc",
    // what the generated classes and their bodies declare
    "statement", "datastore", "parameters", "value", "row", "st", "rs", "p", "c", "result", "hasRows", "returned",
    "outputValue", "text", "item", "items", "asString", "dataId", "DataId", "readColumns", "toString", "getClass",
    "serialVersionUID", "Class", "connection", "fromRow", "select", "selectAll", "retrieve", "add", "del", "update",
    // plain names
    "Goods", "total", "label", "amount2"};

// Stems, libraries and packages.
const std::vector<std::string> kStems = {"cust", "a-b", "x#y", "a;b", "..", "a/b", "Orders", "shop.v2"};
const std::vector<std::string> kPackages = {"orders", "com.acme", "java.util", "a.int", "", "shop.x", "javax.sql",
                                            "com.example.java"};

class RandomEdits : public ModelSessionTest {
protected:
  RandomEdits() : ModelSessionTest("kiv-random-") {}

  std::mt19937 random_;
  std::vector<std::string> log_;  // the edits of the run, shown when a check fails
  // What the runs did, shown at the end.
  int taken_ = 0, refused_ = 0, classesRefused_ = 0;

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  template <class T> const T& pickOf(const std::vector<T>& items) { return items[pick(items.size())]; }

  static std::vector<ClassInfo*> classes() {
    std::vector<ClassInfo*> all;
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) all.push_back(cls);
    return all;
  }

  // A name from the pool, or one made of the mapping's own: another
  // class's generated part, its case-only twin, a long name.
  std::string hostileName() {
    const std::vector<ClassInfo*> all = classes();
    const std::string other = all.empty() ? "Orders" : pickOf(all)->getName().str();
    switch (pick(8)) {
      case 0: return other + pickOf(std::vector<std::string>{"Manager", "DataId", "Map", "Datastore", "Form"});
      case 1: {
        std::string twin = other;
        twin[0] = static_cast<char>(std::islower(twin[0]) ? std::toupper(twin[0]) : std::tolower(twin[0]));
        return twin;
      }
      case 2: return std::string(pick(2) ? 229 : 120, 'L');
      case 3: return other;
      default: return pickOf(kHostileNames);
    }
  }

  // An edit refused by the model names the name, or the class it meets.
  void expectNamed(const std::string& refusal, const std::string& name) {
    bool named = refusal.find(shownInMessage(IString(name)).str()) != std::string::npos;
    for (ClassInfo* cls : classes()) named = named || refusal.find(cls->getName().str()) != std::string::npos;
    // Names with no character the message could show them by, and names
    // that another class or method of the class has already.
    named = named || name.empty() || refusal.find("file name must not") != std::string::npos ||
            refusal.find("exists already") != std::string::npos || refusal.find("too long") != std::string::npos;
    EXPECT_TRUE(named) << "refusal of " << name << ": " << refusal;
  }

  template <class Copy, class Method> static void renameMethod(Method* method, const std::string& name) {
    Copy copy(method);
    copy.setName(IString(name));
    copy.commitChanges();
  }

  // A query of cls named name with one argument, on the first attribute's
  // column, added as the query window adds it: the window validates the
  // whole statement, so a query class's own host variables, whose markers
  // come first, are arguments of the query too.
  static void addQuery(ClassInfo* cls, const std::string& name, const std::string& argument) {
    attrInfo* first = cls->getAttributes().front();
    colInfo* column = first->getColumn();
    auto* statement = new SqlStatementInfo(IString(name), cls->getFixedPdqPart(),
                                           "WHERE \"" + column->getName() + "\" = ?");
    if (cls->isVO())
      for (SqlParamInfo* hostVariable : cls->getColumnSet()->asValueObjectInfo()->getSqlParams())
        statement->addParameter(new SqlParamInfo(hostVariable));
    statement->addParameter(new SqlParamInfo("P1", column->getColumnType(), column->getLengthOrPrecision(),
                                             column->getScale()));
    auto query = std::make_unique<PreDefinedQuery>(IString(name), statement, cls);
    generatedNames::refuseIf(query->getName(), generatedNames::methodNameFault(*cls, query->getName(),
                                                                             query->getMethodType(), nullptr));
    for (SqlParamInfo* param : statement->getParameters()) {
      const IString wanted = param == statement->getParameters().back() ? IString(argument) : param->getName();
      query->addParameter(
          new OOParamInfo(query->uniqueOOName(wanted), param, query.get(), IString(), dirInput, styleArgument));
    }
    cls->addPDQ(query.release());
  }

  // The developer's methods of cls (queries and user methods, not the
  // default ones).
  static std::vector<MethodObject*> ownMethods(ClassInfo* cls) {
    std::vector<MethodObject*> methods;
    for (const MethodList* list : {&cls->getPDQList(), &cls->getUDMList()})
      for (MethodObject* m : *list)
        if (!m->isKeptByClass()) methods.push_back(m);
    return methods;
  }

  // Switches every class to the other language; a class that keeps its
  // language is deleted, so that the mapping stays of one language, as a
  // variant reads mappings of its own language only.
  void switchAll(std::optional<kiv::testing::ScopedEnv>& running) {
    const std::vector<ClassInfo*> all = classes();
    if (all.empty()) return;
    const genLanguage to = all.front()->getGenLanguage() == langCpp ? langJava : langCpp;
    running.emplace("KIVLANG", variantOf(to));
    for (ClassInfo* cls : all) {
      try {
        // The JDBC interfaces have no C++ side: the class goes over ODBC,
        // which both languages have, as a user would set it first.
        if (to == langCpp && cls->getGenDataAPI() >= apiJDBCSkarn) cls->setGenDataAPI(apiODBC);
        cls->setGenLanguage(to);
      } catch (const IException& e) {
        EXPECT_EQ(std::string(e.text()).rfind("Class " + cls->getName().str() + " keeps its language", 0), 0u)
            << e.text();
        log_.push_back("  kept, deleted: " + cls->getName().str());
        GlobClass::instance()->deleteClass(cls);
      }
    }
  }

  // One random edit through the model.
  void edit(std::optional<kiv::testing::ScopedEnv>& running) {
    const std::vector<ClassInfo*> all = classes();
    if (all.empty()) return;
    ClassInfo* cls = pickOf(all);
    std::string name = hostileName();
    const int kind = static_cast<int>(pick(10));
    log_.push_back(std::to_string(kind) + " " + cls->getName().str() + " " + name);
    try {
      switch (kind) {
        case 0: switchAll(running); return;
        case 1: GlobClass::instance()->rename(cls->getName(), IString(name)); break;
        case 2: {
          const std::vector<attrInfo*>& attributes = cls->getAttributes();
          GlobClass::instance()->renameAttr(cls->getName(), pickOf(attributes)->getName(), IString(name));
          break;
        }
        case 3: addQuery(cls, name, pick(2) ? hostileName() : "key"); break;
        case 4:
        case 5: {
          const std::vector<MethodObject*> methods = ownMethods(cls);
          if (methods.empty()) return;
          MethodObject* method = pickOf(methods);
          if (kind == 4) {
            if (method->getMethodType() == MethodObject::preDefinedQuery)
              renameMethod<ModifiedPreDefinedQuery>(static_cast<PreDefinedQuery*>(method), name);
            else
              renameMethod<ModifiedUserDefinedMethod>(static_cast<UserDefinedMethod*>(method), name);
            break;
          }
          if (method->getMethodType() != MethodObject::preDefinedQuery || method->getParameters().empty()) return;
          ModifiedPreDefinedQuery copy(static_cast<PreDefinedQuery*>(method));
          OOParamInfo* param = copy.getParameters()[pick(copy.getParameters().size())];
          if (param->getMappingStyle() != styleArgument) return;
          param->setName(IString(name));
          copy.commitChanges();
          break;
        }
        case 6: {
          if (pick(2)) name = pickOf(kStems);
          log_.back() += " stem " + name;
          classEdits::setFilename(cls, IString(name));
          break;
        }
        case 7: {
          name = pick(2) ? pickOf(kStems) : "";
          log_.back() += " library " + name;
          classEdits::setDllName(cls, IString(name));
          cls->setGenMakefile(true);
          break;
        }
        case 8: {
          name = pick(3) ? pickOf(kPackages) : "orders." + name;
          log_.back() += " package " + name;
          classEdits::setPackageName(cls, IString(name));
          break;
        }
        default: switchAll(running); return;
      }
      ++taken_;
    } catch (const IException& e) {
      ++refused_;
      log_.back() += " refused";
      expectNamed(e.text(), name);
    }
  }

  // A hand edit of the saved file: one name of a class or an attribute
  // replaced by a hostile one, the record's length kept right.
  std::string handEdited(std::string text) {
    std::vector<std::size_t> records;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
      if (text.compare(at + 1, 4, "CLS ") == 0 || text.compare(at + 1, 5, "ATTR ") == 0) records.push_back(at + 1);
    if (records.empty()) return text;
    const std::size_t start = pickOf(records);
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    const std::size_t colon = line.find(": ");
    // The fields after the version: a class's name, file stem, library and
    // package; an attribute's column, then its name.
    const bool isClass = line.starts_with("CLS ");
    const std::size_t which = isClass ? 1 + pick(4) : 2;
    std::string name = isClass && which == 4 ? pickOf(kPackages) : isClass && which > 1 ? pickOf(kStems) : hostileName();
    if (name.empty() || name.find(' ') != std::string::npos) name = "x";
    std::size_t at = colon + 2;
    for (std::size_t i = 0; i < which; ++i) at = line.find(' ', at) + 1;
    line.replace(at, line.find(' ', at) - at, name);
    const std::size_t newColon = line.find(": ");
    line.replace(line.find(' ') + 1, newColon - line.find(' ') - 1, std::to_string(line.size() - newColon - 2));
    log_.push_back("by hand: " + line.substr(0, 60));
    return text.replace(start, end - start, line);
  }

  // What a check of one state leaves for the compilers.
  struct State {
    genLanguage language;
    fs::path folder;
    std::string name;  // "state<n>_seed<seed>": a C++ namespace, a Java package
  };
  std::vector<State> states_;

  // Saves the session, generates it, reloads the file and generates that.
  void checkState(const std::string& label, bool byHand) {
    SCOPED_TRACE(label + "\n  " + [&] {
      std::string text;
      for (const std::string& line : log_) text += line + "\n  ";
      return text;
    }());
    const std::vector<ClassInfo*> all = classes();
    if (all.empty()) return;
    const genLanguage language = all.front()->getGenLanguage();
    kiv::testing::ScopedEnv running("KIVLANG", variantOf(language));
    const fs::path folder = dir_ / label;
    fs::create_directories(folder / "session");
    fs::create_directories(folder / "file");
    const fs::path mapping = folder / "state.kiv";
    codaModel* model = codaModel::instance();
    model->kivSave(mapping.c_str(), false);
    const std::string saved = fileText(mapping);
    std::vector<std::string> sessionRefusals, fileRefusals;
    model->generateAll((folder / "session").c_str(), {}, [&](const IString& t) { sessionRefusals.push_back(t.str()); });
    clearModel();
    ASSERT_EQ(model->kivLoad(mapping.c_str(), false), 0);
    EXPECT_EQ(classes().size(), all.size());
    model->kivSave(mapping.c_str(), false);
    EXPECT_EQ(fileText(mapping), saved);
    model->generateAll((folder / "file").c_str(), {}, [&](const IString& t) { fileRefusals.push_back(t.str()); });
    EXPECT_EQ(sessionRefusals, fileRefusals);
    EXPECT_TRUE(filesUnder(folder / "session") == filesUnder(folder / "file")) << "the session and the file generate apart";
    // A class is refused at generation only for a name a hand edit gave it,
    // which the model's edits would have refused; the refusal names it.
    for (const std::string& refusal : fileRefusals) {
      EXPECT_TRUE(byHand) << "a state the model's edits made is refused: " << refusal;
      EXPECT_NE(refusal.find("was not generated"), std::string::npos) << refusal;
    }
    classesRefused_ += static_cast<int>(fileRefusals.size());
    states_.push_back({language, folder / "file", std::regex_replace(label, std::regex("-"), "_")});
  }

  // One translation unit holds every C++ state, each in a namespace of its
  // own: the runtime's and the standard headers come first, so that the
  // states' includes of them are skipped, and each state's header guards
  // are dropped before it, as the states share file names. The classes of
  // one state share the namespace, as they share a program.
  kiv::testing::CommandResult compileCppStates() {
    std::string unit = "#include \"decimal/idecimal.hpp\"\n#include \"ida/idaattr.hpp\"\n#include \"ida/idadobj.hpp\"\n"
                       "#include \"ida/idsmcdb.hpp\"\n#include \"ida/idsmcli.hpp\"\n#include \"ida/idastmt.hpp\"\n"
                       "#include \"ida/itimestmp.hpp\"\n#include \"trellis/idate.hpp\"\n#include \"trellis/istring.hpp\"\n"
                       "#include <memory>\n#include <optional>\n#include <string>\n#include <vector>\n";
    const std::regex guard(R"(#ifndef\s+(\w+))");
    std::size_t n = 0;
    for (const State& state : states_) {
      if (state.language != langCpp) continue;
      ++n;
      std::string sources;
      for (const auto& entry : fs::directory_iterator(state.folder)) {
        if (entry.path().extension() == ".hpp") {
          const std::string header = fileText(entry.path());
          if (std::smatch m; std::regex_search(header, m, guard)) unit += "#undef " + m[1].str() + "\n";
        }
        if (entry.path().extension() == ".cpp") sources += "#include \"" + entry.path().string() + "\"\n";
      }
      unit += "namespace " + state.name + " {\n" + sources + "}\n";
    }
    if (n == 0) return {0, ""};
    std::ofstream(dir_ / "all.cpp") << unit;
    return kiv::testing::runCommand("'" + env("KIV_CXX") + "' -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I'" +
                                    env("KIV_STAGE_DIR") + "/include/kiv' '" + (dir_ / "all.cpp").string() + "' 2>&1");
  }

  // One javac run compiles every Java state: each state's classes are
  // moved into a package of the state's own (its name before their own),
  // so that the states' classes, of the same names, stay apart. A package
  // of the Java platform is then no longer one; the model's edits and
  // generation refuse those (GeneratedNames).
  kiv::testing::CommandResult compileJavaStates() {
    const fs::path root = dir_ / "java";
    std::size_t n = 0;
    const std::regex packageLine(R"((^|\n)package ([\w.]+);)");
    for (const State& state : states_) {
      if (state.language != langJava) continue;
      ++n;
      const std::string& prefix = state.name;
      for (const auto& entry : fs::recursive_directory_iterator(state.folder)) {
        if (entry.path().extension() != ".java") continue;
        std::string text = fileText(entry.path());
        std::smatch m;
        if (std::regex_search(text, m, packageLine))
          text.replace(m.position(2), m.length(2), prefix + "." + m[2].str());
        else
          text = "package " + prefix + ";\n" + text;
        const fs::path target = root / prefix / fs::relative(entry.path(), state.folder);
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << text;
      }
    }
    if (n == 0) return {0, ""};
    return kiv::testing::runCommand("cd '" + root.string() + "' && find . -name '*.java' > sources.txt && '" +
                                    env("KIV_JAVAC") +
                                    "' -Xlint:all -Werror -encoding UTF-8 -d classes @sources.txt 2>&1");
  }
};

TEST_F(RandomEdits, EveryStateTakenReloadsGeneratesAndCompiles) {
  StagedTemplates cppSet(Language::Cpp);
  StagedTemplates javaSet(Language::Java);
  const struct {
    const char* file;
    genLanguage language;
  } starts[] = {{"samples/orders.kiv", langJava}, {"samples/orders-cpp.kiv", langCpp}};
  constexpr unsigned kFirstSeed = 20261216;
  constexpr int kRuns = 24;
  constexpr int kEdits = 12;
  int state = 0;
  for (const auto& start : starts)
    for (int run = 0; run < kRuns; ++run) {
      const unsigned seed = kFirstSeed + static_cast<unsigned>(state);
      const std::string label = "state" + std::to_string(state++) + "-seed" + std::to_string(seed);
      SCOPED_TRACE(std::string(start.file) + " seed " + std::to_string(seed));
      random_.seed(seed);
      log_.clear();
      clearModel();
      std::optional<kiv::testing::ScopedEnv> running(std::in_place, "KIVLANG", variantOf(start.language));
      ASSERT_EQ(codaModel::instance()->kivLoad((env("KIV_SOURCE_DIR") + "/" + start.file).c_str(), false), 0);
      for (int step = 0; step < kEdits; ++step) {
        const std::vector<ClassInfo*> all = classes();
        if (!all.empty()) running.emplace("KIVLANG", variantOf(all.front()->getGenLanguage()));
        edit(running);
      }
      // Every other run ends with a hand edit of the saved file.
      const bool byHand = run % 2 == 1 && !classes().empty();
      if (byHand) {
        running.emplace("KIVLANG", variantOf(classes().front()->getGenLanguage()));
        const fs::path file = dir_ / (label + "-hand.kiv");
        codaModel::instance()->kivSave(file.c_str(), false);
        const std::string text = handEdited(fileText(file));
        std::ofstream(file, std::ios::binary) << text;
        clearModel();
        // A name the model would refuse loads as it is; generation then
        // refuses its class.
        int loaded = -1;
        try {
          loaded = codaModel::instance()->kivLoad(file.c_str(), false);
        } catch (const IException& e) {
          ADD_FAILURE() << e.text();
        }
        EXPECT_EQ(loaded, 0) << log_.back();
        if (loaded != 0) continue;
      }
      running.reset();
      checkState(label, byHand);
    }
  std::cout << "edits taken " << taken_ << ", refused " << refused_ << "; states " << states_.size()
            << ", classes refused at generation " << classesRefused_ << "\n";
  const kiv::testing::CommandResult cpp = compileCppStates();
  EXPECT_EQ(cpp.status, 0) << cpp.output;
  const kiv::testing::CommandResult java = compileJavaStates();
  EXPECT_EQ(java.status, 0) << java.output;
}

}  // namespace
