// The walk of a reading: the sections it met and the codes it must look up in the card
// library's dictionary, in card order, and where each label goes in the card's data.
#pragma once

#include "base/card_data.h"

#include <QString>
#include <QtGlobal>
#include <variant>
#include <vector>

namespace kelvora
{

// Tables of the card-reader library's code dictionary.
namespace dico
{
inline constexpr qint16 regime = 1;
inline constexpr qint16 caisse = 2;
inline constexpr qint16 cmu = 13;
} // namespace dico

// The field a dictionary label fills.
enum class LabelOf {
    Regime, // the card's compulsory scheme (code of the scheme)
    Caisse, // the card's fund (scheme + fund + centre)
    Cmu,    // a beneficiary's CMU type
};

// A code the stage must look up in the library's dictionary.
struct DictionaryLookup {
    LabelOf target = LabelOf::Regime;
    int beneficiary = 0; // for a CMU label
    QString code;

    qint16 table() const
    {
        switch (target) {
        case LabelOf::Regime:
            return dico::regime;
        case LabelOf::Caisse:
            return dico::caisse;
        case LabelOf::Cmu:
            return dico::cmu;
        }
        return 0;
    }

    bool operator==(const DictionaryLookup&) const = default;
};

// A section met in the walk, logged plain as it stands (" * cmu\r\n").
struct SectionNote {
    QString text;

    bool operator==(const SectionNote&) const = default;
};

using WalkStep = std::variant<SectionNote, DictionaryLookup>;

// Puts a dictionary label in its field; an empty label leaves the field empty.
inline void applyLabel(CardData& card, const DictionaryLookup& lookup, const QString& label)
{
    switch (lookup.target) {
    case LabelOf::Regime:
        card.libelleRegime = label;
        return;
    case LabelOf::Caisse:
        card.libelleCaisse = label;
        return;
    case LabelOf::Cmu:
        // A record built by hand may lack the beneficiary or its CMU section.
        if (lookup.beneficiary >= 0 && lookup.beneficiary < card.beneficiaires.size()) {
            if (auto& cmu = card.beneficiaires[lookup.beneficiary].cmu)
                cmu->libelle = label;
        }
        return;
    }
}

} // namespace kelvora
