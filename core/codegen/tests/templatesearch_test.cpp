// Finding and parsing the template files of a language.
#include "codegenfixture.hpp"

#include "core/model/kivfailure.hpp"

namespace {

// One lookup of acpp.hpp. For the two variables null and "" are different inputs, unset against
// set but empty, and the rows cover both because both must lead to the same fallback.
struct SearchCase {
  const char* variant;
  const char* kivsnip;    // null: unset
  const char* lucppmain;  // null: unset
  const char* create;     // file made under the output directory, or null
  const char* expected;   // path relative to the output directory, or "900 <variable>"
};

// KIV_STAGE_DIR has to be set when the tests run, since a path cannot be built from a null
// pointer.
std::filesystem::path stage() { return std::getenv("KIV_STAGE_DIR"); }

}  // namespace

TEST_F(CodegenTest, TemplatesAreFoundInTheVariantsDirectory) {
  const SearchCase cases[] = {
      {"CPP", "tpl", "ide", "tpl/acpp.hpp", "tpl/acpp.hpp"},
      {"CPP", nullptr, "ide", "ide/template/acpp.hpp", "ide/template/acpp.hpp"},
      {"CPP", "", "ide", "ide/template/acpp.hpp", "ide/template/acpp.hpp"},
      {"CPP", nullptr, "ide", nullptr, "900 LUCPPMAIN"},
      // A set KIVSNIP is the only place looked at.
      {"CPP", "tpl", "ide", "ide/template/acpp.hpp", "900 KIVSNIP"},
      {"JAVA", nullptr, nullptr, "java/acpp.hpp", "java/acpp.hpp"},
      // Neither KIVSNIP nor LUCPPMAIN: the installed C++ set.
      {"CPP", nullptr, nullptr, nullptr, "installed cpp"},
      {"CPP", "", nullptr, nullptr, "installed cpp"},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.expected);
    // Rows reuse the same file names, so a file left by an earlier row could satisfy a later one
    // that expects message 900.
    clearOutputs();
    ::setenv("KIVLANG", c.variant, 1);
    // Values are taken relative to the output directory: "tpl" becomes out_/tpl. An empty value
    // would turn into the output directory itself that way, so the second line overwrites it with
    // a truly empty one.
    auto set = [&](const char* name, const char* value) {
      if (value) ::setenv(name, (out_ / value).c_str(), 1); else ::unsetenv(name);
      if (value && !*value) ::setenv(name, "", 1);
    };
    set("KIVSNIP", c.kivsnip);
    set("LUCPPMAIN", c.lucppmain);
    ::setenv("ZORASNIP", (out_ / "java").c_str(), 1);
    if (c.create) {
      std::filesystem::create_directories((out_ / c.create).parent_path());
      std::ofstream(out_ / c.create) << "x";
    }
    std::string expected = c.expected;
    // The four characters "900 " are cut off and the rest is the variable the message must name:
    // "900 KIVSNIP" gives KIVSNIP.
    if (expected.starts_with("900 ")) {
      EXPECT_KIV_MESSAGE(getFullPathName("acpp.hpp", ""), 900, "acpp.hpp", IString(expected.substr(4)));
    } else if (expected == "installed cpp") {
      // Comparing as paths goes element by element, so a doubled separator in the returned text
      // makes no difference.
      EXPECT_EQ(std::filesystem::path(getFullPathName("acpp.hpp", "").str()), stage() / "share/kiv/cpp/acpp.hpp");
    } else {
      EXPECT_EQ(std::filesystem::path(getFullPathName("acpp.hpp", "").str()), out_ / expected);
    }
  }
}

// No installer sets the template variables here: unset or empty, they give
// way to the sets installed beside the core library (the build tree stages
// the installed layout). A variable that is set keeps its meaning.
TEST_F(CodegenTest, UnsetTemplateVariablesFallBackOnTheInstalledSets) {
  EXPECT_EQ(std::filesystem::path(codaEnv::getTemplateDir(langJava).str()), stage() / "share/kiv/java");
  EXPECT_EQ(std::filesystem::path(codaEnv::getTemplateDir(langCpp).str()), stage() / "share/kiv/cpp");
  EXPECT_TRUE(codaEnv::getTemplateDir(langNone).isEmpty());

  // The cast gives both elements the type const char*; a bare nullptr would leave the list without
  // a common type to deduce.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "empty" : "unset");
    if (value) ::setenv("ZORASNIP", value, 1); else ::unsetenv("ZORASNIP");
    ::setenv("KIVLANG", "JAVA", 1);
    EXPECT_EQ(std::filesystem::path(getFullPathName("aobject.java", "ZORASNIP").str()),
              stage() / "share/kiv/java/aobject.java");
    // With an empty variable name the lookup goes by KIVLANG, which is JAVA here, and ends in the
    // same installed set.
    EXPECT_EQ(std::filesystem::path(getFullPathName("aobject.java", "").str()), stage() / "share/kiv/java/aobject.java");
    // The current directory still comes first.
    std::ofstream(out_ / "aobject.java") << "here";
    EXPECT_EQ(std::filesystem::path(getFullPathName("aobject.java", "ZORASNIP").str()), out_ / "aobject.java");
    // Without this the second round would find the leftover file in its first lookup, before the
    // installed set is reached.
    std::filesystem::remove(out_ / "aobject.java");
    // The message names the variable asked for even though it is unset or empty and the installed
    // set was searched.
    EXPECT_KIV_MESSAGE(getFullPathName("nosuch.java", "ZORASNIP"), 900, "nosuch.java", "ZORASNIP");
    EXPECT_NO_THROW(codeGenerator generator(langJava));
  }

  // A set but empty folder is looked in, and only there.
  std::filesystem::create_directories(out_ / "empty");
  ::setenv("KIVLANG", "CPP", 1);
  ::setenv("KIVSNIP", (out_ / "empty").c_str(), 1);
  ::unsetenv("LUCPPMAIN");
  // The expected name is that of the first template the constructor misses, so a change in the
  // order of loading changes this line too.
  EXPECT_KIV_MESSAGE(codeGenerator generator(langCpp), 900, "acpp.vbe", "KIVSNIP");
  ::unsetenv("KIVSNIP");
  EXPECT_NO_THROW(codeGenerator generator(langCpp));
}

// ZORASNIP holds a list of folders separated by semicolons. The file is only in the second, so the
// search has to go on past a folder without it.
TEST_F(CodegenTest, APathVariableIsSearchedAfterTheCurrentDirectory) {
  std::filesystem::create_directories(out_ / "one");
  std::filesystem::create_directories(out_ / "two");
  std::ofstream(out_ / "two" / "aobject.java") << "x";
  ::setenv("ZORASNIP", ((out_ / "one").string() + ";" + (out_ / "two").string()).c_str(), 1);
  EXPECT_EQ(std::filesystem::path(getFullPathName("aobject.java", "ZORASNIP").str()), out_ / "two" / "aobject.java");
  std::ofstream(out_ / "aobject.java") << "here";
  EXPECT_EQ(std::filesystem::path(getFullPathName("aobject.java", "ZORASNIP").str()).filename(), "aobject.java");
  // Both the current directory and "two" hold the file by now, and the copy in "two" must lose.
  EXPECT_NE(std::filesystem::path(getFullPathName("aobject.java", "ZORASNIP").str()).parent_path(), out_ / "two");
  EXPECT_KIV_MESSAGE(getFullPathName("adataid.java", "ZORASNIP"), 900, "adataid.java", "ZORASNIP");
}

TEST_F(CodegenTest, AGeneratorNeedsEveryTemplateOfItsLanguage) {
  EXPECT_EQ(codeGenerator::instance(langNone), nullptr);
  // The generator of a language is made once and shared, so two calls return the same pointer;
  // langNone has none.
  EXPECT_EQ(codeGenerator::instance(langCpp), codeGenerator::instance(langCpp));

  // A copy of the fixture set without the makefile template: only the C++
  // IDE host, which builds its own makefiles, does without it.
  std::filesystem::copy(templates_, out_ / "tpl");
  std::filesystem::remove(out_ / "tpl" / "acpp.icc");
  ::setenv("KIVSNIP", (out_ / "tpl").c_str(), 1);
  ::setenv("KIVLANG", "CPP", 1);
  EXPECT_KIV_MESSAGE(codeGenerator generator(langCpp), 900, "acpp.icc", "KIVSNIP");
  // The same incomplete folder now has to be enough: only the host flag differs from the failing
  // attempt above.
  host.kst = true;
  EXPECT_NO_THROW(codeGenerator generator(langCpp));

  ::setenv("ZORASNIP", (out_ / "tpl").c_str(), 1);
  std::filesystem::remove(out_ / "tpl" / "amanager.java");
  // KIVLANG still says CPP, yet the Java generator searches, and reports, ZORASNIP.
  EXPECT_KIV_MESSAGE(codeGenerator generator(langJava), 900, "amanager.java", "ZORASNIP");
}

TEST_F(CodegenTest, AParseErrorNamesTheTemplateAndTheEngineErrors) {
  std::filesystem::copy(templates_, out_ / "tpl");
  // The opening brace is never closed, so the file is found but cannot be parsed.
  std::ofstream(out_ / "tpl" / "acpp.hpp") << "cpphpp(class) { class->name\n";
  ::setenv("KIVSNIP", (out_ / "tpl").c_str(), 1);
  ::setenv("KIVLANG", "CPP", 1);
  try {
    codeGenerator generator(langCpp);
    // Reached only when the constructor does not throw. An exception of another type leaves the
    // handler below and fails the test as well.
    ADD_FAILURE() << "parsed a broken template";
  } catch (const KivTemplateFailure& e) {
    std::string text = e.text();
    // The message is loaded with "%" in place of the engine's errors and cut at the first "%".
    // What remains is the fixed beginning with the template's path, which the real text must start
    // with whatever the engine reports.
    std::string header = KivMessages::instance()->loadString(902, (out_ / "tpl" / "acpp.hpp").c_str(), "%").str();
    header.erase(header.find('%'));
    EXPECT_TRUE(text.starts_with(header)) << text;
    EXPECT_NE(text.find("acpp.hpp("), std::string::npos) << text;  // the engine's line and column
    EXPECT_EQ(e.errorId(), 0u);
  }
}

TEST_F(CodegenTest, NamesAndTextsNeedAResolvedClass) {
  ::setenv("KIVLANG", "CPP", 1);
  codeGenerator generator(langCpp);
  ISequence<IString> names;
  IBag<IString> bag;
  // Runs the action and compares the whole exception text. An action that returns normally is a
  // failure too, so no call can pass by doing nothing.
  auto expectText = [](auto&& action, const char* text) {
    try {
      action();
      ADD_FAILURE() << "expected: " << text;
    } catch (const IException& e) {
      EXPECT_STREQ(e.text(), text);
    }
  };
  const char* notResolved = "filesNames::The codeGenerator has not been resolved yet";
  // The generator was constructed but never resolved for a class, so each of these calls must
  // throw before it fills its container.
  expectText([&] { generator.fileNames(names, true); }, notResolved);
  expectText([&] { generator.vbFileNames(bag); }, notResolved);
  expectText([&] { generator.classNames(bag); }, notResolved);
  IString text;
  expectText([&] { generator.generateSQL(&text, "addStatement"); },
             "generate::The codeGenerator has not been resolved yet");
}
