// collectionlistview.cpp - a labelled list of strings from the model.
#include "framework/collectionlistview.hpp"

#include "framework/kivbuttonbar.hpp"
#include "framework/schemares.hpp"
#include "trellis/itrace.hpp"

// Fills a list box from itemSequence() and ties it to an edit client. The constructor only stores
// settings; createClientControls() makes the label and the list, fills the list unless the style
// holds that back, then attaches the handler. Refills report to the button bar whether an entry is
// selected, and the handler passes selections and Enter on to the client.
CollectionListView::CollectionListView(KivClient* parent, IWindow* parentControl, const IString& label,
                                       unsigned long style, bool multipleSelection)
    : KivEditClient(parent), parentControl_(parentControl), labelText_(label), multipleSelection_(multipleSelection),
      style_(static_cast<std::uint32_t>(style)) {}

CollectionListView::~CollectionListView() = default;

IWindow* CollectionListView::createClientControls() {
  label_ = new IStaticText(0, parentControl_, labelText_);
  list_ = new IListBox(SchemaRes::fNextResourceId++, parentControl_, multipleSelection_);
  list_->enableGroup();
  list_->enableTabStop();
  label_->setBuddy(list_);
  if (!isListNotInitialized())
    updateCollection();
  // Made after the first fill, so the selection that this fill sets cannot reach the handler and
  // pass for a change by the user.
  handler_ = std::make_unique<CollectionListHandler>(*this, list_);
  return list_;
}

// Uses list_, so createClientControls() must have run. The selected entry is remembered by its
// text because a refill can shift positions: with B selected in A, B, C, a refill to B, C selects
// index 0, while a refill to A, C finds no B and falls back to A. Among equal texts the first one
// is taken.
void CollectionListView::updateCollection() {
  IString previous;
  if (list_->selection() != IIndex::notFound)
    previous = list_->itemText(list_->selection());
  list_->removeAll();
  for (const IString& item : itemSequence())
    list_->addAsLast(item);
  unsigned long index = IIndex::notFound;
  for (unsigned long i = 0; i < list_->count() && index == IIndex::notFound; ++i)
    if (list_->itemText(i) == previous)
      index = i;
  if (index == IIndex::notFound && list_->count() > 0)
    index = 0;
  if (index != IIndex::notFound) {
    list_->select(index);
    if (buttonBar())
      buttonBar()->itemSelected();
  } else if (buttonBar()) {
    buttonBar()->noSelection();
  }
}

bool CollectionListView::isListNotInitialized() const {
  bool notInitialized = (style_ & listNotInitialized) != 0;
  ITrace::write(notInitialized ? "List is not initialized" : "List is initialized");
  return notInitialized;
}

CollectionListHandler::CollectionListHandler(KivEditClient& client, IListBox* list) : client_(client), list_(list) {
  handleEventsFor(list_);
}

CollectionListHandler::~CollectionListHandler() = default;

bool CollectionListHandler::enter(IControlEvent&) {
  ITrace::write("Selected index: " + IString(list_->selection()));
  client_.resetFieldChanged();
  client_.enableChange(true);
  client_.openAction();
  return false;
}

bool CollectionListHandler::selected(IControlEvent&) {
  ITrace::write("User has changed the selection");
  // Change is enabled only when setFieldChanged() returns true; enter() enables it without asking.
  if (client_.setFieldChanged())
    client_.enableChange(true);
  return false;
}
