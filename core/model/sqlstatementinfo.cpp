// sqlstatementinfo.cpp - the SQL statement of a method and its parameters.
#include "core/model/sqlstatementinfo.hpp"

#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedtext.hpp"

SqlStatementInfo::SqlStatementInfo(const IString& name, const IString& statementClause,
                                   const IString& whereClause)
    : InfoItem(name), statementClause_(statementClause), whereClause_(whereClause) {}

SqlStatementInfo::SqlStatementInfo(SqlStatementInfo* source)
    : statementClause_(source->statementClause_), whereClause_(source->whereClause_) {
  setName(source->getName());
  for (SqlParamInfo* param : source->params_) params_.push_back(std::make_unique<SqlParamInfo>(param));
}

SqlStatementInfo::~SqlStatementInfo() { delAllParameters(); }

bool SqlStatementInfo::operator==(const SqlStatementInfo& other) const {
  if (getName() != other.getName() || statementClause_ != other.statementClause_ ||
      whereClause_ != other.whereClause_ || params_.size() != other.params_.size())
    return false;
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (!(*params_[i] == *other.params_[i])) return false;
  return true;
}

void SqlStatementInfo::setWhereClause(const IString& clause) { whereClause_ = storedText(clause); }

void SqlStatementInfo::addParameter(SqlParamInfo* param) { params_.push_back(std::unique_ptr<SqlParamInfo>(param)); }

void SqlStatementInfo::delAllParameters() { params_.clear(); }
