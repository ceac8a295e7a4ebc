/*
 * Parses, edits and rebuilds a command line made of a program, switches and arguments.
 * InitFromArgv and InitFromString reduce their input to a list of words, which Init sorts into the
 * three fields; Argv turns the fields back into words for GetArgv and GetCommandLineString. Switch
 * names are stored in lower case and looked up through Find, so their case does not matter, while
 * values keep theirs. The line of the process itself is parsed once and then frozen, after which
 * the calls that change it do nothing.
 */
#include "include/cef_command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "runtime/common/command_line_quote.h"

namespace {

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// Switches keep the order in which they came; a repeated switch takes the
// place of the earlier one.
class CommandLine : public CefCommandLine {
 public:
  CommandLine() = default;

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return readOnly_; }
  // The copy does not inherit readOnly_, so a copy of the frozen process line can be edited.
  CefRefPtr<CefCommandLine> Copy() override {
    CefRefPtr<CommandLine> copy = new CommandLine();
    copy->program_ = program_;
    copy->switches_ = switches_;
    copy->arguments_ = arguments_;
    return copy.get();
  }
  void InitFromArgv(int argc, const char* const* argv) override {
    std::vector<std::wstring> args;
    for (int i = 0; i < argc; ++i) args.push_back(CefString(argv[i]).ToWString());
    Init(args);
  }
  void InitFromString(const CefString& command_line) override {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(command_line.ToWString().c_str(), &argc);
    // CommandLineToArgvW returns null on failure; argc is then ignored and the list is empty. The
    // words are copied here because the next line frees the whole block.
    std::vector<std::wstring> args(argv, argv + (argv ? argc : 0));
    if (argv) LocalFree(argv);
    Init(args);
  }
  void Reset() override {
    if (readOnly_) return;
    program_.clear();
    switches_.clear();
    arguments_.clear();
  }
  void GetArgv(std::vector<CefString>& argv) override {
    argv.clear();
    for (const auto& arg : Argv()) argv.push_back(arg);
  }
  CefString GetCommandLineString() override {
    std::wstring line;
    for (const auto& arg : Argv()) line += (line.empty() ? L"" : L" ") + cef_runtime::QuoteCommandLineArgument(arg);
    return line;
  }
  CefString GetProgram() override { return program_; }
  void SetProgram(const CefString& program) override {
    if (!readOnly_) program_ = program.ToWString();
  }
  bool HasSwitches() override { return !switches_.empty(); }
  bool HasSwitch(const CefString& name) override { return Find(name) != switches_.end(); }
  // A switch without a value and a missing switch both give an empty string; HasSwitch tells them
  // apart.
  CefString GetSwitchValue(const CefString& name) override {
    auto it = Find(name);
    return it == switches_.end() ? CefString() : CefString(it->second);
  }
  void GetSwitches(SwitchMap& switches) override {
    switches.clear();
    for (const auto& [name, value] : switches_) switches[name] = value;
  }
  void AppendSwitch(const CefString& name) override { AppendSwitchWithValue(name, CefString()); }
  // The name is expected without dashes: it is stored as given, apart from its case, and Argv puts
  // "--" in front. An empty value makes a bare switch.
  void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
    if (readOnly_) return;
    auto it = Find(name);
    if (it != switches_.end()) {
      it->second = value.ToWString();
    } else {
      switches_.emplace_back(Lower(name.ToWString()), value.ToWString());
    }
  }
  bool HasArguments() override { return !arguments_.empty(); }
  void GetArguments(ArgumentList& arguments) override {
    arguments.assign(arguments_.begin(), arguments_.end());
  }
  void AppendArgument(const CefString& argument) override {
    if (!readOnly_) arguments_.push_back(argument.ToWString());
  }

  // Makes the line read-only from now on.
  void Freeze() { readOnly_ = true; }

 private:
  typedef std::vector<std::pair<std::wstring, std::wstring>> Switches;

  // Replaces the whole content. The words app.exe, --Lang=de, page, --, -x give the program
  // app.exe, the switch lang with value de, and the arguments page and -x.
  void Init(const std::vector<std::wstring>& args) {
    if (readOnly_) return;
    program_ = args.empty() ? L"" : args[0];
    switches_.clear();
    arguments_.clear();
    bool switchesEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
      const std::wstring& arg = args[i];
      // The first "--" is dropped and ends the switches. What follows is an argument whatever it
      // starts with, even another "--".
      if (!switchesEnded && arg == L"--") {
        switchesEnded = true;
      } else if (!switchesEnded && IsSwitch(arg)) {
        AddSwitch(arg);
      } else {
        arguments_.push_back(arg);
      }
    }
  }

  static bool IsSwitch(const std::wstring& arg) {
    // A lone "-" or "/" is an argument, while any longer word with a leading slash, such as /home,
    // counts as a switch.
    return arg.size() > 1 && (arg[0] == L'-' || arg[0] == L'/') && arg != L"--";
  }

  void AddSwitch(const std::wstring& arg) {
    const size_t start = arg.compare(0, 2, L"--") == 0 ? 2 : 1;
    // Only the first equals sign separates: --a=b=c has the name a and the value b=c. Without one
    // the value is empty.
    const size_t equals = arg.find(L'=', start);
    const std::wstring name = arg.substr(start, equals == std::wstring::npos ? std::wstring::npos : equals - start);
    const std::wstring value = equals == std::wstring::npos ? L"" : arg.substr(equals + 1);
    auto it = Find(name);
    if (it != switches_.end()) {
      it->second = value;
    } else {
      switches_.emplace_back(Lower(name), value);
    }
  }

  // The iterator is good only until the next append, which may move the elements.
  Switches::iterator Find(const CefString& name) {
    const std::wstring key = Lower(name.ToWString());
    for (auto it = switches_.begin(); it != switches_.end(); ++it) {
      if (it->first == key) return it;
    }
    return switches_.end();
  }

  // Switches come before arguments, whatever the original order: a.exe x --b=1 comes back as a.exe
  // --b=1 -- x.
  std::vector<std::wstring> Argv() const {
    std::vector<std::wstring> argv{program_};
    for (const auto& [name, value] : switches_) argv.push_back(L"--" + name + (value.empty() ? L"" : L"=" + value));
    // Keeps an argument such as -x from being read as a switch when the line is parsed again.
    if (!arguments_.empty()) argv.push_back(L"--");
    argv.insert(argv.end(), arguments_.begin(), arguments_.end());
    return argv;
  }

  // The fields change only through the calls above, on the thread that
  // owns the object; the process's own line is frozen before it is shared.
  bool readOnly_ = false;
  std::wstring program_;
  Switches switches_;
  std::vector<std::wstring> arguments_;

  IMPLEMENT_REFCOUNTING(CommandLine);
};

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CommandLine(); }

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  // Initialised once, on the first call, even if several threads arrive together.
  static CefRefPtr<CefCommandLine> global = [] {
    CefRefPtr<CommandLine> line = new CommandLine();
    line->InitFromString(GetCommandLineW());
    // Must follow the parsing, since Init refuses to touch a read-only line.
    line->Freeze();
    return CefRefPtr<CefCommandLine>(line.get());
  }();
  return global;
}
