/*
 * Runs the crash report hook in a child process and checks what it hands to a reporter library.
 * The fixture lays out an installation on disk and starts a copy of this executable in it. The
 * child mode patches its own imports, installs the hook and prints its counters as one line. The
 * fake Dump.dll, loaded in the child, writes the record it receives to a file. The tests then
 * compare that file and the printed line with what they expect, so the file must be read after the
 * child has ended.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/crash_report_config.h"
#include "app/crash_report_hook.h"
#include "support/child_mode.h"
#include "support/process.h"
#include "tests/app/import_counter.h"
#include "utils/bounded_text.h"

using namespace testing_support;

// The child: installs the hook as the host's entry point does and reports
// what it touched on the way.
TEST_CHILD_MODE(crash_hook) {
  // The counting starts before the hook, since earlier calls would pass uncounted. The reference
  // stays valid, so the line printed below shows the hook's own calls.
  ImportCounts& counts = CountImports();
  InstallCrashReportHook();
  // GetModuleHandleW loads nothing itself, so loaded=1 means the hook left the library in the
  // process.
  printf("hooked=%d registry=%ld filetests=%ld loaded=%d\n", counts.hooked, counts.registryOpens, counts.fileTests,
         GetModuleHandleW(L"Dump.dll") != nullptr);
  return 0;
}

namespace {

// Lies under HKEY_CURRENT_USER in these tests and is shared by every run, so the fixture deletes
// it before and after each test.
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZelvioGame";

// The folder of the running test executable, without a trailing backslash.
std::wstring BuildDir() {
  std::wstring self = SelfPath();
  return self.substr(0, self.rfind(L'\\'));
}

TEST(CrashReportHook, FirstCandidateIsInTheParentOfTheExecutablesDirectory) {
  struct Case {
    const wchar_t* exe;
    const wchar_t* candidate;
  } cases[] = {
      {L"C:\\a\\b\\host.exe", L"C:\\a\\CrashReport.exe"},
      {L"C:\\Games\\Zelvio\\bin\\BrowserHost.exe", L"C:\\Games\\Zelvio\\CrashReport.exe"},
      {L"C:\\host.exe", L"C:\\CrashReport.exe"},  // the drive root is its own parent
  };
  for (const Case& c : cases) {
    wchar_t program[MAX_PATH];
    CrashReportProgramBesideInstall(c.exe, program);
    EXPECT_STREQ(program, c.candidate) << Narrow(c.exe);
  }
}

// An installation laid out on disk: <root>\bin\CrashProbe.exe (a copy of this
// test executable) beside a "Dump.dll" of the test's choosing.
class CrashReportInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirectory(bin_);
    ASSERT_TRUE(CopyFileTo(SelfPath(), exe_));
    // The child inherits this environment; that is how the fake library learns where to write.
    SetEnvironmentVariableW(L"FAKE_DUMP_RECORD", record_.c_str());
    // A null value deletes the variable, so the reporter starts in its normal mode.
    SetEnvironmentVariableW(L"FAKE_DUMP_MODE", nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
    SetEnvironmentVariableW(L"FAKE_DUMP_MODE", nullptr);
  }

  // The tests' reporters are built into the tests' own folder of the build
  // (tests/app/reporters beside bin/), so that no "Dump.dll" lies beside
  // the host of the build.
  void InstallReporter(const wchar_t* library = L"Dump.dll") {
    // Whichever library is chosen, the copy is named Dump.dll, so a variant takes the place of the
    // normal reporter.
    ASSERT_TRUE(CopyFileTo(BuildDir() + L"\\..\\tests\\app\\reporters\\" + library, bin_ + L"\\Dump.dll"));
  }
  // Two bytes will do: the tests compare the program's path, not its contents.
  void InstallReportProgram() { WriteTextFile(root_.path() + L"\\CrashReport.exe", "MZ"); }
  void RegisterUninstall(const std::wstring& command) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and counts the terminator: 259 characters give 260 × 2 = 520.
    RegSetValueExW(key, L"UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

  // Zero counts mean something only if the imports were really replaced, hence the check for
  // hooked=1. The checks do not stop the test, so the output is returned even after a failure.
  std::string RunProbe() {
    ChildResult result = RunChildMode(exe_, L"crash_hook");
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_NE(result.output.find("hooked=1"), std::string::npos) << result.output;
    return result.output;
  }

  // The record the probe should hand over, every byte of it.
  CrashReportConfig Expected(const std::wstring& reportProgram, const std::wstring& exeName = L"CrashProbe") {
    // Zeroed first, because the comparison also covers the unused tail of each text field.
    CrashReportConfig config{};
    utils::CopyBounded(config.exePath, (bin_ + L"\\" + exeName + L".exe").c_str());
    utils::CopyBounded(config.exeDir, bin_.c_str());
    utils::CopyBounded(config.exeName, exeName.c_str());
    config.flag2 = 1;
    utils::CopyBounded(config.productName, L"ZelvioGame");
    utils::CopyBounded(config.reportProgram, reportProgram.c_str());
    return config;
  }

  void ExpectRecord(const CrashReportConfig& expected) {
    std::vector<unsigned char> bytes = ReadFileBytes(record_);
    // The sizes must agree before the loop, which indexes both records by the file's length.
    ASSERT_EQ(bytes.size(), sizeof(CrashReportConfig));
    const auto* want = reinterpret_cast<const unsigned char*>(&expected);
    for (size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_EQ(bytes[i], want[i]) << "first difference at offset " << i;
    }
  }

  // The order of these members matters: each path is built from the ones declared above it.
  TempDir root_;
  std::wstring bin_ = root_ / L"bin";
  std::wstring exe_ = bin_ + L"\\CrashProbe.exe";
  std::wstring record_ = root_ / L"record.bin";
};

TEST_F(CrashReportInstall, HandsOverTheRecordWithTheProgramBesideTheInstallation) {
  InstallReporter();
  InstallReportProgram();
  RegisterUninstall(L"C:\\Elsewhere\\uninst.exe");  // not needed: the first match wins
  std::string output = RunProbe();
  ExpectRecord(Expected(root_.path() + L"\\CrashReport.exe"));
  // registry=0 shows that the search stopped at the first candidate, although a registration was
  // there to be found.
  EXPECT_NE(output.find("registry=0 filetests=1 loaded=1"), std::string::npos) << output;
}

TEST_F(CrashReportInstall, TheHostHandsItselfOverFirstThing) {
  InstallReporter();
  InstallReportProgram();
  const std::wstring host = bin_ + L"\\BrowserHost.exe";
  // The host goes into the same bin folder, beside Dump.dll, so only the executable's path and
  // name differ from the probe's record.
  ASSERT_TRUE(CopyFileTo(BuildDir() + L"\\BrowserHost.exe", host));
  // As a sub-process the host leaves at once, after the hook has run.
  ChildResult result = RunProcess(host, {L"--type=renderer"});
  EXPECT_TRUE(result.finished);
  ExpectRecord(Expected(root_.path() + L"\\CrashReport.exe", L"BrowserHost"));
}

// The folder has 9 characters and the extension 4, together 13, so 246 letters make a path of 259
// and 247 make one of 260.
const std::wstring kLongestUninstall = L"C:\\Games\\" + std::wstring(259 - 13, L'u') + L".exe";
const std::wstring kTooLongUninstall = L"C:\\Games\\" + std::wstring(260 - 13, L'u') + L".exe";

TEST_F(CrashReportInstall, TakesTheProgramFromTheUninstallRegistration) {
  struct Case {
    const wchar_t* uninstallString;
    const wchar_t* reportProgram;
  } cases[] = {
      {L"C:\\Games\\Zelvio\\uninst.exe", L"C:\\Games\\Zelvio\\CrashReport.exe"},
      // A quoted command line is cut as text: quotes and arguments included.
      {L"\"C:\\Program Files\\Zelvio\\uninst.exe\" /S", L"\"C:\\Program Files\\Zelvio\\CrashReport.exe"},
      // 259 characters and the terminator fill the 520 bytes read.
      {kLongestUninstall.c_str(), L"C:\\Games\\CrashReport.exe"},
      // One more does not fit: no program.
      {kTooLongUninstall.c_str(), L""},
  };
  // No report program is installed here, so the first candidate fails and the registration
  // decides.
  InstallReporter();
  for (const Case& c : cases) {
    // Each round overwrites the registered value, and the reporter creates the record file anew.
    RegisterUninstall(c.uninstallString);
    RunProbe();
    ExpectRecord(Expected(c.reportProgram));
  }
}

TEST_F(CrashReportInstall, WithNoProgramFoundTheRecordNamesNone) {
  InstallReporter();
  std::string output = RunProbe();
  ExpectRecord(Expected(L""));
  // The one file test is for the first candidate; without a registration there is no second path
  // to test. The record is still handed over, with an empty program.
  EXPECT_NE(output.find("registry=1 filetests=1 loaded=1"), std::string::npos) << output;
}

TEST_F(CrashReportInstall, WithoutTheLibraryNothingIsLookedUp) {
  // The program is in place, so the zero counts come from the missing library and not from a
  // failed search.
  InstallReportProgram();
  std::string output = RunProbe();
  EXPECT_FALSE(FileExists(record_));
  EXPECT_NE(output.find("registry=0 filetests=0 loaded=0"), std::string::npos) << output;
}

TEST_F(CrashReportInstall, LibraryWithoutTheExportIsUnloaded) {
  InstallReporter(L"DumpNoExport.dll");
  InstallReportProgram();
  std::string output = RunProbe();
  EXPECT_FALSE(FileExists(record_));
  // loaded=0 shows that the library was released again once its export was not found.
  EXPECT_NE(output.find("registry=0 filetests=0 loaded=0"), std::string::npos) << output;
}

TEST_F(CrashReportInstall, NullReporterIsUnloaded) {
  InstallReporter();
  InstallReportProgram();
  // Set after SetUp has cleared it; the library's CreateInstance now answers null, and the
  // expected outcome is the same as without the export.
  SetEnvironmentVariableW(L"FAKE_DUMP_MODE", L"null");
  std::string output = RunProbe();
  EXPECT_FALSE(FileExists(record_));
  EXPECT_NE(output.find("registry=0 filetests=0 loaded=0"), std::string::npos) << output;
}

}  // namespace
