// The actions of the tree nodes' pop-up menus (and of submenu 11390 of the
// menu bar, which shows the same for the selected node): open the property
// windows and method summaries of a node's object, create a class from a
// table, map a column, delete tables, classes and attributes.
//
// Each action is bound to its model objects and the session window; the
// constructor refuses a null object. Every performAction reports the
// command as handled. The actions that change the model show a refusal in
// an error box; the ones that open a window let its failure go to the
// session window's exception handler.
#pragma once

#include "core/model/kivtypes.hpp"
#include "framework/guiapi.hpp"
#include "session/kivaction.hpp"

class ClassInfo;
class DbInfo;
class attrInfo;
class colInfo;
class columnSetInfo;

class KIV_GUI_API ActColumnSetProperties : public KivAction {
public:
  ActColumnSetProperties(columnSetInfo* columnSet, SessionView* view);
  bool performAction() override;
  columnSetInfo* columnSet() const { return columnSet_; }

private:
  columnSetInfo* columnSet_;
  SessionView* view_;
};

class KIV_GUI_API ActDeleteTable : public KivAction {
public:
  ActDeleteTable(columnSetInfo* columnSet, SessionView* view);
  bool performAction() override;
  columnSetInfo* columnSet() const { return columnSet_; }

private:
  columnSetInfo* columnSet_;
  SessionView* view_;
};

class KIV_GUI_API ActSpSummary : public KivAction {
public:
  ActSpSummary(DbInfo* database, SessionView* view);
  bool performAction() override;
  DbInfo* database() const { return database_; }

private:
  DbInfo* database_;
  SessionView* view_;
};

// Creates a class for a column set with a language and data-access API;
// the command id (11207, 11208 or 11209) chooses the item's texts.
class KIV_GUI_API ActCreateClass : public KivAction {
public:
  ActCreateClass(columnSetInfo* columnSet, unsigned long commandId, genLanguage language, genDataAPI api,
                 SessionView* view);
  bool performAction() override;
  columnSetInfo* columnSet() const { return columnSet_; }
  genLanguage language() const { return language_; }
  genDataAPI dataAPI() const { return api_; }

private:
  columnSetInfo* columnSet_;
  genLanguage language_;
  genDataAPI api_;
  SessionView* view_;
};

// The actions on one class.
class ClassNodeAction : public KivAction {
public:
  ClassNodeAction(unsigned long commandId, ClassInfo* cls, SessionView* view, bool separator);
  ClassInfo* classInfo() const { return class_; }

protected:
  ClassInfo* class_;
  SessionView* view_;
};

class KIV_GUI_API ActDeleteClass : public ClassNodeAction {
public:
  ActDeleteClass(ClassInfo* cls, SessionView* view);
  bool performAction() override;
};

class KIV_GUI_API ActClassProperties : public ClassNodeAction {
public:
  ActClassProperties(ClassInfo* cls, SessionView* view);
  bool performAction() override;
};

class KIV_GUI_API ActIPOMeth : public ClassNodeAction {
public:
  ActIPOMeth(ClassInfo* cls, SessionView* view);
  bool performAction() override;
};

class KIV_GUI_API ActIPOMgrMeth : public ClassNodeAction {
public:
  ActIPOMgrMeth(ClassInfo* cls, SessionView* view);
  bool performAction() override;
};

class KIV_GUI_API ActAttributeView : public ClassNodeAction {
public:
  ActAttributeView(ClassInfo* cls, SessionView* view);
  bool performAction() override;
};

// The actions on one attribute of a class.
class AttrNodeAction : public KivAction {
public:
  AttrNodeAction(unsigned long commandId, attrInfo* attribute, ClassInfo* cls, SessionView* view, bool separator);
  attrInfo* attribute() const { return attribute_; }
  ClassInfo* classInfo() const { return class_; }

protected:
  attrInfo* attribute_;
  ClassInfo* class_;
  SessionView* view_;
};

class KIV_GUI_API ActAttrProperties : public AttrNodeAction {
public:
  ActAttrProperties(attrInfo* attribute, ClassInfo* cls, SessionView* view);
  bool performAction() override;
};

class KIV_GUI_API ActAttrDelete : public AttrNodeAction {
public:
  ActAttrDelete(attrInfo* attribute, ClassInfo* cls, SessionView* view);
  bool performAction() override;
};

class KIV_GUI_API ActColumnMap : public KivAction {
public:
  ActColumnMap(colInfo* column, ClassInfo* cls, columnSetInfo* columnSet, SessionView* view);
  bool performAction() override;

private:
  colInfo* column_;
  ClassInfo* class_;
  columnSetInfo* columnSet_;
  SessionView* view_;
};

class KIV_GUI_API ActColumnProperties : public KivAction {
public:
  ActColumnProperties(colInfo* column, SessionView* view);
  bool performAction() override;

private:
  colInfo* column_;
  SessionView* view_;
};
