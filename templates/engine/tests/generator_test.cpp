// Generator: parsing several files into one template set, failure
// handling, the two outputs, file search and line ends.
#include "template_fixture.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

TEST_F(TemplateTest, NewGeneratorHasNothingToRun) {
  EXPECT_FALSE(generator_.containsEntryPoint("main"));
  EXPECT_EQ(generator_.getErrors(), "");
  const std::string notParsed = "The template file was not parsed correctly!";
  EXPECT_EQ(errorOf([&] { generator_.resolve(&tree_); }), notParsed);
  IString text;
  EXPECT_EQ(errorOf([&] { generator_.generate(&text, "main"); }), notParsed);
  std::ofstream out((dir_ / "out.txt").string());
  EXPECT_EQ(errorOf([&] { generator_.generate(out, "main"); }), notParsed);
}

TEST_F(TemplateTest, FilesShareOneTemplateSetAndTheDelimiters) {
  ASSERT_TRUE(parse("set start '<%' set end '%>'\nfirst() { <%one%> }\n", "a.tpl")) << errors();
  // The second file starts with the first file's delimiters, and a second
  // definition of a name is dropped without a word.
  ASSERT_TRUE(parse("second() { <%two%> first() }\nfirst() { <%other%> }\n", "b.tpl")) << errors();
  EXPECT_TRUE(generator_.containsEntryPoint("first"));
  EXPECT_TRUE(generator_.containsEntryPoint("second"));
  EXPECT_EQ(run("second"), "twoone");

  // The text form appends; the stream form writes to an open stream.
  generator_.resolve(&tree_);
  IString text("head:");
  generator_.generate(&text, "first");
  EXPECT_EQ(text, "head:one");
  std::string path = (dir_ / "out.txt").string();
  {
    std::ofstream out(path);
    generator_.generate(out, "second");
  }
  std::ifstream in(path);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), "twoone");
}

// Calls and references are tied once and kept for later trees; a file
// parsed after that must still get its own tied at the next resolve.
TEST_F(TemplateTest, SnippetsParsedAfterABindingAreTiedAtTheNextResolve) {
  ASSERT_TRUE(parse("first(title) { /*one */ title }\n", "a.tpl")) << errors();
  tree_.add(single("title", "A"));
  EXPECT_EQ(run("first"), "one A");
  ASSERT_TRUE(parse("second(title) { /*two */ first(title) }\n", "b.tpl")) << errors();
  MasterSet other;
  other.add(single("title", "B"));
  EXPECT_EQ(run("second", &other), "two one B");
}

TEST_F(TemplateTest, AFailedParseDropsEverything) {
  ASSERT_TRUE(parse("kept() { /*x*/ }\n", "a.tpl"));
  std::string missing = (dir_ / "missing.tpl").string();
  EXPECT_FALSE(generator_.parse(missing.c_str(), ""));
  EXPECT_EQ(errors(), "missing.tpl was not opened\n");
  EXPECT_FALSE(generator_.containsEntryPoint("kept"));
  // The log never empties, so no later parse can succeed.
  EXPECT_FALSE(parse("fine() { /*y*/ }\n", "c.tpl"));
  EXPECT_FALSE(generator_.containsEntryPoint("fine"));
  EXPECT_EQ(errorOf([&] { generator_.resolve(&tree_); }), "The template file was not parsed correctly!");
}

// A template that is a folder or a FIFO is refused before it is read,
// naming it; a FIFO without a writer would otherwise be waited on forever.
TEST_F(TemplateTest, OnlyPlainFilesAreReadAsTemplates) {
  std::filesystem::create_directories(dir_ / "folder.tpl");
  const std::string fifo = (dir_ / "fifo.tpl").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"folder.tpl", "it is a folder"},
                        Case{"fifo.tpl", "it is no plain file (a FIFO, a device or a socket)"}}) {
    Generator generator;
    const std::string path = (dir_ / c.name).string();
    EXPECT_FALSE(generator.parse(path.c_str(), ""));
    EXPECT_EQ(local(generator.getErrors().str()), std::string(c.name) + " was not opened: " + c.why + "\n");
  }
}

TEST_F(TemplateTest, OutputWrittenBeforeAnErrorStays) {
  ASSERT_TRUE(parse("f(missing) { /*start*/ missing }\n")) << errors();
  generator_.resolve(&tree_);
  IString text;
  EXPECT_EQ(errorOf([&] { generator_.generate(&text, "f"); }), "t.tpl(1,3) Unresolved Substitution: missing");
  EXPECT_EQ(text, "start");
}

TEST_F(TemplateTest, FilesAreSearchedAlongAnEnvironmentVariable) {
  std::filesystem::create_directories(dir_ / "lib");
  write("lib/found.tpl", "found() { /*here*/ }\n");
  std::string list = "/nonexistent;" + (dir_ / "none").string() + ":" + (dir_ / "lib").string();
  ::setenv("ZORAGN_TEST_PATH", list.c_str(), 1);
  EXPECT_TRUE(generator_.parse("found.tpl", "ZORAGN_TEST_PATH")) << errors();
  EXPECT_EQ(run("found"), "here");

  // The log names the path that the search found; a miss names the file.
  Generator other;
  write("lib/bad.tpl", "bad() { x }\n");
  EXPECT_FALSE(other.parse("bad.tpl", "ZORAGN_TEST_PATH"));
  EXPECT_FALSE(other.parse("nowhere.tpl", "ZORAGN_TEST_PATH"));
  EXPECT_EQ(other.getErrors(), (dir_ / "lib/bad.tpl").string() + "(1,9) : Undefined sub reference x\n" +
                                   "nowhere.tpl was not opened\n");
  ::unsetenv("ZORAGN_TEST_PATH");
}

TEST_F(TemplateTest, CarriageReturnLineFeedEndsALine) {
  // Text segments keep "\n" only; a lone carriage return is text, also
  // right before a pair. A byte-order mark at the start is no text.
  // Positions count lines the same either way.
  ASSERT_TRUE(parse("\xEF\xBB\xBF" "f() {\r\n /*a\r\nb\rc*/\r\n}\r\ng() { /*x\r\r\ny*/ }\r\n")) << errors();
  EXPECT_EQ(run("f"), "a\nb\rc");
  EXPECT_EQ(run("g"), "x\r\ny");
  Generator other;
  std::string path = write("e.tpl", "f() {\r\n\r\n  x }");
  EXPECT_FALSE(other.parse(path.c_str(), ""));
  EXPECT_EQ(local(other.getErrors().str()), "e.tpl(3,3) : Undefined sub reference x\n");
}
