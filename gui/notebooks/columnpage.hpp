// columnpage.hpp - one database column shown read-only: name, SQL type,
// width, nulls and, for types with precision or scale, both of them.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivclient.hpp"
#include "framework/propertyfields.hpp"
#include "trellis-gui/icanvas.hpp"

#include <memory>
#include <vector>

class colInfo;

// A labelled value read from the column; never writes.
class ColumnStaticField : public PropertyStaticField {
public:
  ColumnStaticField(KivClient* parent, IWindow* parentControl, colInfo* column, unsigned long labelId);

protected:
  colInfo* column() const { return column_; }

private:
  colInfo* column_;
};

class ColumnNameField : public ColumnStaticField {
public:
  ColumnNameField(KivClient* parent, IWindow* parentControl, colInfo* column);
  IString property() const override;
};

class ColumnSqlTypeField : public ColumnStaticField {
public:
  ColumnSqlTypeField(KivClient* parent, IWindow* parentControl, colInfo* column);
  IString property() const override;
};

class ColumnWidthField : public ColumnStaticField {
public:
  ColumnWidthField(KivClient* parent, IWindow* parentControl, colInfo* column);
  IString property() const override;
};

class ColumnNullsField : public ColumnStaticField {
public:
  ColumnNullsField(KivClient* parent, IWindow* parentControl, colInfo* column);
  IString property() const override;
};

class ColumnPrecisionField : public ColumnStaticField {
public:
  ColumnPrecisionField(KivClient* parent, IWindow* parentControl, colInfo* column);
  IString property() const override;
};

class ColumnScaleField : public ColumnStaticField {
public:
  ColumnScaleField(KivClient* parent, IWindow* parentControl, colInfo* column);
  IString property() const override;
};

class KIV_GUI_API ColumnPage : public IMultiCellCanvas, public KivClient {
public:
  ColumnPage(KivClient* parent, IWindow* parentWindow, colInfo* column);
  ~ColumnPage() override;
  IWindow* createClientControls() override;

  // In build order: name, SQL type, width, nulls, precision, scale; the
  // last two null for a type without precision or scale.
  std::vector<PropertyStaticField*> fields() const;

private:
  KivClient* parent_;
  IWindow* parentWindow_;
  colInfo* column_;
  std::unique_ptr<ColumnNameField> name_;
  std::unique_ptr<ColumnSqlTypeField> sqlType_;
  std::unique_ptr<ColumnWidthField> width_;
  std::unique_ptr<ColumnNullsField> nulls_;
  std::unique_ptr<ColumnPrecisionField> precision_;
  std::unique_ptr<ColumnScaleField> scale_;
};
