// columnsetdictionary.hpp - every table, view and query of the session by
// fully qualified name.
//
// The dictionary owns the column sets. Deleting one goes through here so
// that windows showing it hear about it while it still exists; the session
// root resets the dictionary when the session is emptied and asks it whether
// anything needs saving.
#ifndef CORE_MODEL_COLUMNSETDICTIONARY_HPP
#define CORE_MODEL_COLUMNSETDICTIONARY_HPP

#include "core/model/columnsetinfo.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/isequence.hpp"

#include <map>
#include <vector>

using QualNameSeq = ISequence<QualName>;

class ColumnSetDictionary : public IStandardNotifier {
public:
  using Dictionary = std::map<IString, columnSetInfo*>;

  // Sent before a column set is deleted, with the column set as event data.
  static const INotificationId deleteTablePendingId;

  static ColumnSetDictionary* instance();

  void reset();
  bool isDirty() const;
  void resetDirty();

  // Each takes the column set; a name already in use is refused (message
  // 520 naming the table, 521 for a view, 522 for a query) and the column set
  // then stays the caller's.
  void createTableOrView(columnSetInfo* columnSet) { addToDictionary(columnSet); }
  void createTable(tableInfo* table) { addToDictionary(table); }
  void createView(viewInfo* view) { addToDictionary(view); }
  void createVO(ValueObjectInfo* query) { addToDictionary(query); }
  viewInfo* createView(const QualName& qualName);
  void addToDictionary(columnSetInfo* columnSet);

  bool containsTableOrView(const IString& fullyQualifiedName) const;
  // The key must be present (INotContainsKeyException otherwise).
  columnSetInfo* findTableOrView(const IString& fullyQualifiedName) const;
  tableInfo* findTable(const IString& fullyQualifiedName) const;
  viewInfo* findView(const IString& fullyQualifiedName) const;
  bool deleteTableOrView(const IString& fullyQualifiedName);

  const Dictionary& getRdbDict() const { return dict_; }

  // A query name not yet used next to the first of the given tables: the
  // base name of the query messages, then the same followed by 1, 2, ...
  IString createUniqueVOName(const QualNameSeq& tables) const;

  ~ColumnSetDictionary() override;

private:
  ColumnSetDictionary();

  bool dirty_ = false;
  Dictionary dict_;  // owns the column sets
};

#endif
