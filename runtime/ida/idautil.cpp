// idautil.cpp - error utilities for generated embedded-SQL classes, and
// the lookup of ODBC data-source entries.
#include "ida/idautil.hpp"

#include "ida/idamodule.hpp"
#include "ida/idamsg.hpp"
#include "trellis/imodule.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The first five characters of an SQLSTATE, which in an SQLCA need not be
// terminated.
std::string firstFive(const char* state) {
  std::string five;
  for (int i = 0; state != nullptr && i < 5 && state[i] != '\0'; ++i)
    five += state[i];
  return five;
}

// Steps 2 and 3 of the handlers: a new exception of class E that carries
// the caught one's SQL data and, after its own text, every text of it.
template <class E>
[[noreturn]] void raiseWithTexts(const IDAException& caught, unsigned long id, const char* text,
                                 const std::source_location& where = std::source_location::current()) {
  const IString state = caught.errorState();
  E raised(IDAMessage(id, text), id, IException::unrecoverable, caught.errorCode(),
           state.isEmpty() ? nullptr : state.c_str());
  for (unsigned long i = 0; i < caught.textCount(); ++i)
    raised.appendText(caught.text(i));
  throwLocated(raised, where);
}

// Step 1 of both handlers: a missing row or a closed connection goes on as
// the same exception, its text replaced by message 122 and its SQL data.
void rethrowIfNotFoundOrNotOpen(IDAException& e, const char* text) {
  const char* name = e.name();
  if (std::strcmp(name, "IDADataObjectNotFound") != 0 && std::strcmp(name, "IDAConnectionNotOpen") != 0)
    return;
  e.setText(IString(IDAMessage(IDA_MSG_ACCESS_FAILED, text)) + e.errorAsString());
  e.setErrorId(IDA_MSG_ACCESS_FAILED);
  e.addLocation();
  e.logExceptionData();
  throw;
}

}  // namespace

long checkSQLError(long sqlcode, const char* sqlstate, const char* text) {
  if (sqlcode >= 0 && sqlcode != 100)
    return sqlcode;
  const std::string state = firstFive(sqlstate);
  const std::string code = std::to_string(sqlcode);
  const bool notFound = sqlcode == 100;
  const IDAMessage message(notFound ? IDA_MSG_SQL_NOT_FOUND : IDA_MSG_SQL_ERROR, text ? text : "",
                           code.c_str(), state.c_str());
  throwLocated(IDAAccessError(message, notFound ? IDA_MSG_NO_ROW : IDA_MSG_ACCESS_FAILED,
                              IException::unrecoverable, sqlcode,
                              sqlstate ? state.c_str() : nullptr));
}

int getCursor(IPrivateResource& lock, IBoolean* free, int count) {
  {
    IResourceLock hold(lock);
    for (int i = 0; i < count; ++i) {
      if (free[i]) {
        free[i] = false;
        return i;
      }
    }
  }
  throwLocated(IDAAccessError(IDAMessage(IDA_MSG_NO_FREE_CURSOR), IDA_MSG_NO_FREE_CURSOR,
                              IException::unrecoverable, 0, nullptr));
}

char* dastrdup(const char* text) {
  if (text == nullptr)
    return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

void handleDAExc(IDAException& e, const char* text, long id) {
  rethrowIfNotFoundOrNotOpen(e, text);
  if (e.errorState() == "01S04")
    raiseWithTexts<IDADataObjectInvalid>(e, IDA_MSG_MORE_THAN_ONE_ROW, text);
  raiseWithTexts<IDAAccessError>(e, static_cast<unsigned long>(id), text);
}

void handleDAExcIgnoreMultRows(IDAException& e, const char* text) {
  rethrowIfNotFoundOrNotOpen(e, text);
  if (e.errorState() != "01S04")
    raiseWithTexts<IDAAccessError>(e, IDA_MSG_ACCESS_FAILED, text);
}

// The ODBC configuration is read through the driver manager's installer
// library, loaded by name, so the runtime links no ODBC library. Its
// functions are declared here by hand: the header would map them to their
// wide forms.
namespace {

using GetPrivateProfileString = int (*)(const char* section, const char* entry, const char* fallback,
                                        char* buffer, int size, const char* file);
using GetConfigMode = int (*)(unsigned short* mode);
using SetConfigMode = int (*)(unsigned short mode);

const unsigned short odbcBothDsn = 0;  // ODBC_BOTH_DSN: the user's odbc.ini, then the system's
const unsigned short odbcUserDsn = 1;  // ODBC_USER_DSN: the user's odbc.ini only

// Values of 500 bytes or more, terminator included, are not taken.
const int valueLimit = 500;

// Stands for "no such entry": no configuration value holds this character.
const char missing[] = "\x1f";

// The installer library stays loaded once found: it keeps state of its own
// (the configuration mode, a cache of the values read) that unloading would
// throw away.
struct Installer {
  IDynamicLinkLibrary library{"ODBCINST", idaModule()};
  GetPrivateProfileString getString =
      library.procAddressAs<GetPrivateProfileString>("SQLGetPrivateProfileString");
  GetConfigMode getMode = library.procAddressAs<GetConfigMode>("SQLGetConfigMode");
  SetConfigMode setMode = library.procAddressAs<SetConfigMode>("SQLSetConfigMode");
};

// Guards the loading and the installer's process-wide configuration mode,
// which each reader sets and puts back.
std::mutex installerLock;
std::unique_ptr<Installer> installer;

// One entry of odbc.ini (read in the given configuration mode) or, with
// userSources false, of odbcinst.ini.
IString readEntry(IBoolean userSources, unsigned short sourceMode, const IString& valueName,
                  const IString& keyName) {
  const IString path =
      IString(userSources ? "Software\\ODBC\\ODBC.INI\\" : "SOFTWARE\\ODBC\\ODBCINST.INI\\") + keyName;
  // On the stack: a block of this size from the heap is a large one, and
  // asking for one sorts every small block freed since, once for each of
  // the several entries a class of a mapping reads.
  std::array<char, 4 * valueLimit> buffer{};
  int length = -1;
  try {
    std::lock_guard<std::mutex> guard(installerLock);
    if (!installer)
      installer = std::make_unique<Installer>();
    // odbcinst.ini is one file whatever the mode; for odbc.ini the mode
    // picks the file or files.
    unsigned short mode = 0;
    installer->getMode(&mode);
    if (userSources)
      installer->setMode(sourceMode);
    length = installer->getString(keyName.c_str(), valueName.c_str(), missing, buffer.data(),
                                  static_cast<int>(buffer.size()), userSources ? "odbc.ini" : "odbcinst.ini");
    installer->setMode(mode);
  } catch (const IException& e) {
    ITrace::write(e.text());
    length = -1;
  }
  if (length < 0 || length >= valueLimit || std::strcmp(buffer.data(), missing) == 0) {
    ITrace::write(IString("Error opening ") + path + " registry entry.");
    return IString();
  }
  return IString(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

IString getODBCentry(IBoolean userSources, const IString& valueName, const IString& keyName) {
  return readEntry(userSources, odbcUserDsn, valueName, keyName);
}

IString getODBCsourceEntry(const IString& valueName, const IString& dataSource) {
  return readEntry(true, odbcBothDsn, valueName, dataSource);
}
