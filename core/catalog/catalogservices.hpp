// catalogservices.hpp - the model's catalog operations served by the
// plug-in registry.
//
// The model root's actions reach the catalog through ModelServices. These
// services answer the catalog part (modules, connecting, listing tables and
// procedures, describing statements) through RDBModule and are installed
// when the core library loads; reading a table and creating its class are
// inherited from ModelServices, which hands them to the model root.
#ifndef CORE_CATALOG_CATALOGSERVICES_HPP
#define CORE_CATALOG_CATALOGSERVICES_HPP

#include "core/model/modelservices.hpp"

class CatalogServices : public ModelServices {
public:
  RDBModule* createRDBModule(const IString& datastore) override;
  dbType getDbType(RDBModule& module) override;
  void connect(RDBModule& module, const IString& database) override;
  void getTableNames(RDBModule& module, QualNameSeq& names, const IString& owner, const IString& name,
                     const IString& type) override;
  void getStoreProcs(RDBModule& module, ISequence<IString>& names, const IString& owner) override;
  bool getStoreProcParams(RDBModule& module, const IString& procedure, SqlParamInfoPtrSeq& params) override;
  bool isProcedure(RDBModule& module, const IString& procedure) override;
  void locateRoutine(RDBModule& module, const IString& procedure, IString& schema, IString& routine) override;
  bool getStatementInfo(RDBModule& module, const IString& statement, MngColInfoSeq& columns,
                        SqlParamInfoPtrSeq& params) override;
  void startInitializeCatalog() override;
  void deinitializeCatalog() override;
};

#endif
