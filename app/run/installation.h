// Who the program is and where its files are: set once at start-up (RunCore::FormCreate), read
// by every stage, under the names support and the documentation use.
#pragma once

#include <QByteArray>
#include <QString>

namespace kelvora
{

struct Installation {
    QString appli_nom;
    QString appli_logiciel;
    QString appli_version;
    // The common data folder (the store, the certificate) and the reader library's folder.
    QString appli_dossier_commun;
    QString appli_dossier_apilec;
    // The same folder as the library's calls take it, in the local 8-bit encoding.
    QByteArray appli_dossier_apilec_force;
    // The reader library's configuration file, in its folder.
    QString appli_ini_file;
    QString appli_url_update;
    QString appli_url_logiciel;
    QString appli_apilec_version;
    // The practice's identifier, sent with the update check when known.
    QString appli_client;
};

} // namespace kelvora
