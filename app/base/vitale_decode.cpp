/*
 * Parses a card's XML document with libxml2 into CardData, together with a list of WalkStep
 * records. decodeVitaleDocument checks the size, sets up a parser context that keeps the first
 * error, and parses. It then checks the root element and passes each child element of listeBenef
 * to Walk::entry, in order. Every read goes through one TextReader, whose entity budget covers the
 * whole document. An overflow fails the decode only after the walk has finished. cardDocumentBytes
 * cuts a buffer at its terminating null: one zero byte, or two aligned zero bytes in UTF-16.
 */
#include "base/vitale_decode.h"

#include "base/xml_library.h"

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

namespace kelvora
{

namespace
{

// Frees the parsed document on every return path of decodeVitaleDocument.
struct XmlDocFree {
    void operator()(xmlDoc* doc) const { libXml().freeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

struct XmlParserCtxtFree {
    void operator()(xmlParserCtxt* ctxt) const { libXml().freeParserCtxt(ctxt); }
};
using XmlParserCtxtPtr = std::unique_ptr<xmlParserCtxt, XmlParserCtxtFree>;

// No network, no DTD loading, entities left as references (so external ones are never read)
// and libxml2's default expansion limits; errors come back through the context, not stderr.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Entities nest at most this deep when their text is gathered (libxml2 uses the same bound).
constexpr int kMaxEntityDepth = 40;

// Compares the element's local name as libxml2 stores it.
bool named(const xmlNode* node, const char* name)
{
    return libXml().strEqual(node->name, reinterpret_cast<const xmlChar*>(name)) != 0;
}

// First child element of that name; a missing parent or child gives nullptr, whose text is
// empty, so a read of something absent yields empty text and the walk goes on.
const xmlNode* child(const xmlNode* parent, const char* name)
{
    if (parent == nullptr)
        return nullptr;
    // Only direct children are searched, never deeper descendants.
    for (const xmlNode* n = parent->children; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && named(n, name))
            return n;
    }
    return nullptr;
}

bool has(const xmlNode* parent, const char* name)
{
    return child(parent, name) != nullptr;
}

// Beneficiaries are taken by position among child elements; comments and blank text
// between them are not entries.
std::vector<const xmlNode*> childElements(const xmlNode* parent)
{
    std::vector<const xmlNode*> elements;
    if (parent == nullptr)
        return elements;
    for (const xmlNode* n = parent->children; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE)
            elements.push_back(n);
    }
    return elements;
}

// Gathers the character content of elements. Internal entities are expanded here, against a
// budget for the whole document, so a small document cannot unfold into a huge one.
class TextReader
{
public:
    explicit TextReader(std::size_t entityBudget) : budget_(entityBudget) {}

    // Gathers text and CDATA lying directly under the element, plus expanded internal entities.
    // Text inside child elements is not included, since append only descends into entities.
    QString text(const xmlNode* element)
    {
        if (element == nullptr)
            return {};
        std::string utf8;
        append(utf8, element->children, 0);
        return QString::fromUtf8(utf8);
    }

    bool overflowed() const { return overflowed_; }

private:
    void append(std::string& out, const xmlNode* first, int depth)
    {
        // Once overflow is flagged the loop stops, so the string returned is cut short;
        // decodeVitaleDocument then discards the whole result.
        for (const xmlNode* n = first; n != nullptr && !overflowed_; n = n->next) {
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                if (n->content == nullptr)
                    continue;
                const std::string_view piece(reinterpret_cast<const char*>(n->content));
                // Only text reached through an entity (depth above 0) costs budget. Example: with
                // 100 left, a 60-byte entity text leaves 40, and a second one of 60 sets overflow.
                if (depth > 0) {
                    if (piece.size() > budget_) {
                        overflowed_ = true;
                        return;
                    }
                    budget_ -= piece.size();
                }
                out.append(piece);
            } else if (n->type == XML_ENTITY_REF_NODE) {
                const xmlEntity* entity = libXml().getDocEntity(n->doc, n->name);
                // External entities are never loaded, so they add nothing.
                if (entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY)
                    continue;
                // Depth counts nested entity references. Stopping at 40 also ends an entity that
                // refers to itself, which would otherwise recurse without end.
                if (depth >= kMaxEntityDepth) {
                    overflowed_ = true;
                    return;
                }
                append(out, entity->children, depth + 1);
            }
        }
    }

    // Bytes of entity text still allowed, shared by every text() call on this reader.
    std::size_t budget_;
    bool overflowed_ = false;
};

// Only failure and reason are set; card and walk keep their defaults.
VitaleDecodeResult failed(VitaleDecodeFailure failure, QString reason)
{
    VitaleDecodeResult result;
    result.failure = failure;
    result.reason = std::move(reason);
    return result;
}

QString unparsable(const QString& why)
{
    return QStringLiteral("Le document de la carte n'est pas un XML lisible (%1)").arg(why);
}

// The first error tells what is wrong; later ones are its consequences. libxml2 hands every
// error to the context's structured handler, with the context itself as its data.
struct FirstError {
    bool seen = false;
    int line = 0;
    QString message;
};

// libxml2 passes the context as data. Its _private points to the caller's FirstError, so errors
// before that is set, or after the first one, are ignored.
void keepFirstError(void* data, xmlErrorPtr error)
{
    auto* first = static_cast<FirstError*>(static_cast<xmlParserCtxt*>(data)->_private);
    if (first == nullptr || first->seen || error == nullptr)
        return;
    first->seen = true;
    first->line = error->line;
    first->message = error->message != nullptr ? QString::fromUtf8(error->message).trimmed()
                                               : QStringLiteral("erreur %1").arg(error->code);
}

// When the handler saw nothing, the context's last error code is the only clue left.
QString parseError(const FirstError& first, const xmlParserCtxt& ctxt)
{
    if (first.seen)
        return unparsable(QStringLiteral("ligne %1 : %2").arg(first.line).arg(first.message));
    return unparsable(QStringLiteral("erreur %1").arg(ctxt.lastError.code));
}

// Fills card_ one beneficiary at a time and appends to steps_ in the order note and lookup are
// called, so that order inside entry is the order of the recorded steps.
class Walk
{
public:
    Walk(TextReader& reader, CardData& card, std::vector<WalkStep>& steps)
        : reader_(reader), card_(card), steps_(steps)
    {
    }

    // i is the position among listeBenef's child elements, and i == 0 also fills the fields shared
    // by the whole card. Absent elements read as empty text because child returns nullptr.
    void entry(int i, const xmlNode* b)
    {
        CardBeneficiary& beneficiary = card_.beneficiaires.emplace_back();

        const xmlNode* ident = child(b, "ident");
        beneficiary.nomUsuel = text(child(ident, "nomUsuel"));
        beneficiary.nomPatronymique = text(child(ident, "nomPatronymique"));
        beneficiary.prenomUsuel = text(child(ident, "prenomUsuel"));
        beneficiary.nir = text(child(ident, "nir"));
        beneficiary.naissance = CardDate::fromCard(text(child(child(ident, "naissance"), "date")));
        beneficiary.rangDeNaissance = text(child(ident, "rangDeNaissance"));

        const xmlNode* amo = child(b, "amo");
        // A section is noted, and its field set, only when its key element exists; otherwise no
        // step is recorded and the field keeps its default.
        if (has(amo, "libelleExo")) {
            note(" * libelleExo\r\n");
            beneficiary.libelleExo = text(child(amo, "libelleExo"));
        }

        // Only the first T_AsnPeriode of the list is read.
        const xmlNode* droits = child(child(amo, "listePeriodesDroits"), "T_AsnPeriode");
        if (has(droits, "debut")) {
            note(" * listePeriodesDroits\r\n");
            beneficiary.droits = period(droits);
        }

        const xmlNode* mutuelle = child(b, "mutuelle");
        if (has(mutuelle, "numIdent")) {
            note(" * mutuelle\r\n");
            CardMutuelle& m = beneficiary.mutuelle.emplace();
            m.numIdent = text(child(mutuelle, "numIdent"));
            m.periode = openRights(child(child(mutuelle, "listePeriodes"), "T_AsnPeriode"));
        }

        const xmlNode* cmu = child(b, "cmu");
        if (has(cmu, "typeCMU")) {
            note(" * cmu\r\n");
            CardCmu& c = beneficiary.cmu.emplace();
            c.typeCMU = text(child(cmu, "typeCMU"));
            c.periode = openRights(child(cmu, "periode"));
            lookup(LabelOf::Cmu, i, c.typeCMU);
        }

        // The insured person, first on the card, carries the scheme for everyone.
        if (i == 0) {
            card_.codeRegime = text(child(amo, "codeRegime"));
            card_.caisse = text(child(amo, "caisse"));
            card_.centreCarte = text(child(amo, "centreCarte"));
            card_.codeGestion = text(child(amo, "codeGestion"));
            lookup(LabelOf::Regime, i, card_.codeRegime);
            // The key is the three codes joined together, e.g. "01", "123" and "4567" give
            // "011234567"; an empty code shortens it.
            lookup(LabelOf::Caisse, i, card_.codeRegime + card_.caisse + card_.centreCarte);
        }
    }

private:
    QString text(const xmlNode* element) { return reader_.text(element); }

    // Every `fin` is read once its `debut` is there, present or not.
    CardPeriod period(const xmlNode* p)
    {
        const QString debut = text(child(p, "debut"));
        const QString fin = text(child(p, "fin"));
        return CardPeriod{CardDate::fromCard(debut), CardDate::fromCard(fin)};
    }

    std::optional<CardPeriod> openRights(const xmlNode* p)
    {
        // Without debut the period is left unset, even when fin is present.
        return has(p, "debut") ? std::optional(period(p)) : std::nullopt;
    }

    // The text is taken as Latin-1 exactly as given, its CR LF included.
    void note(const char* line) { steps_.emplace_back(SectionNote{QString::fromLatin1(line)}); }

    void lookup(LabelOf target, int beneficiary, const QString& code)
    {
        steps_.emplace_back(DictionaryLookup{target, beneficiary, code});
    }

    TextReader& reader_;
    CardData& card_;
    std::vector<WalkStep>& steps_;
};

} // namespace

// UTF-16 is recognised by a byte order mark in either order, or by '<' paired with a zero byte.
// Example: "<\0a\0\0\0" is cut at index 4. Any other buffer is cut at its first zero byte, and a
// buffer with none comes back whole.
QByteArrayView cardDocumentBytes(QByteArrayView buffer)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(buffer[i]); };
    const bool utf16 =
        buffer.size() >= 2 &&
        ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF) ||
         (byte(0) == '<' && byte(1) == 0) || (byte(0) == 0 && byte(1) == '<'));
    if (utf16) {
        // Only even offsets are tested, so a zero high byte followed by the next character's zero
        // low byte is not taken for the end.
        for (qsizetype i = 0; i + 1 < buffer.size(); i += 2) {
            if (byte(i) == 0 && byte(i + 1) == 0)
                return buffer.first(i);
        }
        return buffer;
    }
    const qsizetype end = buffer.indexOf('\0');
    return end < 0 ? buffer : buffer.first(end);
}

VitaleDecodeResult decodeVitaleDocument(QByteArrayView document)
{
    using enum VitaleDecodeFailure;
    if (document.isEmpty())
        return failed(NotParsed, unparsable(QStringLiteral("document vide")));
    // ctxtReadMemory takes an int length, and the cast below relies on this check.
    if (document.size() > INT_MAX)
        return failed(NotParsed, unparsable(QStringLiteral("document trop volumineux")));

    const LibXml* xml = nullptr;
    // libXml() can throw runtime_error; its message becomes the reason as it is.
    try {
        xml = &libXml();
    } catch (const std::runtime_error& e) {
        return failed(NotParsed, QString::fromUtf8(e.what()));
    }
    const XmlParserCtxtPtr ctxt(xml->newParserCtxt());
    if (!ctxt)
        return failed(NotParsed, unparsable(QStringLiteral("mémoire insuffisante")));
    FirstError firstError;
    // Set before parsing so keepFirstError finds it; firstError outlives the parse because the
    // context is used only within this call.
    ctxt->_private = &firstError;
    ctxt->sax->serror = keepFirstError;
    // No encoding given: the parser follows the document's signature and declaration.
    const XmlDocPtr doc(xml->ctxtReadMemory(ctxt.get(), document.data(),
                                            static_cast<int>(document.size()), nullptr, nullptr,
                                            kParseOptions));
    if (!doc)
        return failed(NotParsed, parseError(firstError, *ctxt));

    const xmlNode* root = xml->docGetRootElement(doc.get());
    if (root == nullptr || !named(root, "T_AsnDonneesVitale")) {
        const QString name = root != nullptr
                                 ? QString::fromUtf8(reinterpret_cast<const char*>(root->name))
                                 : QString();
        return failed(WrongRoot, QStringLiteral("La racine du document de la carte est « %1 » "
                                                "au lieu de « T_AsnDonneesVitale »")
                                     .arg(name));
    }

    // Comments and blank text between entries are skipped, so indices count elements only.
    const std::vector<const xmlNode*> beneficiaries = childElements(child(root, "listeBenef"));
    if (beneficiaries.empty())
        return failed(NoBeneficiary, QStringLiteral("Le document de la carte ne contient aucun "
                                                    "bénéficiaire (listeBenef vide ou absente)"));

    // Expanded entity text may not exceed the document itself.
    TextReader reader(static_cast<std::size_t>(document.size()));
    CardData card;
    // The serial number is read through the same reader and draws on the same budget.
    card.numSerie = reader.text(child(child(root, "tech"), "numSerie"));
    card.beneficiaires.reserve(static_cast<qsizetype>(beneficiaries.size()));
    std::vector<WalkStep> steps;
    Walk walk(reader, card, steps);
    for (std::size_t i = 0; i < beneficiaries.size(); ++i)
        walk.entry(static_cast<int>(i), beneficiaries[i]);
    // Checked once, after every entry; the partly filled card is dropped.
    if (reader.overflowed())
        return failed(NotParsed, unparsable(QStringLiteral("entités trop volumineuses")));

    VitaleDecodeResult result;
    result.card = std::move(card);
    result.walk = std::move(steps);
    return result;
}

} // namespace kelvora
