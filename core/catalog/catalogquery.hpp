// catalogquery.hpp - one catalog function of the call-level interface run
// as a result set whose rows are the runtime's catalog row classes.
//
// The reader runs each catalog function once and walks all of its rows, so
// a query here is made, run to the end and closed in one go; the rows stay
// with the query object until it goes out of scope.
#ifndef CORE_CATALOG_CATALOGQUERY_HPP
#define CORE_CATALOG_CATALOGQUERY_HPP

#include "ida/idacatrow.hpp"
#include "ida/idarset.hpp"
#include "ida/idasql.hpp"
#include "ida/idastmt.hpp"

#include <functional>
#include <utility>

template <class Row> class CatalogQuery : public IDAResultSet {
public:
  using Function = std::function<void(IDASQLStatement*)>;

  CatalogQuery(IDatastoreBaseCLI* datastore, Function function)
      : IDAResultSet(datastore, nullptr), function_(std::move(function)) {}
  ~CatalogQuery() override = default;

  IDADataObject* newResultObject() const override { return new Row; }
  void executeFunction(IDASQLStatement* statement) override { function_(statement); }

  // Runs the catalog function and fetches every row it returns.
  void run() {
    statement()->executeDirect(nullptr);
    fetchResults(true, 0);
    statement()->close();
  }

  const Row& row(unsigned long position) const {
    return static_cast<const Row&>(*results()->elementAtPosition(position));
  }

private:
  Function function_;
};

#endif
