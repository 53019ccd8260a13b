// sqlstatementinfo.hpp - the SQL statement of a method and its parameters.
//
// A statement keeps two texts: the statement clause (a user-defined
// method's whole statement, or the fixed part of a predefined query) and the
// where clause that the developer writes for a predefined query. It owns its
// host-variable parameters, in the order their markers appear.
#ifndef CORE_MODEL_SQLSTATEMENTINFO_HPP
#define CORE_MODEL_SQLSTATEMENTINFO_HPP

#include "core/model/infoitem.hpp"
#include "core/model/ownedptrs.hpp"

#include <string_view>
#include <vector>

class SqlParamInfo;

// The parameter markers of a statement: each "?" outside a quoted text or
// name, a dollar-quoted text and a comment, as the drivers count them.
// Each parameter of a statement stands for one of them.
std::size_t parameterMarkers(std::string_view statement);

class SqlStatementInfo : public InfoItem {
public:
  SqlStatementInfo(const IString& name, const IString& statementClause, const IString& whereClause);
  // A deep copy: every parameter is copied, none is shared.
  explicit SqlStatementInfo(SqlStatementInfo* source);
  ~SqlStatementInfo() override;

  // Same name, clauses and parameters position by position.
  bool operator==(const SqlStatementInfo& other) const;

  const IString& getStatementClause() const { return statementClause_; }
  const IString& getWhereClause() const { return whereClause_; }
  void setStatementClause(const IString& clause) { statementClause_ = clause; }
  // Kept as a saved mapping file gives it back (storedtext.hpp): the file
  // stores a query's where clause, and a reload must generate the same.
  void setWhereClause(const IString& clause);

  const std::vector<SqlParamInfo*>& getParameters() const { return params_; }
  // Takes the parameter.
  void addParameter(SqlParamInfo* param);
  // Room for that many parameters in all, for a caller that knows.
  void reserveParameters(std::size_t count) { params_.reserve(count); }
  void delAllParameters();

private:
  SqlStatementInfo(const SqlStatementInfo&) = delete;
  SqlStatementInfo& operator=(const SqlStatementInfo&) = delete;

  OwnedPtrs<SqlParamInfo> params_;
  IString statementClause_;
  IString whereClause_;
};

#endif
