#include "store/file_check.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace kelvora::store
{

namespace
{

namespace fs = std::filesystem;

// The first bytes of every unencrypted SQLite file; an encrypted store begins with its salt.
constexpr std::string_view kPlainHeader{"SQLite format 3\0", 16};

// The smallest store: its schema page and a page for each table and index it holds (6), of
// SQLCipher's smallest page; every store is a whole number of pages of at least 512 bytes.
constexpr std::uintmax_t kSmallestPage = 512;
constexpr std::uintmax_t kSmallestStore = 6 * 1024;

std::string octets(std::uintmax_t size)
{
    return std::to_string(size) + (size > 1 ? " octets" : " octet");
}

std::string pathText(const fs::path& file)
{
    const std::u8string text = file.u8string();
    return std::string(text.begin(), text.end());
}

// What is wrong with the file a name leads to (links followed).
std::string targetCause(const fs::path& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return "fichier introuvable";
    if (error)
        return error.message();
    if (status.type() == fs::file_type::directory)
        return "un dossier porte ce nom";
    if (status.type() != fs::file_type::regular)
        return "ce n'est pas un fichier ordinaire";
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return errno == EACCES || errno == 0 ? "lecture refusée" : std::strerror(errno);
    char header[kPlainHeader.size()] = {};
    in.read(header, sizeof header);
    if (in.gcount() == std::streamsize(sizeof header) &&
        std::string_view(header, sizeof header) == kPlainHeader)
        return "base non chiffrée (fichier SQLite ordinaire)";
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return error.message();
    if (size < kSmallestStore || size % kSmallestPage != 0)
        return "fichier tronqué (" + octets(size) + ")";
    return {};
}

} // namespace

std::string storeFileCause(const fs::path& file)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error)))
        return targetCause(file);
    std::string cause = "le fichier est un lien symbolique vers « " +
                        pathText(fs::read_symlink(file, error)) + " »";
    if (const std::string target = targetCause(file); !target.empty())
        cause += " : " + target;
    return cause;
}

} // namespace kelvora::store
