/*
 * Carries out the platform services on Windows through the system's own calls: a named mutex as
 * the single-instance token, known folders and the module path, version resources, the shell for
 * opening and printing, WMI for the report's machine facts, and the shared pcsc look for readers.
 * Small owners (ComScope, ComPtr, Bstr) tie each COM resource to a scope, so every early return in
 * systemFacts releases what was already obtained. The only state is the instance mutex, taken by
 * acquireSingleInstance and closed by the destructor.
 */
#include "platform/windows_platform.h"

#include "common/shared_object.h"
#include "platform/pcsc_look.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

// windows.h first: the others expect its types.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wbemidl.h>
// clang-format on

namespace kelvora
{

namespace
{

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

// The system's words for an error code, in the system's language.
QString systemMessage(DWORD code)
{
    // FormatMessageW allocates the buffer itself, its address passed in the buffer's place, so it
    // is freed with LocalFree whether or not text came back.
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = n > 0 ? QString::fromWCharArray(buffer, int(n)).trimmed() : QString();
    ::LocalFree(buffer);
    // Trailing full stops are dropped so the words can sit inside a longer French sentence, as
    // printDocument does in parentheses; a code with no text gives « erreur N ».
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("erreur %1").arg(code) : text;
}

QString knownFolder(REFKNOWNFOLDERID id)
{
    wchar_t* path = nullptr;
    QString folder;
    // The returned buffer is freed with CoTaskMemFree in every case; a failed lookup leaves the
    // folder empty.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    ::CoTaskMemFree(path);
    return folder;
}

// COM for this thread while the object lives; a thread Qt already set up keeps its own.
class ComScope
{
public:
    // S_FALSE, a thread already set up the same way, counts as success and is balanced by
    // CoUninitialize; a thread in another apartment fails here and is left untouched.
    ComScope() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(result_))
            ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

// A COM interface released when the object goes.
template <typename Interface> class ComPtr
{
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (pointer_ != nullptr)
            pointer_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // Hands the empty slot to a call that creates the interface, such as CoCreateInstance or
    // ExecQuery.
    Interface** out() { return &pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

class Bstr
{
public:
    explicit Bstr(const wchar_t* text) : text_(::SysAllocString(text)) {}
    ~Bstr() { ::SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    // The implicit conversion lets a temporary Bstr be passed straight to WMI; it lives until the
    // end of that call's full expression.
    operator BSTR() const { return text_; }

private:
    BSTR text_;
};

QString propertyText(IWbemClassObject* row, const wchar_t* name)
{
    VARIANT value;
    ::VariantInit(&value);
    if (FAILED(row->Get(name, 0, &value, nullptr, nullptr)))
        return {};
    QString text;
    // Only string and 32-bit integer properties give text; any other type, a null value included,
    // yields an empty string.
    if (value.vt == VT_BSTR && value.bstrVal != nullptr)
        text = QString::fromWCharArray(value.bstrVal).trimmed();
    else if (value.vt == VT_I4)
        text = QString::number(value.lVal);
    else if (value.vt == VT_UI4)
        text = QString::number(value.ulVal);
    ::VariantClear(&value);
    return text;
}

// The first row of a WMI query, each named property as text; empty when WMI does not answer.
std::vector<QString> firstRow(IWbemServices* services, const wchar_t* wql,
                              std::initializer_list<const wchar_t*> names)
{
    // Sized to the names from the start, so a caller can index every column even when the query or
    // the row fails; systemFacts relies on that.
    std::vector<QString> values(names.size());
    ComPtr<IEnumWbemClassObject> rows;
    if (FAILED(services->ExecQuery(Bstr(L"WQL"), Bstr(wql),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   rows.out())))
        return values;
    ComPtr<IWbemClassObject> row;
    ULONG count = 0;
    // Waits at most 10000 ms for one row; a timeout or an empty result keeps the empty strings.
    if (rows->Next(10000, 1, row.out(), &count) != WBEM_S_NO_ERROR || count != 1)
        return values;
    std::size_t i = 0;
    for (const wchar_t* name : names)
        values[i++] = propertyText(row.get(), name);
    return values;
}

// Adapts a SharedObject to the platform's SharedLibrary interface, forwarding symbol lookups to
// it.
class LoadedLibrary : public SharedLibrary
{
public:
    explicit LoadedLibrary(std::unique_ptr<SharedObject> object) : object_(std::move(object)) {}
    void* symbol(const char* name) const override { return object_->symbol(name); }

private:
    std::unique_ptr<SharedObject> object_;
};

} // namespace

WindowsPlatform::WindowsPlatform() = default;

WindowsPlatform::~WindowsPlatform()
{
    // Closing the handle releases the single-instance token for the next start.
    if (instanceMutex_ != nullptr)
        ::CloseHandle(instanceMutex_);
}

QString WindowsPlatform::commonAppDataFolder()
{
    // Moved for demos and tests, as on Linux.
    QString folder = qEnvironmentVariable("KELVORA_PROGRAMDATA");
    if (folder.isEmpty())
        folder = knownFolder(FOLDERID_ProgramData);
    folder = QDir::fromNativeSeparators(folder);
    // Trailing slashes are cut but a drive root keeps its own: "C:/ProgramData/" becomes
    // "C:/ProgramData", while "C:/" stays, being three characters long.
    while (folder.size() > 3 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString WindowsPlatform::executableFolder()
{
    // A result equal to the buffer size means the path was cut short, so the buffer doubles and
    // the call is repeated: 260 then 520 for a 300-character path.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            const QString exe =
                QDir::fromNativeSeparators(QString::fromWCharArray(path.data(), int(n)));
            return QFileInfo(exe).absolutePath() + QLatin1Char('/');
        }
        path.resize(path.size() * 2);
    }
}

QString WindowsPlatform::fileVersion(const QString& path)
{
    const std::wstring name = wide(QDir::toNativeSeparators(path));
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!::GetFileVersionInfoW(name.c_str(), 0, size, data.data()))
        return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The root block, a single backslash, holds the fixed file information; a block shorter than
    // that structure is refused rather than read.
    if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
        info == nullptr || length < sizeof(VS_FIXEDFILEINFO))
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(HIWORD(info->dwFileVersionMS))
        .arg(LOWORD(info->dwFileVersionMS))
        .arg(HIWORD(info->dwFileVersionLS))
        .arg(LOWORD(info->dwFileVersionLS));
}

bool WindowsPlatform::acquireSingleInstance(const QString& name)
{
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, wide(name).c_str());
    if (mutex == nullptr)
        return true; // without the mutex we cannot tell; never refuse to start for that
    // CreateMutexW hands back the existing mutex too, and only the last error tells that another
    // instance made it first; this handle is closed so only the first holder keeps the mutex
    // alive.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return false;
    }
    instanceMutex_ = mutex;
    return true;
}

bool WindowsPlatform::openDocument(const QString& pathOrUrl)
{
    // A web address is passed as it is; a file path gets backslashes for the shell.
    const QString target =
        pathOrUrl.contains(QLatin1String("://")) ? pathOrUrl : QDir::toNativeSeparators(pathOrUrl);
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        ::GetActiveWindow(), nullptr, wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

std::optional<Failure> WindowsPlatform::printDocument(const QString& path)
{
    // The shell's « print » verb: the program the user chose for PDF files prints it.
    const std::wstring file = wide(QDir::toNativeSeparators(path));
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // NO_UI keeps the shell from showing its own error box, so the code comes back here; NOASYNC
    // makes the call finish launching before it returns.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.hwnd = ::GetActiveWindow();
    request.lpVerb = L"print";
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWMINNOACTIVE;
    if (::ShellExecuteExW(&request))
        return std::nullopt;
    const DWORD code = ::GetLastError();
    // Wine says « bad executable » for a document whose kind has no program at all.
    if (code == ERROR_NO_ASSOCIATION || code == ERROR_BAD_EXE_FORMAT)
        return Failure{QStringLiteral("aucun programme de ce poste ne sait imprimer ce document")};
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return Failure{QStringLiteral("le document à imprimer est introuvable")};
    return Failure{QStringLiteral("l'impression a échoué (%1)").arg(systemMessage(code))};
}

void WindowsPlatform::lowerThisThreadPriority()
{
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

std::optional<Failure> WindowsPlatform::installUpdate(const UpdateProgressHandler&)
{
    // On Windows the progress handler goes unused and the answer is always this sentence.
    return Failure{QStringLiteral("La mise à jour automatique n'est pas encore possible sous "
                                  "Windows : installez la nouvelle version avec son programme "
                                  "d'installation.")};
}

std::unique_ptr<SharedLibrary> WindowsPlatform::openSharedObject(const QString& path,
                                                                 QString& error)
{
    std::string reason;
    std::unique_ptr<SharedObject> object =
        SharedObject::open(QDir::toNativeSeparators(path).toStdString(), reason);
    if (!object) {
        error = QString::fromStdString(reason);
        return nullptr;
    }
    // The wrapper owns the SharedObject, which is released together with the returned object.
    return std::make_unique<LoadedLibrary>(std::move(object));
}

std::unique_ptr<SharedLibrary> WindowsPlatform::loadLibrary(const QString& path, QString& error)
{
    return openSharedObject(path, error);
}

QString WindowsPlatform::documentsFolder()
{
    return knownFolder(FOLDERID_Documents);
}

SystemFacts WindowsPlatform::systemFacts()
{
    SystemFacts facts;
    // COM is set up before the locator is created and stays so until return; the ComPtr objects
    // declared after it are destroyed first, so every interface is released before CoUninitialize.
    const ComScope com;
    ComPtr<IWbemLocator> locator;
    if (FAILED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWbemLocator, reinterpret_cast<void**>(locator.out()))))
        return facts;
    ComPtr<IWbemServices> services;
    if (FAILED(locator->ConnectServer(Bstr(L"ROOT\\CIMV2"), nullptr, nullptr, nullptr, 0, nullptr,
                                      nullptr, services.out())))
        return facts;
    ::CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                        RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    // With the proxy blanket set just above, WMI runs the queries as this user; each query fills
    // only its own fields and leaves them empty when it fails.
    const auto os =
        firstRow(services.get(),
                 L"SELECT Caption, BuildNumber, OSArchitecture, CSName, SerialNumber FROM "
                 L"Win32_OperatingSystem",
                 {L"Caption", L"BuildNumber", L"OSArchitecture", L"CSName", L"SerialNumber"});
    facts.osCaption = os[0];
    facts.osBuildNumber = os[1];
    facts.osArchitecture = os[2];
    facts.computerName = os[3];
    facts.osSerialNumber = os[4];
    facts.biosManufacturer =
        firstRow(services.get(), L"SELECT Manufacturer FROM Win32_BIOS", {L"Manufacturer"})[0];
    const auto cpu =
        firstRow(services.get(), L"SELECT ProcessorId, L2CacheSize FROM Win32_Processor",
                 {L"ProcessorId", L"L2CacheSize"});
    facts.processorId = cpu[0];
    // An empty or non-numeric cache size converts to 0.
    facts.l2CacheSizeKb = cpu[1].toUInt();
    return facts;
}

SmartCardLook WindowsPlatform::smartCardReaders()
{
    // Uses lookAtPcsc's defaults: winscard.dll and a bound of 1500 ms.
    return lookAtPcsc();
}

void WindowsPlatform::disableCoreDumps()
{
    // No crash box, and no report: Windows Error Reporting would keep a dump of the memory,
    // where the PIN stays between readings. The functions are looked up, as older systems and
    // Wine may lack them.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // When wer.dll or its export is missing, the exclusion is skipped and the flags below are
    // still set.
    if (HMODULE wer = ::LoadLibraryW(L"wer.dll")) {
        using Exclude = HRESULT(WINAPI*)(PCWSTR, BOOL);
        if (auto exclude = reinterpret_cast<Exclude>(
                reinterpret_cast<void*>(::GetProcAddress(wer, "WerAddExcludedApplication")))) {
            std::vector<wchar_t> path(MAX_PATH);
            const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
            // A path that filled the whole buffer may be cut short, so the exclusion is asked only
            // for a complete path.
            if (n > 0 && n < path.size())
                exclude(path.data(), FALSE);
        }
    }
    using SetFlags = HRESULT(WINAPI*)(DWORD);
    if (auto setFlags = reinterpret_cast<SetFlags>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "WerSetFlags"))))
        setFlags(1); // WER_FAULT_REPORTING_FLAG_NOHEAP: no heap in a dump
}

QDateTime WindowsPlatform::now()
{
    return QDateTime::currentDateTime();
}

} // namespace kelvora
