/*
 * Produces the French strings the certificate prints from a card's data: names, dates split from
 * "ddmmyyyy", the grouped NIR, the organisation text, the extraction line and the note lines under
 * each beneficiary. Notes are measured with the PDF writer's own Arial-Italic width table, one
 * byte per character, through noteUnits. noteWidth and wrapNote both rely on noteUnits, so a
 * wrapped line's width matches what the writer draws. Every other function only concatenates and
 * uses no shared state.
 */
#include "attestation/attestation_texts.h"

#include "pdf/fonts/pdf_font_widths.h"
#include "pdf/objects/pdf_encoding.h"

#include <string_view>

namespace kelvora
{

QString beneficiaryName(const CardBeneficiary& beneficiary)
{
    return beneficiary.nomUsuel + QLatin1Char(' ') + beneficiary.prenomUsuel;
}

QString cardDate(const QString& text)
{
    // QString::mid past the end yields an empty piece, so "25121990" becomes "25/12/1990", and an
    // empty text becomes "//".
    return text.mid(0, 2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + text.mid(4, 4);
}

namespace
{

QString rightsPeriod(const CardPeriod& period)
{
    return QStringLiteral("droits ouverts du ") + cardDate(period.debut.texte) +
           QStringLiteral(" au ") + cardDate(period.fin.texte);
}

// A complementary right's period follows its name; without a start date it is left out.
QString openRights(const std::optional<CardPeriod>& period)
{
    // No period means an empty suffix, so the note ends right after the identifier or label.
    return period ? QStringLiteral(" *** ") + rightsPeriod(*period) : QString();
}

} // namespace

QStringList beneficiaryNotes(const CardBeneficiary& beneficiary)
{
    QStringList notes;
    // Each optional section adds at most one note, in a fixed order. A beneficiary with none of
    // them gets an empty list and so no lines under its row.
    if (beneficiary.libelleExo)
        notes.append(QStringLiteral("- ") + *beneficiary.libelleExo);
    if (beneficiary.droits)
        notes.append(QStringLiteral("- ") + rightsPeriod(*beneficiary.droits));
    if (const auto& m = beneficiary.mutuelle)
        notes.append(QStringLiteral("- Mutuelle : identifiant=") + m->numIdent +
                     openRights(m->periode));
    if (const auto& c = beneficiary.cmu)
        notes.append(QStringLiteral("- CMU : ") + c->libelle + openRights(c->periode));
    return notes;
}

// A 13-character NIR without its key leaves the last group empty, so the result ends in a space:
// "1234567890123" gives "1 23 45 67 890 123 ".
QString formatNir(const QString& nir)
{
    // (first character, length), positions counting from 1.
    static constexpr std::pair<int, int> groups[] = {{1, 1}, {2, 2},  {4, 2}, {6, 2},
                                                     {8, 3}, {11, 3}, {15, 2}};
    QStringList parts;
    for (const auto& [first, length] : groups)
        parts.append(nir.mid(first - 1, length));
    return parts.join(QLatin1Char(' '));
}

QString organisationText(const CardData& card)
{
    return card.codeRegime + QLatin1Char(' ') + card.caisse + QLatin1Char(' ') + card.centreCarte;
}

namespace
{

// Width of text[from, to) in 1/1000 of the font size. Additive over any cut that keeps a
// surrogate pair together, so a line's width is the sum of its pieces'.
long noteUnits(const QString& text, qsizetype from, qsizetype to)
{
    const std::u16string_view s(reinterpret_cast<const char16_t*>(text.utf16()),
                                static_cast<std::size_t>(text.size()));
    long units = 0;
    for (qsizetype i = from; i < to; ++i) {
        // A character with no byte counts as code 0. Like every code below 32, it adds no width.
        // Codes from 32 upward index the table at code - 32.
        const std::optional<char> byte = pdf::AnsiByteAt(s, static_cast<std::size_t>(i));
        const auto code = byte ? static_cast<unsigned char>(*byte) : 0;
        if (code >= 32)
            units += pdf::kArialItalicWidths[code - 32];
    }
    return units;
}

} // namespace

double noteWidth(const QString& text, double size)
{
    // Units are thousandths of the font size: 500 units at size 8 give 4 points.
    return static_cast<double>(noteUnits(text, 0, text.size())) * size / 1000;
}

QStringList wrapNote(const QString& text, double width, double size)
{
    // Compared in font units: no rounding decides whether a line fits.
    const auto fits = [limit = width * 1000 / size](long units) { return units <= limit; };
    if (fits(noteUnits(text, 0, text.size())))
        return {text};
    const long space = noteUnits(QStringLiteral(" "), 0, 1);

    QStringList lines;
    QString line;
    long lineUnits = 0;
    bool open = false; // a line has been started, even with an empty word
    const auto startLine = [&](QString word) {
        long units = noteUnits(word, 0, word.size());
        // A word wider than a whole line: its widest head that fits, at least one character,
        // never half of a surrogate pair.
        while (!fits(units) && word.size() > 1) {
            // The first character is taken even if it alone is too wide (cut > 0 check). Each pass
            // therefore removes at least one character, and the outer loop ends.
            qsizetype cut = 0;
            long head = 0;
            while (cut < word.size()) {
                qsizetype next = cut + 1;
                if (word[cut].isHighSurrogate() && next < word.size() &&
                    word[next].isLowSurrogate())
                    ++next;
                const long more = noteUnits(word, cut, next);
                if (cut > 0 && !fits(head + more))
                    break;
                head += more;
                cut = next;
            }
            // The scan took the whole word, which only happens when it is a single character or
            // surrogate pair wider than a line. That piece stays as the line, too wide.
            if (cut >= word.size())
                break;
            lines.append(word.left(cut));
            word.remove(0, cut);
            // Widths add up over cuts, so subtracting the head gives the remainder's width without
            // measuring it again.
            units -= head;
        }
        line = word;
        lineUnits = units;
        open = true;
    };
    // Splitting on single spaces keeps empty words. A double space therefore survives inside a
    // line as an empty word joined with one space.
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const long units = noteUnits(word, 0, word.size());
        if (!open) {
            startLine(word);
        } else if (fits(lineUnits + space + units)) {
            line += QLatin1Char(' ') + word;
            lineUnits += space + units;
        } else {
            // The space before the word that does not fit is dropped, and the word starts the next
            // line.
            lines.append(line);
            startLine(word);
        }
    }
    if (open)
        lines.append(line);
    return lines;
}

QString extractionLine(const QDateTime& at, const QString& serial)
{
    const QDate d = at.date();
    const QTime t = at.time();
    // "%1" with arg(int) is not localised; zero-padding gives "03" for 3, and the year is padded
    // to four digits.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("Extrait le ") + two(d.day()) + QLatin1Char('/') + two(d.month()) +
           QLatin1Char('/') + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) +
           QStringLiteral(" - ") + two(t.hour()) + QLatin1Char(':') + two(t.minute()) +
           QLatin1Char(':') + two(t.second()) +
           QStringLiteral(" depuis la carte portant numéro de série ") + serial;
}

} // namespace kelvora
