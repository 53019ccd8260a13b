// classfields.hpp - the fields that show and edit one mapped class.
//
// Each field reads its value from the ClassInfo (property) and writes a
// changed value back through the class's own setter (setProperty) when the
// notebook applies; only the comment field writes as soon as it loses the
// focus. What the setter refuses (a taken name, a bad package, a long
// stem, a negative cursor count) leaves the field showing the model's value
// and goes on out of Apply to the frame's exception handler.
#pragma once

#include "framework/collectionlistview.hpp"
#include "framework/guiapi.hpp"
#include "framework/propertyfields.hpp"
#include "trellis/inotifier.hpp"

class ClassInfo;

// A flag in a check box or a number typed as text, read the way the
// fields read them: leading blanks skipped, an optional sign, digits up to
// the first other character; no digits read as 0.
long nbDecimalValue(const IString& text);

class ClassNameField : public PropertyLabeledField {
public:
  ClassNameField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& name) override;

private:
  ClassInfo* class_;
};

class ClassPackageField : public PropertyLabeledField {
public:
  ClassPackageField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& package) override;

private:
  ClassInfo* class_;
};

// The stem of the generated files' names. Like every entry it loses the
// white space at its ends; the model refuses a stem that still holds a
// blank (message 564), and the refusal is shown as any field's.
class ClassStemField : public PropertyLabeledField {
public:
  ClassStemField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& stem) override;

private:
  ClassInfo* class_;
};

// The name of the library that the class's build fragment makes; empty,
// the stem names it. The model refuses a name another class's library has
// (message 510) and one that is no target name.
class ClassLibraryField : public PropertyLabeledField {
public:
  ClassLibraryField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& library) override;

private:
  ClassInfo* class_;
};

class ClassTableQualNameField : public PropertyLabeledField {
public:
  ClassTableQualNameField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& qualifier) override;

private:
  ClassInfo* class_;
};

class ClassReadOnlyBox : public PropertyCheckBox {
public:
  ClassReadOnlyBox(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& value) override;

private:
  ClassInfo* class_;
};

class ClassThreadBox : public PropertyCheckBox {
public:
  ClassThreadBox(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& value) override;

private:
  ClassInfo* class_;
};

// The JDBC URL. Until init() it compares with the class's URL; from then
// on with the URL that belongs to the driver last saved here, so a URL that
// only follows the driver is not written as one set by hand.
class ClassUrlField : public PropertyLabeledField, public IStandardNotifier {
public:
  static const INotificationId UrlUpdatedId;

  ClassUrlField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& url) override;
  void controlChanged() override;
  void resetControls() override;
  void saveDriverName(const IString& driverName) { driverName_ = driverName; }
  void init() { derived_ = true; }

private:
  ClassInfo* class_;
  IString driverName_;
  bool derived_ = false;
};

// A new driver is written together with the URL of its page's URL field:
// when the class's data source gives no URL for the driver and none was
// entered, the driver is refused (message 335) rather than left with the
// URL of the driver before it.
class ClassDriverField : public PropertyLabeledCombo, public IStandardNotifier {
public:
  static const INotificationId DriverUpdatedId;

  ClassDriverField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& driverName) override;
  ISequence<IString>& propertySequence() override;
  void controlChanged() override;
  void setUrlField(ClassUrlField* url) { url_ = url; }

private:
  ClassInfo* class_;
  ClassUrlField* url_ = nullptr;
};

// How the class reaches its database. A Java class connects through its
// JDBC driver, so the text names what that driver reaches: PostgreSQL,
// SQLite, an ODBC data source through the bridge, or another driver by its
// class name. The page shows the driver chosen in its combo box, applied or
// not.
class ClassDbAccessField : public PropertyStaticField {
public:
  ClassDbAccessField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  // The driver the text follows from now on, in place of the class's.
  void showDriver(const IString& driverName);

private:
  ClassInfo* class_;
  IString driverName_;
  bool driverShown_ = false;
};

// The number of cursors; a sign or a count out of range is refused, and a
// count read from other text ("1e3" is 1) is shown as it is stored.
class ClassCursorField : public PropertyLabeledField {
public:
  ClassCursorField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& text) override;

private:
  ClassInfo* class_;
};

// Written as soon as it loses the focus; Cancel does not undo it.
class ClassCommentField : public PropertyLabeledMle {
public:
  ClassCommentField(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  IString property() const override;
  void setProperty(const IString& comment) override;

private:
  ClassInfo* class_;
};

// The class's generated files that exist in the generation directory.
// Opening one hands its path in that directory to the core's editor call.
class KIV_GUI_API ClassGeneratedFiles : public CollectionListView {
public:
  ClassGeneratedFiles(KivClient* parent, IWindow* parentControl, ClassInfo* cls);
  ISequence<IString>& itemSequence() override;
  void openAction() override;
  void enableChange(bool) override {}
  // The path a listed file name is opened at.
  static IString pathInGenerationDirectory(const IString& fileName);

private:
  ClassInfo* class_;
};
