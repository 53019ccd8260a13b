// storedprocedureinfo.cpp - a stored procedure of a database.
#include "core/model/storedprocedureinfo.hpp"

StoredProcedureInfo::StoredProcedureInfo(const IString& name) : InfoItem(name) {}

StoredProcedureInfo::~StoredProcedureInfo() = default;
