// The card library's sessions and the cells its calls read and write, under the library's own
// names. Only the reader and card-data stages write them; one reading's values stay until the
// next reading resets them.
#pragma once

#include "apilec/apilec_types.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace kelvora::reader
{

struct CardSession {
    // The first connected reader's name once listed; "N/A" until then, and the listing runs
    // only while it is.
    QString appli_reader_lec = QStringLiteral("N/A");
    qint32 appli_reader_nbre = 0;
    std::vector<T_infosLecteur> appli_reader_list;
    // The readers the configuration file names, and their ANSI copies the library receives.
    QString appli_nom_lecteur_ini;
    QString appli_nom_lecteur2_ini;
    QByteArray appli_reader_use;
    QByteArray appli_reader_use2;
    // The last call's detail code.
    quint16 appli_api_error = 0;
    quint16 appli_api_session = 0;
    quint16 appli_api_session_CPS = 0;
    quint16 appli_api_word = 0;
    quint16 appli_api_word2 = 0;
    // Points at the PIN's ANSI copy only while Lec_ControleCPS runs.
    const char* appli_api_pin_saisie = nullptr;
};

} // namespace kelvora::reader
