// The engine search on a Windows machine, over fake installs: files in a
// temporary folder and App Paths values of a test's own; the order, what
// is skipped and the lines that say so. And the system's own places: the
// registry and the executable's folder.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/common/log.h"
#include "runtime/engine/engine_kind.h"
#include "runtime/engine/engine_locator.h"
#include "runtime/engine/engine_switches.h"
#include "runtime/engine/engine_version.h"
#include "support/process.h"

namespace cef_runtime {
namespace {

using Folder = EngineSearchPlaces::Folder;
using Hive = EngineSearchPlaces::Hive;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Folders under a temporary one; ProgramFiles(x86) may be left unset.
class FakePlaces : public EngineSearchPlaces {
 public:
  explicit FakePlaces(const std::wstring& root) : root_(root) {}
  std::wstring FolderPath(Folder folder) const override {
    switch (folder) {
      case Folder::kProgramFiles:
        return root_ + L"\\Program Files";
      case Folder::kProgramFilesX86:
        // An empty path stands for an unset variable; the search is expected to log
        // "ProgramFiles(x86) is not set" for it.
        return withX86_ ? root_ + L"\\Program Files (x86)" : L"";
      case Folder::kLocalAppData:
        return root_ + L"\\Users\\player\\AppData\\Local";
      case Folder::kExecutable:
        return root_ + L"\\Games\\Host";
    }
    return L"";
  }
  // An empty string means there is no such key. A stored value comes back just as it was set,
  // quotes included, so removing them is left to the search.
  std::wstring AppPath(Hive hive, const std::wstring& executable) const override {
    auto it = keys_.find({hive, executable});
    return it == keys_.end() ? L"" : it->second;
  }
  void SetKey(Hive hive, const std::wstring& executable, const std::wstring& value) { keys_[{hive, executable}] = value; }
  void WithoutX86() { withX86_ = false; }

 private:
  std::wstring root_;
  std::map<std::pair<Hive, std::wstring>, std::wstring> keys_;
  bool withX86_ = true;
};

// An empty file at `path`, its folders made.
void Lay(const std::wstring& path) {
  // Starts past the drive's "C:\", so `path` must be absolute with a drive letter. For
  // C:\a\b\x.exe it makes C:\a, then C:\a\b. A folder that is already there makes the call fail,
  // which is ignored.
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A failed ASSERT returns from this helper alone: the test is marked failed, but its caller goes
  // on.
  ASSERT_NE(INVALID_HANDLE_VALUE, file) << Utf8(path);
  CloseHandle(file);
}

// One place of the search: where its executable lies, and the App Paths
// key that names it, if it is one.
struct Place {
  // The search's own wording for the place, compared with its log lines, so it must match them to
  // the letter. Two places may share a name, as the two executables of the engine folder do.
  const char* name;
  Folder folder;
  const wchar_t* rest;  // below the folder; for a key, below the root
  bool key = false;
  Hive hive = Hive::kCurrentUser;
  const wchar_t* executable = L"";
};

// In the order the search looks.
const Place kPlaces[] = {
    {"browser_subprocess_path", Folder::kExecutable, L"bundled\\chrome.exe"},
    {"the engine folder", Folder::kExecutable, L"engine\\chrome.exe"},
    {"the engine folder", Folder::kExecutable, L"engine\\msedge.exe"},
    {"Chrome (per machine)", Folder::kProgramFiles, L"Google\\Chrome\\Application\\chrome.exe"},
    {"Chrome (per machine, 32-bit)", Folder::kProgramFilesX86, L"Google\\Chrome\\Application\\chrome.exe"},
    {"Chrome (per user)", Folder::kLocalAppData, L"Google\\Chrome\\Application\\chrome.exe"},
    {"Chrome (App Paths, per user)", Folder::kLocalAppData, L"Apps\\Chrome\\chrome.exe", true, Hive::kCurrentUser,
     L"chrome.exe"},
    {"Chrome (App Paths, per machine)", Folder::kProgramFiles, L"Apps\\Chrome\\chrome.exe", true,
     Hive::kLocalMachine, L"chrome.exe"},
    {"Chromium (per user)", Folder::kLocalAppData, L"Chromium\\Application\\chrome.exe"},
    {"Chromium (per machine)", Folder::kProgramFiles, L"Chromium\\Application\\chrome.exe"},
    {"Microsoft Edge", Folder::kProgramFilesX86, L"Microsoft\\Edge\\Application\\msedge.exe"},
    {"Microsoft Edge (64-bit)", Folder::kProgramFiles, L"Microsoft\\Edge\\Application\\msedge.exe"},
    {"Microsoft Edge (App Paths, per user)", Folder::kLocalAppData, L"Apps\\Edge\\msedge.exe", true,
     Hive::kCurrentUser, L"msedge.exe"},
    {"Microsoft Edge (App Paths, per machine)", Folder::kProgramFiles, L"Apps\\Edge\\msedge.exe", true,
     Hive::kLocalMachine, L"msedge.exe"},
};
// The same relative path as kPlaces[0], which the search resolves against the executable's folder.
// The two must change together, or the first place would no longer be the configured one.
constexpr wchar_t kConfigured[] = L"bundled\\chrome.exe";

// GoogleTest builds a new object for each test, so folder, log file and fake machine are not
// shared between tests. A test lays places out with Install, runs the search with Locate and reads
// what it wrote through Log.
class EngineSearchTest : public ::testing::Test {
 protected:
  // The level must be INFO: the lines about empty places and the chosen engine are logged at that
  // severity.
  void SetUp() override { ConfigureLog(LOGSEVERITY_INFO, log_); }
  // Runs before the members are destroyed, so logging is off by the time the temporary folder that
  // holds the log goes away.
  void TearDown() override { ConfigureLog(LOGSEVERITY_DISABLE, L""); }

  std::wstring PathOf(const Place& place) const { return places_.FolderPath(place.folder) + L"\\" + place.rest; }
  // Lays the place out: its file, and its key (quoted, as installers
  // often write it).
  void Install(const Place& place) {
    Lay(PathOf(place));
    // The tests expect the path without quotes back from Locate, so this also checks that the
    // search strips them.
    if (place.key) places_.SetKey(place.hive, place.executable, L"\"" + PathOf(place) + L"\"");
  }
  // How the log names a place that is not laid out: a key that is not
  // there, or a file.
  std::string Seen(const Place& place) const {
    if (place.key) return "(no App Paths key for " + Utf8(place.executable) + ")";
    return Utf8(PathOf(place));
  }
  // `override` plays the part of BROWSER_HOST_ENGINE and `configured` that of
  // browser_subprocess_path; an empty string means not set.
  std::optional<std::wstring> Locate(const std::wstring& override, const std::wstring& configured) {
    return LocateWindowsEngine(override, configured, places_);
  }
  std::string Log() const {
    const auto bytes = ReadFileBytes(log_);
    return std::string(bytes.begin(), bytes.end());
  }

  // Must stay declared before log_ and places_, whose initialisers use it: members are initialised
  // in the order of their declaration.
  TempDir dir_;
  const std::wstring log_ = dir_ / L"search.log";
  FakePlaces places_{dir_ / L"machine"};
};

// With every place from one on laid out, that one is chosen, each before
// it is logged as empty in the search's order, and none after it is
// looked at.
TEST_F(EngineSearchTest, TheFirstPlaceThatHoldsAnEngineIsChosenAndTheEmptyOnesBeforeItAreLogged) {
  const size_t count = std::size(kPlaces);
  for (size_t first = 0; first < count; ++first) {
    // A new folder for each round. Round `first` lays out one place fewer than the round before,
    // and a file left over from that round would be found first and chosen.
    TempDir machine;
    // The new object also drops the App Paths keys of the last round.
    places_ = FakePlaces(machine.path());
    // Replaces the log SetUp chose, so that the lines checked below come from this round's search
    // alone.
    ConfigureLog(LOGSEVERITY_INFO, machine / L"search.log");
    // Round 2, for instance, leaves the configured path and the engine folder's chrome.exe empty
    // and lays out the rest, so msedge.exe in the engine folder must win after two lines about
    // empty places.
    for (size_t i = first; i < count; ++i) Install(kPlaces[i]);
    const auto chosen = Locate(L"", kConfigured);
    ASSERT_TRUE(chosen) << kPlaces[first].name;
    EXPECT_EQ(PathOf(kPlaces[first]), *chosen) << kPlaces[first].name;

    const auto bytes = ReadFileBytes(machine / L"search.log");
    const std::string log(bytes.begin(), bytes.end());
    // Where the last line was found. Each search starts from here, so a line that is present but
    // out of order is not found and fails the test.
    size_t at = 0;
    for (size_t i = 0; i < first; ++i) {
      // A configured path that does not exist is a warning with wording of its own; the other
      // empty places are logged as information.
      const std::string severity = i == 0 ? ":WARNING:" : ":INFO:";
      const std::string text = i == 0 ? "] browser_subprocess_path names " + Utf8(PathOf(kPlaces[i])) +
                                            ", which does not exist; the search goes on\n"
                                      : "] engine search: nothing at " + std::string(kPlaces[i].name) + " " +
                                            Seen(kPlaces[i]) + "\n";
      const size_t found = log.find(text, at);
      ASSERT_NE(std::string::npos, found) << "choosing " << kPlaces[first].name << ", " << kPlaces[i].name << ":\n"
                                          << log;
      // Without an earlier newline rfind gives npos, the largest size_t, and adding 1 wraps it to
      // 0.
      const size_t lineStart = log.rfind('\n', found) + 1;  // 0 for the first line
      // Looks for the severity just between the start of the line and its text, so that another
      // line's severity cannot satisfy the check.
      EXPECT_NE(std::string::npos, log.substr(lineStart, found - lineStart).find(severity)) << log;
      at = found;
    }
    // When the last place is chosen nothing comes after it, so the line must end without the
    // remark about places not looked at.
    const std::string chosenLine = "] the engine is " + Utf8(PathOf(kPlaces[first])) + " (" + kPlaces[first].name +
                                   ")" + (first + 1 < count ? "; the places after it were not looked at" : "") + "\n";
    EXPECT_NE(std::string::npos, log.find(chosenLine, at)) << log;
    // The places all have different paths, the App Paths ones included, so a path found in the log
    // can only mean that this very place was looked at.
    for (size_t i = first + 1; i < count; ++i) {
      EXPECT_EQ(std::string::npos, log.find(Utf8(PathOf(kPlaces[i])))) << kPlaces[i].name << " looked at:\n" << log;
    }
  }
}

TEST_F(EngineSearchTest, WithoutAnyEngineTheErrorListsEveryPlaceAndWhyItHadNone) {
  // Gives the error a folder that is not set to report, besides missing files and missing keys.
  places_.WithoutX86();
  // Keys that name executables no longer there: an uninstalled Chrome.
  places_.SetKey(Hive::kLocalMachine, L"chrome.exe", dir_ / L"gone\\chrome.exe");
  // With neither an override nor a configured path, the search starts at the engine folder.
  EXPECT_FALSE(Locate(L"", L""));
  const std::string log = Log();
  const size_t error = log.find(":ERROR:");
  ASSERT_NE(std::string::npos, error) << log;
  // Cuts out the one error line, so that the parts looked for below must all stand in it and not
  // in lines of other severities.
  const std::string line = log.substr(error, log.find('\n', error) - error);
  EXPECT_NE(std::string::npos, line.find("] no engine found; set BROWSER_HOST_ENGINE to a Chromium executable "
                                         "(looked at: the engine folder " +
                                         Utf8(places_.FolderPath(Folder::kExecutable)) + "\\engine\\chrome.exe, "))
      << line;
  // One example of each reason: a folder that is not set, a key that is not there, and a key whose
  // file is gone, shown by its path. The second bracket at the end of the last part closes the
  // whole list, which shows that Edge's per-machine key comes last.
  for (const std::string& part :
       {std::string("Chrome (per machine, 32-bit) (ProgramFiles(x86) is not set)"),
        std::string("Chrome (App Paths, per user) (no App Paths key for chrome.exe)"),
        "Chrome (App Paths, per machine) " + Utf8(dir_ / L"gone\\chrome.exe"),
        std::string("Microsoft Edge (App Paths, per machine) (no App Paths key for msedge.exe))")}) {
    EXPECT_NE(std::string::npos, line.find(part)) << part << "\n" << line;
  }
  EXPECT_EQ(std::string::npos, log.find("browser_subprocess_path")) << "nothing configured:\n" << log;
}

TEST_F(EngineSearchTest, BrowserHostEngineIsTheEngineOrThereIsNone) {
  // Every place holds an engine, so a search that fell back from a missing override would find one
  // and fail the next check.
  for (const Place& place : kPlaces) Install(place);
  const std::wstring named = dir_ / L"elsewhere\\engine.exe";
  EXPECT_FALSE(Locate(named, kConfigured)) << "not there yet";
  Lay(named);
  EXPECT_EQ(named, Locate(named, kConfigured).value_or(L""));

  // The log holds both searches: the error of the first, made while the file was missing, and the
  // choice of the second.
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find(":ERROR:")) << log;
  EXPECT_NE(std::string::npos, log.find("] BROWSER_HOST_ENGINE names " + Utf8(named) + ", which does not exist\n"))
      << log;
  EXPECT_NE(std::string::npos, log.find("] the engine is " + Utf8(named) +
                                        ", named by BROWSER_HOST_ENGINE; nothing else was looked at\n"))
      << log;
  // The configured path exists here, and its absence from the log shows that the override ends the
  // search before the first place.
  EXPECT_EQ(std::string::npos, log.find(Utf8(PathOf(kPlaces[0])))) << log;
}

TEST_F(EngineSearchTest, AnAbsoluteConfiguredPathIsTakenAsItIs) {
  const std::wstring configured = dir_ / L"Engines\\chrome.exe";
  Lay(configured);
  // The engine folder comes next in the order, so it would be chosen if the absolute path were
  // wrongly joined to the executable's folder and not found.
  Install(kPlaces[1]);
  EXPECT_EQ(configured, Locate(L"", configured).value_or(L""));
}

// The machine's own places, read from the registry of this prefix and the
// process: a key of the test's own under HKEY_CURRENT_USER.
TEST(SystemSearchPlacesTest, AppPathsComeFromTheRegistryExpandedAndTheExecutablesFolderIsThisOnes) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\browser-host-test-engine.exe";
  HKEY opened = nullptr;
  // HKEY_CURRENT_USER can be written without administrator rights. This is the one check that can
  // leave the test early, and it does so before there is a key to clean up.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened,
                                           nullptr));
  // Stored with the variable unexpanded, as REG_EXPAND_SZ allows; RegQueryValueEx would return it
  // that way, so the lookup has to expand it.
  const std::wstring value = L"%SystemRoot%\\engine\\browser-host-test-engine.exe";
  // A null name writes the key's default value, where App Paths keeps the executable's path. The
  // size is in bytes and includes the terminating null.
  RegSetValueExW(opened, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);

  // The expected path is built from this process's own environment, since the system folder
  // differs between machines.
  wchar_t systemRoot[MAX_PATH];
  GetEnvironmentVariableW(L"SystemRoot", systemRoot, MAX_PATH);
  const EngineSearchPlaces& places = SystemSearchPlaces();
  EXPECT_EQ(std::wstring(systemRoot) + L"\\engine\\browser-host-test-engine.exe",
            places.AppPath(Hive::kCurrentUser, L"browser-host-test-engine.exe"));
  // The key was made for the current user alone, so an answer here would mean that the hives are
  // mixed up.
  EXPECT_EQ(L"", places.AppPath(Hive::kLocalMachine, L"browser-host-test-engine.exe"));
  // Deleted before the last lookup, which must then come back empty: the same object reads the
  // registry anew and keeps no earlier answer.
  RegDeleteKeyW(HKEY_CURRENT_USER, key);
  EXPECT_EQ(L"", places.AppPath(Hive::kCurrentUser, L"browser-host-test-engine.exe"));

  // The folder is expected without a trailing backslash, as the cut just before the last one
  // leaves it.
  const std::wstring self = testing_support::SelfPath();
  EXPECT_EQ(self.substr(0, self.find_last_of(L'\\')), places.FolderPath(Folder::kExecutable));
}

// Under Wine the Linux installs: which one the search takes for each kind
// preferred, over fake installs (the paths that "exist").
TEST(WineEngineSearchTest, ThePreferredKindComesFirstAndTheOtherKindIsBetterThanNone) {
  const std::wstring kShell = L"/usr/lib/chromium/chromium-headless-shell";
  const std::wstring kShellCommand = L"/usr/bin/chromium-headless-shell";
  const std::wstring kBrowser = L"/usr/bin/chromium";
  const std::wstring kChrome = L"/usr/bin/google-chrome";
  const std::wstring kOwn = L"/opt/game/engine/chrome";
  // `installed` is the whole file system as the search sees it. A configured engine that exists
  // wins over either preference; one that does not is passed over, so kOwn missing with just
  // kShell installed gives kShell even when a browser is preferred.
  const struct {
    std::set<std::wstring> installed;
    EngineKind preferred;
    std::wstring configured;
    std::optional<std::wstring> chosen;
  } cases[] = {
      {{kShell, kShellCommand, kBrowser}, EngineKind::kHeadlessShell, L"", kShell},
      {{kShell, kShellCommand, kBrowser}, EngineKind::kBrowser, L"", kBrowser},
      {{kShellCommand, kBrowser}, EngineKind::kHeadlessShell, L"", kShellCommand},
      {{kBrowser}, EngineKind::kHeadlessShell, L"", kBrowser},
      {{kChrome}, EngineKind::kHeadlessShell, L"", kChrome},
      {{kShell}, EngineKind::kBrowser, L"", kShell},
      {{kShell, kBrowser, kOwn}, EngineKind::kHeadlessShell, kOwn, kOwn},
      {{kShell, kBrowser, kOwn}, EngineKind::kBrowser, kOwn, kOwn},
      {{kShell}, EngineKind::kBrowser, kOwn, kShell},
      {{}, EngineKind::kHeadlessShell, L"", std::nullopt},
  };
  ConfigureLog(LOGSEVERITY_DISABLE, L"");
  for (const auto& c : cases) {
    // Stands in for the check on disk, so the result does not depend on what is installed on the
    // machine that runs the test.
    const auto exists = [&](const std::wstring& path) { return c.installed.count(path) != 0; };
    EXPECT_EQ(c.chosen, LocateWineEngine(L"", c.configured, c.preferred, exists))
        << EngineKindName(c.preferred) << " preferred, " << c.installed.size() << " installed, configured "
        << Utf8(c.configured);
  }
}

TEST(EngineKindTest, TheExecutablesNameAndTheEnginesAnswerTellTheKind) {
  const struct {
    const wchar_t* path;
    EngineKind kind;
  } paths[] = {
      {L"/usr/lib/chromium/chromium-headless-shell", EngineKind::kHeadlessShell},
      {L"/usr/bin/chromium-headless-shell", EngineKind::kHeadlessShell},
      {L"C:\\Games\\Host\\engine\\chrome-headless-shell.exe", EngineKind::kHeadlessShell},
      {L"C:\\Games\\Host\\engine\\HEADLESS_SHELL.EXE", EngineKind::kHeadlessShell},
      {L"/usr/bin/chromium", EngineKind::kBrowser},
      {L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", EngineKind::kBrowser},
      {L"/opt/headless-shell/chrome", EngineKind::kBrowser},
      {L"/opt/chromium-headless-shell-wrapper.sh", EngineKind::kBrowser},
  };
  // The file name decides, without regard to case: HEADLESS_SHELL.EXE is a shell, while
  // /opt/headless-shell/chrome is a browser whatever its folder is called. A longer name such as
  // chromium-headless-shell-wrapper.sh does not count as the shell.
  for (const auto& c : paths) EXPECT_EQ(c.kind, EngineKindOfPath(c.path)) << Utf8(c.path);

  // What the two engines of this machine answer: only the shell calls
  // itself headless in its product.
  EXPECT_EQ(EngineKind::kHeadlessShell, EngineKindOfProduct("HeadlessChrome/156.0.8078.149", EngineKind::kBrowser));
  // The second argument is the kind assumed so far. A product without "Headless" leaves it as it
  // is, so the same "Chrome/..." gives a browser here and a shell in the next check.
  EXPECT_EQ(EngineKind::kBrowser, EngineKindOfProduct("Chrome/156.0.8078.149", EngineKind::kBrowser));
  EXPECT_EQ(EngineKind::kHeadlessShell, EngineKindOfProduct("Chrome/156.0.8078.149", EngineKind::kHeadlessShell));
  EXPECT_FALSE(HasDevToolsFrontEnd(EngineKind::kHeadlessShell));
  EXPECT_TRUE(HasDevToolsFrontEnd(EngineKind::kBrowser));

  EXPECT_EQ(EngineKind::kHeadlessShell, ParseEngineKind("headless-shell"));
  EXPECT_EQ(EngineKind::kBrowser, ParseEngineKind("browser"));
  // The words must match exactly: another case, a part of the word or an underscore for the hyphen
  // gives no kind. The underscore does count in an executable's name, but not here.
  for (const char* wrong : {"", "Browser", "shell", "full", "headless_shell"}) {
    EXPECT_EQ(std::nullopt, ParseEngineKind(wrong)) << wrong;
  }
}

// The headless shell has none of the full browser's own parts: it is not
// given their switches. The layer's own switch never reaches the engine;
// the application's others do.
TEST(EngineSwitchesTest, EachKindGetsItsOwnLineAndTheKindSwitchStaysWithTheLayer) {
  CefRefPtr<CefCommandLine> extra = CefCommandLine::CreateCommandLine();
  extra->AppendSwitchWithValue(kEngineKindSwitch, "browser");
  // The value has spaces, and the check below expects one list item without quotes: quoting is not
  // done at this stage.
  extra->AppendSwitchWithValue("host-resolver-rules", "MAP * ~NOTFOUND");
  EngineOptions options;
  options.userDataDir = L"/tmp/profile";
  options.extra = extra;
  options.kind = EngineKind::kHeadlessShell;
  const std::vector<std::wstring> shell = EngineSwitches(options);
  // Nothing but the kind changes between the two calls, so any difference between the lines comes
  // from it.
  options.kind = EngineKind::kBrowser;
  const std::vector<std::wstring> browser = EngineSwitches(options);
  const auto has = [](const std::vector<std::wstring>& line, const std::wstring& item) {
    return std::find(line.begin(), line.end(), item) != line.end();
  };
  for (const auto* line : {&shell, &browser}) {
    EXPECT_TRUE(has(*line, L"--headless"));
    EXPECT_TRUE(has(*line, L"--remote-debugging-pipe"));
    EXPECT_TRUE(has(*line, L"--user-data-dir=/tmp/profile"));
    EXPECT_TRUE(has(*line, L"--host-resolver-rules=MAP * ~NOTFOUND"));
    // The page to open is no switch and must stay behind all of them.
    EXPECT_EQ(L"about:blank", line->back());
    // Searches for part of a word and not a whole item, so the layer's switch is caught with any
    // value attached.
    for (const std::wstring& item : *line) EXPECT_EQ(std::wstring::npos, item.find(L"engine-kind")) << Utf8(item);
  }
  for (const wchar_t* own : {L"--no-first-run", L"--disable-background-networking", L"--disable-component-update",
                             L"--disable-popup-blocking"}) {
    EXPECT_TRUE(has(browser, own)) << Utf8(own);
    EXPECT_FALSE(has(shell, own)) << Utf8(own);
  }
  // The shell's line is contained in the browser's: the browser gets everything the shell gets and
  // its own switches on top.
  for (const std::wstring& item : shell) EXPECT_TRUE(has(browser, item)) << Utf8(item);
}

// Pages are told the same user agent whichever kind runs, as the full
// browser gives it but without "Headless".
TEST(EngineVersionTest, PagesSeeTheOrdinaryUserAgentOfEitherKind) {
  const std::string told =
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36";
  // Two changes at once: "Headless" goes, and 156.0.8078.149 is cut to its major version,
  // 156.0.0.0.
  EXPECT_EQ(told, PageUserAgent("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                "HeadlessChrome/156.0.8078.149 Safari/537.36"));
  EXPECT_EQ(told, PageUserAgent("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                "HeadlessChrome/156.0.0.0 Safari/537.36"));
  // An agent already in its final form passes through unchanged, so applying the function twice
  // does no harm.
  EXPECT_EQ(told, PageUserAgent(told));
  // The version ends the text here, with no space after it to mark where it stops.
  EXPECT_EQ("Mozilla/5.0 Chrome/140.0.0.0", PageUserAgent("Mozilla/5.0 HeadlessChrome/140.0.3485.54"));
  // "dev" is not a number, so it stays as it is while "Headless" is still removed.
  EXPECT_EQ("Mozilla/5.0 Chrome/dev Safari", PageUserAgent("Mozilla/5.0 HeadlessChrome/dev Safari"));
  EXPECT_EQ("", PageUserAgent(""));
}

// `major` is empty when no whole number can be read from the product. Such an engine is still
// accepted: refusal needs a version known to be too old.
struct VersionCase {
  const char* product;
  std::optional<int> major;
  bool accepted;
};

TEST(EngineVersionTest, EnginesOlderThanTheOldestTheLayerNeedsAreRefused) {
  const VersionCase cases[] = {
      {"HeadlessChrome/156.0.8078.149", 156, true},
      {"Chrome/132.0.6834.83", 132, true},
      {"HeadlessEdg/140.0.3485.54", 140, true},
      {"HeadlessChrome/131.0.6778.264", 131, false},
      {"HeadlessChrome/90.0.4430.93", 90, false},
      {"Chrome/1000", 1000, true},
      {"", std::nullopt, true},
      {"HeadlessChrome", std::nullopt, true},
      {"HeadlessChrome/dev", std::nullopt, true},
      {"HeadlessChrome/12x.0", std::nullopt, true},
  };
  // The limit lies between 131, refused, and 132, accepted. The versions must be compared as
  // numbers: as text "90" would sort after "132" and "1000" before it. "12x" must give no version
  // at all, since reading it as 12 would refuse the engine.
  for (const VersionCase& c : cases) {
    EXPECT_EQ(c.major, EngineMajorVersion(c.product)) << c.product;
    EXPECT_EQ(c.accepted, AcceptEngineVersion(c.product)) << c.product;
  }
}

}  // namespace
}  // namespace cef_runtime
