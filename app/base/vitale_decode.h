// Decoding of the patient card's data document into the card's typed data; needs no window.
#pragma once

#include "base/card_walk.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace kelvora
{

enum class VitaleDecodeFailure {
    None,
    NotParsed,     // not well-formed XML, unsupported encoding, runaway entities
    WrongRoot,     // root element is not T_AsnDonneesVitale
    NoBeneficiary, // listeBenef missing or without a child element
};

struct VitaleDecodeResult {
    std::optional<CardData> card; // its dictionary labels still empty
    // Log lines and lookups in the order the walk meets them, so the stage logs and looks up
    // exactly as a reading does.
    std::vector<WalkStep> walk;
    VitaleDecodeFailure failure = VitaleDecodeFailure::None;
    QString reason; // French, for the log line when the document is unreadable

    bool ok() const { return card.has_value(); }
};

// The bytes go to the parser unchanged; it decodes them by the document's own declaration
// (UTF-8, UTF-16, ISO-8859-1, windows-1252...). Nothing is fetched from outside the document.
VitaleDecodeResult decodeVitaleDocument(QByteArrayView document);

// The document held in the library's zero-filled read buffer: up to the first zero byte,
// or, for a UTF-16 document, up to the first zero code unit (its text is full of zero bytes).
QByteArrayView cardDocumentBytes(QByteArrayView buffer);

} // namespace kelvora
