// Transforms: the "| name(args)" chain after a reference.
//
// Each transform reworks a copy of the referenced value's text in place;
// the value set is never changed. Arguments are expressions read anew at
// every application, so they may themselves be references or calls. The
// parser creates transforms by name through create() and checks the
// argument count against minArguments() and maxArguments().
#pragma once

#include "snippet_tree.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class Transform {
public:
  Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  virtual ~Transform();
  virtual void apply(IString& text) = 0;
  virtual int minArguments() const = 0;
  virtual int maxArguments() const = 0;

  // A new transform of that name, or null when there is none.
  static std::unique_ptr<Transform> create(std::string_view name);

  void append(std::unique_ptr<Argument> argument) { arguments_.push_back(std::move(argument)); }
  std::size_t argumentCount() const { return arguments_.size(); }
  virtual void resolve(Scope* scope);

protected:
  // The text of argument index (0-based), or its number as strtol reads it.
  std::string argumentText(std::size_t index) const;
  // The same text without a copy where the template itself holds it (see
  // Argument::text); scratch must be empty.
  std::string_view argumentView(std::size_t index, std::string& scratch) const;
  std::int32_t argumentNumber(std::size_t index) const;
  Argument* argument(std::size_t index) const { return index < arguments_.size() ? arguments_[index].get() : nullptr; }

private:
  std::vector<std::unique_ptr<Argument>> arguments_;
};

// Works on a stretch of the text: from start (1-based) to the end, or
// length characters from start, padded with blanks where the text ends
// first. The first two arguments, when given, set start and length.
class RangeTransform : public Transform {
protected:
  void readArguments();
  std::int32_t start_ = 1;
  std::int32_t length_ = -1;  // to the end
};

// Takes one text argument, empty when none is given.
class TextArgumentTransform : public Transform {
protected:
  void readArguments();
  std::string text_;
};

// Takes one number argument.
class NumberArgumentTransform : public Transform {
protected:
  void readArguments();
  std::int32_t number_ = 0;
};

// Reads a number the way arguments and texts are read: strtol in base 10,
// leading blanks and a sign allowed, 0 for a text without digits.
std::int32_t transformNumber(std::string_view text);
