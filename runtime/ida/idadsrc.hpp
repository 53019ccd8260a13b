// idadsrc.hpp - the data sources that the client interfaces know.
//
// IDADataSources fills a list of IDADataSourceDescription (name,
// description, client interface) from one client interface or from the
// Skarn and ODBC ones together, and tells its observers whether any were
// found. The catalog plug-ins read the database names of their kind from it.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"

#include "trellis/inotifier.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <memory>

class IDASQLEnvironment;
class IDatastoreBaseCLI;

class KIV_RUNTIME_API IDADataSourceDescription : public IStandardNotifier {
public:
  IDADataSourceDescription(const IString& name, IDABase::EnvironmentType type,
                           const IString& description);
  ~IDADataSourceDescription() override;

  // "name: interface", and " - description" when there is one.
  IString asString() const override;

  IString name() const { return name_; }
  IString description() const { return description_; }
  // The text of the client interface, not its code.
  const char* environmentType() const;
  IDABase::EnvironmentType environmentTypeCode() const { return type_; }

  // A datastore of the description's interface named after it, when the
  // runtime can make one by type; it makes none, so this is null.
  IDatastoreBaseCLI* allocateDatastore() const;

private:
  IString name_;
  IString description_;
  IDABase::EnvironmentType type_;
};

class KIV_RUNTIME_API IDADataSources : public IStandardNotifier {
public:
  static const INotificationId retrievedId;
  static const INotificationId retrievedNoneId;

  using DescriptionList = IVSequence<IDADataSourceDescription*>;

  IDADataSources();
  ~IDADataSources() override;
  IDADataSources(const IDADataSources&) = delete;
  IDADataSources& operator=(const IDADataSources&) = delete;

  // "Data Sources:\n", one indented line per description, then "\n\n".
  IString asString() const override;

  // The list, still owned by this object.
  DescriptionList* descriptions() const { return descriptions_.get(); }
  void emptyDescriptions();

  // Appends the data sources of the environment without emptying the list
  // and without a notification.
  void getDescriptions(IDASQLEnvironment& environment);

  // Empty the list, read one interface, notify. A client library that is
  // not there raises IDAEnvironmentNotAvailable.
  void getSkarn();
  void getODBC();
  void getJDBC();
  // The Skarn and then the ODBC data sources; an interface whose client
  // library is not there is passed over.
  void getAll();

private:
  void getOne(IDABase::EnvironmentType type);
  void notifyRetrieved() const;

  std::unique_ptr<DescriptionList> descriptions_;
};
