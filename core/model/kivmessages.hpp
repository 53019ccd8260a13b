// kivmessages.hpp - message texts of the core library, by number.
//
// The texts live in the core's message catalog, a resource module beside
// the library named by the sibling rule with "R1" (zorar110.res for
// zoracm10). Callers ask for a number and up to nine arguments, which
// replace "%1" to "%9" in the text. Every module of the system takes its
// messages from here.
#ifndef CORE_MODEL_KIVMESSAGES_HPP
#define CORE_MODEL_KIVMESSAGES_HPP

#include "trellis/iresourcelibrary.hpp"
#include "trellis/istring.hpp"

#include <cstddef>
#include <string_view>

// The numbers of the messages that the core raises, with the arguments
// each one takes.
enum KivMessageNumber : unsigned long {
  KIV_MSG_MAPPING_FILE_IO = 313,
  KIV_MSG_NOT_A_MAPPING_FILE = 315,
  KIV_MSG_MAPPING_NOT_WRITTEN = 340,      // %1 mapping file, %2 the system's reason
  KIV_MSG_FILE_NOT_WRITTEN_BECAUSE = 341, // %1 file, %2 the system's reason
  KIV_MSG_READ_ONLY_FILE = 412,           // %1 mapping file
  KIV_MSG_FOREIGN_LINK = 413,             // %1 file
  KIV_MSG_CHANGED_ON_DISK = 744,          // %1 mapping file; a save refused
  KIV_MSG_FILE_LOCKED = 748,              // %1 mapping file; a save refused
  KIV_MSG_NAME_TAKEN = 749,               // %1 mapping file; a save refused
  KIV_MSG_NOT_LOCKED = 750,               // %1 mapping file, %2 the system's reason; a save refused
  KIV_MSG_ATTRIBUTE_TWICE = 420,          // %1 attribute, %2 class
  KIV_MSG_PROCEDURE_EXISTS = 500,
  KIV_MSG_METHOD_EXISTS = 501,
  KIV_MSG_USER_METHOD_EXISTS = 502,
  KIV_MSG_QUERY_METHOD_EXISTS = 503,
  KIV_MSG_CLASS_EXISTS = 504,
  KIV_MSG_ATTRIBUTE_EXISTS = 505,
  KIV_MSG_INVALID_NAME = 506,             // %1 language or kind of name, %2 name, %3 why (below)
  KIV_MSG_NO_PLUGIN = 507,
  KIV_MSG_LAST_ATTRIBUTE = 508,
  KIV_MSG_NAME_IN_USE = 509,
  KIV_MSG_FILE_NAME_TOO_LONG = 511,
  KIV_MSG_UNSAFE_FILE_NAME = 512,
  KIV_MSG_TABLE_MAPPED = 520,
  KIV_MSG_VIEW_MAPPED = 521,
  KIV_MSG_QUERY_EXISTS = 522,
  KIV_MSG_NOT_IN_CATALOG = 544,           // %1 table or view
  KIV_MSG_COLUMNS_LEFT_OUT = 545,         // %1 table or view, %2 columns
  KIV_MSG_NOT_DESCRIBED = 584,            // %1 table or view, %2 the driver's reason
  KIV_MSG_NO_COLUMN_TO_MAP = 600,         // the reason of 584 for a table with no column to map
  KIV_MSG_NO_ATTRIBUTE_TYPE = 588,        // %1 table or view, %2 class, %3 columns
  KIV_MSG_KEY_WITHOUT_TYPE = 589,         // %1 key columns, %2 class; added to 588
  KIV_MSG_NO_DATA_ID_LEFT = 587,          // %1 class; added to 588
  KIV_MSG_PROCEDURE_TWICE = 546,          // %1 database, %2 procedure
  KIV_MSG_PARAMETER_TWICE = 547,          // %1 procedure, %2 parameter
  KIV_MSG_CALL_UNREADABLE = 548,          // %1 call, %2 class, %3 procedure
  KIV_MSG_OVERLOADED_ROUTINE = 549,       // %1 name, %2 the routines it names
  KIV_MSG_NO_SUCH_FOLDER = 560,           // %1 folder
  KIV_MSG_NOT_A_FOLDER = 561,             // %1 path
  KIV_MSG_FOLDER_REFUSED = 562,           // %1 folder, %2 the system's reason
  KIV_MSG_CHANGED_SINCE_SAVE = 563,
  KIV_MSG_CALL_NAME_UNREADABLE = 575,     // %1 call, %2 class, %3 name, %4 language
  KIV_MSG_SECOND_RETURN_VALUE = 576,
  KIV_MSG_NAME_OF_CLASS = 594,            // %1 name (shownInMessage), %2 class; added to a refusal
  KIV_MSG_METHOD_KEPT_BY_CLASS = 599,     // %1 method
  KIV_MSG_DATA_ID_OF_QUERY = 642,         // %1 attribute, %2 class
  KIV_MSG_NO_SUCH_CLASS = 643,            // %1 class (shownInMessage)
  KIV_MSG_LANGUAGE_AND_API = 644,         // %1 class, %2 language, %3 interface
  KIV_MSG_NO_SUCH_ATTRIBUTE = 645,        // %1 class, %2 attribute (shownInMessage)
  KIV_MSG_LANGUAGE_KEPT = 660,            // %1 class, %2 language, %3 name, %4 why
  KIV_MSG_LANGUAGE_OF_VARIANT = 665,      // %1 class, %2 this run's language, %3 the other, %4 KIVLANG value
  // Why a name is no valid name (506, 660).
  KIV_MSG_WHY_EMPTY = 661,
  KIV_MSG_WHY_DIGIT_FIRST = 662,
  KIV_MSG_WHY_CHARACTER = 663,            // %1 character (shownInMessage)
  KIV_MSG_WHY_KEYWORD = 664,
  KIV_MSG_WHY_TOO_LONG = 666,             // %1 longest length
  KIV_MSG_WHY_GENERATED_LOCAL = 667,
  KIV_MSG_WHY_USED_TYPE = 668,
  KIV_MSG_WHY_PACKAGE_PART = 669,
  KIV_MSG_WHY_FIRST_LETTER_CASE = 694,    // %1 the attribute whose name differs there alone
  KIV_MSG_WHY_FIRST_LETTER_TWIN = 784,    // %1 the parameter of the call whose name differs there alone
  KIV_MSG_WHY_RESULT_MEMBER = 785,        // %1 a call's result class, %2 its member
  KIV_MSG_WHY_HIDES_DATASTORE = 786,      // %1 the class's datastore class
  KIV_MSG_OUTPUT_NOT_PLAIN = 670,         // %1 class, %2 file; a refusal before the class is written
  KIV_MSG_FILE_NOT_PLAIN = 671,           // %1 file; writing stopped at it
  KIV_MSG_WHY_FILE_NAME_TOO_LONG = 672,   // %1 file name; why a class's name cannot be used (638)
  KIV_MSG_WHY_FOLDER_NAME_TOO_LONG = 676, // %1 folder name; why a package cannot be used (638)
  KIV_MSG_WHY_PATH_TOO_LONG = 677,        // %1 file, %2 its bytes, %3 the most a path may have (638)
  KIV_MSG_OUTPUT_FOLDER_NOT_FOLDER = 678, // %1 class, %2 folder, %3 file; a refusal before the class is written
  KIV_MSG_OUTPUT_FOREIGN_LINK = 679,      // %1 class, %2 link, %3 file; a refusal before the class is written
  KIV_MSG_HOST_VARIABLE_TWICE = 673,      // %1 host variable (shownInMessage), %2 query (shownInMessage)
  KIV_MSG_HOST_VARIABLE_BEYOND = 741,     // %1 host variable, %2 query (both shownInMessage), %3 markers
  KIV_MSG_ARGUMENT_TWICE = 742,           // %1 argument, %2 method (both shownInMessage), %3 class
  KIV_MSG_OUTPUT_TWICE = 743,             // %1 output, %2 call (both shownInMessage), %3 class
  KIV_MSG_QUERY_MARKERS = 781,            // %1 query (shownInMessage), %2 class, %3 markers, %4 parameters
  KIV_MSG_STORED_PROCEDURE_WORDS = 525,   // the words "stored procedure", an argument of 506
  KIV_MSG_NO_CURRENT_DIRECTORY = 606,     // %1 directory
  KIV_MSG_MAPPING_SAVED = 710,
  KIV_MSG_TEMPLATE_NOT_FOUND = 900,       // %1 file, %2 search path variable
  KIV_MSG_FILE_NOT_WRITTEN = 901,         // %1 file
  KIV_MSG_TEMPLATE_NOT_PARSED = 902,      // %1 template file, %2 the engine's errors
  KIV_MSG_TEMPLATE_FAILED = 903,          // %1 class, %2 the engine's error
  KIV_MSG_TEMPLATE_NO_SNIPPET = 904,      // %1 snippet, %2 what it writes, %3 class, %4 template folder
  KIV_MSG_TEMPLATE_FAILED_IN_SQL = 905    // %1 class, %2 the engine's error; while the class's SQL was made
};

class KivMessages : public IResourceLibrary {
public:
  // The one catalog of the process, or null before the first successful
  // instance().
  static KivMessages* kivMsg;

  // Opens the catalog on first use and keeps it for the life of the
  // process. A catalog that cannot be opened throws IAccessError; nothing is
  // recorded, so a later call tries again.
  static KivMessages* instance();

  // Opens the catalog of a module name, looked for beside the core library
  // first (a name with a "/" is the catalog's path).
  explicit KivMessages(const IString& moduleName);
  ~KivMessages() override;

  // The text of a number, unchanged; an unknown number throws IAccessError.
  IString loadString(unsigned long id) const override;
  // The text with each "%k" replaced by argument k where that argument is
  // not empty; an empty argument leaves its placeholder in place. The
  // arguments are applied in order 1 to 9 on the text as changed so far, so
  // a "%2" brought in by argument 1 is replaced by argument 2.
  virtual IString loadString(unsigned long id, const IString& arg1, const IString& arg2 = IString(),
                             const IString& arg3 = IString(), const IString& arg4 = IString(),
                             const IString& arg5 = IString(), const IString& arg6 = IString(),
                             const IString& arg7 = IString(), const IString& arg8 = IString(),
                             const IString& arg9 = IString()) const;
};

// A name as a message shows it: control characters written as escapes
// ("\n", "\x00"), and the characters beyond ASCII that show nothing
// (showsNothing) as "\u202E", so that the text is neither cut short,
// broken over lines, turned around nor missing a part unseen.
IString shownInMessage(const IString& name);
// Whether a character beyond ASCII shows nothing or only a blank: the C1
// controls, Unicode's blanks, separators and format characters, fillers
// and variation selectors.
bool showsNothing(char32_t code);
// The character that starts at byte at of UTF-8 text into code, and its
// length in bytes; 0 where the bytes there make no character.
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t& code);

#endif
