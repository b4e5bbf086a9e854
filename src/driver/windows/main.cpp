#include "WinConsoleStreamBuffer.h"
#include "driver/Compile.h"
#include "driver/FrontEnd.h"
#include "driver/TextConversion.h"

#include <boost/program_options/parsers.hpp>
#include <iostream>
#include <string>
#include <vector>
#include <windows.h>

int main() {
    using namespace TONARC::Driver;
    // The whole command line, split by the rules Windows programs use; the program name is no
    // argument.
    const wchar_t* const line = ::GetCommandLineW();
    const std::wstring wide = line != nullptr ? line : L"";
    std::vector<std::string> arguments =
        boost::program_options::split_winmain(ToUTF8(std::u16string(wide.begin(), wide.end())));
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    // On a console the lines (file names among them) are shown as UTF-16; anywhere else they
    // are UTF-8 text with the line ends of Windows text.
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(output, &mode) != 0) {
        WinConsoleStreamBuffer buffer(output);
        std::ostream console(&buffer);
        return RunFrontEnd(arguments, console, &Compile);
    }
    return RunFrontEnd(arguments, std::cout, &Compile);
}
