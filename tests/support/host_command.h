// Debian's own tools the checks run (qpdf, poppler, ImageMagick, Node.js, the sqlcipher shell).
// The Windows build's tests run under Wine on the same Debian machine: there a command is run by
// Debian's shell through Wine's « start /unix », its words and exit code handed back in files,
// and the files it names are given by their Debian paths (hostPath).
#pragma once

#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kelvora::testing
{

#ifdef _WIN32

// The Debian path of a Windows path, from Wine's own mapping of its drives.
inline std::string hostPath(const std::filesystem::path& path)
{
    using Convert = char*(CDECL*)(LPCWSTR);
    static const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr)
        throw std::runtime_error("these checks run Debian's tools under Wine only");
    char* unix = convert(std::filesystem::absolute(path).wstring().c_str());
    if (unix == nullptr)
        throw std::runtime_error("no Debian path for " + path.string());
    std::string result(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
}

// `command` as /bin/sh runs it on the Debian machine, in this process's current folder.
inline CommandResult runHostCommand(const std::string& command)
{
    const TempFolder folder;
    const std::string here = hostPath(folder.path());
    {
        std::ofstream script(folder / "run.sh", std::ios::binary);
        script << "export PATH=/usr/local/bin:/usr/bin:/bin\n"
               << "cd " << shellQuote(hostPath(std::filesystem::current_path())) << "\n"
               << "( " << command << " ) >" << shellQuote(here + "/out") << " 2>&1 </dev/null\n"
               << "echo $? >" << shellQuote(here + "/code.tmp") << "\n"
               << "mv " << shellQuote(here + "/code.tmp") << " " << shellQuote(here + "/code")
               << "\n";
    }
    std::wstring line =
        L"start.exe /wait /unix /bin/sh " + std::filesystem::path(here + "/run.sh").wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    CommandResult result;
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &started))
        return result;
    ::WaitForSingleObject(started.hProcess, INFINITE);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    // « start /wait » may come back as the shell ends: its last file says it ended.
    for (int i = 0; i < 600 && !std::filesystem::exists(folder / "code"); ++i)
        ::Sleep(100);
    std::ifstream code(folder / "code");
    code >> result.exitCode;
    std::ifstream out(folder / "out", std::ios::binary);
    std::ostringstream text;
    text << out.rdbuf();
    result.output = text.str();
    return result;
}

#else

inline std::string hostPath(const std::filesystem::path& path)
{
    return path.string();
}

inline CommandResult runHostCommand(const std::string& command)
{
    return runCommand(command);
}

#endif

} // namespace kelvora::testing
