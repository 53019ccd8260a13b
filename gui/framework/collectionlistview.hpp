// collectionlistview.hpp - a labelled list of strings from the model.
//
// Subclasses supply the strings (itemSequence) from their collection. A
// refill keeps the selected entry when it is still there (else the first
// entry is selected) and tells the edit bar whether anything is selected;
// Enter or a double click opens the selected entry.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivclient.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis/isequence.hpp"

#include <cstdint>
#include <memory>

class CollectionListHandler;

class KIV_GUI_API CollectionListView : public KivEditClient {
public:
  // The list stays empty until updateCollection() is called.
  static constexpr std::uint32_t listNotInitialized = 0x1;
  static unsigned long defaultStyle() { return 0; }

  CollectionListView(KivClient* parent, IWindow* parentControl, const IString& label,
                     unsigned long style = defaultStyle(), bool multipleSelection = false);
  ~CollectionListView() override;

  IWindow* createClientControls() override;
  void updateCollection() override;
  // The strings to show, in order; subclasses refresh items() from the model.
  virtual ISequence<IString>& itemSequence() = 0;

  bool isListNotInitialized() const;
  IStaticText* labelControl() const { return label_; }
  IListBox* listBox() const { return list_; }

protected:
  ISequence<IString>& items() { return items_; }

private:
  ISequence<IString> items_{100};
  IWindow* parentControl_;
  IStaticText* label_ = nullptr;
  IListBox* list_ = nullptr;
  IString labelText_;
  bool multipleSelection_;
  std::uint32_t style_;
  std::unique_ptr<CollectionListHandler> handler_;
};

class CollectionListHandler : public ISelectHandler {
public:
  CollectionListHandler(KivEditClient& client, IListBox* list);
  ~CollectionListHandler() override;

protected:
  bool enter(IControlEvent& event) override;
  bool selected(IControlEvent& event) override;

private:
  KivEditClient& client_;
  IListBox* list_;
};
