// The mapping guide's window and the bridge onto the guide frame.
//
// XIWFBridgeGuideBook and XIWFBridgeGenericGuideBookPage adapt the guide
// frame (platform/wayfarer) to the wizard: titles by resource id, a
// work-space canvas as every page's client. GuidePage is the base of the
// six pages. KivGuideBook holds the pages, puts them in the order of the
// variant and of the user's path, and on Done stores the overview choice
// and creates the classes through WFModel.
//
// At most one internal book (opened from the session window over the
// running session, with a model of its own) and one external book (a
// host's, modal, on the host session's model) exist at a time.
#pragma once

#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "wayfarer/wayfarer.hpp"
#include "wizardapi.hpp"

#include <memory>

// The core's message that asks, on closing the guide, whether its pages'
// work is applied; the lines that name that work follow its text.
inline constexpr unsigned long kMsgApplyGuideChanges = 526;

class IExceptionHandler;
class KivGuideBook;
class KivHelpWindow;
class WFModel;
class PathPage;
class DataBasePage;
class QueryClausePage;
class OverviewPage;
class CommentClausePage;
class AccessPage;

class XIWFBridgeGuideBook : public Wayfarer {
public:
  XIWFBridgeGuideBook(const IString& title, unsigned long id, IWindow* owner);
  XIWFBridgeGuideBook(const IResourceId& title, unsigned long id, IWindow* owner);
  XIWFBridgeGuideBook(const IResourceId& title, unsigned long id, Wayfarer& parent);
  XIWFBridgeGuideBook(const IResourceId& title, unsigned long id);

  // Each sets the page's title from the tab text, then adds the page.
  XIWFBridgeGuideBook& addFirstPage(class XIWFBridgeGenericGuideBookPage* page, const IResourceId& tab);
  XIWFBridgeGuideBook& addLastPage(XIWFBridgeGenericGuideBookPage* page, const IResourceId& tab);
  XIWFBridgeGuideBook& addPageBefore(XIWFBridgeGenericGuideBookPage* page, const IResourceId& tab, WFPage* before);
  XIWFBridgeGuideBook& addPageAfter(XIWFBridgeGenericGuideBookPage* page, const IResourceId& tab, WFPage* after);
  using Wayfarer::removePage;

  virtual IString cancelFlyOverText();
  virtual IString doneFlyOverText();
  virtual bool command(ICommandEvent&) { return false; }
  virtual bool select(IPageSelectEvent&) { return false; }
};

class XIWFBridgeGenericGuideBookPage : public WFPage, public IHelpHandler {
public:
  XIWFBridgeGenericGuideBookPage(unsigned long pageId, XIWFBridgeGuideBook* book);
  ~XIWFBridgeGenericGuideBookPage() override;

  using WFPage::setPageDescription;
  using WFPage::setPageTitle;
  XIWFBridgeGenericGuideBookPage& setPageTitle(const IResourceId& id);
  XIWFBridgeGenericGuideBookPage& setPageDescription(const IResourceId& id);
  const IString& taskDefinition() const { return title_; }
  IMultiCellCanvas* workSpaceCanvas() const { return canvas_; }
  IMultiCellCanvas* client() const { return canvas_; }

  IBoolean isComplete(IString&) override { return true; }
  void displayHelp() override {}

protected:
  IMultiCellCanvas* canvas_;
  IString description_;
  IString title_;
};

class XIWFBridgeGuideBookFullPage : public XIWFBridgeGenericGuideBookPage {
public:
  XIWFBridgeGuideBookFullPage(unsigned long pageId, XIWFBridgeGuideBook* book, IBoolean)
      : XIWFBridgeGenericGuideBookPage(pageId, book) {}
};

class GuidePage : public XIWFBridgeGuideBookFullPage, public ISelectHandler {
public:
  GuidePage(unsigned long pageId, KivGuideBook* book, WFModel& model);
  ~GuidePage() override;
  virtual void doLayout();
  virtual ISize clientSize();
  // Whether the user did work on the page that closing the book loses.
  virtual bool isChanged() const { return false; }
  // That work in a line for the question on closing: the page's title, and
  // what the user chose or typed there where a few words tell it.
  virtual IString changeLine() const { return pageTitle(); }

protected:
  bool selected(IControlEvent&) override { return false; }
  // Places a control on the work-space canvas, in the page's text font.
  void place(IWindow* control, unsigned long column, unsigned long row, unsigned long columns = 1,
             unsigned long rows = 1);
  // The help panel in the help window of the page's frame.
  void showHelp(unsigned long panel);
  // The canvas's minimum size, traced, as the client size.
  void measure();

  KivGuideBook* book_;
  WFModel& model_;
  ISize clientSize_;
};

class KivGuideBookEscHandler : public IKeyboardHandler {
public:
  explicit KivGuideBookEscHandler(KivGuideBook* book);
  ~KivGuideBookEscHandler() override;

protected:
  bool virtualKeyPress(IKeyboardEvent& event) override;

private:
  KivGuideBook* book_;
};

// F1 in the book: the Help button's work, the top page's help.
class KivGuideBookHelpHandler : public IHelpHandler {
public:
  explicit KivGuideBookHelpHandler(KivGuideBook* book);
  ~KivGuideBookHelpHandler() override;

protected:
  bool help(IHelpEvent& event) override;

private:
  KivGuideBook* book_;
};

class KIV_WIZARD_API KivGuideBook : public XIWFBridgeGuideBook {
public:
  enum : unsigned long { helpTableId = 16257 };

  KivGuideBook(IWindow* owner, WFModel* model);
  KivGuideBook(Wayfarer& parent, WFModel* model);
  ~KivGuideBook() override;

  static KivGuideBook* fKivGuideBookInt;
  static KivGuideBook* fKivGuideBookExt;
  static WFModel* fKivWfModel;

  // The internal book over the running session.
  static void open(IWindow* owner);
  // The external book of a host session, modal; returns when it closed.
  static void open(WFModel* model);
  static void open(IWindow* owner, WFModel* model);
  static void open(Wayfarer& parent, WFModel* model);

  IBoolean done() override;
  // Esc: closes the book, after asking (message 526, naming the pages'
  // work) when a page of it holds the user's work; Yes is Done. An
  // external book stays open.
  void closeGuideBook();
  // Whether a page in the book holds the user's work.
  bool isChanged() const;
  // A line for each page that holds the user's work, each after a line
  // break: what closing the book would lose.
  IString changeLines() const;
  void pageControl();
  void poPath();
  void voPath();
  IWindow& enable(IBoolean enable = true) override;
  IWindow& disable() override;
  bool select(IPageSelectEvent& event) override { return XIWFBridgeGuideBook::select(event); }

  WFModel* model() const { return model_; }
  PathPage* pathPage() const { return path_.get(); }
  DataBasePage* dataBasePage() const { return database_.get(); }
  QueryClausePage* queryClausePage() const { return query_.get(); }
  OverviewPage* overviewPage() const { return overview_.get(); }
  CommentClausePage* commentPage() const { return comment_.get(); }
  AccessPage* accessPage() const { return access_.get(); }

private:
  void construct();
  void handBackKeyboard();
  static void openExternal(KivGuideBook* book);

  WFModel* model_;
  // Members go in reverse order: the handlers and the help window first,
  // then the pages, whose windows go with the frame.
  std::unique_ptr<PathPage> path_;
  std::unique_ptr<DataBasePage> database_;
  std::unique_ptr<QueryClausePage> query_;
  std::unique_ptr<OverviewPage> overview_;
  std::unique_ptr<CommentClausePage> comment_;
  std::unique_ptr<AccessPage> access_;
  std::unique_ptr<IExceptionHandler> exceptionHandler_;
  std::unique_ptr<KivHelpWindow> helpWindow_;
  std::unique_ptr<KivGuideBookEscHandler> escHandler_;
  std::unique_ptr<KivGuideBookHelpHandler> helpHandler_;
};
