/*
 * Assembles the About page as an ordered list of black text runs, with section headings bold and
 * underlined and every other line plain, each piece ending in CRLF. Only the two version lines
 * depend on the installation; every other line is fixed text.
 */
#include "diagnostics/about_text.h"

namespace kelvora::diagnostics
{

QList<RtfRun> texteAPropos(const Installation& install)
{
    QList<RtfRun> text;
    const int heading = StyleBold | StyleUnderline;
    // The colour is the same for every piece, so only the style varies between calls.
    const auto line = [&text](const QString& piece, int style) {
        text.append({piece, style, ClBlack});
    };
    line(QStringLiteral("Qui sommes nous ?\r\n"), heading);
    line(QStringLiteral("Talvix SAS\r\n"), StyleNone);
    line(QStringLiteral("14 rue des Tanneurs\r\n"), StyleNone);
    line(QStringLiteral("69002 Lyon\r\n"), StyleNone);
    line(QStringLiteral("France\r\n\r\n"), StyleNone);
    line(QStringLiteral("Téléphone : 04 78 00 00 00 (choix 2)\r\n"), StyleNone);
    line(QStringLiteral("Courriel : support@kelvora.fr\r\n"), StyleNone);
    line(QStringLiteral("\r\nInformations de l'application\r\n"), heading);
    line(QStringLiteral("Édition : Professionnel de Santé\r\n"), StyleNone);
    // The versions are read from the Installation on each call, so an empty field gives just the
    // label.
    line(QStringLiteral("Version : ") + install.appli_version + QStringLiteral("\r\n"), StyleNone);
    line(QStringLiteral("Version APILEC : ") + install.appli_apilec_version +
             QStringLiteral("\r\n"),
         StyleNone);
    line(QStringLiteral("Homologué par le GIE Vitale Sesame\r\n"), StyleNone);
    line(QStringLiteral("\r\nInformations de licence\r\n"), heading);
    line(QStringLiteral("Images provenant de l'équipe Kelvora\r\n"), StyleNone);
    line(QStringLiteral("Icones provenant de l'équipe Kelvora\r\n"), StyleNone);
    line(QStringLiteral("\r\nEquipe de développement\r\n"), heading);
    line(QStringLiteral("Développeur Application: Claire Montel\r\n"), StyleNone);
    return text;
}

} // namespace kelvora::diagnostics
