/*
 * Turns system error numbers into French words and an advice category through one table, searched
 * in order. fileProblem and systemReason both look up the same row: a number missing from the
 * table falls into Other and is described by the C library's own message. fileProblemAdvice gives
 * one sentence per category, and none for Other. frenchFileError joins a leading sentence, that
 * advice and a reason in parentheses into one message.
 */
#include "base/french_errors.h"

#include <cerrno>
#include <cstring>

namespace kelvora
{

namespace
{

// One row of the table: the error number, the advice category it belongs to, and the words shown
// for it.
struct SystemError {
    int error;
    FileProblem problem;
    const char* words; // UTF-8
};

// A read-only disk is a place this account cannot write to: the same advice, its own words.
// EEXIST comes from a name already taken where a folder or file was to be made.
constexpr SystemError kSystemErrors[] = {
    {ENOSPC, FileProblem::DiskFull, "disque plein"},
#ifdef EDQUOT // Windows' C library has no quotas
    {EDQUOT, FileProblem::DiskFull, "disque plein"},
#endif
    {EACCES, FileProblem::AccessDenied, "accès refusé"},
    {EPERM, FileProblem::AccessDenied, "accès refusé"},
    {EROFS, FileProblem::AccessDenied, "disque en lecture seule"},
    {EISDIR, FileProblem::FolderInTheWay, "un dossier porte ce nom"},
    {ENOTDIR, FileProblem::FolderInTheWay, "un fichier se trouve à la place d'un dossier"},
    {EEXIST, FileProblem::FolderInTheWay, "un fichier ou un dossier porte déjà ce nom"},
    {ENOENT, FileProblem::NotFound, "dossier ou fichier introuvable"},
    {EIO, FileProblem::Other, "erreur d'entrée-sortie du disque"},
    {EBUSY, FileProblem::Other, "fichier occupé"},
    {ETXTBSY, FileProblem::Other, "fichier occupé"},
    {ENAMETOOLONG, FileProblem::Other, "nom de fichier trop long"},
    {EPIPE, FileProblem::Other, "le programme qui lisait s'est arrêté"},
};

// Linear search; the first row with that number wins. A number with no row, 0 included, gives
// nullptr, and both callers fall back on it.
const SystemError* findSystemError(int error)
{
    for (const SystemError& row : kSystemErrors) {
        if (row.error == error)
            return &row;
    }
    return nullptr;
}

} // namespace

// A number with no row, such as EINVAL, gives Other, which carries no advice.
FileProblem fileProblem(int systemError)
{
    const SystemError* row = findSystemError(systemError);
    return row ? row->problem : FileProblem::Other;
}

// Without a row, the words come from strerror, read in the local 8-bit encoding.
QString systemReason(int error)
{
    const SystemError* row = findSystemError(error);
    return row ? QString::fromUtf8(row->words) : QString::fromLocal8Bit(std::strerror(error));
}

// Other returns an empty string, so callers know to add no advice at all.
QString fileProblemAdvice(FileProblem problem)
{
    switch (problem) {
    case FileProblem::AccessDenied:
        return QStringLiteral("Ce compte n'a pas le droit d'écrire à cet endroit : choisissez un "
                              "autre emplacement, ou demandez ce droit à l'administrateur du "
                              "poste.");
    case FileProblem::FolderInTheWay:
        return QStringLiteral("Un dossier porte ce nom, ou un fichier se trouve à la place d'un "
                              "dossier du chemin : choisissez un autre nom ou un autre dossier.");
    case FileProblem::DiskFull:
        return QStringLiteral("Le disque est plein : libérez de la place, ou choisissez un autre "
                              "disque.");
    case FileProblem::NotFound:
        return QStringLiteral("Le fichier ou son dossier est introuvable : vérifiez "
                              "l'emplacement.");
    case FileProblem::Other:
        break;
    }
    return {};
}

// Builds "lead advice (why)". Example: ENOSPC with an empty reason gives lead, a space, the
// full-disk sentence, then the system's own ENOSPC message in parentheses. With systemError 0 and
// no reason, only the lead comes back.
QString frenchFileError(const QString& lead, int systemError, const QString& reason)
{
    QString text = lead;
    const QString advice = fileProblemAdvice(fileProblem(systemError));
    if (!advice.isEmpty())
        text += QLatin1Char(' ') + advice;
    // A given reason replaces the system's message; note that strerror is used here, not the
    // table's words.
    const QString why = !reason.isEmpty()  ? reason
                        : systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError))
                                           : QString();
    if (!why.isEmpty())
        text += QStringLiteral(" (") + why + QLatin1Char(')');
    return text;
}

} // namespace kelvora
