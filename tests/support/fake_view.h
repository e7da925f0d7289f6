// A screen in memory for runs without a window: it keeps what the run shows.
#pragma once

#include "run/run_view.h"
#include "update/update_view.h"

#include <array>

namespace kelvora::testing
{

// FakeView stands in for both RunView and UpdateView by keeping the latest arguments of each call
// in public fields, so a test runs the stage or update code and then reads back what the screen
// would show; nothing is drawn.
class FakeView : public RunView, public UpdateView
{
public:
    // One icon per status row, indexed by the row's enum value and zero until showEtat sets it; a
    // row value at or above kEtatRowCount would fall outside the array.
    std::array<int, kEtatRowCount> etats{};
    QString suivi;
    quint32 suiviColor = ClBlack;
    QString suivi2;
    Page page = Page::Carte;
    QString pin;
    int pinEmptied = 0;
    bool diagnosticVisible = false;
    QString miseAJourTexte;
    bool telechargementVisible = false;
    bool progressionVisible = false;
    int progression = 0;
    bool suiviTelechargementVisible = false;
    QString suiviTelechargement;
    bool barreTelechargement = true;

    void showEtat(EtatRow row, int icon) override { etats[std::size_t(row)] = icon; }
    void setSuivi(const QString& text, std::optional<quint32> color) override
    {
        suivi = text;
        // A call without a colour keeps the previous one, so suiviColor holds the last colour
        // actually given, starting at ClBlack.
        if (color)
            suiviColor = *color;
    }
    // The second line's colour is dropped; only its text is kept.
    void setSuivi2(const QString& text, std::optional<quint32>) override { suivi2 = text; }
    void showPage(Page p) override { page = p; }
    // Tests set `pin` before a run to stand for what was typed; viderPin empties it and counts
    // each emptying in pinEmptied.
    QString pinSaisi() const override { return pin; }
    void viderPin() override
    {
        pin.clear();
        ++pinEmptied;
    }
    void setDiagnosticVisible(bool visible) override { diagnosticVisible = visible; }
    void setMiseAJourTexte(const QString& text) override { miseAJourTexte = text; }
    void setTelechargementVisible(bool visible) override { telechargementVisible = visible; }
    void setProgression(bool visible, std::optional<int> percent) override
    {
        progressionVisible = visible;
        // A missing percentage leaves progression at its last value, even when the bar is hidden.
        if (percent)
            progression = *percent;
    }
    void setSuiviTelechargement(bool visible, std::optional<QString> text) override
    {
        suiviTelechargementVisible = visible;
        // As with progression, a missing text keeps the previous follow-up text.
        if (text)
            suiviTelechargement = *text;
    }
    void setBarreTelechargement(bool visible) override { barreTelechargement = visible; }
};

} // namespace kelvora::testing
