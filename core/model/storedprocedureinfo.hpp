// storedprocedureinfo.hpp - a stored procedure of a database and its
// working copy.
//
// A procedure has a name, its parameters in call order, which it owns, and
// the list of stored-procedure calls (methods of mapped classes) that use
// it. Calls register and deregister themselves; they watch the procedure so
// that a parameter added to it or deleted from it is followed in every call.
// A procedure that goes away takes its calls with it. Changes mark the
// owning database dirty.
//
// ModifiedStoredProcedureInfo is what the procedure editor changes: its own
// parameters are working copies of the real ones, and it records which
// parameters were added and deleted and whether the order or the name
// changed, so that commitChanges replays exactly that on the real procedure.
#ifndef CORE_MODEL_STOREDPROCEDUREINFO_HPP
#define CORE_MODEL_STOREDPROCEDUREINFO_HPP

#include "core/model/infoitem.hpp"
#include "core/model/ownedptrs.hpp"
#include "trellis/isequence.hpp"

#include <vector>

class DbInfo;
class ModifiedStoredProcedureInfo;
class SqlParamInfo;
class StoredProcedureCall;

class StoredProcedureInfo : public InfoItem {
public:
  static const INotificationId spParameterAddedId;   // event data: the parameter
  static const INotificationId spParameterDeletedId;
  static const INotificationId spChangedId;
  static const INotificationId spParameterListOrderChangedId;

  // The longest name a database accepts for a procedure.
  static constexpr std::size_t maxNameLength = 254;

  // The name is taken as it is; only setName checks names.
  explicit StoredProcedureInfo(const IString& name);
  // Copies each given parameter; the caller keeps its own.
  StoredProcedureInfo(const IString& name, const ISequence<SqlParamInfo*>& params);
  // Same name and copies of the parameters; no database and no calls, since
  // a call belongs to one procedure only.
  StoredProcedureInfo(const StoredProcedureInfo& other);
  // Deletes the calls that use the procedure, then the parameters.
  ~StoredProcedureInfo() override;

  // Same name and parameters position by position.
  bool operator==(const StoredProcedureInfo& other) const;

  // Refuses (message 506) a name longer than maxNameLength or holding white
  // space or "?"; the empty name passes. A name that no longer begins with
  // the schema and a dot names a routine without one, and a changed name is
  // one typed by hand.
  void setName(const IString& name) override;
  // Takes the parameter; a name in use is refused with message 509 and the
  // parameter stays the caller's.
  virtual void addParameter(SqlParamInfo* param);
  // Deletes the parameter of that name, if any, and announces it anyway.
  virtual void delParameter(const IString& name);
  virtual void moveParameterUp(const IString& name);
  virtual void moveParameterDown(const IString& name);
  virtual void commitChanges();
  // Puts the parameters into the order of the working copy's, matched by
  // name; parameters the copy lacks leave the list.
  virtual void synchParamOrder(ModifiedStoredProcedureInfo* copy);
  // Moves the parameter at position from (1-based) to position to.
  virtual void moveParameter(IPosition from, IPosition to);

  SqlParamInfo* findParameter(const IString& name) const;
  bool hasReturnValueParameter() const;
  const std::vector<SqlParamInfo*>& getParameterList() const { return params_; }

  const std::vector<StoredProcedureCall*>& getSPCList() const { return calls_; }
  void addSPC(StoredProcedureCall* call);
  void delSPC(StoredProcedureCall* call);
  // Deletes every call, through its class where it is listed.
  void deleteAllSPCs();

  // A procedure in the database's sense runs with the CALL statement; a
  // function (what a routine is unless the catalog says otherwise) runs
  // through the call escape. Copies keep it.
  bool isProcedure() const { return procedure_; }
  void setProcedure(bool procedure) { procedure_ = procedure; }

  // The schema the routine lives in, when the mapping names it: then the
  // procedure's name is the schema, a dot and the routine's own name, as
  // the catalog lists it, and calls reach the routine through its schema.
  // Empty for a routine that the connection's search path finds by its
  // name alone (unless that name holds a dot), and for every procedure
  // defined by hand.
  const IString& getSchema() const { return schema_; }
  // Takes the schema only when the name begins with it and a dot; returns
  // whether it did.
  bool setSchema(const IString& schema);
  // The routine's name in its schema: the name without "schema.".
  IString getRoutineName() const;
  // Whether the name is the routine's own as the catalog listed it, rather
  // than one typed by hand. Copies keep it.
  bool isCatalogName() const { return catalogName_; }
  void setCatalogName(bool catalogName) { catalogName_ = catalogName; }

  // How SQL text names the routine. A name typed by hand goes out as it
  // was typed: the database folds it, and reads quotes or a schema in it,
  // as it would in any statement. A catalog's name is quoted: each part
  // between the quote characters, a quote character inside doubled, the
  // schema first when there is one (without one, what comes before the
  // first dot of the name); it stands as it is when the database has no
  // quote character. With escapeParsing, a part that holds an apostrophe
  // or a brace, which a driver's escape parser would read as a literal's
  // quote or the escape's end, is written as a Unicode identifier
  // (U&"..."), those characters as escapes.
  IString getCallName(const IString& quote, bool escapeParsing = false) const;

  DbInfo* getDatabase() const { return database_; }
  // Set by DbInfo::addSP when the database takes the procedure.
  void setDatabase(DbInfo* database) { database_ = database; }

protected:
  void markDatabaseDirty();

private:
  StoredProcedureInfo& operator=(const StoredProcedureInfo&) = delete;

  OwnedPtrs<SqlParamInfo> params_;
  std::vector<StoredProcedureCall*> calls_;  // not owned
  DbInfo* database_ = nullptr;
  bool procedure_ = false;
  bool catalogName_ = false;
  IString schema_;
};

class ModifiedStoredProcedureInfo : public StoredProcedureInfo {
public:
  // A working copy of the procedure with a working copy of each parameter.
  explicit ModifiedStoredProcedureInfo(StoredProcedureInfo* edited);
  ~ModifiedStoredProcedureInfo() override;

  void setName(const IString& name) override;
  // Takes the new parameter until a commit hands it to the edited
  // procedure; the copy's own list shows a working copy of it. A name in
  // use is refused (message 509) and nothing is recorded.
  void addParameter(SqlParamInfo* param) override;
  void delParameter(const IString& name) override;
  void moveParameterUp(const IString& name) override;
  void moveParameterDown(const IString& name) override;
  // Replays on the edited procedure: rename, deletions, additions, the
  // parameters' own changes, then the order.
  void commitChanges() override;

  void copyOriginalParameters();
  StoredProcedureInfo* getEditedProcedure() const { return edited_; }

private:
  StoredProcedureInfo* edited_;
  bool orderChanged_ = false;
  bool nameChanged_ = false;
  OwnedPtrs<SqlParamInfo> deleted_;  // copies, kept for their names
  OwnedPtrs<SqlParamInfo> added_;    // until committed
};

#endif
