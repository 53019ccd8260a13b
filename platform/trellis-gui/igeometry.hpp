// Geometry and resource ids of the GUI class library: IPoint, ISize,
// IRectangle (minimum and maximum corners, integers) and IResourceId (a
// number in a resource module). Plain values, no Qt.
#pragma once

#include "trellis/istring.hpp"

class IPoint {
public:
  IPoint(long x = 0, long y = 0) : x_(x), y_(y) {}
  long x() const { return x_; }
  long y() const { return y_; }
  friend bool operator==(const IPoint&, const IPoint&) = default;

private:
  long x_, y_;
};

class ISize {
public:
  ISize(long width = 0, long height = 0) : w_(width), h_(height) {}
  long width() const { return w_; }
  long height() const { return h_; }
  ISize& setWidth(long w) { w_ = w; return *this; }
  ISize& setHeight(long h) { h_ = h; return *this; }
  friend bool operator==(const ISize&, const ISize&) = default;

private:
  long w_, h_;
};

// A rectangle by its corners: (minX, minY) inclusive, (maxX, maxY) exclusive.
class IRectangle {
public:
  IRectangle() = default;
  IRectangle(long minX, long minY, long maxX, long maxY) : minX_(minX), minY_(minY), maxX_(maxX), maxY_(maxY) {}
  IRectangle(const IPoint& position, const ISize& size)
      : IRectangle(position.x(), position.y(), position.x() + size.width(), position.y() + size.height()) {}

  long minX() const { return minX_; }
  long minY() const { return minY_; }
  long maxX() const { return maxX_; }
  long maxY() const { return maxY_; }
  long width() const { return maxX_ - minX_; }
  long height() const { return maxY_ - minY_; }
  IPoint minXMinY() const { return IPoint(minX_, minY_); }
  IPoint centerXCenterY() const { return IPoint((minX_ + maxX_) / 2, (minY_ + maxY_) / 2); }
  ISize size() const { return ISize(width(), height()); }

  IRectangle& sizeTo(const ISize& s) { maxX_ = minX_ + s.width(); maxY_ = minY_ + s.height(); return *this; }
  IRectangle& moveTo(const IPoint& p) { return *this = IRectangle(p, size()); }
  IRectangle& moveBy(const IPoint& d) { return *this = IRectangle(minX_ + d.x(), minY_ + d.y(), maxX_ + d.x(), maxY_ + d.y()); }
  IRectangle& centerAt(const IPoint& c) { return moveTo(IPoint(c.x() - width() / 2, c.y() - height() / 2)); }
  bool contains(const IRectangle& r) const {
    return r.minX_ >= minX_ && r.minY_ >= minY_ && r.maxX_ <= maxX_ && r.maxY_ <= maxY_;
  }
  IString asString() const;
  friend bool operator==(const IRectangle&, const IRectangle&) = default;

private:
  long minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// A number that names a text, icon, help table or window in a resource
// module. The module itself is the user's business (SchemaRes and friends).
class IResourceId {
public:
  IResourceId(unsigned long id = 0) : id_(id) {}
  unsigned long asUnsigned() const { return id_; }
  operator unsigned long() const { return id_; }

private:
  unsigned long id_;
};
