/*
 * Turns a look at the smart-card service into the French text the window shows: the service's own
 * cause when it is not usable, an absent reader or an absent configured reader, and short words
 * for the service state and a card's presence. serviceCause is the shared first step of both
 * smartCardCause and smartCardServiceText, so each service state gets the same sentence in both
 * places; its wording differs between Windows and Linux builds.
 */
#include "platform/smart_cards.h"

namespace kelvora
{

namespace
{

const QString kNoReader = QStringLiteral("Aucun lecteur de cartes n'est branché ou reconnu");

QStringList readerNames(const SmartCardLook& look)
{
    QStringList names;
    for (const SmartCardReader& reader : look.readers)
        names.append(reader.name);
    return names;
}

// The service's own causes, each with what an administrator does about it.
std::optional<QString> serviceCause(const SmartCardLook& look)
{
    // Running and Failed give no cause here: Running needs none, and Failed is told by its error
    // code in smartCardServiceText.
    switch (look.service) {
#ifdef _WIN32
    case SmartCardLook::Service::NoLibrary:
        return QStringLiteral("La bibliothèque des cartes à puce de Windows (winscard.dll) est "
                              "introuvable sur ce poste");
    case SmartCardLook::Service::NotRunning:
        return QStringLiteral("Le service « Carte à puce » (SCardSvr) n'est pas démarré sur ce "
                              "poste : un administrateur le démarre dans « Services »");
    case SmartCardLook::Service::NotAnswering:
        return QStringLiteral("Le service « Carte à puce » (SCardSvr) ne répond pas sur ce "
                              "poste : un administrateur le redémarre dans « Services »");
    case SmartCardLook::Service::AccessDenied:
        return QStringLiteral("L'accès aux lecteurs est refusé pour cette session");
#else
    case SmartCardLook::Service::NoLibrary:
        return QStringLiteral("Le service de cartes à puce (pcscd) n'est pas installé sur ce "
                              "poste : un administrateur l'installe avec "
                              "« apt-get install pcscd libccid »");
    case SmartCardLook::Service::NotRunning:
        return QStringLiteral("Le service de cartes à puce (pcscd) n'est pas démarré sur ce "
                              "poste : un administrateur le démarre avec "
                              "« systemctl enable --now pcscd.socket »");
    case SmartCardLook::Service::NotAnswering:
        return QStringLiteral("Le service de cartes à puce (pcscd) ne répond pas sur ce poste : "
                              "un administrateur le redémarre avec "
                              "« systemctl restart pcscd.service »");
    case SmartCardLook::Service::AccessDenied:
        return QStringLiteral("L'accès aux lecteurs est refusé pour cette session (polkit)");
#endif
    case SmartCardLook::Service::Running:
    case SmartCardLook::Service::Failed:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> smartCardCause(const SmartCardLook& look, const QStringList& configured)
{
    if (const auto cause = serviceCause(look))
        return cause;
    // Past serviceCause only Running and Failed remain, so a Failed service returns nothing here
    // rather than blaming the readers.
    if (look.service != SmartCardLook::Service::Running)
        return std::nullopt;
    if (look.readers.empty())
        return kNoReader;
    const QStringList present = readerNames(look);
    // The first configured name not among the present readers wins, by exact, case-sensitive
    // match, and empty names are skipped. Example: configured {"A", ""} with one reader "B" names
    // « A » as not plugged in and lists « B » as present.
    for (const QString& name : configured) {
        if (!name.isEmpty() && !present.contains(name))
            return QStringLiteral("Le lecteur configuré « %1 » n'est pas branché ; lecteurs "
                                  "présents : %2")
                .arg(name, present.join(QStringLiteral(", ")));
    }
    return std::nullopt;
}

QString smartCardServiceText(const SmartCardLook& look)
{
    if (const auto cause = serviceCause(look))
        return *cause;
    // The code is written as eight lowercase hex digits with leading zeros: a code of 0x2a gives «
    // erreur PC/SC 0x0000002a ».
    if (look.service == SmartCardLook::Service::Failed)
        return QStringLiteral("erreur PC/SC 0x%1").arg(look.code, 8, 16, QLatin1Char('0'));
    return QStringLiteral("démarré");
}

QString cardPresenceText(const SmartCardReader& reader)
{
    return reader.cardPresent ? QStringLiteral("carte présente") : QStringLiteral("aucune carte");
}

} // namespace kelvora
