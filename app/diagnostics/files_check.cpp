/*
 * Checks that each file listed in the store exists where its row says and, when the row gives a
 * size, that the file has exactly that size, writing one log line per file. It runs as the
 * Fichiers stage through runStage. A missing, unreadable or wrongly sized file fails the result,
 * but the remaining rows are still checked. A size column that is not a number throws DataError,
 * and the throw leaves the loop so later rows go unchecked.
 */
#include "diagnostics/files_check.h"

#include "store/statements.h"
#include "store/store_error.h"

#include <QFile>
#include <QFileInfo>

namespace kelvora::diagnostics
{

void check_fichiersExecute(RunCore& c)
{
    c.runStage(
        EtatRow::Fichiers,
        {QStringLiteral("Contrôle des fichiers"), QStringLiteral("Contrôle des fichiers"),
         QStringLiteral("Fichier(s) manquant(s) !")},
        [&c] {
            StageResult result;
            for (const store::Fichier& row : store::listFichiers(c.store())) {
                const QString nom = QString::fromStdString(row.nom);
                const QString dossier = QString::fromStdString(row.dossier);
                const QString taille = QString::fromStdString(row.taille);
                // The verdict is appended to this same log line below. The path joins folder and
                // name with no separator, so a written-out folder must end in one, e.g. "C:/x/"
                // with "a.dll" gives "C:/x/a.dll".
                c.AddDebugText(nom + QStringLiteral(" (") + dossier + QStringLiteral(") : "),
                               StyleNone, ClBlack);
                // The folder column names a place: the program's, the reader library's, or a
                // path written out.
                const QString chemin =
                    (dossier == QLatin1String("N/A")      ? c.platform().executableFolder()
                     : dossier == QLatin1String("apilec") ? c.install.appli_dossier_apilec
                                                          : dossier) +
                    nom;

                // A folder of that name is not the file; a link counts as its target.
                if (!QFileInfo(chemin).isFile()) {
                    c.AddDebugText(QStringLiteral("manquant\r\n"), StyleBold, ClRed);
                    result.fail();
                    continue;
                }
                // Only the exact text "0" skips the size check; "00" parses to 0 and is then
                // compared with the real size.
                if (taille == QLatin1String("0")) {
                    c.AddDebugText(QStringLiteral("présent (taille non contrôlée)\r\n"), StyleBold,
                                 ClGreen);
                    continue;
                }
                bool ok = false;
                const qint64 expected = taille.toLongLong(&ok);
                // For example, "12 Ko" does not parse and throws, naming the path and the raw
                // value.
                if (!ok)
                    throw store::DataError(
                        QStringLiteral("Taille attendue invalide pour %1 : « %2 »")
                            .arg(chemin, taille)
                            .toStdString());
                // A file there that cannot be read is told like any other bad file, and the
                // other rows are still examined.
                QFile file(chemin);
                if (!file.open(QIODevice::ReadOnly)) {
                    c.AddDebugText(QStringLiteral("illisible (") + file.errorString() +
                                       QStringLiteral(")\r\n"),
                                   StyleBold, ClRed);
                    result.fail();
                    continue;
                }
                const qint64 size = file.size();
                // Example: with an expected 2048 bytes and a 2050-byte file, the log shows "taille
                // incorrecte (2050!=2048)" and the stage fails.
                if (size == expected) {
                    c.AddDebugText(QStringLiteral("présent (taille valide)\r\n"), StyleBold, ClGreen);
                } else {
                    c.AddDebugText(QStringLiteral("taille incorrecte (") + QString::number(size) +
                                       QStringLiteral("!=") + taille + QStringLiteral(")\r\n"),
                                   StyleBold, ClRed);
                    result.fail();
                }
            }
            // Passes only when no row called fail(); an empty file list passes.
            return result;
        });
}

} // namespace kelvora::diagnostics
