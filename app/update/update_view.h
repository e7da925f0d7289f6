// What the update check and the installation show: the window's update page and the toolbar
// buttons an installation hides. The window implements it; kelvora-admin and the tests in memory.
#pragma once

#include <QString>
#include <optional>

namespace kelvora
{

class UpdateView
{
public:
    virtual ~UpdateView() = default;

    virtual void setMiseAJourTexte(const QString& text) = 0;
    // The button that starts the installation.
    virtual void setTelechargementVisible(bool visible) = 0;
    // The progress bar and the progress text; a value or text is changed only when given.
    virtual void setProgression(bool visible, std::optional<int> percent = {}) = 0;
    virtual void setSuiviTelechargement(bool visible, std::optional<QString> text = {}) = 0;
    // The toolbar buttons an installation hides (" Gestion" stays).
    virtual void setBarreTelechargement(bool visible) = 0;
};

} // namespace kelvora
