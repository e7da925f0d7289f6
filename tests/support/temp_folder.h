// Helpers shared by the store and admin-tool tests: a temporary folder and a shell command.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace kelvora::testing
{

// A fresh folder removed with everything in it when the test ends.
class TempFolder
{
public:
    // On Windows, up to 100 random names under the temporary directory are tried, and the first
    // one create_directory actually creates is kept, so a name that already exists is skipped; 100
    // misses throw. Elsewhere mkdtemp replaces XXXXXX in `pattern` in place.
    TempFolder()
    {
#ifdef _WIN32
        // No mkdtemp: a random name, created only when nothing has it.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("kelvora-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                path_ = candidate;
        }
        if (path_.empty())
            throw std::runtime_error("no temporary folder");
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
#endif
    }
    // remove_all with an error_code, so a failed removal never throws from the destructor; copying
    // is deleted so that two objects never remove the same folder.
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct CommandResult {
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Text quoted for /bin/sh.
inline std::string shellQuote(const std::string& text)
{
    // Each single quote becomes '\'' (close, escaped quote, reopen): it's gives 'it'\''s'.
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline CommandResult runCommand(const std::string& command)
{
#ifdef _WIN32
    const auto popen = ::_popen;
    const auto pclose = ::_pclose;
#else
    const auto popen = ::popen;
    const auto pclose = ::pclose;
#endif
    struct Closer {
        int (*close)(std::FILE*);
        void operator()(std::FILE* f) const { close(f); }
    };
    CommandResult result;
    // " 2>&1" merges standard error into the output; if the pipe cannot open, exitCode stays -1.
    std::FILE* raw = popen((command + " 2>&1").c_str(), "r");
    if (raw == nullptr)
        return result;
    std::unique_ptr<std::FILE, Closer> pipe(raw, Closer{pclose});
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        result.output.append(buffer.data(), n);
    // release() first, so the unique_ptr's Closer does not close the stream a second time.
    const int status = pclose(pipe.release());
#ifdef _WIN32
    result.exitCode = status;
#else
    // The exit status is kept only for a normal exit; a command killed by a signal gives -1. On
    // Windows the _pclose value is used as it is.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return result;
}

} // namespace kelvora::testing
