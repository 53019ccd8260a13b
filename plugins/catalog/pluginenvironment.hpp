// pluginenvironment.hpp - the catalog environment of one plug-in build.
//
// The plug-in source is built twice: with KIV_PLUGIN_SKARN for zora0s10
// (the Skarn call-level client) and with KIV_PLUGIN_ODBC for zora0o10 (the
// ODBC driver manager). The builds differ only in what is declared here:
// the database kind, the table types offered, how data sources are listed
// and which datastore a connection gets.
#ifndef PLUGINS_CATALOG_PLUGINENVIRONMENT_HPP
#define PLUGINS_CATALOG_PLUGINENVIRONMENT_HPP

#include "core/catalog/rdbfwenv.hpp"

#include <memory>

#if defined(KIV_PLUGIN_SKARN) == defined(KIV_PLUGIN_ODBC)
#error "build the catalog plug-in with exactly one of KIV_PLUGIN_SKARN and KIV_PLUGIN_ODBC"
#endif

class pluginConnections : public SavedConnections {
protected:
  IDatastoreBaseCLI* newDatastore(const IString& name) override;
};

class pluginEnvironment : public rdbfwEnvironment {
public:
  explicit pluginEnvironment(const char* moduleName);
  ~pluginEnvironment() override;
  SavedConnections* savedConnections() override { return connections_.get(); }

private:
  std::unique_ptr<pluginConnections> connections_;
};

#ifdef KIV_PLUGIN_SKARN
class skarnEnvironment : public pluginEnvironment {
public:
  skarnEnvironment();
  ~skarnEnvironment() override;
  dbType getDbType() const override { return dbSkarn; }
  // A client that answers the listing with -1031 has no (more) data
  // sources to give; the list stays as filled.
  void getDataSources(IDADataSources& sources) override;
};
using buildEnvironment = skarnEnvironment;
#else
class odbcEnvironment : public pluginEnvironment {
public:
  odbcEnvironment();
  ~odbcEnvironment() override;
  dbType getDbType() const override { return dbODBC; }
  void getDataSources(IDADataSources& sources) override;
};
using buildEnvironment = odbcEnvironment;
#endif

#endif
