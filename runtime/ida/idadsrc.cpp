// idadsrc.cpp - listing the data sources of the client interfaces.
#include "ida/idadsrc.hpp"

#include "ida/idaexcpt.hpp"
#include "ida/idasql.hpp"
#include "ida/idsmcli.hpp"

#include "trellis/itrace.hpp"

#include <memory>
#include <vector>

// Each completed getOne or getAll ends with exactly one of these two, picked by notifyRetrieved. A
// listing that throws sends neither, and neither does a direct call of getDescriptions.
const INotificationId IDADataSources::retrievedId = "IDADataSources::retrieved";
const INotificationId IDADataSources::retrievedNoneId = "IDADataSources::retrievedNone";

IDADataSourceDescription::IDADataSourceDescription(const IString& name,
                                                   IDABase::EnvironmentType type,
                                                   const IString& description)
    : name_(name), description_(description), type_(type) {
  enableNotification();
}

IDADataSourceDescription::~IDADataSourceDescription() = default;

const char* IDADataSourceDescription::environmentType() const {
  return IDABase::environmentTypeAsString(type_);
}

// A null from the allocation is passed on to the caller, so the name is set only on a datastore
// that was really made.
IDatastoreBaseCLI* IDADataSourceDescription::allocateDatastore() const {
  IDatastoreBaseCLI* datastore = IDatastoreBaseCLI::allocateDatastore(type_);
  if (datastore != nullptr)
    datastore->setDatastoreName(name_);
  return datastore;
}

IString IDADataSourceDescription::asString() const {
  IString text = name_ + ": " + environmentType();
  if (!description_.isEmpty())
    text += IString(" - ") + description_;
  return text;
}

IDADataSources::IDADataSources() : descriptions_(new DescriptionList(50)) {
  descriptions_->enableNotification();
  enableNotification();
}

// The list holds plain pointers: destroying it through its unique_ptr would not delete the
// descriptions, so they are deleted here first.
IDADataSources::~IDADataSources() { emptyDescriptions(); }

// Pointers taken from descriptions() earlier dangle after this call, and getOne and getAll both
// begin with it.
void IDADataSources::emptyDescriptions() {
  for (IDADataSourceDescription* description : *descriptions_)
    delete description;
  descriptions_->removeAll();
}

void IDADataSources::getDescriptions(IDASQLEnvironment& environment) {
  ITraceScope scope;
  // Collected apart first, so a failure part-way appends nothing.
  std::vector<std::unique_ptr<IDADataSourceDescription>> found;
  found.reserve(100);
  IString name, description;
  // next is false for the first call and true for all later ones. With two data sources there are
  // three calls, and the third returns false and ends the loop.
  for (IBoolean next = false; environment.dataSource(name, description, next); next = true)
    found.push_back(std::make_unique<IDADataSourceDescription>(
        name, environment.environmentType(), description));
  // release() hands each description over to the list, and from then on emptyDescriptions is what
  // deletes it.
  for (auto& description : found)
    descriptions_->addAsLast(description.release());
}

// The old list goes before the environment is made, so when that or the listing throws, the list
// stays empty and no notification is sent.
void IDADataSources::getOne(IDABase::EnvironmentType type) {
  ITraceScope scope;
  emptyDescriptions();
  IDASQLEnvironment environment(type);
  getDescriptions(environment);
  notifyRetrieved();
}

void IDADataSources::getSkarn() { getOne(IDABase::KIV_SKARN); }
void IDADataSources::getODBC() { getOne(IDABase::KIV_ODBC); }
void IDADataSources::getJDBC() { getOne(IDABase::KIV_JDBC); }

void IDADataSources::getAll() {
  ITraceScope scope;
  emptyDescriptions();
  try {
    // Only a missing client is passed over. Any other failure, say in ODBC after Skarn has
    // appended its descriptions, reaches the outer handler, which drops those too.
    for (IDABase::EnvironmentType type : {IDABase::KIV_SKARN, IDABase::KIV_ODBC}) {
      try {
        IDASQLEnvironment environment(type);
        getDescriptions(environment);
      } catch (const IDAEnvironmentNotAvailable&) {
        // A client that is not installed simply has no data sources.
      }
    }
  } catch (...) {
    // A failed listing leaves no half list behind.
    emptyDescriptions();
    throw;
  }
  // When no client is installed this is still reached, with an empty list, and sends
  // retrievedNoneId, where getOne would have thrown.
  notifyRetrieved();
}

void IDADataSources::notifyRetrieved() const {
  notifyObservers(descriptions_->isEmpty() ? retrievedNoneId : retrievedId);
}

IString IDADataSources::asString() const {
  IString text = "Data Sources:\n";
  for (const IDADataSourceDescription* description : *descriptions_)
    text += IString("  ") + description->asString() + "\n";
  text += "\n\n";
  return text;
}
