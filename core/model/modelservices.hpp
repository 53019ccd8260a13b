// modelservices.hpp - what the model root's actions ask of the catalog
// plug-ins and the table mapping.
//
// The model's background actions only decide where their work runs and
// what they report; the work itself lives in other parts of the core: a
// catalog plug-in module connects and reads the catalog, the mapping turns
// a table into a column set and a class. Those parts reach the actions
// through this one interface. The installed services serve the whole
// process; until a part installs its own, each catalog operation refuses
// with IInvalidRequest naming what is missing, and starting or dropping the
// plug-in registry does nothing. Reading a table and creating its class are
// the model root's own work (codaModel::dbLoad, codaModel::mapCreate) unless
// a test installs something else.
//
// The interface and its refusing defaults lie in the model layer, so that
// the catalog below the services can implement it; the model root, which
// lies in core/services above the catalog, installs itself (Root) to take
// the table mapping and background failures.
#ifndef CORE_MODEL_MODELSERVICES_HPP
#define CORE_MODEL_MODELSERVICES_HPP

#include "core/model/kivtypes.hpp"
#include "core/model/qualname.hpp"
#include "trellis/ireference.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

class ClassInfo;
class IStandardNotifier;
class DbInfo;
class RDBModule;
class SqlParamInfo;
class colInfo;
class columnSetInfo;

using QualNameSeq = ISequence<QualName>;
using colInfoSeq = ISequence<colInfo*>;
using SqlParamInfoPtrSeq = ISequence<SqlParamInfo*>;
using MngColInfoSeq = ISequence<IMngElemPointer<colInfo>>;

class ModelServices {
public:
  virtual ~ModelServices();

  // --- catalog plug-in modules
  // The module of the plug-in registered for a datastore text ("ODBC" ...).
  virtual RDBModule* createRDBModule(const IString& datastore);
  // The database kind the module's plug-in reports (2 for ODBC).
  virtual dbType getDbType(RDBModule& module);
  // Connects the module to a database without an owner window or observer.
  virtual void connect(RDBModule& module, const IString& database);
  // Appends the tables that match the filters, sorted.
  virtual void getTableNames(RDBModule& module, QualNameSeq& names, const IString& owner,
                             const IString& name, const IString& type);
  // Appends the names of the procedures, sorted. The owner is a filter in
  // the user's wildcards; "*" or empty means every schema but the
  // database system's own.
  virtual void getStoreProcs(RDBModule& module, ISequence<IString>& names, const IString& owner);
  // Reads a procedure's parameters; false when the data source could not
  // describe them.
  virtual bool getStoreProcParams(RDBModule& module, const IString& procedure, SqlParamInfoPtrSeq& params);
  // Whether the catalog calls the routine a procedure rather than a
  // function; false when it cannot tell.
  virtual bool isProcedure(RDBModule& module, const IString& procedure);
  // The schema of the routine a listed name stands for, when calls must
  // name it (the routine lies off the connection's search path), and the
  // routine's own name; an empty schema and the name as given otherwise.
  virtual void locateRoutine(RDBModule& module, const IString& procedure, IString& schema, IString& routine);
  // Describes a statement's result columns and parameters; false when the
  // data source could not.
  virtual bool getStatementInfo(RDBModule& module, const IString& statement, MngColInfoSeq& columns,
                                SqlParamInfoPtrSeq& params);
  // Starts registering the plug-ins in the background, so the first use
  // finds them ready.
  virtual void startInitializeCatalog();
  // Forgets every registered plug-in; the next use registers them again.
  virtual void deinitializeCatalog();

  // --- table mapping
  // Reads one table or view from the catalog into a new column set of the
  // session, completing the qualified name.
  virtual columnSetInfo* dbLoad(QualName& table, RDBModule& module);
  // Creates the class of a column set with its default attributes and
  // methods.
  virtual ClassInfo* mapCreate(columnSetInfo* columnSet, genLanguage language, genDataAPI api,
                               const IString& classComment);

  // The installed services, or the refusing ones.
  static ModelServices& current();
  // Installs services (not owned); null brings the refusing ones back.
  static void install(ModelServices* services);

  // The model root's own work that the default services hand over: the
  // session root (codaModel) installs itself when the core library loads.
  class Root {
  public:
    virtual ~Root();
    virtual IStandardNotifier* notifier() = 0;
    virtual columnSetInfo* dbLoad(QualName& table, RDBModule& module) = 0;
    virtual ClassInfo* mapCreate(columnSetInfo* columnSet, genLanguage language, genDataAPI api,
                                 const IString& classComment) = 0;
  };
  // Installs the model root (not owned); until then the table mapping
  // refuses and there is no session root.
  static void installRoot(Root* root);

protected:
  // The session root, which background catalog work reports its failures
  // to (made on first use), or null before the model root is installed.
  static IStandardNotifier* sessionRoot();
};

#endif
