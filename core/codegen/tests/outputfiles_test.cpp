// Which files a class generates, with which snippets, and which class
// names they define.
#include "codegenfixture.hpp"

#include <algorithm>

namespace {

// The snippet that each output file starts from, in the order of the files, so that a test can
// match it place by place with fileNames.
std::vector<std::string> entries(codeGenerator* generator) {
  std::vector<std::string> result;
  for (const OutputFile& file : generator->getOutputFiles()) result.push_back(file.entryName.str());
  return result;
}

// The bag hands its names out sorted, so the result is in alphabetical order and not in that of
// the files. Tests that look at a fixed place depend on this.
std::vector<std::string> classNames(codeGenerator* generator) {
  IBag<IString> bag;
  generator->classNames(bag);
  std::vector<std::string> result;
  for (const IString& name : bag) result.push_back(name.str());
  return result;
}

using Names = std::vector<std::string>;

}  // namespace

// One class is resolved three times with changed settings, and each time the full list is
// compared, so the order of the files is checked along with their names.
TEST_F(CodegenTest, CppFilesFollowTheDataInterfaceTheDataIdAndTheHost) {
  ClassInfo* cls = cppClass("Emp", table("EMP"));
  cls->setFilename("emp");
  attribute(cls, column(cls->getColumnSet(), "ID"));
  codeGenerator* generator = generatorFor(cls);
  EXPECT_EQ(fileNames(generator), (Names{"emp.vbf", "empDatastore.vbf", "empManager.vbf", "empManagerBase.vbf",
                                         "empManagerTemplate.vbf", "empForm.vbf", "emp.hpp", "emp.icc", "emp.sqx"}));
  EXPECT_EQ(entries(generator), (Names{"objectVBE", "datastoreVBE", "managerVBE", "managerBaseVBE",
                                       "managerTemplateVBE", "cppvbf", "cpphpp", "cppicc", "cppsqx"}));
  // With false, the helper leaves out the .vbf parts and keeps the source files alone.
  EXPECT_EQ(fileNames(generator, false), (Names{"emp.hpp", "emp.icc", "emp.sqx"}));
  // Class names are built on the class name, file names on the file name.
  EXPECT_EQ(classNames(generator), (Names{"Emp", "EmpDatastore", "EmpManager", "EmpManagerBase", "EmpManagerTemplate"}));

  cls->getAttributes()[0]->setIsDataId(true);
  cls->setGenDataAPI(apiODBC);
  cls->setGenMakefile(false);
  // The settings changed above show in the file list after the class is resolved again, so each
  // change in these tests is followed by this call.
  generator->resolve(cls);
  EXPECT_EQ(fileNames(generator), (Names{"emp.vbf", "empDatastore.vbf", "empManager.vbf", "empManagerBase.vbf",
                                         "empManagerTemplate.vbf", "empForm.vbf", "empDataId.vbf",
                                         "empDataIdManager.vbf", "empDataIdManagerBase.vbf",
                                         "empDataIdManagerTemplate.vbf", "emp.hpp", "emp.cpp"}));
  EXPECT_EQ(entries(generator).back(), "cpprdb");
  // The data identifier brings four more classes, 5 + 4 = 9, and four more parts, 6 + 4 = 10, the
  // form again being the part without a class.
  EXPECT_EQ(classNames(generator).size(), 9u);
  IBag<IString> parts;
  generator->vbFileNames(parts);
  EXPECT_EQ(parts.numberOfElements(), 10u);

  // The C++ IDE host makes its own makefiles.
  cls->setGenMakefile(true);
  // The makefile setting is on at this point, so the list without a makefile is owed to the host
  // flag.
  host.kst = true;
  generator->resolve(cls);
  EXPECT_EQ(fileNames(generator, false), (Names{"emp.hpp", "emp.cpp"}));
}

TEST_F(CodegenTest, JavaFilesGoToThePackageDirectory) {
  ClassInfo* cls = classABC(langJava, "Emp", apiJDBCSkarn);
  cls->setPackageName("com.acme");
  codeGenerator* generator = generatorFor(cls);
  Names files = fileNames(generator);
  // Places 0 to 8 belong to the object and 9 to 14 to its data identifier, 9 + 6 = 15; the places
  // checked below are the ends of these two groups.
  ASSERT_EQ(files.size(), 15u);
  EXPECT_EQ(files[0], "com/acme/Emp.java");
  EXPECT_EQ(files[8], "com/acme/EmpResultForm.java");
  EXPECT_EQ(files[9], "com/acme/EmpDataId.java");
  EXPECT_EQ(files[14], "com/acme/EmpDataIdResultForm.java");
  EXPECT_EQ(entries(generator), (Names{"object", "POBeanInfo", "manager", "ManagerBeanInfo", "datastore",
                                       "DatastoreBeanInfo", "objectForm", "objectApp", "resultForm",
                                       "objectDataId", "DataIdBeanInfo", "dataIdManager", "DataIdManagerBeanInfo",
                                       "objectDataIdForm", "dataIdResultForm"}));
  // One class for each of the 15 files, plus EmpMap and EmpDataIdMap, which have no file of their
  // own.
  EXPECT_EQ(classNames(generator).size(), 17u);

  // Inside the Java IDE host the project decides where files go; a package
  // of blanks means no package.
  host.nox = true;
  generator->resolve(cls);
  EXPECT_EQ(fileNames(generator)[0], "./Emp.java");
  // The host flag is taken back first; otherwise it would give the same "./" path and hide what
  // the blank package does.
  host.nox = false;
  cls->setPackageName("  ");
  generator->resolve(cls);
  EXPECT_EQ(fileNames(generator)[0], "./Emp.java");

  // Beside the classes of the files, those that read a row, and for a call
  // on the manager the class nested in the manager that holds its result
  // and the one that shows it on the data-identifier form.
  call(cls, "Totals", "TOTALS", {dirInput});
  generator->resolve(cls);
  const Names names = classNames(generator);
  // The single call adds two names to the 17 from before, and no package or host setting plays a
  // part in that.
  EXPECT_EQ(names.size(), 19u);
  for (const char* name : {"EmpMap", "EmpDataIdMap", "EmpFromTotalsMap", "EmpDataIdFormTotalsMap"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(CodegenTest, JavaQueryClassWithHostVariablesGetsAManagerForm) {
  auto* query = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "BYDEPT"), "SELECT A FROM T WHERE D = ?");
  ColumnSetDictionary::instance()->createVO(query);
  ClassInfo* cls = javaClass("Emp", query);
  attribute(cls, column(query, "A"));
  codeGenerator* generator = generatorFor(cls);
  EXPECT_EQ(fileNames(generator).size(), 9u);
  // The statement text held its marker from the start and still gave nine files. It is the
  // recorded parameter that adds the tenth, placed last so that the earlier places do not move.
  query->addSqlParam(new SqlParamInfo("dept", columnType(tINTEGER, dbSkarn)));
  generator->resolve(cls);
  Names files = fileNames(generator);
  ASSERT_EQ(files.size(), 10u);
  EXPECT_EQ(files[9], "Emp/EmpManagerForm.java");
  EXPECT_EQ(generator->getOutputFiles()[9].entryName, "managerForm");
  EXPECT_EQ(classNames(generator).back(), "EmpResultForm");  // the bag sorts; ManagerForm is in it
  IBag<IString> names;
  generator->classNames(names);
  EXPECT_TRUE(names.contains("EmpManagerForm"));
}

TEST_F(CodegenTest, APartTemplateAddsAPartFile) {
  // The part template is looked for in the current directory first.
  std::ofstream("apart.java") << "part(class) { /*part of $class->name$*/ }\nPart(class) { }\n";
  // Made here directly, after apart.java has been written, so that the template is there whichever
  // step looks for it.
  codeGenerator generator(langJava);
  ClassInfo* cls = javaClass("Emp", table("EMP"));
  cls->setPackageName("");
  generator.resolve(cls);
  // An empty package puts the file in the current directory, and the part file comes after all the
  // others.
  EXPECT_EQ(fileNames(&generator).back(), "./EmpPart.java");
  EXPECT_EQ(generator.getOutputFiles().back().entryName, "part");
  IBag<IString> names;
  generator.classNames(names);
  EXPECT_TRUE(names.contains("EmpPart"));
}

TEST_F(CodegenTest, SuffixTablesOfTheVariant) {
  ::setenv("KIVLANG", "CPP", 1);
  // Both tables have the same layout at these places: a short suffix stands nine places after its
  // long one, Datastore at 0 with D at 9, and Form at 8 with F at 17.
  for (int shortNames : {0, 1}) {
    const IString* suffixes = codeGenerator::potentialExtensions(shortNames);
    EXPECT_EQ(suffixes[0], "Datastore");
    EXPECT_EQ(suffixes[8], "Form");
    EXPECT_EQ(suffixes[9], "D");
    EXPECT_EQ(suffixes[17], "F");
  }
  EXPECT_EQ(codeGenerator::classFATExtensionsKST[0], "D");
  ::setenv("KIVLANG", "JAVA", 1);
  // The Java table is laid out differently: place 17 holds DataIdMap where the C++ one has F, so
  // an index is valid only together with the language it was chosen for.
  EXPECT_EQ(codeGenerator::potentialExtensions(0)[15], "Part");
  EXPECT_EQ(codeGenerator::potentialExtensions(0)[17], "DataIdMap");
}
