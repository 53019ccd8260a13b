// attributefields.hpp - the fields that show and edit one attribute.
//
// As with the class fields, each reads the attrInfo and writes a changed
// value back when the notebook applies; the comment field writes when it
// loses the focus and marks the class changed, so the comment is saved.
// The type field tells its page whether the chosen type is the stream
// type, so that the page enables the stream-type field before anything is
// applied.
#pragma once

#include "core/model/attrinfo.hpp"
#include "framework/propertyfields.hpp"
#include "trellis/inotifier.hpp"

class ClassInfo;

class AttrNameField : public PropertyLabeledField {
public:
  AttrNameField(KivClient* parent, IWindow* parentControl, attrInfo* attr, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& name) override;

private:
  attrInfo* attr_;
  ClassInfo* class_;
};

class AttrTypeField : public PropertyLabeledCombo, public IStandardNotifier {
public:
  static const INotificationId DAIOStreamId;
  static const INotificationId NonStreamId;

  AttrTypeField(KivClient* parent, IWindow* parentControl, attrInfo* attr);
  IString property() const override;
  void setProperty(const IString& type) override;
  ISequence<IString>& propertySequence() override;
  void controlChanged() override;

private:
  attrInfo* attr_;
};

class AttrSqlTypeField : public PropertyStaticField {
public:
  AttrSqlTypeField(KivClient* parent, IWindow* parentControl, attrInfo* attr);
  IString property() const override;

private:
  attrInfo* attr_;
};

class AttrMethodField : public PropertyLabeledCombo {
public:
  AttrMethodField(KivClient* parent, IWindow* parentControl, attrInfo* attr);
  IString property() const override;
  void setProperty(const IString& text) override;
  ISequence<IString>& propertySequence() override;
  void trimProperty() override {}

  // Texts 15016 to 15019 for methods 1 to 4, else empty; a text that none
  // of them equals gives method 1.
  static IString updateMethodToString(attrInfo::UpdateMethod method);
  static attrInfo::UpdateMethod stringToUpdateMethod(const IString& text);

private:
  attrInfo* attr_;
};

class AttrStreamTypeField : public PropertyLabeledCombo {
public:
  AttrStreamTypeField(KivClient* parent, IWindow* parentControl, attrInfo* attr);
  void populateView() override;
  IString property() const override;
  void setProperty(const IString& text) override;
  ISequence<IString>& propertySequence() override;
  void trimProperty() override {}

  // Texts 15023 to 15025 for the binary, ASCII and Unicode streams, else
  // empty; a text that none of them equals gives 0.
  static IString dbAccessToString(attrInfo::DbAccessType type);
  static attrInfo::DbAccessType stringToDbAccess(const IString& text);

private:
  attrInfo* attr_;
};

// Clearing the class's last data identifier asks message 409 first, and
// clearing one without which the rest holds no key of the table asks 414;
// only Yes clears it.
class AttrDataIdBox : public PropertyCheckBox {
public:
  AttrDataIdBox(KivClient* parent, IWindow* parentControl, IWindow* owner, attrInfo* attr, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& value) override;

private:
  IWindow* owner_;
  attrInfo* attr_;
  ClassInfo* class_;
};

class AttrDisplayBox : public PropertyCheckBox {
public:
  AttrDisplayBox(KivClient* parent, IWindow* parentControl, attrInfo* attr);
  IString property() const override;
  void setProperty(const IString& value) override;

private:
  attrInfo* attr_;
};

class AttrCommentField : public PropertyLabeledMle {
public:
  AttrCommentField(KivClient* parent, IWindow* parentControl, ClassInfo* cls, attrInfo* attr);
  IString property() const override;
  void setProperty(const IString& comment) override;

private:
  ClassInfo* class_;
  attrInfo* attr_;
};
