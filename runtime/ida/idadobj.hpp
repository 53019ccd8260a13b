// idadobj.hpp - data objects: one row or one parameter set.
//
// A data object is an ordered list of attributes, looked up by position
// (from 1) and by name. Its modified flag summarises its attributes' flags:
// an attribute that becomes modified marks the object, clearing the object
// clears every attribute. It composes the column and marker lists of
// insert and update statements, and tells observers when its flag or its
// list changes. Copies share every attribute's value.
//
// References returned by attributeAt, attributeNamed and the add operations
// point into the list: they stay valid until an attribute before them is
// removed, or the list grows past its room: 100 attributes, or exactly the
// number given to makeRoomFor (the rows a copying fetch makes, idarset.hpp).
// The room is taken with the first attribute, so an object that never holds
// one costs no list.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idaattr.hpp"
#include "ida/idadescr.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/isequence.hpp"

class IDADataObject;

class KIV_RUNTIME_API IDAAttributeCursor : public ISequence<IDAAttribute>::Cursor {
public:
  explicit IDAAttributeCursor(const IDADataObject& object);
  explicit IDAAttributeCursor(const ISequence<IDAAttribute>& attributes);
  // The attribute at the cursor, a reference into the list.
  IDAAttribute& attribute() const { return const_cast<IDAAttribute&>(element()); }
};

class KIV_RUNTIME_API IDADataObject : public IStandardNotifier {
public:
  static const INotificationId modifiedId;
  static const INotificationId attributeListChangedId;

  // The most bytes a column buffer of a character, binary or graphic column
  // takes, whatever precision the driver reports: long columns report up to
  // 2 GB. Longer data arrives truncated.
  static constexpr long maxColumnBufferSize = 65536;

  IDADataObject();
  // The copy's attributes share the other's descriptions and values and
  // take over their modified flags; it has no observers.
  IDADataObject(const IDADataObject& other);
  ~IDADataObject() override;
  // The list becomes a copy of the other's as above; observers stay and
  // nothing is sent.
  IDADataObject& operator=(const IDADataObject& other);

  // Gives an object that has no attributes yet room for exactly count of
  // them, for a row built whole; without it the first addition makes room
  // for 100. An object that already has room keeps it.
  void makeRoomFor(unsigned long count);

  unsigned long numberOfAttributes() const { return attributes_.numberOfElements(); }
  // Positions from 1; others raise IPositionInvalidException.
  IDAAttribute& attributeAt(unsigned long position) const;
  // The first attribute of exactly this name (case-sensitive); none
  // raises IDAException 1273.
  IDAAttribute& attributeNamed(const char* name) const;
  const ISequence<IDAAttribute>& attributes() const { return attributes_; }

  // Appends a copy (sharing the value) and sends attributeListChangedId.
  IDAAttribute& addAttribute(const IDAAttribute& attribute);
  // The same for an attribute about to go, as a generated class's add
  // passes them: the copy takes its value, leaving it NULL (but shares one
  // that a statement bound).
  IDAAttribute& addAttribute(IDAAttribute&& attribute);
  // Appends an attribute sharing the given objects; sends nothing.
  IDAAttribute& addAttribute(const IDADescriptionPointer& description, const IDADataPointer& value);
  // Appends an attribute with a new value suited to the description's SQL
  // type; a type without a value kind raises IDAException 1288.
  IDAAttribute& addColumnBuffer(const IDADescriptionPointer& description);
  // As addColumnBuffer, text buffers left unfilled: for a row of buffers
  // that fetches write and that only fetched copies (idavalue.hpp) read.
  IDAAttribute& addFetchBuffer(const IDADescriptionPointer& description);
  // One NULL, unmodified column buffer per description, then one
  // attributeListChangedId.
  void addAttributes(const IDAAttributeDescriptions* descriptions);

  // Typed additions: nullable, display size 0, the given parameter type.
  IDAAttribute& addINTEGER(const char* name, long value, IDABase::ParameterType parameterType);
  IDAAttribute& addSMALLINT(const char* name, short value, IDABase::ParameterType parameterType);
  IDAAttribute& addFLOAT(const char* name, float value, IDABase::ParameterType parameterType);
  IDAAttribute& addREAL(const char* name, float value, IDABase::ParameterType parameterType);
  IDAAttribute& addDOUBLE(const char* name, double value, IDABase::ParameterType parameterType);
  IDAAttribute& addCHAR(const char* name, const IString& value, IDABase::ParameterType parameterType);
  IDAAttribute& addVARCHAR(const char* name, const IString& value, IDABase::ParameterType parameterType);
  IDAAttribute& addLONGVARCHAR(const char* name, const IString& value, IDABase::ParameterType parameterType);
  IDAAttribute& addDECIMAL(const char* name, const IBinaryCodedDecimal& value, long precision, short scale,
                           IDABase::ParameterType parameterType);
  IDAAttribute& addNUMERIC(const char* name, const IBinaryCodedDecimal& value, long precision, short scale,
                           IDABase::ParameterType parameterType);
  IDAAttribute& addDATE(const char* name, const IDate& value, IDABase::ParameterType parameterType);
  IDAAttribute& addTIME(const char* name, const ITime& value, IDABase::ParameterType parameterType);
  IDAAttribute& addTIMESTAMP(const char* name, const ITimeStamp& value, IDABase::ParameterType parameterType);

  // Each sends attributeListChangedId; none changes the modified flag.
  void removeAttribute(const char* name);
  void removeAttribute(unsigned long position);
  void removeAllAttributes();

  IBoolean isModified() const { return modified_; }
  // Clearing the flag clears every attribute's flag too.
  IDADataObject& setModified(int modified);
  void resetModified();
  // Recomputes the flag from the attributes; called when one is cleared.
  void checkModified();

  // The attributes' texts joined by a blank.
  IString asString() const override;
  IString asString(const char* separator) const;
  // The attributes' texts, with the separator written only after
  // something was collected; a null separator joins them directly.
  virtual IString objectAsString(const char* separator) const;
  // "A= ?, C= ?" over the modified attributes; "" when the object is not
  // modified. A name that came from the driver's description of a column is
  // written quoted in quote (a quote inside it doubled), so that it names
  // exactly that column whatever its case, blanks or quotes; a name a
  // caller typed, or any name where quote is 0, is written as it is.
  IString updateString(char quote = 0) const;
  // " ( A, B, C ) values ( ?,?,? )" over every attribute, names written as
  // updateString writes them.
  IString insertString(char quote = 0) const;

private:
  IDAAttribute& append(const IDAAttribute& attribute);
  void adoptAll();

  mutable ISequence<IDAAttribute> attributes_;
  IBoolean modified_ = false;
};
