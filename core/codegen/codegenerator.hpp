// codegenerator.hpp - the code generator: turns one mapped class into source
// files through the template engine.
//
// There is one generator per generation language (Java and C++), made on
// first use by parsing that language's template files, found through the
// environment, and kept for the life of the process. For each class the
// caller resolves first: that decides the class's output files (names and
// the template snippet that writes each) and builds the tree of values the
// templates read. Then the caller writes the files into the current
// directory, asks for their names, or produces an SQL text from a named
// snippet.
//
// A generator is used by one thread at a time; only making one is locked,
// so a caller that asks while another thread parses waits for the result.
#ifndef CORE_CODEGEN_CODEGENERATOR_HPP
#define CORE_CODEGEN_CODEGENERATOR_HPP

#include "core/codegen/predefinedudm.hpp"
#include "core/model/kivtypes.hpp"
#include "trellis/ikeysortedset.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ClassInfo;
class IStandardNotifier;
class CompositeSet;
class Generator;
class ListSet;
class MasterSet;
class MethodObject;
class OOParamInfo;
class SqlParamInfo;

// One output file of the resolved class: its path relative to the current
// directory and the snippet that writes all of it.
struct OutputFile {
  IString fileName;
  IString entryName;
};

// The output files of one resolved class, made in memory: what
// generateFiles puts on disk. Making and writing are apart so that a caller
// generating many classes can write one class's files on another thread
// while it makes the next class's (GenerationPipeline). Writing them needs
// neither the generator nor the model, hence plain strings.
struct ClassOutputs {
  struct File {
    std::string fileName;  // relative to the current directory
    std::string text;
  };
  // The first used entries are the class's files, in the order they are
  // written; the entries after them only keep their buffers for the next
  // class made into this object.
  std::vector<File> files;
  std::size_t used = 0;
  // The class's record of written files in the generation folder
  // (outputrecord.hpp): which earlier outputs writing may remove, and where
  // it notes what it wrote. No record is kept when file is empty.
  struct Record {
    std::string file;
    std::string header;
    std::string className;
    // Classes of the record that the mapping no longer holds: the class
    // under its earlier names.
    std::vector<std::string> earlierNames;
    // Remove the recorded files of the class (and its earlier names) that
    // were not written now; off when only the part files were written.
    bool removeEarlier = false;
    // The class is a Java class: which file names it generates.
    bool java = false;
  } record;
  bool makeFolders = false;           // make each file's folder first (Java packages)
  int writeError = 0;                 // why writing failed, as the system said (errno); 0 when it did not say
};

class codeGenerator {
public:
  enum fileTypes {
    allFiles = 0,
    noPartFiles = 1,   // all but the part files ("*.vbe", "*.vbf")
    partFilesOnly = 2
  };

  // The generator of a language, made and parsed on first use; null for a
  // language other than Java or C++. A generator that could not be made
  // throws, and the next call tries again.
  static codeGenerator* instance(genLanguage language);
  // Whether the language's generator has been made; takes no lock.
  static bool exists(genLanguage language);
  // Makes the language's generator on a background executor of its own,
  // so that the first generation finds its templates parsed; returns at
  // once. Does nothing while that executor is busy or when the generator
  // exists. A failure reaches the model's observers as the executor's
  // exception notification. Call it on a GUI thread.
  static void startParse(genLanguage language, IStandardNotifier* model);
  // Waits for a background parse started for model to end and deletes its
  // executor, dropping the parse's end undelivered. The model calls it as
  // it goes, so that no parse outlives the model it reports to.
  static void endParse(IStandardNotifier* model);

  // Finds and parses the language's templates. A template that cannot be
  // found throws message 900; one that does not parse throws the engine's
  // errors under a line naming the file.
  explicit codeGenerator(genLanguage language);
  ~codeGenerator();
  codeGenerator(const codeGenerator&) = delete;
  codeGenerator& operator=(const codeGenerator&) = delete;

  genLanguage getLanguage() const { return language_; }

  // Prepares the generator for a class: its output files, then a fresh
  // value tree bound to the templates. The values of attributes and
  // arguments are made from the model when a template first reads them, so
  // read the tree (generate, ask for names) before the class changes; an
  // unread tree may outlive the class.
  void resolve(const ClassInfo* cls);
  void resolveFiles(const ClassInfo* cls);
  // Prepares the generator for statements of a class only (generateSQL): no
  // output files are decided. Its maker drops the tree with releaseTree
  // once the statements are made.
  void resolveForStatements(const ClassInfo* cls);
  // Drops the value tree if it is still the one that resolve number
  // resolution built; the generator is then unresolved.
  void releaseTree(unsigned long resolution);

  // Writes the resolved class's output files under the current directory.
  // Each changed file is written in full first (a new one unnamed, one that
  // replaces another into a temporary file beside it), and the previous
  // outputs are replaced only once every file has been written, so a failure
  // (message 341 naming the file and the system's reason, 901 naming the
  // file where the system gave none, or a template error) leaves the
  // class's earlier outputs as they were.
  void generateFiles(fileTypes kind);
  // generateFiles in its two steps. makeFiles runs the templates of the
  // resolved class's selected files into outputs (a template error throws
  // and nothing is written). writeFiles puts made outputs on disk as
  // generateFiles does and answers writtenAll or the index of the file that
  // could not be written; it touches no generator, model, message or trace,
  // so it may run on any thread while the generator goes on.
  // throwIfFailed turns its answer into message 341 or 901 naming the file.
  void makeFiles(fileTypes kind, ClassOutputs& outputs);
  static constexpr std::size_t writtenAll = static_cast<std::size_t>(-1);
  static std::size_t writeFiles(ClassOutputs& outputs);
  static void throwIfFailed(const ClassOutputs& outputs, std::size_t failed);
  // Appends the output of a snippet for the resolved class.
  void generateSQL(IString* text, const IString& entryName);

  void fileNames(ISequence<IString>& names, bool withPartFiles) const;
  void vbFileNames(IBag<IString>& names) const;
  void classNames(IBag<IString>& names) const;
  const std::vector<OutputFile>& getOutputFiles() const { return outputFiles_; }
  // The classes the resolved class's files declare (resolveFiles).
  const std::vector<IString>& getGeneratedClassNames() const { return generatedClassNames_; }
  // The value tree of the resolved class; null before the first resolve.
  MasterSet* getMasterSet() const { return masterSet_.get(); }
  // Counts the resolves so far: a caller that resolved keeps the count to
  // know later whether the tree is still the one it built.
  unsigned long resolutions() const { return resolutions_; }

  // The suffixes that generated class and file names add to a class name,
  // in the running variant: 18 Java entries, or the nine long C++ suffixes
  // followed by the nine one-letter ones. The flag asking for short names
  // changes nothing; callers index the array from 0.
  static const IString* potentialExtensions(int shortNames);
  static const IString* const potentialClassExtensions;
  static const IString* const classExtensionsKST;
  static const IString* const classFATExtensionsKST;

  static bool isPartFile(const IString& fileName);
  // Whether the templates write each class a part class ("<name>Part.java"):
  // a Java set with a "Part" snippet does.
  bool writesPartClass() const { return partClass_; }

  // The value tree, in the order its parts are added.
  void addClassSubs(const ClassInfo* cls);
  void addAttributeSubs(const ClassInfo* cls, CompositeSet* classSet);
  void addMngrAttributeSubs(const ClassInfo* cls, CompositeSet* classSet);
  void addCompileOptionSubs(const ClassInfo* cls, CompositeSet* classSet);
  void addPdqSubs(const ClassInfo* cls, CompositeSet* classSet);
  void addMSpcSubs(const ClassInfo* cls, CompositeSet* classSet);
  void addUserMethods(const ClassInfo* cls, CompositeSet* classSet);
  // One element per parameter of the method, in code-generation order;
  // the class set gives the attributes' host variables.
  void addArgList(const ClassInfo* cls, MethodObject* method, ListSet* args, CompositeSet* classSet);

  // The text of a string literal as a shared string, made once per literal
  // and thread: the names and flags of a value tree are the same literals
  // for every class, and a tree has thousands of them.
  static const IString& literal(const char* text);

private:
  void addQueryParameterSubs(const ClassInfo* cls, const std::vector<SqlParamInfo*>& params, ListSet* list);
  // forStatements: the tree serves the class's SQL statements only.
  void buildTree(const ClassInfo* cls, bool forStatements);
  void requireResolved(const char* what) const;
  void clearOutputFiles();
  // Runs the snippet entry, which writes what (a file or a statement),
  // appending to text; the engine's failures become the template failures
  // of kivfailure.hpp, naming the class.
  template <class Text> void runEntry(Text& text, const IString& entry, std::string_view what);
  // The message of an engine failure on the tree resolved last.
  unsigned long templateFailedMessage() const;

  std::unique_ptr<Generator> generator_;
  IString templateFolders_;  // where the parsed templates are, for messages
  IString className_;        // of the tree resolved last
  // The tree resolved last serves statements only, which reading a mapping
  // makes for every class with a query: a failure then says so, since the
  // class it names may not be one that was asked for.
  bool forStatements_ = false;
  std::unique_ptr<MasterSet> masterSet_;
  unsigned long resolutions_ = 0;
  genLanguage language_;
  std::vector<OutputFile> outputFiles_;
  // The record of written files that the resolved class's generation
  // keeps (outputrecord.hpp); empty for no record.
  std::string recordFile_;
  std::string recordHeader_;
  std::vector<IString> generatedClassNames_;
  // Why the resolved class cannot be generated (generationrefusal.hpp);
  // empty when it can. Making its files throws it.
  IString refusal_;
  // What the user hears once the resolved class's files are made
  // (generationRefusal::whatToTell).
  std::vector<IString> notices_;
  bool partClass_ = false;  // writesPartClass
};

// One class's turn in a run that makes the files of class after class: the
// default methods of the class that a load left unmade are made for the
// turn alone, and when it ends the generator's tree of the class is
// dropped and those methods are deferred again, so that a run over a
// loaded mapping keeps no more of it than the load did. Resolve and make
// the files within the turn.
class GenerationTurn {
public:
  GenerationTurn(codeGenerator* generator, const ClassInfo* cls) : made_(cls), generator_(generator) {}
  ~GenerationTurn() { generator_->releaseTree(generator_->resolutions()); }
  GenerationTurn(const GenerationTurn&) = delete;
  GenerationTurn& operator=(const GenerationTurn&) = delete;

private:
  PreDefinedUDM::MadeForNow made_;  // goes after the tree, which reads it
  codeGenerator* generator_;
};

// The path of a template file to parse. With a path variable, the file is
// searched in the current directory and then along the list the variable
// holds. Without one, it is taken from the variant's template directory:
// "ZORASNIP" for Java; "KIVSNIP" for C++, or "template" under "LUCPPMAIN"
// when "KIVSNIP" is empty. Where "ZORASNIP", or "KIVSNIP" and "LUCPPMAIN",
// are unset or empty, the installed set (codaEnv::getTemplateDir) takes
// their place. A file that is not found throws message 900 naming the file
// and the variable to set.
IString getFullPathName(const IString& fileName, const IString& pathVariable);

#endif
