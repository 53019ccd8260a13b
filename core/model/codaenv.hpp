// codaenv.hpp - what the core needs to know about the machine it runs on.
//
// Static services only: the directories of the library and the program, the
// current directory (process-wide, so changing it on a worker thread changes
// it for every thread), the Java or C++ variant of the installation, the
// settings location, environment variables, file search along a path list,
// the file-name limits of the current directory's file system, the installed
// template sets, and starting an editor.
#ifndef CORE_MODEL_CODAENV_HPP
#define CORE_MODEL_CODAENV_HPP

#include "core/model/kivtypes.hpp"
#include "trellis/istring.hpp"

#include <vector>

class IWindow;

class codaEnv {
public:
  codaEnv() = delete;

  // Directory of the core library / of the running program; empty when
  // unknown.
  static IString getDllDir();
  static IString getExeDir();
  static IString getResLibPath() { return IString(); }

  // The current directory, or the empty text when it cannot be read.
  static IString getCWD();
  // Makes dir current. When the system refuses, the previous directory is
  // made current again and message 606 is thrown, with what is wrong with
  // the folder.
  static void setCWD(const IString& dir);
  // What keeps dir from taking generated files: no such folder, not a
  // folder, or the system refusing to enter or write it (with its reason).
  // Empty when files can be written there.
  static IString folderProblem(const IString& dir);

  // The product key under which the per-user settings are kept.
  static IString getIniFile();
  // The key earlier releases kept them under, named for another platform;
  // read only while the current key has no file yet.
  static IString getFormerIniFile();

  // True when the current directory's file system keeps names longer than
  // 8 characters.
  static bool isBrisk();
  // The longest base name a generated file may have in the current
  // directory, in bytes, with room left for the longest suffix and
  // extension a generated file adds to it; never below zero, however deep
  // the directory.
  static unsigned getMaxFilenameLen();
  // The longest path the current directory's file system accepts.
  static unsigned getMaxPathLen();
  static bool isDBCS(IWindow*) { return false; }

  // The value of an environment variable; empty when it is not set.
  static IString getEnv(const IString& name);
  // The full name of the first readable file of that name: in the current
  // directory, then in each directory of the path list held by the
  // environment variable (";" and ":" both separate). Empty when none.
  static IString searchenv(const IString& fileName, const IString& pathVariable);

  // The template set installed with the system for a language:
  // <prefix>/share/kiv/java or <prefix>/share/kiv/cpp, <prefix> being the
  // folder above the core library's folder, or else above the running
  // program's. Empty when neither place holds that folder. The template
  // search falls back on it where the template variables are unset or empty.
  static IString getTemplateDir(genLanguage language);

  // Runs a program with its arguments, without a shell, and waits for it;
  // the result is ignored. argv[0] is looked up along PATH.
  static void sysCmd(const std::vector<IString>& argv);
  // In the Java variant, opens a file in the user's editor ($VISUAL, else
  // $EDITOR), without a shell and without waiting; where neither is set,
  // nothing happens. A name without a directory is taken in the current
  // directory.
  static void sysEdit(const IString& fileName, bool = false);

  // The variant: "KIVLANG" set to CPP or JAVA (in any case) decides; else a
  // core library whose name begins with ZORA is the Java variant.
  static bool isJava();
  static bool isSupportedLanguage(genLanguage language);
};

#endif
