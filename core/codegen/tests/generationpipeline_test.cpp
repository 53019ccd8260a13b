// Generating many classes through a pipeline: the same files and the same
// order of events as class by class, and a failure stopping the run at the
// class it belongs to.
#include "codegenfixture.hpp"

#include "core/codegen/generationpipeline.hpp"

#include <map>

namespace {

using Names = std::vector<std::string>;

class PipelineTest : public CodegenTest {
protected:
  // Classes emp0 .. empN-1 over tables of their own, each with a comment
  // of its own so that no two outputs are alike.
  std::vector<ClassInfo*> makeClasses(int count) {
    std::vector<ClassInfo*> classes;
    for (int i = 0; i < count; ++i) {
      IString name = "Emp" + IString(i);
      ClassInfo* cls = cppClass(name, table("EMP" + IString(i)));
      cls->setFilename("emp" + IString(i));
      cls->setClassComment("class " + IString(i));
      cls->setNotificationEnabled(false);
      classes.push_back(cls);
    }
    return classes;
  }

  // Runs classes through a pipeline; events gets "a<name>" when a class is
  // announced and "w<name>" when it is reported written.
  void run(const std::vector<ClassInfo*>& classes, Names& events) {
    auto note = [&events](const char* what) {
      return [&events, what](ClassInfo* cls) { events.push_back(what + cls->getName().str()); };
    };
    GenerationPipeline pipeline(note("a"), note("w"));
    for (ClassInfo* cls : classes) pipeline.generate(cls, codeGenerator::noPartFiles);
    pipeline.finish();
  }

  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> files;
    for (const std::string& file : outputs()) files[file] = read(file);
    return files;
  }
};

TEST_F(PipelineTest, ARunWritesWhatClassByClassGenerationWrites) {
  // More classes than the pipeline holds at once.
  std::vector<ClassInfo*> classes = makeClasses(12);
  for (ClassInfo* cls : classes) generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  auto expected = contents();
  ASSERT_EQ(expected.size(), 36u);
  clearOutputs();

  Names events;
  run(classes, events);
  EXPECT_EQ(contents(), expected);
  // Told of as a plain loop tells of them: each class announced, then
  // written, in the order of the classes.
  Names told;
  for (ClassInfo* cls : classes) {
    told.push_back("a" + cls->getName().str());
    told.push_back("w" + cls->getName().str());
  }
  EXPECT_EQ(events, told);
}

TEST_F(PipelineTest, AFailureStopsTheRunAtItsClass) {
  std::vector<ClassInfo*> classes = makeClasses(8);

  // A file that cannot be written: a directory stands in its place. The
  // classes before it are written; none after it, and no temporary file
  // is left behind.
  std::filesystem::create_directory("emp2.sqx");
  Names events;
  EXPECT_KIV_MESSAGE(run(classes, events), 341, "emp2.sqx", "it is a folder");
  EXPECT_EQ(events, (Names{"aEmp0", "wEmp0", "aEmp1", "wEmp1", "aEmp2"}));
  EXPECT_EQ(outputs(), (Names{"emp0.hpp", "emp0.icc", "emp0.sqx", "emp1.hpp", "emp1.icc", "emp1.sqx"}));
  std::filesystem::remove("emp2.sqx");

  // A class that cannot be made (a package with an empty part): every
  // class before it is written and reported first.
  clearOutputs();
  classes[5] = classABC(langJava, "Dept", apiJDBCSkarn);
  classes[5]->setPackageName("com..acme");
  events.clear();
  try {
    run(classes, events);
    ADD_FAILURE() << "generated";
  } catch (const IException& refused) {
    EXPECT_EQ(IString(refused.text()), KivMessages::instance()->loadString(591, "Dept", shownInMessage("com..acme")));
  }
  EXPECT_EQ(events, (Names{"aEmp0", "wEmp0", "aEmp1", "wEmp1", "aEmp2", "wEmp2", "aEmp3", "wEmp3", "aEmp4",
                           "wEmp4", "aDept"}));
  EXPECT_EQ(outputs().size(), 15u);
}

}  // namespace
