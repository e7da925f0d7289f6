/*
 * Tells whether this account can use the shared data folder by asking Qt for the folder's rights
 * from its access control list, and gives the French message shown when it cannot.
 */
#include "platform/shared_folder.h"

#include <QDir>
#include <QFileInfo>

// Qt reads a file's access control list only while this counter is above zero.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;

namespace kelvora
{

SharedFolderAccess sharedFolderAccess(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return SharedFolderAccess::Missing;
    // The counter is raised just for these checks and lowered right after, so other file queries
    // in the program keep Qt's default behaviour.
    ++qt_ntfs_permission_lookup;
    const bool usable = info.isDir() && info.isReadable() && info.isWritable();
    --qt_ntfs_permission_lookup;
    return usable ? SharedFolderAccess::Usable : SharedFolderAccess::Denied;
}

QString sharedFolderDeniedMessage(const QString& folder)
{
    return QStringLiteral("Kelvora ne peut pas utiliser son dossier de données %1 : ce compte "
                          "n'a pas le droit d'y lire et d'y écrire.\n\n"
                          "Demandez à un administrateur de cet ordinateur de réinstaller Kelvora "
                          "ou de donner aux utilisateurs du poste le droit de modifier ce "
                          "dossier.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace kelvora
