// notebookframes.hpp - the seven property windows and their client
// controls.
//
// Each frame shows one model object: a table, a view, a query, a column, a
// class, an attribute, or a class's attribute-to-column mapping. The seven
// are one frame template over their control: what sets them apart (title,
// help, icon, buttons) is a row of a table in notebookframes.cpp. Each kind
// keeps one registry of its open windows, so that an object has at most
// one window of each kind: open() raises the window already there or
// builds, shows and registers a new one. The registry observes the object
// and closes its windows, without a question, when the object is deleted.
// The table, view, query and column windows are read-only (Close, Help);
// the class and attribute windows edit the model objects themselves when
// Apply or OK runs down the client tree.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivdialog.hpp"
#include "framework/viewlist.hpp"

#include <memory>

class tableInfo;
class viewInfo;
class ValueObjectInfo;
class colInfo;
class attrInfo;
class ClassInfo;
class ViewInfoPage;
class VOInfoPage;
class ViewColumnPage;
class TableKeyPage;
class VOParmPage;
class ColumnPage;
class AttributePage;
class CommentPage;
class ClassSourcePage;
class ClassSourcePageCpp;
class ClassAccessPage;
class ClassGenFilesPage;
class AttributeCnr;
class NbHelpHandler;
class NbPageHandler;

// ----------------------------------------------------------- controls
//
// A control is made by its frame as Control(frame, object, cls), cls being
// the class of an attribute and null otherwise; it makes its pages when
// the frame populates it. The controls are exported with their frames,
// whose template arguments they are.

// The notebook of a property window over an Object.
template <class Object>
class PropertyNotebookControl : public KivNotebookControl {
public:
  PropertyNotebookControl(KivDialog* frame, Object* object) : KivNotebookControl(frame, frame), object_(object) {}

protected:
  Object* object_;
};

class KIV_GUI_API TableNotebookControl : public PropertyNotebookControl<tableInfo> {
public:
  using Object = tableInfo;
  TableNotebookControl(KivDialog* frame, tableInfo* table, ClassInfo*) : PropertyNotebookControl(frame, table) {}
  IWindow* createClientControls() override;
  ViewInfoPage* infoPage() const { return info_; }
  ViewColumnPage* columnPage() const { return columns_; }
  TableKeyPage* keyPage() const { return keys_; }

private:
  ViewInfoPage* info_ = nullptr;
  ViewColumnPage* columns_ = nullptr;
  TableKeyPage* keys_ = nullptr;
};

class KIV_GUI_API ViewNotebookControl : public PropertyNotebookControl<viewInfo> {
public:
  using Object = viewInfo;
  ViewNotebookControl(KivDialog* frame, viewInfo* view, ClassInfo*) : PropertyNotebookControl(frame, view) {}
  IWindow* createClientControls() override;
  ViewInfoPage* infoPage() const { return info_; }
  ViewColumnPage* columnPage() const { return columns_; }

private:
  ViewInfoPage* info_ = nullptr;
  ViewColumnPage* columns_ = nullptr;
};

class KIV_GUI_API QueryNotebookControl : public PropertyNotebookControl<ValueObjectInfo> {
public:
  using Object = ValueObjectInfo;
  QueryNotebookControl(KivDialog* frame, ValueObjectInfo* query, ClassInfo*) : PropertyNotebookControl(frame, query) {}
  IWindow* createClientControls() override;
  VOInfoPage* infoPage() const { return info_; }
  ViewColumnPage* columnPage() const { return columns_; }
  VOParmPage* parmPage() const { return parms_; }

private:
  VOInfoPage* info_ = nullptr;
  ViewColumnPage* columns_ = nullptr;
  VOParmPage* parms_ = nullptr;
};

class KIV_GUI_API ColumnNotebookControl : public PropertyNotebookControl<colInfo> {
public:
  using Object = colInfo;
  ColumnNotebookControl(KivDialog* frame, colInfo* column, ClassInfo*) : PropertyNotebookControl(frame, column) {}
  IWindow* createClientControls() override;
  ColumnPage* columnPage() const { return page_; }

private:
  ColumnPage* page_ = nullptr;
};

class KIV_GUI_API AttributeNotebookControl : public PropertyNotebookControl<attrInfo> {
public:
  using Object = attrInfo;
  AttributeNotebookControl(KivDialog* frame, attrInfo* attr, ClassInfo* cls)
      : PropertyNotebookControl(frame, attr), frame_(frame), class_(cls) {}
  IWindow* createClientControls() override;
  AttributePage* attributePage() const { return page_; }
  CommentPage* commentPage() const { return comment_; }

private:
  KivDialog* frame_;
  ClassInfo* class_;
  AttributePage* page_ = nullptr;
  CommentPage* comment_ = nullptr;
};

class KIV_GUI_API ClassNotebookControl : public PropertyNotebookControl<ClassInfo> {
public:
  using Object = ClassInfo;
  ClassNotebookControl(KivDialog* frame, ClassInfo* cls, ClassInfo*);
  ~ClassNotebookControl() override;
  IWindow* createClientControls() override;
  ClassSourcePage* sourcePage() const { return source_; }
  ClassSourcePageCpp* sourcePageCpp() const { return sourceCpp_; }
  ClassAccessPage* accessPage() const { return access_; }
  ClassGenFilesPage* genFilesPage() const { return genFiles_; }
  CommentPage* commentPage() const { return comment_; }

private:
  std::unique_ptr<NbPageHandler> pageHandler_;
  ClassSourcePage* source_ = nullptr;
  ClassSourcePageCpp* sourceCpp_ = nullptr;
  ClassAccessPage* access_ = nullptr;
  ClassGenFilesPage* genFiles_ = nullptr;
  CommentPage* comment_ = nullptr;
};

// The mapping window's client is a canvas, not a notebook: the attribute
// container and its buttons.
class KIV_GUI_API ClassAttrViewDialogControl : public IMultiCellCanvas, public KivClient {
public:
  using Object = ClassInfo;
  ClassAttrViewDialogControl(KivDialog* frame, ClassInfo* cls, ClassInfo*);
  IWindow* createClientControls() override;
  AttributeCnr* attributeCnr() const { return cnr_; }

private:
  KivDialog* frame_;
  ClassInfo* class_;
  AttributeCnr* cnr_ = nullptr;
};

// ------------------------------------------------------------- frames

// A property window over one Control::Object, with a Control as its
// client. Each kind (instantiation) keeps its own registry; its title,
// help, icon and buttons are its row of the table in notebookframes.cpp.
template <class Control>
class KIV_GUI_API PropertyFrame : public KivDialog {
public:
  using Object = typename Control::Object;

  // cls: the class of an attribute, for the attribute window; a null
  // object is the caller's fault (IInvalidParameter).
  static void open(IWindow* owner, Object* object, ClassInfo* cls = nullptr);
  static ObjectViewObserver& registry();

  PropertyFrame(IWindow* owner, Object* object, ClassInfo* cls);
  ~PropertyFrame() override;
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override;
  void enableChange(bool enable) override;
  void disableChange() override;
  Control* control() const { return control_; }

private:
  Object* object_;
  ClassInfo* class_;
  Control* control_ = nullptr;
  std::unique_ptr<NbHelpHandler> helpHandler_;
};

using TableNotebook = PropertyFrame<TableNotebookControl>;
using ViewNotebook = PropertyFrame<ViewNotebookControl>;
using QueryNotebook = PropertyFrame<QueryNotebookControl>;
using ColumnNotebook = PropertyFrame<ColumnNotebookControl>;
using AttributeNotebook = PropertyFrame<AttributeNotebookControl>;
using ClassNotebook = PropertyFrame<ClassNotebookControl>;
using ClassAttrViewDialog = PropertyFrame<ClassAttrViewDialogControl>;

extern template class PropertyFrame<TableNotebookControl>;
extern template class PropertyFrame<ViewNotebookControl>;
extern template class PropertyFrame<QueryNotebookControl>;
extern template class PropertyFrame<ColumnNotebookControl>;
extern template class PropertyFrame<AttributeNotebookControl>;
extern template class PropertyFrame<ClassNotebookControl>;
extern template class PropertyFrame<ClassAttrViewDialogControl>;
