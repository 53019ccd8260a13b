// sqlparaminfo.hpp - a host-variable parameter of a statement or procedure.
//
// For now only what a query needs to own its parameters: a named object
// with a virtual destructor. Types, directions and editing come with the
// statement layer.
#ifndef CORE_MODEL_SQLPARAMINFO_HPP
#define CORE_MODEL_SQLPARAMINFO_HPP

#include "core/model/infoitem.hpp"

class SqlParamInfo : public InfoItem {
public:
  explicit SqlParamInfo(const IString& name);
  ~SqlParamInfo() override;
};

#endif
