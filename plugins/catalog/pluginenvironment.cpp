// pluginenvironment.cpp - the environments of the Skarn and ODBC builds.
#include "plugins/catalog/pluginenvironment.hpp"

#include "ida/idadsrc.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idsmcdb.hpp"
#include "ida/idsmcli.hpp"
#include "trellis/imodule.hpp"
#include "trellis/itrace.hpp"

namespace {

// The object's own address lies inside this plug-in library, so containing() identifies the
// plug-in and not the program that loaded it.
const IModuleIdentity thisModule = IModuleIdentity::containing(&thisModule);

#ifdef KIV_PLUGIN_SKARN
constexpr const char* kModuleCode = "0S";
// Table-type string numbers, in list order: position n holds 2^(n-1).
constexpr unsigned long kTableTypes[] = {1, 2, 4, 8, 16, 32, 64, 128};
#else
constexpr const char* kModuleCode = "0O";
constexpr unsigned long kTableTypes[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
#endif
// "TABLE,VIEW".
constexpr unsigned int kDefaultTableType = 4;

}  // namespace

// The datastore joins this collection before it is handed back, so it is already listed when the
// caller gets it.
IDatastoreBaseCLI* pluginConnections::newDatastore(const IString& name) {
#ifdef KIV_PLUGIN_SKARN
  IDatastoreBaseCLI* datastore = new IDatastoreSkarn(name.c_str(), nullptr);
#else
  IDatastoreBaseCLI* datastore = new IDatastoreODBC(name.c_str(), nullptr);
#endif
  addAsLast(datastore);
  return lastElement();
}

// Both builds share this constructor: the loop takes its length from kTableTypes, so eight numbers
// are added for Skarn and ten for ODBC, in array order.
pluginEnvironment::pluginEnvironment(const char* moduleName)
    : rdbfwEnvironment(moduleName), connections_(std::make_unique<pluginConnections>()) {
  for (unsigned long id : kTableTypes) addTableType(id);
  setDefaultTableType(kDefaultTableType);
}

pluginEnvironment::~pluginEnvironment() = default;

#ifdef KIV_PLUGIN_SKARN

// The string from siblingName() is a temporary that lives only until the base constructor returns,
// so moduleName must not be kept as a pointer.
skarnEnvironment::skarnEnvironment() : pluginEnvironment(thisModule.siblingName(kModuleCode).c_str()) {
  ITraceScope scope("skarnEnvironment::skarnEnvironment()", __LINE__);
}

skarnEnvironment::~skarnEnvironment() = default;

void skarnEnvironment::getDataSources(IDADataSources& sources) {
  try {
    sources.getSkarn();
  } catch (const IDAException& e) {
    ITrace::write("Exception during getSkarn()");
    ITrace::write(IString("EXC TXT:") + e.text());
    ITrace::write(IString("errorCode():") + IString(e.errorCode()));
    // -1031 ends the call normally, with the trace as its only sign; another code, such as -1030,
    // goes on to the caller as the original exception.
    if (e.errorCode() != -1031)
      throw;
  }
}

#else

odbcEnvironment::odbcEnvironment() : pluginEnvironment(thisModule.siblingName(kModuleCode).c_str()) {
  ITraceScope scope("odbcEnvironment::odbcEnvironment()", __LINE__);
}

odbcEnvironment::~odbcEnvironment() = default;

void odbcEnvironment::getDataSources(IDADataSources& sources) { sources.getODBC(); }

#endif
