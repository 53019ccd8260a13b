// Names for the numbers by which the GUI finds its texts, messages, help
// panels and icons in the resource modules of this folder, and for the
// command numbers of its menus:
//
//   kText...  a GUI text of zorar310.res, read through SchemaRes
//   kIcon...  an icon of zorar310/, the PNG file "<number>.png"
//   kHelp...  a help panel of zorahl10.hlp, with its page in zorahl10/
//   kMsg...   a message of zorar110.res, read through KivMessages
//   kCmd...   a menu command; the number only tells the commands apart
//
// Each name stands for one entry and says what it is, not where it is
// used, so that a window that shows the same text uses the same name. The
// resources tests read this file: every name must have its entry in the
// catalog its prefix names, and no two commands may share a number. Each
// constant is one line: inline constexpr unsigned long kName = number;
#pragma once

// ---- GUI texts (zorar310.res)

// The help window and the button bars.
inline constexpr unsigned long kTextOk = 11000;
inline constexpr unsigned long kTextHelpWindowTitle = 11700;

// The session window: its menu items and their fly-over texts.
inline constexpr unsigned long kTextSessionTitle = 16000;
// Said under the reason why the settings profile could not be read.
inline constexpr unsigned long kTextSettingsDefaults = 17140;
// Asked after the message that a chosen generation folder is not there.
inline constexpr unsigned long kTextMakeFolderQuestion = 17160;
// An item's text is often followed by its fly-over text at the next number, as 11400 and 11401
// here. That is a habit of the numbering and not a rule: kTextGenerateAll is 11445 but its hint is
// 11440. Name both constants and do not add 1.
inline constexpr unsigned long kTextOpenGuide = 11400;
inline constexpr unsigned long kTextOpenGuideHint = 11401;
inline constexpr unsigned long kTextGenerate = 11402;
inline constexpr unsigned long kTextGenerateHint = 11403;
// One item text stands for several kinds of object. It has no hint of its own name; the hints are
// kept by kind, at 11405 for a class, 11406 for a column set, 11417 for an attribute and 11434 for
// a column.
inline constexpr unsigned long kTextProperties = 11404;
inline constexpr unsigned long kTextClassPropertiesHint = 11405;
inline constexpr unsigned long kTextColumnSetPropertiesHint = 11406;
inline constexpr unsigned long kTextDeleteClassHint = 11407;
inline constexpr unsigned long kTextDeleteColumnSetHint = 11408;
inline constexpr unsigned long kTextCreateClass = 11409;
inline constexpr unsigned long kTextCreateClassHint = 11410;
inline constexpr unsigned long kTextCreateClassCli = 11411;
inline constexpr unsigned long kTextCreateClassCliHint = 11412;
inline constexpr unsigned long kTextCreateClassEsql = 11413;
inline constexpr unsigned long kTextCreateClassEsqlHint = 11414;
// 11415 and 11416 are skipped and have no name in this list. A skipped number may be named only if
// the catalog holds an entry for it, and the name must then say what that entry is.
inline constexpr unsigned long kTextAttributePropertiesHint = 11417;
inline constexpr unsigned long kTextDeleteAttributeHint = 11418;
inline constexpr unsigned long kTextMapColumn = 11419;
inline constexpr unsigned long kTextMapColumnHint = 11420;
inline constexpr unsigned long kTextStoredProcedures = 11425;
inline constexpr unsigned long kTextStoredProceduresHint = 11426;
inline constexpr unsigned long kTextGenerateOptions = 11427;
inline constexpr unsigned long kTextGenerateOptionsHint = 11428;
// The item text for this hint is kTextSaveToProject, 11662, far from here; 11430, the next number,
// is already the Import item.
inline constexpr unsigned long kTextSaveToProjectHint = 11429;
inline constexpr unsigned long kTextImport = 11430;
inline constexpr unsigned long kTextImportHint = 11431;
inline constexpr unsigned long kTextExport = 11432;
inline constexpr unsigned long kTextExportHint = 11433;
inline constexpr unsigned long kTextColumnPropertiesHint = 11434;
inline constexpr unsigned long kTextObjectMethods = 11435;
inline constexpr unsigned long kTextObjectMethodsHint = 11436;
inline constexpr unsigned long kTextManagerMethods = 11437;
inline constexpr unsigned long kTextManagerMethodsHint = 11438;
// Stands before its item text, kTextGenerateAll at 11445. The number after that text, 11446, is
// another item's text and not a hint.
inline constexpr unsigned long kTextGenerateAllHint = 11440;
inline constexpr unsigned long kTextAttributeMapping = 11441;
inline constexpr unsigned long kTextAttributeMappingHint = 11442;
inline constexpr unsigned long kTextGenerateAll = 11445;
inline constexpr unsigned long kTextGenerateAllToProject = 11446;
inline constexpr unsigned long kTextUnnamed = 11502;
inline constexpr unsigned long kTextGenerateCode = 11505;
inline constexpr unsigned long kTextNewMapping = 11506;
// The Title names are separate entries from the menu items with similar names: this one is 11507,
// while the item kTextExit is 11689. Rewording one leaves the other as it was.
inline constexpr unsigned long kTextExitTitle = 11507;
inline constexpr unsigned long kTextOpenMappingFile = 11512;
inline constexpr unsigned long kTextSaveToProject = 11662;
// 11667 and 11668 fall between the Help menu's 11665 and 11669, but they are plain texts and do
// not double as command numbers.
inline constexpr unsigned long kTextImportTitle = 11667;
inline constexpr unsigned long kTextExportTitle = 11668;
// Its item text, kTextStartupWindow, is 17136, so neither number can be worked out from the other.
inline constexpr unsigned long kTextStartupWindowHint = 11682;
// From here to kTextSaveAs the texts advance by 2, leaving room for the hints, while the matching
// commands from kCmdConfirmDelete advance by 1. Save is 11695 here and 11397 there. The two series
// are not interchangeable: a menu item needs its text and its command named separately.
inline constexpr unsigned long kTextConfirmDelete = 11685;
inline constexpr unsigned long kTextConfirmDeleteHint = 11686;
inline constexpr unsigned long kTextInfoArea = 11687;
inline constexpr unsigned long kTextInfoAreaHint = 11688;
inline constexpr unsigned long kTextExit = 11689;
inline constexpr unsigned long kTextExitHint = 11690;
inline constexpr unsigned long kTextOpen = 11691;
inline constexpr unsigned long kTextOpenHint = 11692;
inline constexpr unsigned long kTextNew = 11693;
inline constexpr unsigned long kTextNewHint = 11694;
inline constexpr unsigned long kTextSave = 11695;
inline constexpr unsigned long kTextSaveHint = 11696;
inline constexpr unsigned long kTextSaveAs = 11697;
inline constexpr unsigned long kTextSaveAsHint = 11698;
// The hints for deleting are kept by kind of object: 11407, 11408 and 11418. Adding 1 to this
// number gives 11700, which is the title of the help window.
inline constexpr unsigned long kTextDelete = 11699;
inline constexpr unsigned long kTextStartupWindow = 17136;

// The Help menu: each item's text, which is also its command number.
inline constexpr unsigned long kTextAboutJava = 11663;
// As the numbers of this group also serve as commands, a new kCmd number has to stay clear of them
// too, although the prefix here is kText. Renumbering an item changes its command along with its
// text.
inline constexpr unsigned long kTextAboutCpp = 11665;
inline constexpr unsigned long kTextHelpContents = 11669;
inline constexpr unsigned long kTextHelpSession = 11670;
inline constexpr unsigned long kTextHelpClasses = 11672;
// The methods have two items, this one and kTextHelpJavaMethods at 11701, but a single topic
// constant, kHelpTopicMethods. The templates are arranged alike, with items 11702 and 11703 beside
// one kHelpTopicTemplates.
inline constexpr unsigned long kTextHelpCppMethods = 11673;
inline constexpr unsigned long kTextHelpGuide = 11680;
inline constexpr unsigned long kTextHelpGeneratedJava = 11681;
inline constexpr unsigned long kTextHelpJavaMethods = 11701;
inline constexpr unsigned long kTextHelpJavaTemplates = 11702;
inline constexpr unsigned long kTextHelpCppTemplates = 11703;
inline constexpr unsigned long kTextHelpKeyboard = 11704;
inline constexpr unsigned long kTextHelpGeneratedCpp = 11705;
inline constexpr unsigned long kTextHelpMessages = 11706;

// The start-up window and the options dialog.
inline constexpr unsigned long kTextStartupGuide = 17127;
inline constexpr unsigned long kTextStartupShowAtStart = 17129;
inline constexpr unsigned long kTextStartupTitle = 17131;
inline constexpr unsigned long kTextStartupOpen = 17132;
// This number belongs to the run of the mapping guide's texts further down, where 16306 and 16308
// are neighbours. 16307 looks free there but is taken here.
inline constexpr unsigned long kTextGuideTitle = 16307;
inline constexpr unsigned long kTextCurrentDirectory = 16412;
inline constexpr unsigned long kTextThisDirectory = 16413;
inline constexpr unsigned long kTextPutGeneratedFilesIn = 16414;
inline constexpr unsigned long kTextGeneratedFilesGoTo = 16415;

// The method summaries, the method notebooks and their parameter editors.
inline constexpr unsigned long kTextStoredProceduresTitle = 7420;
inline constexpr unsigned long kTextCatalogProceduresOf = 7421;
inline constexpr unsigned long kTextRegisteredProcedures = 7422;
inline constexpr unsigned long kTextName = 7430;
inline constexpr unsigned long kTextNewStoredProcedure = 7431;
// Not the same entry as kTextProcedure, 7926, nor as the plural menu item kTextStoredProcedures,
// 11425. Choose by the entry's wording, as the names differ by little.
inline constexpr unsigned long kTextStoredProcedure = 7432;
inline constexpr unsigned long kTextDeleteProcedureInUse = 7435;
inline constexpr unsigned long kTextMethods = 7830;
inline constexpr unsigned long kTextStoredProcedureCalls = 7831;
inline constexpr unsigned long kTextQueriesAndMethods = 7832;
inline constexpr unsigned long kTextManagerStoredProcedureCalls = 7833;
inline constexpr unsigned long kTextReturns = 7835;
inline constexpr unsigned long kTextMethod = 7836;
inline constexpr unsigned long kTextParameters = 7837;
inline constexpr unsigned long kTextClassMethodsTitle = 7847;
// The window's title; the menu item with a similar name is kTextManagerMethods, 11437.
inline constexpr unsigned long kTextManagerMethodsTitle = 7848;
inline constexpr unsigned long kTextMethodIsPredefined = 7849;
inline constexpr unsigned long kTextDeleteMethodQuestion = 7854;
inline constexpr unsigned long kTextDeleteMethod = 7855;
inline constexpr unsigned long kTextSqlName = 7910;
inline constexpr unsigned long kTextDirection = 7912;
inline constexpr unsigned long kTextMethodName = 7921;
inline constexpr unsigned long kTextMethodStatement = 7922;
inline constexpr unsigned long kTextProcedure = 7926;
inline constexpr unsigned long kTextProcedures = 7927;
inline constexpr unsigned long kTextReturnsManyRows = 7928;
inline constexpr unsigned long kTextNewUserMethod = 7930;
inline constexpr unsigned long kTextNewStoredProcedureCall = 7931;
// Kept apart from kTextStatementRefused, 7950: a statement that was not checked has not been found
// wrong, so the two must not stand in for each other.
inline constexpr unsigned long kTextStatementNotChecked = 7947;
inline constexpr unsigned long kTextUserMethod = 7948;
inline constexpr unsigned long kTextStatementRefused = 7950;
inline constexpr unsigned long kTextSqlStatement = 7968;
// The class notebook's cursor count has its own text, kTextClassCursorCount at 9550, and the
// message about the permitted range is kMsgCursorCountRange in the message catalog.
inline constexpr unsigned long kTextCursorCount = 7969;
inline constexpr unsigned long kTextUnknownDirectionRegistered = 7971;
inline constexpr unsigned long kTextPredefinedQuery = 9601;
// Comment texts exist for several places: this page, kTextClassCommentPage at 9551 and
// kTextAttributeCommentPage at 15029. Changing the wording of one does not change the others.
inline constexpr unsigned long kTextCommentPage = 9602;
inline constexpr unsigned long kTextStatementPage = 9603;
inline constexpr unsigned long kTextParametersPage = 9604;
inline constexpr unsigned long kTextQueryName = 9605;
inline constexpr unsigned long kTextDisplayName = 9606;
inline constexpr unsigned long kTextSqlParametersPage = 9612;
inline constexpr unsigned long kTextCallPage = 9672;
inline constexpr unsigned long kTextClassCommentsTitle = 9721;
inline constexpr unsigned long kTextManagerCommentsTitle = 9722;
inline constexpr unsigned long kTextComment = 9723;

// The property notebooks of tables, views, queries, columns, classes and
// attributes, and the attribute mapping.
inline constexpr unsigned long kTextColumnSetPropertiesTitle = 8011;
// The suffix is part of the meaning. kTextColumnsLabel is 8118 and kTextColumnsPage is 8144, two
// entries that can be worded differently, for instance in their punctuation.
inline constexpr unsigned long kTextColumnsLabel = 8118;
inline constexpr unsigned long kTextKey = 8119;
inline constexpr unsigned long kTextColumnName = 8120;
// The delete rules are scattered: cascade is 8126, set null 8131 and restrict 8133, with other
// texts between them. They have to be chosen by name; a base number plus a rule's code would land
// on unrelated texts.
inline constexpr unsigned long kTextCascade = 8126;
inline constexpr unsigned long kTextDeleteRule = 8127;
inline constexpr unsigned long kTextForeignKeyColumns = 8129;
inline constexpr unsigned long kTextKeyLabel = 8130;
inline constexpr unsigned long kTextSetNull = 8131;
inline constexpr unsigned long kTextRestrict = 8133;
inline constexpr unsigned long kTextReferencedSchemaLabel = 8134;
inline constexpr unsigned long kTextReferencedTable = 8135;
inline constexpr unsigned long kTextForeignKeys = 8137;
inline constexpr unsigned long kTextCommentLabel = 8138;
inline constexpr unsigned long kTextDatabaseLabel = 8139;
inline constexpr unsigned long kTextSchemaLabel = 8140;
inline constexpr unsigned long kTextTableLabel = 8141;
inline constexpr unsigned long kTextIdentity = 8142;
inline constexpr unsigned long kTextViewLabel = 8143;
inline constexpr unsigned long kTextColumnsPage = 8144;
inline constexpr unsigned long kTextKeysPage = 8145;
inline constexpr unsigned long kTextTablePage = 8146;
inline constexpr unsigned long kTextViewPage = 8147;
inline constexpr unsigned long kTextQueryLabel = 8148;
inline constexpr unsigned long kTextQueryPage = 8149;
inline constexpr unsigned long kTextSqlStatementLabel = 8150;
inline constexpr unsigned long kTextClassPropertiesTitle = 9520;
inline constexpr unsigned long kTextClassName = 9521;
inline constexpr unsigned long kTextPackage = 9522;
inline constexpr unsigned long kTextFileNameStem = 9523;
inline constexpr unsigned long kTextLibraryName = 9524;
inline constexpr unsigned long kTextSourcePage = 9530;
inline constexpr unsigned long kTextReadOnly = 9532;
inline constexpr unsigned long kTextUrl = 9534;
// The data-access interfaces follow in the order of their codes.
inline constexpr unsigned long kTextDataAccess = 9535;
// The numbers 9536 to 9540 before this one have no names, since they belong to the run of
// data-access interfaces that is ordered by code. This text closes the run: a further interface
// could not simply take the next number, 9541.
inline constexpr unsigned long kTextDriver = 9541;
inline constexpr unsigned long kTextAccessPage = 9542;
inline constexpr unsigned long kTextDatabaseConnection = 9543;
inline constexpr unsigned long kTextTableQualifier = 9544;
inline constexpr unsigned long kTextFilesPage = 9545;
inline constexpr unsigned long kTextGeneratedFiles = 9546;
inline constexpr unsigned long kTextClassComment = 9548;
inline constexpr unsigned long kTextSendsNotifications = 9549;
inline constexpr unsigned long kTextClassCursorCount = 9550;
inline constexpr unsigned long kTextClassCommentPage = 9551;
// What a Java class's JDBC driver reaches, in place of 9540's ODBC data
// source; the last is followed by the driver's class name.
inline constexpr unsigned long kTextJdbcToPostgresql = 9552;
// The three JDBC texts are named one by one and lie outside the code-ordered run that follows
// kTextDataAccess, so an interface code added to that base does not reach them.
inline constexpr unsigned long kTextJdbcToSqlite = 9553;
inline constexpr unsigned long kTextJdbcThroughDriver = 9554;
inline constexpr unsigned long kTextAttributePropertiesTitle = 15010;
inline constexpr unsigned long kTextAttributeName = 15011;
inline constexpr unsigned long kTextAttributeType = 15012;
inline constexpr unsigned long kTextUpdateMethod = 15013;
inline constexpr unsigned long kTextDataIdentifier = 15014;
// The update methods follow in the order of their codes.
inline constexpr unsigned long kTextUsedInAsString = 15015;
// 15016 to 15019 are left unnamed for the update methods, which are ordered by code. This text
// takes the number after them, so moving it down or adding a method beyond 15019 would break the
// order.
inline constexpr unsigned long kTextAttributePage = 15020;
inline constexpr unsigned long kTextSqlType = 15021;
// The stream types follow in the order of their codes, from 1.
inline constexpr unsigned long kTextBinaryStream = 15023;
// With stream code 1 at 15023, code 2 falls on 15024 and code 3 on 15025. Code 4 would fall on
// 15026, which is this comment text, so a code has to be checked against that range before it is
// added to the base.
inline constexpr unsigned long kTextAttributeComment = 15026;
inline constexpr unsigned long kTextStreamType = 15028;
inline constexpr unsigned long kTextAttributeCommentPage = 15029;
inline constexpr unsigned long kTextQueryPropertiesTitle = 15120;
inline constexpr unsigned long kTextColumnPropertiesTitle = 15210;
inline constexpr unsigned long kTextColumnPageName = 15211;
inline constexpr unsigned long kTextColumnPageSqlType = 15212;
// The page's name stands in the middle of its field texts, 15211 to 15217, so a loop over that
// range would pick it up as if it were a field.
inline constexpr unsigned long kTextColumnPage = 15213;
inline constexpr unsigned long kTextColumnPageLength = 15214;
inline constexpr unsigned long kTextColumnPageNulls = 15215;
inline constexpr unsigned long kTextColumnPagePrecision = 15216;
inline constexpr unsigned long kTextColumnPageScale = 15217;
inline constexpr unsigned long kTextAttributeMappingTitle = 16510;
// The mapping window has its own entries for things the attribute page also shows: this is 16519
// against kTextDataIdentifier at 15014, and the stream type is 16521 against 15028. A change of
// wording meant for both has to be made twice.
inline constexpr unsigned long kTextMappingDataIdentifier = 16519;
inline constexpr unsigned long kTextMappingStreamType = 16521;
inline constexpr unsigned long kTextMappingUsedInAsString = 16524;
inline constexpr unsigned long kTextColumnNotMapped = 16525;
// kMsgClearLastDataId, 409, has a similar name but is a message, read through KivMessages and not
// through SchemaRes.
inline constexpr unsigned long kTextClearLastDataIdentifier = 16526;
inline constexpr unsigned long kTextYes = 16527;
inline constexpr unsigned long kTextNo = 16528;

// The mapping guide: page titles and descriptions, labels and notices.
inline constexpr unsigned long kTextGuideQueryTab = 16062;
inline constexpr unsigned long kTextGuidePathTitle = 16064;
inline constexpr unsigned long kTextGuidePathDescription = 16065;
inline constexpr unsigned long kTextGuideTablesTitle = 16066;
// This description goes on in a second entry, kTextGuideTablesDescriptionEnd at 16314. The number
// after this one, 16068, is the title of the query page.
inline constexpr unsigned long kTextGuideTablesDescription = 16067;
inline constexpr unsigned long kTextGuideQueryTitle = 16068;
inline constexpr unsigned long kTextGuideQueryDescription = 16069;
inline constexpr unsigned long kTextGuideQueryPath = 16073;
inline constexpr unsigned long kTextGuideProductLabel = 16074;
// Three texts concern the database: this label, kTextGuideDatabasePrefix at 16220 and the
// notebooks' kTextDatabaseLabel at 8139.
inline constexpr unsigned long kTextGuideDatabaseLabel = 16075;
inline constexpr unsigned long kTextGuideTablesLabel = 16076;
inline constexpr unsigned long kTextGuideConnect = 16086;
inline constexpr unsigned long kTextGuideSelectAll = 16087;
inline constexpr unsigned long kTextGuideDeselectAll = 16088;
inline constexpr unsigned long kTextGuideFilter = 16089;
inline constexpr unsigned long kTextGuideColumnsLabel = 16090;
inline constexpr unsigned long kTextGuideClassNameLabel = 16111;
inline constexpr unsigned long kTextGuideCommentDescription = 16115;
inline constexpr unsigned long kTextGuideChooseDatabase = 16215;
inline constexpr unsigned long kTextGuideChoosePath = 16216;
inline constexpr unsigned long kTextGuideTablesInstruction = 16217;
inline constexpr unsigned long kTextGuideDatabasePrefix = 16220;
// The welcome page's two paragraphs, a line each.
inline constexpr unsigned long kTextGuideWelcomeLine1 = 16224;
inline constexpr unsigned long kTextGuideWelcomeLine2 = 16226;
// The lines are not in numeric order. Read from the first to the fourth they are 16224, 16226,
// 16290 and 16230, so the page must name them in turn and cannot count upwards.
inline constexpr unsigned long kTextGuideWelcomeLine4 = 16230;
inline constexpr unsigned long kTextGuideValidate = 16235;
inline constexpr unsigned long kTextGuideStatementValid = 16236;
inline constexpr unsigned long kTextGuideWelcomeTitle = 16249;
// Singular and separate from kTextGuideTablesLabel, 16076; one letter in the name decides which
// text appears.
inline constexpr unsigned long kTextGuideTableLabel = 16252;
inline constexpr unsigned long kTextGuideValueObject = 16262;
inline constexpr unsigned long kTextGuideTablesAndColumns = 16263;
inline constexpr unsigned long kTextGuideAccessMethod = 16269;
inline constexpr unsigned long kTextGuideAccessTitle = 16276;
inline constexpr unsigned long kTextGuideStartHere = 16283;
inline constexpr unsigned long kTextGuideTablesPathHint = 16285;
// One hint in two entries, 16286 and 16287; showing the first alone leaves the sentence or thought
// unfinished.
inline constexpr unsigned long kTextGuideQueryPathHint1 = 16286;
inline constexpr unsigned long kTextGuideQueryPathHint2 = 16287;
inline constexpr unsigned long kTextGuideTypeStatement = 16288;
inline constexpr unsigned long kTextGuideValidateChecks = 16289;
inline constexpr unsigned long kTextGuideWelcomeLine3 = 16290;
inline constexpr unsigned long kTextGuideWelcomeDone = 16291;
inline constexpr unsigned long kTextGuideWelcomeCancel = 16292;
inline constexpr unsigned long kTextGuideWelcomeMove = 16293;
inline constexpr unsigned long kTextGuideWelcomeHelp = 16294;
inline constexpr unsigned long kTextGuideTablesPath = 16295;
inline constexpr unsigned long kTextGuideCancelHint = 16296;
inline constexpr unsigned long kTextGuideDoneHint = 16297;
inline constexpr unsigned long kTextGuideNameLabel = 16298;
inline constexpr unsigned long kTextGuideTypeLabel = 16299;
inline constexpr unsigned long kTextGuideOwnerLabel = 16300;
// The session menu names the same two ways of access in its own texts, 11411 and 11413. In this
// run 16304 lies between CLI and ESQL, so the second is not the first plus 1.
inline constexpr unsigned long kTextGuideCli = 16303;
inline constexpr unsigned long kTextGuideEsql = 16305;
inline constexpr unsigned long kTextGuideStatementHasNoColumns = 16306;
// 16307, skipped just before this number, is kTextGuideTitle and is listed with the start-up
// window's texts.
inline constexpr unsigned long kTextGuideAccessDescription = 16308;
inline constexpr unsigned long kTextGuideWelcomeDescription = 16309;
inline constexpr unsigned long kTextGuideTablesDescriptionEnd = 16314;
inline constexpr unsigned long kTextGuideValidateFirst = 16315;

// Push buttons of single windows.
inline constexpr unsigned long kTextReadCatalog = 11060;
inline constexpr unsigned long kTextRegister = 11061;
inline constexpr unsigned long kTextMap = 11062;
inline constexpr unsigned long kTextUnmap = 11063;
// A push button's text, apart from the menu item kTextOpen at 11691 and the start-up window's
// kTextStartupOpen at 17132.
inline constexpr unsigned long kTextOpenButton = 11064;

// ---- icons (zorar310/<number>.png)

inline constexpr unsigned long kIconDatabase = 5002;
// The number is the file's name, so this one is read from zorar310/5003.png. Renumbering an icon
// means renaming its file as well.
inline constexpr unsigned long kIconPrimaryKeyColumn = 5003;
inline constexpr unsigned long kIconForeignKeyColumn = 5004;
inline constexpr unsigned long kIconComment = 5008;
inline constexpr unsigned long kIconFolder = 5010;
inline constexpr unsigned long kIconApplication = 5011;
// A class has one icon before and one after its code is generated: C++ goes from 5023 to 5027 and
// Java from 5024 to 5028. A new language needs both files.
inline constexpr unsigned long kIconCppClass = 5023;
inline constexpr unsigned long kIconJavaClass = 5024;
inline constexpr unsigned long kIconCppClassGenerated = 5027;
inline constexpr unsigned long kIconJavaClassGenerated = 5028;
// The plain column's icon is far from those of the key columns, 5003 and 5004, so the three have
// to be chosen by name.
inline constexpr unsigned long kIconColumn = 5033;
inline constexpr unsigned long kIconMethod = 6002;
inline constexpr unsigned long kIconManagerMethods = 6003;

// ---- help panels (zorahl10.hlp)

inline constexpr unsigned long kHelpGuide = 2000;
// The guide's panels run from 2000 to 2004 and cover the guide itself and its path, tables, query
// and comment pages. No panel here is named for the welcome page or the access page.
inline constexpr unsigned long kHelpGuidePath = 2001;
inline constexpr unsigned long kHelpGuideTables = 2002;
inline constexpr unsigned long kHelpGuideQuery = 2003;
inline constexpr unsigned long kHelpGuideComment = 2004;
inline constexpr unsigned long kHelpClassMethods = 2005;
inline constexpr unsigned long kHelpManagerMethods = 2006;
inline constexpr unsigned long kHelpStoredProcedure = 2007;
// Parameters have three panels, for a call, a user method and a query, at 2009, 2010 and 2011. An
// editor shared by these has to be told which one to open.
inline constexpr unsigned long kHelpCallParameters = 2009;
inline constexpr unsigned long kHelpUserMethodParameters = 2010;
inline constexpr unsigned long kHelpQueryParameters = 2011;
inline constexpr unsigned long kHelpTable = 2013;
inline constexpr unsigned long kHelpClass = 2014;
inline constexpr unsigned long kHelpAttribute = 2015;
inline constexpr unsigned long kHelpQuery = 2018;
inline constexpr unsigned long kHelpAttributeMapping = 2019;
inline constexpr unsigned long kHelpColumn = 2022;
inline constexpr unsigned long kHelpView = 2023;
inline constexpr unsigned long kHelpMethodNotebook = 2024;
// Its number lies among the start-up window's texts, between 17132 and 17136, but it is looked up
// in zorahl10.hlp. Only the topics below are said to be both panel and text.
inline constexpr unsigned long kHelpStartup = 17134;

// The topics of the Help menu: each one's number is also the GUI text
// that names it.
inline constexpr unsigned long kHelpTopicContents = 12411;
// No fixed distance leads from a menu item to its topic. Session is 11670 and 12412, 742 apart,
// but the guide is 11680 and 12424, 744 apart. The pairs have to be written out.
inline constexpr unsigned long kHelpTopicSession = 12412;
inline constexpr unsigned long kHelpTopicClasses = 12414;
inline constexpr unsigned long kHelpTopicMethods = 12415;
inline constexpr unsigned long kHelpTopicKeyboard = 12417;
inline constexpr unsigned long kHelpTopicGeneratedCpp = 12418;
inline constexpr unsigned long kHelpTopicMessages = 12419;
inline constexpr unsigned long kHelpTopicGeneratedJava = 12421;
// The guide's topic in the Help menu, not the panel kHelpGuide, 2000, and not the item text
// kTextHelpGuide, 11680.
inline constexpr unsigned long kHelpTopicGuide = 12424;
inline constexpr unsigned long kHelpTopicTemplates = 12425;

// ---- messages (zorar110.res)

inline constexpr unsigned long kMsgEnterQueryClassName = 328;
// All the constants in this header are plain unsigned long, so the compiler accepts a message
// number where a text number is wanted. The prefix is the one sign of which catalog a number
// belongs to.
inline constexpr unsigned long kMsgSelectDatabase = 329;
// The list is not sorted: 323 follows 329 here, and 605 comes after 628 below. Search the whole
// list for a number before giving it a new name.
inline constexpr unsigned long kMsgLongKeyType = 323;
inline constexpr unsigned long kMsgNoHostConnection = 330;
// A session without a host connection, a host that is gone and a host that never gave its first
// answer have separate messages: 330, 331 and 342.
inline constexpr unsigned long kMsgHostGone = 331;
// %1: the seconds the session waited for the IDE's first answer
inline constexpr unsigned long kMsgHostSilent = 342;
inline constexpr unsigned long kMsgSaveBeforeLeaving = 401;
inline constexpr unsigned long kMsgReplaceOutputFiles = 403;
inline constexpr unsigned long kMsgMappingConverted = 404;
inline constexpr unsigned long kMsgClearLastDataId = 409;
// Classes left out are reported by several messages whose arguments differ. In 581 the %1 is a
// file, in 582 it is a count, so exchanging the numbers alone would print a file name where a
// count belongs.
inline constexpr unsigned long kMsgLanguagesLeftOut = 410;
inline constexpr unsigned long kMsgImportOverChanges = 411;
inline constexpr unsigned long kMsgProcedureExists = 500;
inline constexpr unsigned long kMsgClassExists = 504;
inline constexpr unsigned long kMsgInvalidName = 506;
inline constexpr unsigned long kMsgLastAttribute = 508;
inline constexpr unsigned long kMsgDeleteObject = 515;
inline constexpr unsigned long kMsgSelectTable = 516;
inline constexpr unsigned long kMsgEnterQueryClause = 517;
inline constexpr unsigned long kMsgValidateClause = 518;
inline constexpr unsigned long kMsgCodeGenerated = 519;
inline constexpr unsigned long kMsgTableMapped = 520;
inline constexpr unsigned long kMsgQueryExists = 522;
inline constexpr unsigned long kMsgApplyChanges = 524;
inline constexpr unsigned long kMsgCursorCountRange = 540;
// %1 the field's label, %2 the value, %3 the model's reason
inline constexpr unsigned long kMsgFieldRefused = 580;
// %1 the mapping file whose classes of another language were left out
inline constexpr unsigned long kMsgUnnamedToKeepLeftOut = 581;
// %1 how many classes were left out
inline constexpr unsigned long kMsgLoadedWithLeftOut = 582;
// an old file converted without some of its classes or columns
inline constexpr unsigned long kMsgConvertedWithLeftOut = 628;
inline constexpr unsigned long kMsgLibraryNotLoaded = 605;
inline constexpr unsigned long kMsgNamesChanged = 653;
inline constexpr unsigned long kMsgReady = 706;
inline constexpr unsigned long kMsgSavingMapping = 709;
inline constexpr unsigned long kMsgLoadingMapping = 713;
inline constexpr unsigned long kMsgMappingLoaded = 714;

// ---- commands of the session window's menus and pop-up menus

inline constexpr unsigned long kCmdGuide = 11201;
inline constexpr unsigned long kCmdGenerateClass = 11202;
// The commands tell the kinds of object apart where the item text does not: kTextProperties is one
// text, but its commands are 11203, 11204, 11212 and 11220. Deleting works alike, with one text
// and the commands 11205, 11206 and 11213.
inline constexpr unsigned long kCmdClassProperties = 11203;
inline constexpr unsigned long kCmdColumnSetProperties = 11204;
inline constexpr unsigned long kCmdDeleteClass = 11205;
inline constexpr unsigned long kCmdDeleteColumnSet = 11206;
inline constexpr unsigned long kCmdCreateClass = 11207;
inline constexpr unsigned long kCmdCreateClassCli = 11208;
inline constexpr unsigned long kCmdCreateClassEsql = 11209;
inline constexpr unsigned long kCmdAttributeProperties = 11212;
inline constexpr unsigned long kCmdDeleteAttribute = 11213;
inline constexpr unsigned long kCmdMapColumn = 11214;
inline constexpr unsigned long kCmdStoredProcedures = 11215;
inline constexpr unsigned long kCmdGenerateOptions = 11216;
inline constexpr unsigned long kCmdSaveToProject = 11217;
inline constexpr unsigned long kCmdImport = 11218;
inline constexpr unsigned long kCmdExport = 11219;
inline constexpr unsigned long kCmdColumnProperties = 11220;
inline constexpr unsigned long kCmdObjectMethods = 11221;
inline constexpr unsigned long kCmdManagerMethods = 11222;
// A single command, although there are two texts, kTextGenerateAll and kTextGenerateAllToProject.
inline constexpr unsigned long kCmdGenerateAll = 11223;
inline constexpr unsigned long kCmdAttributeMapping = 11224;
inline constexpr unsigned long kCmdStartupWindow = 11226;
// Distinct from kCmdOpen, 11395, and without a menu text of a matching name in this header.
inline constexpr unsigned long kCmdOpenChosenFile = 11227;
// A second block of commands, 11392 to 11398, well apart from 11201 to 11227. A new command may
// use a number in neither block, nor one of the Help menu's items.
inline constexpr unsigned long kCmdConfirmDelete = 11392;
inline constexpr unsigned long kCmdInfoArea = 11393;
inline constexpr unsigned long kCmdExit = 11394;
inline constexpr unsigned long kCmdOpen = 11395;
inline constexpr unsigned long kCmdNew = 11396;
inline constexpr unsigned long kCmdSave = 11397;
inline constexpr unsigned long kCmdSaveAs = 11398;
