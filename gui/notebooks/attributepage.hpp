// attributepage.hpp - the attribute notebook's first page.
//
// Builds the attribute's fields and keeps them in step: the stream-type
// field (large objects under the Java variant) is enabled while the type
// chosen is the stream type, and the data-id and display boxes follow the
// model when those flags change elsewhere (the mapping dialog). The page
// observes the attribute while both exist: a deleted attribute is
// forgotten at once, and a closed page lets go of it.
#ifndef GUI_NOTEBOOKS_ATTRIBUTEPAGE_HPP
#define GUI_NOTEBOOKS_ATTRIBUTEPAGE_HPP

#include "framework/kivclient.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis/inotifier.hpp"

class KivDialog;
class ClassInfo;
class attrInfo;
class AttrNameField;
class AttrTypeField;
class AttrSqlTypeField;
class AttrMethodField;
class AttrStreamTypeField;
class AttrDataIdBox;
class AttrDisplayBox;
class DisplayNamePV;

class AttributePage : public IMultiCellCanvas, public KivClient, public KivWindowObserver {
public:
  AttributePage(KivDialog* frame, KivClient* parent, IWindow* parentWindow, attrInfo* attr, ClassInfo* cls);
  ~AttributePage() override;

  IWindow* createClientControls() override;
  void windowNotification(const INotificationEvent& event) override;

  AttrNameField* nameField() const { return name_; }
  AttrTypeField* typeField() const { return type_; }
  AttrSqlTypeField* sqlTypeField() const { return sqlType_; }
  AttrMethodField* methodField() const { return method_; }
  AttrStreamTypeField* streamTypeField() const { return streamType_; }
  AttrDataIdBox* dataIdBox() const { return dataId_; }
  AttrDisplayBox* displayBox() const { return display_; }
  DisplayNamePV* displayNameField() const { return displayName_; }

private:
  KivDialog* frame_;
  KivClient* parent_;
  IWindow* parentWindow_;
  attrInfo* attr_;
  ClassInfo* class_;
  AttrNameField* name_ = nullptr;
  AttrTypeField* type_ = nullptr;
  AttrSqlTypeField* sqlType_ = nullptr;
  AttrMethodField* method_ = nullptr;
  AttrStreamTypeField* streamType_ = nullptr;
  AttrDataIdBox* dataId_ = nullptr;
  AttrDisplayBox* display_ = nullptr;
  DisplayNamePV* displayName_ = nullptr;
};

#endif
