// notebookframes.hpp - the seven property windows and their client
// controls.
//
// Each frame shows one model object: a table, a view, a query, a column, a
// class, an attribute, or a class's attribute-to-column mapping. Each frame
// class keeps one registry of its open windows, so that an object has at
// most one window of each kind: open() raises the window already there or
// builds, shows and registers a new one. The registry observes the object
// and closes its windows, without a question, when the object is deleted.
// The table, view, query and column windows are read-only (Close, Help);
// the class and attribute windows edit the model objects themselves when
// Apply or OK runs down the client tree.
#ifndef GUI_NOTEBOOKS_NOTEBOOKFRAMES_HPP
#define GUI_NOTEBOOKS_NOTEBOOKFRAMES_HPP

#include "framework/guiapi.hpp"
#include "framework/kivdialog.hpp"
#include "framework/viewlist.hpp"
#include "resources/guiids.hpp"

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

class TableNotebookControl : public KivNotebookControl {
public:
  TableNotebookControl(IWindow* parent, KivClient* parentClient, tableInfo* table);
  IWindow* createClientControls() override;
  ViewInfoPage* infoPage() const { return info_; }
  ViewColumnPage* columnPage() const { return columns_; }
  TableKeyPage* keyPage() const { return keys_; }

private:
  tableInfo* table_;
  ViewInfoPage* info_ = nullptr;
  ViewColumnPage* columns_ = nullptr;
  TableKeyPage* keys_ = nullptr;
};

class ViewNotebookControl : public KivNotebookControl {
public:
  ViewNotebookControl(IWindow* parent, KivClient* parentClient, viewInfo* view);
  IWindow* createClientControls() override;
  ViewInfoPage* infoPage() const { return info_; }
  ViewColumnPage* columnPage() const { return columns_; }

private:
  viewInfo* view_;
  ViewInfoPage* info_ = nullptr;
  ViewColumnPage* columns_ = nullptr;
};

class QueryNotebookControl : public KivNotebookControl {
public:
  QueryNotebookControl(IWindow* parent, KivClient* parentClient, ValueObjectInfo* query);
  IWindow* createClientControls() override;
  VOInfoPage* infoPage() const { return info_; }
  ViewColumnPage* columnPage() const { return columns_; }
  VOParmPage* parmPage() const { return parms_; }

private:
  ValueObjectInfo* query_;
  VOInfoPage* info_ = nullptr;
  ViewColumnPage* columns_ = nullptr;
  VOParmPage* parms_ = nullptr;
};

class ColumnNotebookControl : public KivNotebookControl {
public:
  ColumnNotebookControl(IWindow* parent, KivClient* parentClient, colInfo* column);
  IWindow* createClientControls() override;
  ColumnPage* columnPage() const { return page_; }

private:
  colInfo* column_;
  ColumnPage* page_ = nullptr;
};

class AttributeNotebookControl : public KivNotebookControl {
public:
  AttributeNotebookControl(KivDialog* frame, KivClient* parentClient, attrInfo* attr, ClassInfo* cls);
  IWindow* createClientControls() override;
  AttributePage* attributePage() const { return page_; }
  CommentPage* commentPage() const { return comment_; }

private:
  KivDialog* frame_;
  attrInfo* attr_;
  ClassInfo* class_;
  AttributePage* page_ = nullptr;
  CommentPage* comment_ = nullptr;
};

class ClassNotebookControl : public KivNotebookControl {
public:
  ClassNotebookControl(IWindow* parent, KivClient* parentClient, ClassInfo* cls);
  ~ClassNotebookControl() override;
  IWindow* createClientControls() override;
  ClassSourcePage* sourcePage() const { return source_; }
  ClassSourcePageCpp* sourcePageCpp() const { return sourceCpp_; }
  ClassAccessPage* accessPage() const { return access_; }
  ClassGenFilesPage* genFilesPage() const { return genFiles_; }
  CommentPage* commentPage() const { return comment_; }

private:
  ClassInfo* class_;
  std::unique_ptr<NbPageHandler> pageHandler_;
  ClassSourcePage* source_ = nullptr;
  ClassSourcePageCpp* sourceCpp_ = nullptr;
  ClassAccessPage* access_ = nullptr;
  ClassGenFilesPage* genFiles_ = nullptr;
  CommentPage* comment_ = nullptr;
};

class ClassAttrViewDialogControl : public IMultiCellCanvas, public KivClient {
public:
  ClassAttrViewDialogControl(IWindow* parent, KivClient* parentClient, KivDialog* frame, ClassInfo* cls);
  IWindow* createClientControls() override;
  AttributeCnr* attributeCnr() const { return cnr_; }

private:
  IWindow* parent_;
  KivClient* parentClient_;
  KivDialog* frame_;
  ClassInfo* class_;
  AttributeCnr* cnr_ = nullptr;
};

// ------------------------------------------------------------- frames

class KIV_GUI_API TableNotebook : public KivDialog {
public:
  static void open(IWindow* owner, tableInfo* table);
  static ObjectViewObserver& registry();
  TableNotebook(IWindow* owner, tableInfo* table);
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpTable; }
  TableNotebookControl* control() const { return control_; }

private:
  tableInfo* table_;
  TableNotebookControl* control_ = nullptr;
  IWindow* owner_;
};

class KIV_GUI_API ViewNotebook : public KivDialog {
public:
  static void open(IWindow* owner, viewInfo* view);
  static ObjectViewObserver& registry();
  ViewNotebook(IWindow* owner, viewInfo* view);
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpView; }
  ViewNotebookControl* control() const { return control_; }

private:
  viewInfo* view_;
  ViewNotebookControl* control_ = nullptr;
  IWindow* owner_;
};

class KIV_GUI_API QueryNotebook : public KivDialog {
public:
  static void open(IWindow* owner, ValueObjectInfo* query);
  static ObjectViewObserver& registry();
  QueryNotebook(IWindow* owner, ValueObjectInfo* query);
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpQuery; }
  QueryNotebookControl* control() const { return control_; }

private:
  QueryNotebookControl* control_ = nullptr;
  ValueObjectInfo* query_;
  IWindow* owner_;
};

class KIV_GUI_API ColumnNotebook : public KivDialog {
public:
  static void open(IWindow* owner, colInfo* column);
  static ObjectViewObserver& registry();
  ColumnNotebook(IWindow* owner, colInfo* column);
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpColumn; }
  ColumnNotebookControl* control() const { return control_; }

private:
  ColumnNotebookControl* control_ = nullptr;
  colInfo* column_;
  IWindow* owner_;
};

class KIV_GUI_API AttributeNotebook : public KivDialog {
public:
  static void open(IWindow* owner, attrInfo* attr, ClassInfo* cls);
  static ObjectViewObserver& registry();
  AttributeNotebook(IWindow* owner, attrInfo* attr, ClassInfo* cls);
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpAttribute; }
  AttributeNotebookControl* control() const { return control_; }

private:
  AttributeNotebookControl* control_ = nullptr;
  attrInfo* attr_;
  ClassInfo* class_;
  IWindow* owner_;
};

class KIV_GUI_API ClassNotebook : public KivDialog {
public:
  static void open(IWindow* owner, ClassInfo* cls);
  static ObjectViewObserver& registry();
  ClassNotebook(IWindow* owner, ClassInfo* cls);
  ~ClassNotebook() override;
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpClass; }
  ClassNotebookControl* control() const { return control_; }

private:
  ClassNotebookControl* control_ = nullptr;
  std::unique_ptr<NbHelpHandler> helpHandler_;
  ClassInfo* class_;
  IWindow* owner_;
};

class KIV_GUI_API ClassAttrViewDialog : public KivDialog {
public:
  static void open(IWindow* owner, ClassInfo* cls);
  static ObjectViewObserver& registry();
  ClassAttrViewDialog(IWindow* owner, ClassInfo* cls);
  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpAttributeMapping; }
  // No change of the mapping reaches the frame or its bar.
  void enableChange(bool) override {}
  void disableChange() override {}
  ClassAttrViewDialogControl* control() const { return control_; }

private:
  IWindow* owner_;
  ClassInfo* class_;
  ClassAttrViewDialogControl* control_ = nullptr;
};

#endif
