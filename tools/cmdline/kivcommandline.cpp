// kivcommandline.cpp - loading and generating for zoracmd.
#include "tools/cmdline/kivcommandline.hpp"

#include "core/codegen/generationrefusal.hpp"
#include "core/codegen/outputrecord.hpp"
#include "core/model/attributemethods.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/methodobject.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "core/services/loadreport.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <filesystem>
#include <iostream>
#include <map>

namespace {

enum : unsigned long {
  msgUnsupportedLanguage = 410,
  msgGenerating = 513,
  msgReplace = 514,
  msgClassNotFound = 527,
  msgSkippedAtEndOfInput = 783,
  msgInFile = 542,
  msgWritingTo = 543,
  msgNothingOfThisLanguage = 583
};

}  // namespace

void KIVCommandLine::loadKivFile() {
  ITraceScope scope("KIVCommandLine::loadKivFile()", __LINE__);
  try {
    codaModel::instance()->kivLoad(parser_.getKivFile(), false);
  } catch (const KivTemplateFailure&) {
    // The templates' own failure names the template, not the mapping file.
    throw;
  } catch (IException& e) {
    // The model's texts do not say which file they mean; the user may have
    // given several names, and only the last one counts.
    e.addText(KivMessages::instance()->loadString(msgInFile, parser_.getKivFile(), e.text()));
    throw;
  }
  // Classes of the other language are left out of a current file and of a
  // converted old one alike (whose classes are all C++), and said so.
  if (!loadReport::leftOutClasses().empty()) sayWhichClassesWereLeftOut();
  // What converting an old file could not keep is told, also when quiet,
  // as a refusal is: the run goes on with what was kept and ends failed.
  for (const IString& notice : loadReport::notices()) sayRefused(notice);
}

void KIVCommandLine::sayWhichClassesWereLeftOut() const {
  std::cout << KivMessages::instance()->loadString(msgUnsupportedLanguage) << std::endl;
  for (const IString& line : loadReport::leftOutLines()) std::cout << line << std::endl;
  // A run that finds nothing of its own language to generate has failed,
  // though it read the file: a script must not go on as if it generated.
  if (GlobClass::instance()->getClsDict().empty())
    throw IException(KivMessages::instance()->loadString(msgNothingOfThisLanguage, parser_.getKivFile()),
                     msgNothingOfThisLanguage);
}

void KIVCommandLine::sayWhereFilesGo() const {
  codaModel* model = codaModel::instance();
  if (model->isGenToCWD() || GlobClass::instance()->getClsDict().empty()) return;
  // Said also when quiet: the folder comes from the mapping file, which may
  // come from someone else, and /D does not change it.
  std::error_code ignored;
  std::filesystem::path folder = std::filesystem::absolute(model->getGenToDirectory().str(), ignored);
  std::cout << KivMessages::instance()->loadString(msgWritingTo, folder.lexically_normal().c_str()) << std::endl;
}

void KIVCommandLine::sayWhatGenerationKept() const {
  for (const IString& text : outputRecord::takeNotices()) std::cout << text << std::endl;
}

void KIVCommandLine::generateAll() {
  ITraceScope scope("KIVCommandLine::generateAll()", __LINE__);
  const GlobClass::Dictionary& classes = GlobClass::instance()->getClsDict();
  if (!parser_.getLocation().isEmpty()) codaEnv::setCWD(parser_.getLocation());
  sayWhereFilesGo();
  try {
    if (!parser_.confirmOverWrite()) {
      // Nothing to ask between classes: one run writes a class's files
      // while it makes the next class's.
      codaModel::instance()->generateAll(
          IString(), [this](ClassInfo* cls) { announce(cls); }, [this](const IString& text) { sayRefused(text); });
    } else {
      for (auto cursor = classes.begin(); cursor != classes.end(); ++cursor)
        if (!generate(cursor->second)) break;
    }
  } catch (...) {
    // What the classes written before the failure kept is told first.
    sayWhatGenerationKept();
    throw;
  }
  sayWhatGenerationKept();
}

void KIVCommandLine::announce(const ClassInfo* cls) const {
  if (!parser_.isQuiet())
    std::cout << "  " << KivMessages::instance()->loadString(msgGenerating, cls->getName()) << std::endl;
  // Said also when quiet: code that calls a method left out stops
  // compiling, and this says why.
  for (const MethodObject* method : methodsLeftOut(*cls))
    std::cout << "  " << KivMessages::instance()->loadString(kMethodLeftOutNotice, method->getName(), cls->getName())
              << std::endl;
}

void KIVCommandLine::generate(const ISequence<IString>& classNames) {
  ITraceScope scope("KIVCommandLine::generate(const ISequence<IString>&)", __LINE__);
  // A copy keyed by the exact name: the dictionary's own lookup would also
  // match names of generated classes and ignore case.
  std::map<IString, ClassInfo*> classes(GlobClass::instance()->getClsDict().begin(),
                                        GlobClass::instance()->getClsDict().end());
  if (!parser_.getLocation().isEmpty()) codaEnv::setCWD(parser_.getLocation());
  sayWhereFilesGo();
  try {
    for (IPosition i = 1; i <= classNames.numberOfElements(); ++i) {
      const IString& name = classNames.elementAtPosition(i);
      auto found = classes.find(name);
      if (found != classes.end()) {
        if (!generate(found->second)) break;
      } else {
        // Shown even when quiet: the user asked for this class by name.
        std::cout << KivMessages::instance()->loadString(msgClassNotFound, name, parser_.getKivFile()) << std::endl;
      }
    }
  } catch (...) {
    sayWhatGenerationKept();
    throw;
  }
  sayWhatGenerationKept();
}

IBoolean KIVCommandLine::generate(ClassInfo* cls) {
  ITraceScope scope("KIVCommandLine::generate(ClassInfo*)", __LINE__);
  codaModel* model = codaModel::instance();
  char answer = 'y';
  announce(cls);

  if (parser_.confirmOverWrite()) {
    // A class whose outputs will be refused is refused before it is asked
    // about them.
    if (const IString refusal = model->outputRefusal(cls); !refusal.isEmpty()) {
      sayRefused(refusal);
      return true;
    }
    ISequence<IString> existing(100);
    if (model->filesExist(existing, cls)) {
      // Asked even when quiet: replacing files is never done silently.
      std::cout << KivMessages::instance()->loadString(msgReplace, cls->getName()) << ' ' << std::flush;
      // One character per prompt. At the end of input the answer is no: a
      // script's run, fed from nowhere, never replaces files (files edited
      // since generation among them) unless it says /F. Nothing typed ended
      // the prompt's line then, so it is ended here, and the class is said
      // to be skipped.
      if (!(std::cin >> answer)) {
        answer = 'n';
        std::cout << '\n' << KivMessages::instance()->loadString(msgSkippedAtEndOfInput, cls->getName()) << std::endl;
      }
    }
  }

  if (answer == 'q' || answer == 'Q') return false;
  if (answer == 'y' || answer == 'Y') {
    try {
      model->generate(cls, false);
    } catch (const generationRefusal::Refused& refusal) {
      sayRefused(refusal.text());
    }
  }
  return true;
}

void KIVCommandLine::sayRefused(const IString& text) {
  // Said also when quiet, as any failure is; the run goes on with the next
  // class and ends failed.
  std::cout << text << std::endl;
  refusedAny_ = true;
}
