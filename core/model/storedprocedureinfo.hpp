// storedprocedureinfo.hpp - a stored procedure of a database.
//
// For now only what a database needs of its procedures: a name and the
// database that holds it. Parameters, the calls that use a procedure and
// editing come with the method layer.
#ifndef CORE_MODEL_STOREDPROCEDUREINFO_HPP
#define CORE_MODEL_STOREDPROCEDUREINFO_HPP

#include "core/model/infoitem.hpp"

class DbInfo;

class StoredProcedureInfo : public InfoItem {
public:
  explicit StoredProcedureInfo(const IString& name);
  ~StoredProcedureInfo() override;

  DbInfo* getDatabase() const { return database_; }
  // Set by DbInfo::addSP when the database takes the procedure.
  void setDatabase(DbInfo* database) { database_ = database; }

private:
  DbInfo* database_ = nullptr;
};

#endif
