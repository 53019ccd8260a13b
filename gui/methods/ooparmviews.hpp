// ooparmviews.hpp - the fields that show and edit the object side of one
// method parameter: its mapping style, its name, the attribute it maps to
// and its type.
//
// The mapping style decides which of the other fields are live: the name
// for an argument, the attribute chooser (with the parameter's type beside
// it) for an attribute, each type chooser for its own style. The style
// buttons follow the parameter's direction, the method's return value and
// whether the method is a call of the manager class. Every view observes
// the parameter it was given (the editors give their working copies) and
// writes a committed edit at once.
#pragma once

#include "core/model/ooparaminfo.hpp"
#include "framework/propertyfields.hpp"
#include "framework/windowobserver.hpp"
#include "methods/paramrules.hpp"

class ClassInfo;
class MethodObject;
class OOParmEditControl;

class OOAttrNamePropertyView : public PropertyLabeledCombo, public KivWindowObserver {
public:
  OOAttrNamePropertyView(OOParmEditControl* editor, IWindow* parent, ClassInfo* cls, OOParamInfo* param,
                         SqlParamInfo* sql);
  ~OOAttrNamePropertyView() override;

  // The combo, then a read-only field with the parameter's type; returns
  // the type field.
  IWindow* createClientControls() override;
  void enableControls() override;
  void disableControls() override;
  IString property() const override;
  void setProperty(const IString& name) override;
  ISequence<IString>& propertySequence() override;
  void windowNotification(const INotificationEvent& event) override;

  IEntryField* typeField() const { return typeField_; }

private:
  bool isEnabled() const;

  IEntryField* typeField_ = nullptr;
  IWindow* parent_;
  OOParmEditControl* editor_;
  ClassInfo* class_;
  OOParamInfo* param_;
  SqlParamInfo* sql_;
};

class OOParmNamePropertyView : public PropertyLabeledField, public KivWindowObserver {
public:
  OOParmNamePropertyView(OOParmEditControl* editor, IWindow* parent, OOParamInfo* param);
  ~OOParmNamePropertyView() override;

  IWindow* createClientControls() override;
  IString property() const override;
  void setProperty(const IString& name) override;
  void windowNotification(const INotificationEvent& event) override;

private:
  OOParmEditControl* editor_;
  OOParamInfo* param_;
};

// The type of the parameter for one mapping style: its own type for an
// argument, the method's return type for the return value.
class OOParmTypePropertyView : public PropertyLabeledCombo, public KivWindowObserver {
public:
  OOParmTypePropertyView(OOParmEditControl* editor, IWindow* parent, ClassInfo* cls, OOParamInfo* param,
                         SqlParamInfo* sql, MappingStyle activeStyle);
  ~OOParmTypePropertyView() override;

  IWindow* createClientControls() override;
  IString property() const override;
  void setProperty(const IString& type) override;
  ISequence<IString>& propertySequence() override;
  void windowNotification(const INotificationEvent& event) override;

private:
  void showNothing();

  OOParmEditControl* editor_;
  ClassInfo* class_;
  OOParamInfo* param_;
  SqlParamInfo* sql_;
  MappingStyle activeStyle_;
};

// Four radio buttons for the mapping styles 1 to 4 in a titled group.
class OOParmStylePropertyView : public PropertyView, public ISelectHandler, public KivWindowObserver {
public:
  OOParmStylePropertyView(KivClient* owner, IWindow* parent, MethodObject* method, ModifiedOOParamInfo* param,
                          SqlParamInfo* sql, bool managerCall);
  ~OOParmStylePropertyView() override;

  // The group box and the buttons on the parent; returns the first button.
  IWindow* createClientControls() override;
  IString property() const override;
  IString controlValue() override;
  void setProperty(const IString& text) override;

  void updateStyleView();
  void updateReturnValueButtonState();
  void dirChanged();

  void windowNotification(const INotificationEvent& event) override;

  IGroupBox* groupBox() const { return group_; }
  IRadioButton* button(MappingStyle style) const { return buttons_[style - 1]; }

protected:
  bool selected(IControlEvent& event) override;

private:
  IGroupBox* group_ = nullptr;
  IRadioButton* buttons_[4] = {};
  IWindow* parent_;
  MethodObject* method_;
  ModifiedOOParamInfo* working_;
  OOParamInfo* param_;
  SqlParamInfo* sql_;
  bool managerCall_;
};
