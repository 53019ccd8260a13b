// colinfo.hpp - one column of a table or view, or one result column of a query.
//
// A column knows its SQL type, whether it takes nulls, its size and scale as
// the catalog reports them, the catalog's remarks, and which attributes of
// mapped classes carry its value. The column does not own those attributes;
// each one registers when it is made and leaves when it is destroyed.
#ifndef CORE_MODEL_COLINFO_HPP
#define CORE_MODEL_COLINFO_HPP

#include "core/model/columntype.hpp"
#include "core/model/infoitem.hpp"

#include <vector>

class attrInfo;

class colInfo : public InfoItem {
public:
  // Sent by addAttribute with the attribute as event data.
  static const INotificationId mappedId;

  colInfo(const IString& name, const columnType& type, const IString& nulls, long lengthOrPrecision,
          long scale, const IString& comment, long alternateLength);
  colInfo();
  // Copies every field; the copy lists the same attributes.
  colInfo(const colInfo& other);

  const columnType& getColumnType() const { return type_; }
  // "Y" or "N".
  const IString& getNulls() const { return nulls_; }
  bool isNullable() const { return nulls_ == "Y"; }
  // Only "Y", "Yes" and "YES" mean yes; anything else is stored as "N".
  void setNulls(const IString& nulls);
  long getLengthOrPrecision() const { return lengthOrPrecision_; }
  long getScale() const { return scale_; }
  const IString& getComment() const { return comment_; }
  long getAlternateLength() const { return alternateLength_; }

  const std::vector<attrInfo*>& getAttributes() const { return attributes_; }
  attrInfo* addAttribute(attrInfo* attribute);
  bool removeAttribute(attrInfo* attribute);

private:
  columnType type_;
  IString nulls_;
  long lengthOrPrecision_ = 0;
  long scale_ = 0;
  IString comment_;
  long alternateLength_ = 0;
  std::vector<attrInfo*> attributes_;
};

#endif
