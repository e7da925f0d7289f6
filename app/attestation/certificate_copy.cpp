#include "attestation/certificate_copy.h"

#include <QFile>

namespace kelvora::attestation
{

namespace
{

// Letters (accented ones too), digits and « - » stay; everything else a file name on Windows
// or Linux cannot hold, or that would make it hidden or change its type, becomes « _ ».
QString pourNomDeFichier(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += (c.isLetterOrNumber() || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    return out;
}

} // namespace

QString nomCopieAttestation(const CardData& card, const QDate& dateLecture)
{
    return nomFichierPatient(QStringLiteral("Attestation"), card, dateLecture,
                             QStringLiteral("pdf"));
}

QString nomFichierPatient(const QString& prefixe, const CardData& card, const QDate& dateLecture,
                          const QString& extension)
{
    // A card without a name gives no empty pieces: « Attestation_AAAAMMJJ.pdf ».
    QStringList parts{prefixe};
    const CardBeneficiary& who = card.assure();
    for (const QString& name : {who.nomUsuel, who.prenomUsuel}) {
        const QString part = pourNomDeFichier(name.trimmed());
        if (!part.isEmpty())
            parts.append(part);
    }
    parts.append(dateLecture.toString(QStringLiteral("yyyyMMdd")));
    return parts.join(QLatin1Char('_')) + QLatin1Char('.') + extension;
}

QString titulaireAttestation(const CardData& card)
{
    const CardBeneficiary& who = card.assure();
    return (who.nomUsuel.trimmed() + QLatin1Char(' ') + who.prenomUsuel.trimmed()).trimmed();
}

std::optional<Failure> enregistrerCopie(const QString& certificate, const QString& target)
{
    QFile source(certificate);
    if (!source.open(QIODevice::ReadOnly))
        return Failure::ofErrno(QStringLiteral("l'attestation est introuvable"), ENOENT);
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError || bytes.isEmpty())
        return Failure::ofErrno(QStringLiteral("l'attestation est illisible"), EIO);
    return io::replaceFile(target, bytes);
}

} // namespace kelvora::attestation
