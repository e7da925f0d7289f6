// The platform services on Windows, each through the system's own interface: a named mutex, the
// known folders, version resources, the shell, WMI and WinSCard. Nothing here needs a window.
#pragma once

#include "platform/platform.h"

namespace kelvora
{

class WindowsPlatform : public Platform
{
public:
    WindowsPlatform();
    ~WindowsPlatform() override;
    WindowsPlatform(const WindowsPlatform&) = delete;
    WindowsPlatform& operator=(const WindowsPlatform&) = delete;

    QString commonAppDataFolder() override;
    QString executableFolder() override;
    QString fileVersion(const QString& path) override;
    bool acquireSingleInstance(const QString& name) override;
    bool openDocument(const QString& pathOrUrl) override;
    std::optional<Failure> printDocument(const QString& path) override;
    void lowerThisThreadPriority() override;
    std::optional<Failure> installUpdate(const UpdateProgressHandler& progress) override;
    std::unique_ptr<SharedLibrary> loadLibrary(const QString& path, QString& error) override;
    QString documentsFolder() override;
    SystemFacts systemFacts() override;
    SmartCardLook smartCardReaders() override;
    void disableCoreDumps() override;
    QDateTime now() override;

    // LoadLibrary and GetProcAddress, shared with the test platform.
    static std::unique_ptr<SharedLibrary> openSharedObject(const QString& path, QString& error);

private:
    void* instanceMutex_ = nullptr; // held for the life of the process
};

} // namespace kelvora
