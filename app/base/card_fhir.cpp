/*
 * Turns one card reading into a FHIR Bundle of type collection, as indented JSON. It holds one
 * Patient per beneficiary and an Organization for the fund when it has a name or an identifier.
 * Each beneficiary also gets a compulsory-scheme Coverage, plus a mutuelle and a CMU Coverage when
 * the card has those sections. BundleBuilder derives each resource id from the card's serial
 * number, the reading instant and a per-resource name, so the same reading always yields the same
 * ids. Patients are added first: the coverages point at them through the fullUrls stored by
 * beneficiary index.
 */
#include "base/card_fhir.h"

#include "base/card_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace kelvora
{

namespace
{

// The name space of Kelvora's name-based resource ids.
const QUuid kIdSpace(QStringLiteral("{6f0d5a2e-6a4b-4c59-9d7e-2f3b8c1a7e41}"));

// Code system for the three Coverage types used below: PUBLICPOL, EHCPOL and SUBSIDIZ.
constexpr char kActCodes[] = "http://terminology.hl7.org/CodeSystem/v3-ActCode";

QJsonObject coding(const char* system, const char* code)
{
    return {{QStringLiteral("system"), QLatin1String(system)},
            {QStringLiteral("code"), QLatin1String(code)}};
}

QJsonObject codeableConcept(const char* system, const char* code, const QString& text)
{
    // Always exactly one coding; the text is added only when non-empty, because FHIR strings may
    // not be empty.
    QJsonObject c{{QStringLiteral("coding"), QJsonArray{coding(system, code)}}};
    if (!text.isEmpty())
        c.insert(QStringLiteral("text"), text);
    return c;
}

// FHIR strings may not be empty: an empty text is left out.
void putText(QJsonObject& object, const char* key, const QString& text)
{
    // The trimmed text is what gets stored, so "  Paris " becomes "Paris" and "   " adds nothing.
    if (!text.trimmed().isEmpty())
        object.insert(QLatin1String(key), text.trimmed());
}

// The NIR as an identifier value: the card separates the key with a space.
QString nirValue(const QString& nir)
{
    // Every whitespace character is dropped, not just the one before the key: "AB 12 3" gives
    // "AB123".
    QString value;
    for (const QChar c : nir)
        if (!c.isSpace())
            value += c;
    return value;
}

QJsonObject humanName(const char* use, const QString& family, const QString& given)
{
    // "given" is an array holding one trimmed first name, and it is left out when blank.
    QJsonObject name{{QStringLiteral("use"), QLatin1String(use)}};
    putText(name, "family", family);
    if (!given.trimmed().isEmpty())
        name.insert(QStringLiteral("given"), QJsonArray{given.trimmed()});
    return name;
}

// Start and end as far as the card gives them (a dateTime may be "YYYY" or "YYYY-MM").
std::optional<QJsonObject> period(const std::optional<CardPeriod>& p)
{
    // Only the parts the card gives are kept. A start of day 00, month 03, year 2019 gives
    // "2019-03". When both ends are empty, no period object is made at all.
    if (!p)
        return std::nullopt;
    QJsonObject o;
    putText(o, "start", p->debut.partialIso());
    putText(o, "end", p->fin.partialIso());
    if (o.isEmpty())
        return std::nullopt;
    return o;
}

QJsonObject reference(const QString& fullUrl)
{
    return {{QStringLiteral("reference"), fullUrl}};
}

class BundleBuilder
{
public:
    // The seed ties every id to this card and this reading instant, as isoInstant writes it. A
    // later reading of the same card therefore yields new ids.
    explicit BundleBuilder(const CardData& card, const QDateTime& dateLecture)
        : seed_(card.numSerie + QLatin1Char('/') + isoInstant(dateLecture))
    {
    }

    QString id(const QString& name) const
    {
        // A version 5, name-based UUID: the same seed and name always give the same id. The index
        // in names like "patient/1" keeps beneficiaries apart.
        return QUuid::createUuidV5(kIdSpace, seed_ + QLatin1Char('/') + name)
            .toString(QUuid::WithoutBraces);
    }

    // Adds `resource` under a name-based id; returns its full URL for references.
    QString add(QJsonObject resource, const QString& name)
    {
        const QString resourceId = id(name);
        resource.insert(QStringLiteral("id"), resourceId);
        // The resource's id and the entry's fullUrl share one UUID, so references resolve within
        // the bundle.
        const QString fullUrl = QStringLiteral("urn:uuid:") + resourceId;
        entries_.append(QJsonObject{{QStringLiteral("fullUrl"), fullUrl},
                                    {QStringLiteral("resource"), resource}});
        return fullUrl;
    }

    // Returns a copy of the entries in the order add() was called.
    QJsonArray entries() const { return entries_; }

private:
    QString seed_;
    QJsonArray entries_;
};

QJsonObject patient(const CardBeneficiary& b)
{
    QJsonObject p{
        {QStringLiteral("resourceType"), QStringLiteral("Patient")},
        {QStringLiteral("meta"), QJsonObject{{QStringLiteral("profile"),
                                              QJsonArray{QLatin1String(fhir::kPatientProfile)}}}}};
    // The identifier is added only when the NIR is non-blank once its spaces are removed.
    if (const QString nir = nirValue(b.nir); !nir.isEmpty()) {
        p.insert(QStringLiteral("identifier"),
                 QJsonArray{QJsonObject{
                     {QStringLiteral("use"), QStringLiteral("official")},
                     {QStringLiteral("type"),
                      codeableConcept(fhir::kIdentifierTypes, fhir::kNirType, QString())},
                     {QStringLiteral("system"), QLatin1String(fhir::kNirSystem)},
                     {QStringLiteral("value"), nir}}});
    }
    QJsonArray names;
    // The official name pairs the birth name with the usual first name. The usual name is added
    // only when it differs after trimming, so identical names give a single entry.
    if (!b.nomPatronymique.trimmed().isEmpty() || !b.prenomUsuel.trimmed().isEmpty())
        names.append(humanName("official", b.nomPatronymique, b.prenomUsuel));
    if (!b.nomUsuel.trimmed().isEmpty() && b.nomUsuel.trimmed() != b.nomPatronymique.trimmed())
        names.append(humanName("usual", b.nomUsuel, b.prenomUsuel));
    if (!names.isEmpty())
        p.insert(QStringLiteral("name"), names);
    // For example, a birth text of "00031985" has day 0, so this gives "1985-03".
    putText(p, "birthDate", b.naissance.partialIso());
    // The card's rank of birth has no element or FR Core extension of its own here; left out.
    return p;
}

QJsonObject fund(const CardData& card)
{
    QJsonObject o{{QStringLiteral("resourceType"), QStringLiteral("Organization")},
                  {QStringLiteral("active"), true}};
    // The three codes are joined as they stand, with only the ends trimmed. For example, "01",
    // "123" and "4567" give "011234567"; all three empty gives no identifier.
    const QString code = (card.codeRegime + card.caisse + card.centreCarte).trimmed();
    if (!code.isEmpty()) {
        o.insert(
            QStringLiteral("identifier"),
            QJsonArray{QJsonObject{{QStringLiteral("type"),
                                    QJsonObject{{QStringLiteral("text"),
                                                 QStringLiteral("Code régime, caisse et centre")}}},
                                   {QStringLiteral("value"), code}}});
    }
    // The type is always set; the name appears only once the fund label has been looked up.
    o.insert(QStringLiteral("type"),
             QJsonArray{codeableConcept("http://terminology.hl7.org/CodeSystem/organization-type",
                                        "pay", QStringLiteral("Assurance maladie obligatoire"))});
    putText(o, "name", card.libelleCaisse);
    return o;
}

QJsonObject coverage(const QJsonObject& type, const QString& beneficiary, const QJsonArray& payor,
                     const std::optional<CardPeriod>& rights)
{
    // The status is always "active". The period comes from the card's rights when at least one end
    // has a usable date.
    QJsonObject c{{QStringLiteral("resourceType"), QStringLiteral("Coverage")},
                  {QStringLiteral("status"), QStringLiteral("active")},
                  {QStringLiteral("type"), type},
                  {QStringLiteral("beneficiary"), reference(beneficiary)},
                  {QStringLiteral("payor"), payor}};
    if (const auto p = period(rights))
        c.insert(QStringLiteral("period"), *p);
    return c;
}

QJsonObject planClass(const QString& code, const QString& label)
{
    // The class value is the trimmed code; its name is added only when the label is non-blank.
    QJsonObject c{
        {QStringLiteral("type"),
         codeableConcept("http://terminology.hl7.org/CodeSystem/coverage-class", "plan", {})},
        {QStringLiteral("value"), code.trimmed()}};
    putText(c, "name", label);
    return c;
}

QJsonObject payorNamed(const QString& display)
{
    return {{QStringLiteral("display"), display}};
}

} // namespace

QByteArray cardFhirBundle(const CardData& card, const QDateTime& dateLecture)
{
    BundleBuilder bundle(card, dateLecture);

    // patients[i] is the fullUrl of beneficiary i; the coverage loop below indexes it in parallel.
    QStringList patients;
    for (qsizetype i = 0; i < card.beneficiaires.size(); ++i)
        patients.append(
            bundle.add(patient(card.beneficiaires[i]), QStringLiteral("patient/%1").arg(i)));

    // An Organization must carry a name or an identifier; a card with neither names no fund.
    const QJsonObject organization = fund(card);
    // Without an identifier or a name, the Organization is not added at all; the payor is then
    // just a display text.
    const QJsonArray amoPayor =
        organization.contains(QStringLiteral("identifier")) ||
                organization.contains(QStringLiteral("name"))
            ? QJsonArray{reference(bundle.add(organization, QStringLiteral("caisse")))}
            : QJsonArray{payorNamed(QStringLiteral("Organisme d'assurance maladie obligatoire"))};

    // The same subscriber id, the insured's NIR without spaces, goes on every compulsory-scheme
    // Coverage.
    const QString subscriberId = nirValue(card.assure().nir);
    for (qsizetype i = 0; i < card.beneficiaires.size(); ++i) {
        const CardBeneficiary& b = card.beneficiaires[i];
        QJsonObject amo = coverage(codeableConcept(kActCodes, "PUBLICPOL",
                                                   QStringLiteral("Assurance maladie obligatoire")),
                                   patients[i], amoPayor, b.droits);
        // Inside this loop patients has at least one entry, so first() is the insured person's
        // Patient.
        amo.insert(QStringLiteral("subscriber"), reference(patients.first()));
        putText(amo, "subscriberId", subscriberId);
        // The plan class is added only when the scheme code is non-blank; its name is the
        // looked-up label.
        if (!card.codeRegime.trimmed().isEmpty())
            amo.insert(QStringLiteral("class"),
                       QJsonArray{planClass(card.codeRegime, card.libelleRegime)});
        bundle.add(amo, QStringLiteral("amo/%1").arg(i));

        if (b.mutuelle) {
            // The display is "Mutuelle 12345" when the card gives a number, else "Mutuelle". The
            // identifier is added only with a number.
            const QString number = b.mutuelle->numIdent.trimmed();
            QJsonObject payor = payorNamed(number.isEmpty() ? QStringLiteral("Mutuelle")
                                                            : QStringLiteral("Mutuelle ") + number);
            if (!number.isEmpty())
                payor.insert(QStringLiteral("identifier"),
                             QJsonObject{{QStringLiteral("value"), number}});
            // Names like "mutuelle/i" keep each beneficiary's coverages apart in the derived ids.
            bundle.add(
                coverage(codeableConcept(kActCodes, "EHCPOL",
                                         QStringLiteral("Assurance complémentaire (mutuelle)")),
                         patients[i], QJsonArray{payor}, b.mutuelle->periode),
                QStringLiteral("mutuelle/%1").arg(i));
        }
        if (b.cmu) {
            // Falls back to "CMU" when the dictionary gave no label or none has been looked up
            // yet.
            const QString label = b.cmu->libelle.trimmed().isEmpty() ? QStringLiteral("CMU")
                                                                     : b.cmu->libelle.trimmed();
            // The card names the CMU's type, not who manages it.
            QJsonObject cmu = coverage(codeableConcept(kActCodes, "SUBSIDIZ", label), patients[i],
                                       QJsonArray{payorNamed(QStringLiteral(
                                           "Organisme gestionnaire de la CMU (non indiqué "
                                           "par la carte)"))},
                                       b.cmu->periode);
            if (!b.cmu->typeCMU.trimmed().isEmpty())
                cmu.insert(QStringLiteral("class"),
                           QJsonArray{planClass(b.cmu->typeCMU, b.cmu->libelle)});
            bundle.add(cmu, QStringLiteral("cmu/%1").arg(i));
        }
    }

    // The bundle's own id comes from the same seed under the name "bundle". Entries follow add
    // order: patients, then the fund, then each beneficiary's coverages.
    const QJsonObject root{{QStringLiteral("resourceType"), QStringLiteral("Bundle")},
                           {QStringLiteral("id"), bundle.id(QStringLiteral("bundle"))},
                           {QStringLiteral("type"), QStringLiteral("collection")},
                           {QStringLiteral("timestamp"), isoInstant(dateLecture)},
                           {QStringLiteral("entry"), bundle.entries()}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace kelvora
