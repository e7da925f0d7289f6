/*
 * Loads a DLL by its UTF-8 name with LoadLibraryExW and wraps the module in a SharedObject whose
 * destructor frees it and whose symbol lookup uses GetProcAddress. A name with a folder is first
 * made a full path, and a failure reports the file and the system's message for the last error.
 * With keepMapped the module is also pinned, so freeing it never unmaps it.
 */
#include "common/shared_object.h"

#include <windows.h>

namespace kelvora
{

namespace
{

std::wstring wide(const std::string& utf8)
{
    // The first call only measures: with no output buffer it returns the length needed, and an
    // empty input gives 0 and an empty result.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), n);
    return text;
}

// The loader's own words for `code`, in UTF-8, without the trailing line break.
std::string systemMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through buffer,
    // hence the cast of &buffer; LocalFree releases it below.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (n > 0 && buffer != nullptr) {
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, buffer, int(n), nullptr, 0, nullptr, nullptr);
        text.resize(size_t(size));
        ::WideCharToMultiByte(CP_UTF8, 0, buffer, int(n), text.data(), size, nullptr, nullptr);
    }
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // A code with no system text yields an empty string, so only its number is reported, as
    // "erreur 126".
    return text.empty() ? "erreur " + std::to_string(code) : text;
}

} // namespace

std::unique_ptr<SharedObject> SharedObject::open(const std::string& file, std::string& error,
                                                 bool keepMapped)
{
    // A name with a folder is loaded from there alone, its own imports searched beside it.
    const bool hasFolder = file.find_first_of("\\/") != std::string::npos;
    std::wstring name = wide(file);
    if (hasFolder) {
        // The altered search takes a full path: "\\folder\\x.dll" gets its drive.
        const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
        std::wstring full(size, L'\0');
        const DWORD n = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
        // size counts the closing zero and n does not, so n < size means the whole path fit;
        // otherwise the name stays as given.
        if (n > 0 && n < size) {
            full.resize(n);
            name = full;
        }
    }
    HMODULE module =
        ::LoadLibraryExW(name.c_str(), nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
    if (module == nullptr) {
        error = file + " : " + systemMessage(::GetLastError());
        return nullptr;
    }
    if (keepMapped) {
        HMODULE pinned = nullptr;
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                             reinterpret_cast<LPCWSTR>(module), &pinned);
    }
    return std::unique_ptr<SharedObject>(new SharedObject(module));
}

SharedObject::~SharedObject()
{
    ::FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedObject::symbol(const char* name) const
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace kelvora
