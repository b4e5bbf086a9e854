#include "driver/Compile.h"
#include "driver/FrontEnd.h"
#include "driver/TextConversion.h"

#include <boost/program_options/parsers.hpp>
#include <iostream>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The front end's lines are UTF-8 (file names among them); a console shows them right only in
// its UTF-8 code page. The console gets its own code page back when the program ends.
class UTF8ConsoleOutput {
  public:
    UTF8ConsoleOutput() {
        DWORD mode = 0;
        if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0) {
            Previous = ::GetConsoleOutputCP();
            Changed = Previous != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8) != 0;
        }
    }
    ~UTF8ConsoleOutput() {
        if (Changed) {
            ::SetConsoleOutputCP(Previous);
        }
    }
    UTF8ConsoleOutput(const UTF8ConsoleOutput&) = delete;
    UTF8ConsoleOutput& operator=(const UTF8ConsoleOutput&) = delete;

  private:
    UINT Previous = 0;
    bool Changed = false;
};

} // namespace

int main() {
    const UTF8ConsoleOutput console;
    // The whole command line, split by the rules Windows programs use; the program name is no
    // argument.
    const wchar_t* const line = ::GetCommandLineW();
    const std::wstring wide = line != nullptr ? line : L"";
    std::vector<std::string> arguments = boost::program_options::split_winmain(
        TONARC::Driver::ToUTF8(std::u16string(wide.begin(), wide.end())));
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    return TONARC::Driver::RunFrontEnd(arguments, std::cout, &TONARC::Driver::Compile);
}
