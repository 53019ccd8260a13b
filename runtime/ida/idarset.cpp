// idarset.cpp - result sets and the inner statement that reports to them.
#include "ida/idarset.hpp"

#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"
#include "ida/idastmt.hpp"
#include "ida/idavalue.hpp"
#include "ida/idsmcli.hpp"

#include "trellis/itrace.hpp"

#include <memory>
#include <vector>

const INotificationId IDAResultSet::datastoreId = "IDAResultSet::datastore";
const INotificationId IDAResultSet::elementId = "IDAResultSet::element";
const INotificationId IDAResultSet::isFetchedId = "IDAResultSet::isFetched";
const INotificationId IDAResultSet::fetchedId = "IDAResultSet::fetched";
const INotificationId IDAResultSet::noResultsId = "IDAResultSet::noResults";
const INotificationId IDAResultSet::fetchedResultsId = "IDAResultSet::fetchedResults";
const INotificationId IDAResultSet::descriptionsId = "IDAResultSet::descriptions";

// The query statement inside every result set: it runs the result set's
// executeFunction, makes the result set's rows, and tells it about each
// change of state.
class IDAResultSetStatement : public IDAQueryStatement {
public:
  // The owner is still under construction here and its results and rows do not exist yet, so the
  // pointer is only stored and nothing may be called through it.
  IDAResultSetStatement(IDatastoreBaseCLI* datastore, const char* text, IDAResultSet* owner)
      : IDAQueryStatement(datastore, text), owner_(owner) {}
  ~IDAResultSetStatement() override = default;

  using IDAQueryStatement::executeFunction;
  // Running the query goes through the owner, so a subclass can put a catalog call in place of the
  // text. The owner's own version comes back to this object by the overload without arguments,
  // which the using declaration keeps visible beside this override.
  void executeFunction(IDASQLStatement* statement) override { owner_->executeFunction(statement); }
  IDADataObject* allocateResultObject() const override { return owner_->newResultObject(); }

protected:
  // A result of a shape the datastore has described takes those
  // descriptions when its column count agrees; the first of a shape is
  // described and kept.
  void getDescriptions() override {
    const char* shape = owner_->resultShape();
    IDatastoreBaseCLI* store = datastore();
    if (shape == nullptr || store == nullptr) {
      IDAQueryStatement::getDescriptions();
      return;
    }
    // The column count guards against a stale entry: if 18 columns are kept under the name and
    // this result has 19, the result is described again and handed to the datastore under the same
    // name.
    const IDAAttributeDescriptions* known = store->knownResultShape(shape);
    if (known != nullptr && known->numberOfElements() == numberOfColumns()) {
      useDescriptions(*known);
      return;
    }
    IDAQueryStatement::getDescriptions();
    store->keepResultShape(shape, *descriptions());
  }
  void prepared() override { owner_->prepared(); }
  void executed() override { owner_->executed(); }
  void closed() override { owner_->closed(); }

private:
  IDAResultSet* owner_;
};

namespace {

[[noreturn]] void raiseNotExecuted() {
  throw IDAException(IDA_MSG_NOT_EXECUTED, IException::unrecoverable, 0, nullptr);
}

}  // namespace

// The statement comes first because everything else reports through it. The empty row is made by
// the qualified call, so it is a plain IDADataObject even in a subclass that overrides
// newResultObject: element() must not be cast to the subclass's row type while isFetched() is
// false.
IDAResultSet::IDAResultSet(IDatastoreBaseCLI* datastore, const char* text)
    : statement_(std::make_unique<IDAResultSetStatement>(datastore, text, this)),
      results_(std::make_unique<Results>(100)),
      emptyElement_(IDAResultSet::newResultObject()) {
  results_->enableNotification();
  enableNotification();
}

// The results list holds bare pointers, so its rows have to be deleted here. The statement is
// closed while the members are still alive, because closing may call back into closed(). The
// subclass part is already gone by then, so a subclass's statementClosed is not reached.
IDAResultSet::~IDAResultSet() {
  clearResults();
  statement_->close();
}

IString IDAResultSet::asString() const {
  return asString("\n  ");
}

IString IDAResultSet::asString(const char* separator) const {
  IString text = title();
  for (IDADataObject* row : *results_) {
    text += separator;
    text += row->asString();
  }
  return text;
}

IString IDAResultSet::title() const {
  return "Result Set:";
}

void IDAResultSet::statementPrepared() {}

void IDAResultSet::statementExecuted() {}

void IDAResultSet::statementClosed() {}

IDADataObject* IDAResultSet::newResultObject() const {
  return new IDADataObject;
}

void IDAResultSet::executeFunction(IDASQLStatement*) {
  statement_->executeFunction();
}

const char* IDAResultSet::resultShape() const {
  return nullptr;
}

IDAQueryStatement* IDAResultSet::statement() const {
  return statement_.get();
}

IDatastoreBaseCLI* IDAResultSet::datastore() const {
  return statement_->datastore();
}

void IDAResultSet::setDatastore(IDatastoreBaseCLI* datastore) {
  if (datastore == statement_->datastore())
    return;
  statement_->setDatastore(datastore);
  notifyObservers(datastoreId);
}

unsigned long IDAResultSet::numberOfResults() const {
  return results_->numberOfElements();
}

IDADataObject& IDAResultSet::element() const {
  return *elementPtr();
}

IDADataObject* IDAResultSet::elementPtr() const {
  return element_ != nullptr ? element_.get() : emptyElement_.get();
}

void IDAResultSet::setElement(IDADataObject* row) {
  // Besides sparing a notification, this keeps one row from being owned twice: past this point
  // previous and element_ would both hold the same pointer and delete it twice.
  if (row == element_.get())
    return;
  // The old row lives until the function returns, so an observer that still refers to it while
  // being notified does not touch freed memory.
  std::unique_ptr<IDADataObject> previous = std::move(element_);
  element_.reset(row);
  notifyObservers(elementId);
  // isFetched changes only between no row and some row. Going from none to A sends both
  // notifications, from A to B only elementId, and from B to none both again.
  if (row == nullptr || previous == nullptr)
    notifyObservers(isFetchedId);
}

void IDAResultSet::resetFetched() {
  setElement(nullptr);
}

IBoolean IDAResultSet::fetch() {
  ITraceScope scope;
  if (!statement_->isExecuted())
    raiseNotExecuted();
  // Each fetch gets a row of its own, so the current element stays intact until the new row has
  // arrived. If the fetch throws, the new row is deleted and the old element remains.
  std::unique_ptr<IDADataObject> row(statement_->newResultObject());
  if (statement_->fetchInto(row.get())) {
    setElement(row.release());
    notifyObservers(fetchedId);
  } else {
    // Reaching the end also drops the last row, so after a loop over fetch() the element is the
    // empty row.
    resetFetched();
    notifyObservers(noResultsId);
  }
  return isFetched();
}

void IDAResultSet::startFetchingAll(int clear) {
  // Checked before anything is dropped: a call on a statement that was not executed leaves the
  // current row and the results as they were.
  if (!statement_->isExecuted())
    raiseNotExecuted();
  resetFetched();
  if (clear)
    clearResults();
}

unsigned long IDAResultSet::fetchResults(int clear, unsigned long maximum) {
  ITraceScope scope;
  startFetchingAll(clear);
  // Rows gather in a local list and join the results only when the whole call has succeeded, so a
  // failure halfway adds none of them. Rows cleared at the start do not come back.
  std::vector<IDADataObject*> fetched;
  fetchRowsInto(fetched, maximum);
  return keep(fetched);
}

unsigned long IDAResultSet::fetchAllCopied(int clear) {
  ITraceScope scope;
  startFetchingAll(clear);
  // One row of buffers for the whole result; the fetch fills a text
  // before any copy reads it, so texts are left unfilled.
  std::unique_ptr<IDADataObject> buffers(statement_->allocateResultObject());
  buffers->makeRoomFor(statement_->descriptions()->numberOfElements());
  for (const IDADescriptionPointer& description : *statement_->descriptions())
    buffers->addFetchBuffer(description).value()->setNull(true);
  const unsigned long columns = buffers->numberOfAttributes();
  std::vector<IDAFetchedCopier> copiers;
  copiers.reserve(columns);
  std::vector<IDADataObject*> fetched;
  for (unsigned long column = 1; column <= columns; ++column) {
    // The way to copy a column is settled once here instead of for every cell. Columns count from
    // 1 and the vector from 0, so column 3 uses copiers[2].
    copiers.push_back(fetchedCopierFor(*buffers->attributeAt(column).value()));
    // Nothing has been fetched or bound yet at this point, so the row-by-row road still starts at
    // the first row; its maximum of 0 means all.
    if (copiers.back() == nullptr) {
      fetchRowsInto(fetched, 0);
      return keep(fetched);
    }
  }
  try {
    // Bindings stay until the statement goes: one bind serves every fetch.
    statement_->bindColumnsTo(*buffers);
    IDASQLStatement* sql = statement_->sqlStatement();
    // A zero return means a row arrived; any other value ends the loop.
    while (!sql->fetch()) {
      std::unique_ptr<IDADataObject> row(statement_->allocateResultObject());
      row->makeRoomFor(columns);
      for (unsigned long column = 1; column <= columns; ++column) {
        const IDAAttribute& cell = buffers->attributeAt(column);
        row->addAttribute(cell.description(), copiers[column - 1](*cell.value()));
      }
      fetched.push_back(row.release());
    }
  } catch (...) {
    for (IDADataObject* row : fetched)
      delete row;
    throw;
  }
  return keep(fetched);
}

unsigned long IDAResultSet::fetchEach(const std::function<void(const IDADataObject&)>& visit) {
  ITraceScope scope;
  startFetchingAll(true);
  // The row the last result of this shape fetched into serves when it has
  // exactly these descriptions (they are shared, see getDescriptions).
  const IDAAttributeDescriptions& descriptions = *statement_->descriptions();
  IDatastoreBaseCLI* store = datastore();
  const char* shape = resultShape();
  // Ownership moves out of the datastore for the length of the loop, so a visitor that runs
  // another query of the same shape cannot be handed this same row.
  std::unique_ptr<IDADataObject> buffers = store != nullptr ? store->takeFetchRow(shape) : nullptr;
  auto fits = [&descriptions](const IDADataObject& row) {
    // The count comes first so that the walk below never asks for an attribute past the row's end.
    if (row.numberOfAttributes() != descriptions.numberOfElements())
      return false;
    unsigned long column = 0;
    for (const IDADescriptionPointer& description : descriptions)
      if (!row.attributeAt(++column).description().sharesWith(description))
        return false;
    return true;
  };
  if (buffers == nullptr || !fits(*buffers)) {
    // Texts are left unfilled: a fetch fills each before the visitor reads
    // it, and a text reads only as many bytes as the fetch delivered.
    buffers.reset(statement_->allocateResultObject());
    buffers->makeRoomFor(descriptions.numberOfElements());
    for (const IDADescriptionPointer& description : descriptions)
      buffers->addFetchBuffer(description).value()->setNull(true);
  }
  statement_->bindColumnsTo(*buffers);
  IDASQLStatement* sql = statement_->sqlStatement();
  unsigned long rows = 0;
  while (!sql->fetch()) {
    visit(*buffers);
    ++rows;
  }
  // The row goes back only after a complete run. When a fetch or the visitor throws, it is deleted
  // instead, and the next query of this shape builds a new one.
  if (store != nullptr)
    store->keepFetchRow(shape, std::move(buffers));
  return rows;
}

void IDAResultSet::fetchRowsInto(std::vector<IDADataObject*>& fetched, unsigned long maximum) {
  try {
    // The maximum counts the rows of this call, not those already kept: with 100 rows in the
    // results, no clearing and a maximum of 50, there are at most 150 afterwards.
    while (maximum == 0 || fetched.size() < maximum) {
      std::unique_ptr<IDADataObject> row(statement_->newResultObject());
      if (!statement_->fetchInto(row.get()))
        break;
      fetched.push_back(row.release());
    }
  } catch (...) {
    // The rows of a failed call never reach the results: release them.
    for (IDADataObject* row : fetched)
      delete row;
    throw;
  }
}

unsigned long IDAResultSet::keep(const std::vector<IDADataObject*>& fetched) {
  for (IDADataObject* row : fetched)
    results_->add(row);
  const unsigned long count = fetched.size();
  // Observers of the result set hear once per call, after all rows are in. The choice depends on
  // this call alone, so a call that brings nothing sends noResultsId even when earlier rows are
  // still kept.
  notifyObservers(count > 0 ? fetchedResultsId : noResultsId);
  return count;
}

void IDAResultSet::clearResults() {
  if (results_->isEmpty())
    return;
  // The pointers are copied out so that the list is already empty when the rows are deleted, and
  // nobody looking at the results meets a freed row.
  std::vector<IDADataObject*> rows(results_->begin(), results_->end());
  results_->removeAll();
  for (IDADataObject* row : rows)
    delete row;
}

// Old rows go before anyone is told, since they belong to the previous columns. The subclass hook
// runs last and finds the result set already reset.
void IDAResultSet::prepared() {
  resetFetched();
  clearResults();
  notifyObservers(descriptionsId);
  statementPrepared();
}

void IDAResultSet::executed() {
  resetFetched();
  clearResults();
  statementExecuted();
}

// The results stay, which lets IDAQueryBase::select close the statement and still leave its rows
// to the caller. The current row goes, so a positioned update or delete after closing is refused.
void IDAResultSet::closed() {
  resetFetched();
  statementClosed();
}

const IDAAttributeDescriptions* IDAResultSet::descriptions() const {
  return statement_->descriptions();
}

unsigned int IDAResultSet::numberOfColumns() const {
  return statement_->numberOfColumns();
}

long IDAResultSet::colAttributes(short column, short field) const {
  return statement_->colAttributes(column, field);
}

IString IDAResultSet::colAttributesAsString(short column, short field) const {
  return IString(colAttributes(column, field));
}

void IDAResultSet::setStatementOption(unsigned short option, const char* value) {
  statement_->setStatementOption(option, value);
}

void IDAResultSet::setStatementOption(unsigned short option, unsigned long value) {
  statement_->setStatementOption(option, value);
}

int32_t IDAResultSet::getStatementOption(unsigned short option) {
  return statement_->getStatementOption(option);
}

IString IDAResultSet::getStatementOptionAsString(unsigned short option) {
  return statement_->getStatementOptionAsString(option);
}

void IDAResultSet::cancel() {
  statement_->cancel();
}

IString IDAResultSet::cursorName() const {
  return statement_->cursorName();
}

// IDATableQuery takes an empty clause to mean that no cursor is open and raises an error, as a
// statement without the clause would reach every row of its target.
IString IDAResultSet::whereClause() const {
  return statement_->whereClause();
}
