// The one shape of a failure at the file and process boundary: what went wrong in French, and
// the number behind it, with what that number is. Functions return std::optional<Failure>:
// nothing when they succeeded. (Stages return a StageResult; the PDF writer and the store throw.)
#pragma once

#include <QString>

namespace kelvora
{

struct Failure {
    // What `error` holds: callers choose their advice by it, and the log says which it is.
    enum class Kind {
        None,     // no number: the reason says it all
        Errno,    // the system's error number of a failed system call
        ExitCode, // the exit code of a child process (-1: it gave none)
    };

    // French words for the log or a box, e.g. « disque plein ».
    QString reason;
    int error = 0;
    Kind kind = Kind::None;
    // What the system or the child process said, for the diagnostic log; may be empty.
    QString detail{};

    static Failure ofErrno(QString reason, int number)
    {
        return {std::move(reason), number, Kind::Errno};
    }
    static Failure ofExitCode(QString reason, int code, QString detail = {})
    {
        return {std::move(reason), code, Kind::ExitCode, std::move(detail)};
    }
};

} // namespace kelvora
