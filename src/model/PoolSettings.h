#pragma once

#include "model/BracketModel.h"
#include "model/Setting.h"

// The settings a pool document keeps in its store.
//
// Each setting is declared here once: its key, its type and the value it reads as when the
// store lacks it. Keys and defaults are what stored files hold, so they must never change.
namespace PoolSettings {

// The checks of the settings that have one.
QString plainWebExtension(const QString &extension);
// A number pattern's own text goes into report cells: no TAB or line end may stay in it.
QString cellNumberPattern(const QString &pattern);

// Values of the pool that no report figure is made from: how its pages and prints look (the
// style sheets; the printed header, footer, margins, title, date and page numbers) and where
// the window's bars stand. Changing one leaves the report data current.
bool looksOnly(const QString &key);
// Values the report figures are made from that are written without marking the pool unsaved:
// the movement pictures, which the baselines window keeps.
bool figureKeptSaved(const QString &key);
// How the store reads each of the pool's arrays: team IDs end at the tournament's last team,
// the paid places at the most the payouts page takes, the scoring settings at their last
// round's weight, the region names at the final round's, the compare choices at the 61
// entries a compare report shows; entries are packed (a bracket's index is only its place in the order), and
// so are reports as far as records out of place go: none is left out, the report reader gives
// each a place (one far beyond the others follows them). Any other key: no bound of its own.
FileClass::ArrayShape arrayShape(const QString &key);
// The arrays whose elements are positions in the pool's entries ("Pool Entries").
QStringList entryPositionArrays();

inline constexpr TextSetting kApplicationName{"Application Name"};
inline constexpr Setting<int> kAutoUpdateType{"AutoUpdate Type", 0};
inline constexpr Setting<QColor> kBackgroundAppearanceColor{"Background Appearance Color",
                                                            QColor(233, 233, 233)};
inline constexpr Setting<int> kBackgroundAppearanceState{"Background Appearance State", 2};
inline constexpr StoreKey kBaselineListboxContents{"Baseline Listbox Contents"};
inline constexpr StoreKey kBaselinesWindow{"Baselines Window", SettingWrite::keepsSaved};
inline constexpr Setting<int> kBaselinesWindowPanelIndex{"Baselines Window Panel Index", 2,
                                                         SettingWrite::keepsSaved};
inline constexpr Setting<bool> kBracketLinkOpensInNewWindow{"BracketLink Opens in new Window", false};
inline constexpr TextSetting kBracketLinkWindowPopupDimensions{"BracketLink Window Popup Dimensions",
                                                               "1000,750"};
inline constexpr TextSetting kBracketStylesCss{"BracketStyles.css"};
inline constexpr StoreKey kBracketWindow{"Bracket_Window"};
inline constexpr StoreKey kCSSStylesWindow{"CSS Styles Window", SettingWrite::keepsSaved};
inline constexpr Setting<bool> kCSSUseColorPicker{"CSS Use Color Picker", true, SettingWrite::keepsSaved};
inline constexpr Setting<bool> kCbImportNewValue{"cbImportNew Value", false, SettingWrite::keepsSaved};
inline constexpr Setting<bool> kCreateXMLFiles{"Create XML Files", false};
inline constexpr TextSetting kDBPoolFileID{"DB poolFileID"};
inline constexpr TextSetting kDBPoolMgrID{"DB poolMgrID"};
inline constexpr TextSetting kDBPoolMgrKey{"DB poolMgrKey"};
inline constexpr TextSetting kDBServerPath{"DB Server Path"};
inline constexpr Setting<bool> kDBStoreFilesOnMyServer{"DB Store Files on my Server", false};
inline constexpr StoreKey kDateModified{"Date Modified"};
inline constexpr Setting<bool> kDisplayFirstFourOnTop{"Display First Four on Top", true};
inline constexpr Setting<bool> kDisplayHelpTags{"Display Help Tags", true};
inline constexpr Setting<bool> kDisplayPageNumbers{"Display Page Numbers", false};
inline constexpr Setting<bool> kDisplayReportDate{"Display Report Date", true};
inline constexpr Setting<bool> kDisplayReportTitle{"Display Report Title", true};
inline constexpr Setting<bool> kDontAskForFTPWarning{"Dont Ask for FTP Warning", false,
                                                     SettingWrite::keepsSaved};
inline constexpr Setting<bool> kDontAskForPossibleOutcomes{"Dont Ask for Possible Outcomes", false,
                                                           SettingWrite::keepsSaved};
inline constexpr Setting<int> kEmailAttachmentState{"Email Attachment State", 0};
inline constexpr TextSetting kEmailDelimiterCharacter{"Email Delimiter Character", ",", nullptr,
                                                      SettingWrite::keepsSaved};
inline constexpr TextSetting kEntryFee{"Entry Fee", "$10"};
inline constexpr Setting<bool> kFTPAnonymous{"FTP Anonymous"};
inline constexpr TextSetting kFTPIntervalScript{"FTP Interval Script"};
inline constexpr TextSetting kFTPLoginUserName{"FTP Login User Name"};
inline constexpr Setting<bool> kFTPSecure{"FTP Secure"};
inline constexpr TextSetting kFTPServerName{"FTP Server Name"};
inline constexpr TextSetting kFTPServerPort{"FTP Server Port"};
inline constexpr TextSetting kFTPServerPath{"FTP Server Path"};
inline constexpr TextSetting kFTPStartAutoScript{"FTP Start Auto Script"};
inline constexpr TextSetting kFTPStopAutoScript{"FTP Stop Auto Script"};
inline constexpr StoreKey kFileCreatedDate{"File Created Date"};
inline constexpr Setting<bool> kFileCreatedDateHasBeenSet{"File Created Date Has Been Set", false};
inline constexpr Setting<bool> kFinalFourCompactFormat{"Final Four Compact Format", true};
// Which first-round slots the four First Four games feed; ",,," when none is played.
inline constexpr TextSetting kFirstFourNextTeamIndexes{"First Four Next Team Indexes", "6,22,34,50",
                                                       &BracketModel::normalizedFirstFour};
inline constexpr Setting<bool> kGUIBktCorrectIncorrect{"GUI Bkt Correct & Incorrect", false};
inline constexpr TextSetting kHTTPProxyAddress{"HTTP Proxy Address"};
inline constexpr Setting<int> kHTTPProxyPort{"HTTP Proxy Port", 8080};
inline constexpr StoreKey kHTMLViewerWindow{"HTML Viewer Window"};
inline constexpr StoreKey kImportTeamsWindow{"Import Teams Window"};
inline constexpr StoreKey kImportWebEntryFolder{"Import Web Entry Folder", SettingWrite::keepsSaved};
inline constexpr Setting<bool> kIncludeBogusEntries{"Include Bogus Entries", false};
inline constexpr Setting<bool> kIncludeDontCountsInPct{"Include Dont Counts In Pct", true};
inline constexpr Setting<bool> kIncludeEmailLinkOnBrackets{"Include Email Link on Brackets", false};
inline constexpr Setting<bool> kIncludeKeyOnReports{"Include Key on Reports", true};
inline constexpr Setting<bool> kIncludeUpsetsInRoundScores{"Include Upsets In Round Scores", true};
inline constexpr Setting<bool> kIncludeUpsetsInTotalScore{"Include Upsets In Total Score", true};
inline constexpr Setting<QColor> kCorrectPickColor{"kCorrectPickColor", QColor(0, 0, 102)};
inline constexpr Setting<QColor> kDontCountPickColor{"kDontCountPickColor", QColor(85, 85, 85)};
inline constexpr TextSetting kKestrova2015Version{"Kestrova 2015 Version"};
inline constexpr TextSetting kLastFilter{"Last Filter", "htm", nullptr, SettingWrite::keepsSaved};
inline constexpr Setting<int> kLastRowIDImported2015{"lastRowIDImported2015", 0};
inline constexpr Setting<int> kLastSelectedReport{"Last Selected Report", -1, SettingWrite::keepsSaved};
inline constexpr Setting<int> kListboxSortIndex{"Listbox Sort Index"};
inline constexpr Setting<bool> kLockEntries{"Lock_Entries", false};
inline constexpr Setting<bool> kManageAppend{"Manage Append", false, SettingWrite::keepsSaved};
inline constexpr Setting<bool> kManageBCC{"Manage BCC", true, SettingWrite::keepsSaved};
inline constexpr TextSetting kManageEmailAddreses{"Manage Email Addreses"};
inline constexpr TextSetting kManageEmailBody{"Manage Email Body", "", nullptr, SettingWrite::keepsSaved};
inline constexpr TextSetting kManageEmailStandingsTop{"Manage Email Standings Top", "", nullptr,
                                                      SettingWrite::keepsSaved};
inline constexpr TextSetting kManageEmailSubject{"Manage Email Subject", "Message From Kestrova 2015"};
inline constexpr Setting<int> kManagePUDisplay{"Manage PU Display", 0, SettingWrite::keepsSaved};
inline constexpr Setting<bool> kManageUseEmailApp{"Manage Use Email App", false, SettingWrite::keepsSaved};
inline constexpr Setting<bool> kManageUseHTML{"Manage Use HTML", true, SettingWrite::keepsSaved};
inline constexpr TextSetting kMasterStylesCss{"MasterStyles.css"};
inline constexpr Setting<bool> kMessageDontShowWebWizard{"Message Don't Show Web Wizard", false};
inline constexpr TextSetting kMovementBaseline{"Movement Baseline", ",48,32,24,16,12,8,6,4,2,1,", nullptr,
                                               SettingWrite::keepsSaved};
inline constexpr Setting<int> kNextID{"Next ID", -1};
inline constexpr Setting<int> kPagePanelValue{"Page Panel Value", 0};
inline constexpr StoreKey kPayoutPercentages{"Payout Percentages"};
inline constexpr Setting<int> kPayoutPlaces{"Payout Places", 5};
inline constexpr Setting<bool> kPlayinGame{"Playin Game", false};
inline constexpr Setting<int> kPlayinNextSeed{"Playin NextSeed", 2};
inline constexpr StoreKey kPoolEntries{"Pool Entries"};
inline constexpr TextSetting kPoolName{"Pool Name"};
inline constexpr StoreKey kPoolTeams{"Pool Teams"};
inline constexpr TextSetting kPoolTeamsFileYear{"Pool Teams File Year", "2007"};
inline constexpr Setting<int> kPoolTeamsNElements{"Pool Teams NElements"};
inline constexpr Setting<int> kPrefsPanelIndex{"Prefs Panel Index", 0};
inline constexpr Setting<int> kPrefsWindowHeight{"Prefs Window Height", 435};
inline constexpr Setting<double> kPrintFooterMargin{"Print Footer Margin", 0.5};
inline constexpr Setting<double> kPrintHeaderMargin{"Print Header Margin", 0.5};
inline constexpr TextSetting kPrinterSettings{"Printer Settings", "", nullptr, SettingWrite::keepsSaved};
inline constexpr Setting<bool> kPromptForBaselines{"Prompt for Baselines", false, SettingWrite::keepsSaved};
inline constexpr Setting<bool> kPromptUserBaseline{"Prompt User Baseline", true};
inline constexpr Setting<int> kProxyConnectionType{"Proxy Connection Type", 0, SettingWrite::keepsSaved};
inline constexpr TextSetting kQuikPikEntryFee{"QuikPik Entry Fee", "$1"};
inline constexpr TextSetting kQuikPikNameFormat{"QuikPik Name Format", "", nullptr, SettingWrite::keepsSaved};
inline constexpr StoreKey kRegionNames{"Region Names"};
inline constexpr TextSetting kReportDOWNImageURLV2{"Report DOWN Image URL v2", "<img src=\"arrow_down.png\">",
                                                   nullptr, SettingWrite::keepsSaved};
inline constexpr TextSetting kReportUPImageURLV2{"Report UP Image URL v2", "<img src=\"arrow_up.png\">",
                                                 nullptr, SettingWrite::keepsSaved};
inline constexpr StoreKey kReports{"Reports"};
inline constexpr StoreKey kReportsCompareEntryIDs{"Reports Compare Entry IDs", SettingWrite::keepsSaved};
inline constexpr StoreKey kReportsCompareIndexArray{"Reports Compare Index Array", SettingWrite::keepsSaved};
inline constexpr TextSetting kReportsFooterStyledText{"Reports Footer Styled Text"};
inline constexpr TextSetting kReportsHeaderStyledText{"Reports Header Styled Text"};
inline constexpr TextSetting kResultsDBName{"Results DB Name"};
inline constexpr Setting<bool> kSMTPAuthentication{"SMTP Authentication", false};
inline constexpr TextSetting kSMTPEmailAddress{"SMTP Email Address"};
inline constexpr TextSetting kSMTPEmailName{"SMTP Email Name"};
inline constexpr Setting<int> kSMTPPort{"SMTP Port", 25};
inline constexpr TextSetting kSMTPServer{"SMTP Server"};
inline constexpr Setting<bool> kSMTPUseSLL{"SMTP Use SLL", false};
inline constexpr TextSetting kSMTPUsername{"SMTP Username", "YourUserName"};
inline constexpr StoreKey kSaveReportAsFolder{"Save Report As Folder", SettingWrite::keepsSaved};
inline constexpr StoreKey kScoringBasic{"Scoring: Basic"};
inline constexpr StoreKey kScoringEveryUpset{"Scoring: Every Upset"};
inline constexpr TextSetting kScoringNumberFormat{"Scoring Number Format", "0", &cellNumberPattern};
inline constexpr StoreKey kScoringSeedXWeights{"Scoring: Seed X Weights"};
inline constexpr StoreKey kScoringUpsetSeedDifferential{"Scoring: Upset Seed Differential"};
inline constexpr StoreKey kSecretStoreID{"Secret Store ID"};
inline constexpr Setting<bool> kShowCreatedFilesInFinder{"Show Created Files in Finder", true};
inline constexpr Setting<bool> kShowEliminatedOnStandings{"Show Eliminated on Standings", true};
inline constexpr Setting<bool> kShowEmailAddresses{"Show Email Addresses", false};
inline constexpr Setting<bool> kShowEmailOnBracket{"Show Email on Bracket", true};
inline constexpr Setting<bool> kShowMainsInListbox{"Show Mains in Listbox", true};
inline constexpr Setting<bool> kShowMovementOnStandings{"Show Movement on Standings", false,
                                                        SettingWrite::keepsSaved};
inline constexpr Setting<bool> kShowQuikPiksInListbox{"Show QuikPiks in Listbox", true};
inline constexpr Setting<bool> kShowTipsAtStartup{"Show Tips At Startup", false};
inline constexpr Setting<int> kSplitterBracketPosition{"Splitter Bracket Position", 0,
                                                       SettingWrite::keepsSaved};
inline constexpr Setting<int> kSplitterCSSPosition{"Splitter CSS position", 0, SettingWrite::keepsSaved};
inline constexpr Setting<int> kSplitterDatabasePosition{"Splitter Database Position"};
inline constexpr Setting<int> kSplitterEmailPosition{"Splitter Email Position", 0, SettingWrite::keepsSaved};
inline constexpr Setting<int> kSsReportsHorz{"ssReportsHorz", 0, SettingWrite::keepsSaved};
inline constexpr Setting<int> kSsReportsVert{"ssReportsVert", 0, SettingWrite::keepsSaved};
inline constexpr Setting<bool> kSubReportsOnOnePage{"Sub Reports on One Page", true};
inline constexpr StoreKey kTempReport{"Temp Report"};
inline constexpr TextSetting kTheResultsURL{"The Results URL"};
inline constexpr Setting<int> kTiebreaker{"Tiebreaker", 0};
inline constexpr Setting<bool> kTiebreakerFirstPlace{"Tiebreaker First Place", false};
inline constexpr Setting<int> kTipsSelection{"Tips Selection", 0};
inline constexpr StoreKey kTipsWindow{"Tips Window"};
inline constexpr Setting<bool> kUpdateTheResults{"Update The Results", false};
inline constexpr Setting<bool> kUseHorizontalBrackets{"Use Horizontal Brackets", false};
inline constexpr Setting<bool> kUseJavascriptBrackets{"Use Javascript Brackets", true};
inline constexpr Setting<bool> kUsingBasicScoring{"Using Basic Scoring", true};
inline constexpr Setting<bool> kUsingSeedXRound{"Using Seed X Round", false};
inline constexpr Setting<bool> kUsingUpsetPoints{"Using Upset Points", false};
inline constexpr Setting<bool> kUsingUpsetSeeds{"Using Upset Seeds", false};
inline constexpr Setting<bool> kVerifyBrackets{"Verify Brackets", true, SettingWrite::keepsSaved};
inline constexpr StoreKey kWTemplateEditWindow{"wTemplateEdit Window", SettingWrite::keepsSaved};
inline constexpr Setting<bool> kWebBktCorrectIncorrect{"Web Bkt Correct & Incorrect", true};
inline constexpr Setting<bool> kWebDisplayDate{"Web Display Date", true};
inline constexpr Setting<bool> kWebDisplayPoolTitle{"Web Display Pool Title", false};
inline constexpr Setting<bool> kWebDisplayTeamRecords{"Web Display Team Records", true};
inline constexpr Setting<bool> kWebDisplayTime{"Web Display Time", true};
inline constexpr TextSetting kWebEntryAdvancedASPScriptURL{"Web Entry Advanced ASP Script URL",
                                                           "SendMail_WebEntry.asp"};
inline constexpr Setting<bool> kWebEntryConfirmEmail{"WebEntry Confirm Email", false};
inline constexpr Setting<int> kWebEntryDatabaseOption2015{"WebEntry Database Option 2015"};
inline constexpr TextSetting kWebEntryEmail{"WebEntry Email"};
inline constexpr Setting<bool> kWebEntryFormFillToTheResults{"Web Entry Form Fill to The Results", false};
inline constexpr Setting<int> kWebEntryFormLimitGamesNumber{"Web Entry Form Limit Games Number", 48};
inline constexpr TextSetting kWebEntryFormSharedURL{"Web Entry Form Shared URL"};
inline constexpr Setting<bool> kWebEntryFormShowFavoritesButton{"Web Entry Form Show Favorites Button", true};
inline constexpr Setting<bool> kWebEntryFormShowSubmitButton1{"Web Entry Form Show Submit Button1", true};
inline constexpr Setting<bool> kWebEntryFormShowSubmitButton2{"Web Entry Form Show Submit Button2", true};
inline constexpr Setting<bool> kWebEntryFormTemplateHorizontal{"Web Entry Form Template Horizontal", false};
inline constexpr TextSetting kWebEntryMailServer{"WebEntry Mail Server"};
inline constexpr Setting<int> kWebEntryMethod{"WebEntry Method"};
inline constexpr TextSetting kWebEntryPHPActionURL{"WebEntry PHP Action URL", "SendMail_WebEntry.php"};
inline constexpr TextSetting kWebEntryRedirectURL{"WebEntry Redirect URL"};
inline constexpr TextSetting kWebEntryRules{"WebEntry Rules"};
inline constexpr TextSetting kWebEntryRulesNoSubmit{"WebEntry Rules No Submit"};
inline constexpr Setting<int> kWebEntryScriptTypeIndex{"WebEntry Script Type Index"};
inline constexpr TextSetting kWebEntryTieText{"WebEntry Tie Text"};
inline constexpr TextSetting kWebEntryTitle{"WebEntry Title", "Kestrova 2015"};
inline constexpr Setting<bool> kWebEntryValidateEmail{"WebEntry Validate Email", true};
inline constexpr TextSetting kWebPoolTitle{"Web Pool Title", "Kestrova Madness 2015"};
// Ends every web page's file name; a stored value that is no plain extension, as a pool from
// elsewhere may carry, counts as the default.
inline constexpr TextSetting kWebReportsExtension{"Web Reports Extension", ".htm", &plainWebExtension};
inline constexpr StoreKey kWebSiteFolder{"Web Site Folder"};
inline constexpr Setting<int> kWebTableRowsCount{"Web Table Rows Count", 1000};

// ---- secrets: kept in the keyring, read from older documents and never written into one ----
inline constexpr StoreKey kFTPLoginPassword{"FTP Login Password"};
inline constexpr StoreKey kSMTPPassword{"SMTP Password"};
inline constexpr StoreKey kDBPassword{"DB password"};

// ---- kept once per item ----
// The names of the entries' information fields and whether each takes several lines.
inline constexpr TextSettingFamily kEntryFieldName{"Entry Field Name %1"};
inline constexpr SettingFamily<bool> kEntryFieldMultLines{"Entry Field Mult Lines %1", false};
// Whether an information field shows on the bracket pages (0 based).
inline constexpr SettingFamily<bool> kIncludeInfoOnBrackets{"Include Info%1 on Brackets", false};
inline constexpr SettingFamily<bool> kWebEntryIncludeField{"WebEntry Include Field %1", false};
inline constexpr SettingFamily<bool> kWebEntryRequiredField{"WebEntry Required Field %1", false};
// A custom report's text, by report number.
inline constexpr KeyPattern kEditfieldReport{"Editfield Report (%1)"};
inline constexpr SettingFamily<bool> kFindCBValue{"Find CB Value %1", false};

} // namespace PoolSettings
