// sqlparaminfo.cpp - a host-variable parameter of a statement or procedure.
#include "core/model/sqlparaminfo.hpp"

SqlParamInfo::SqlParamInfo(const IString& name) : InfoItem(name) {}

SqlParamInfo::~SqlParamInfo() = default;
