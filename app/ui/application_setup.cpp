#include "ui/application_setup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace kelvora::ui
{

bool installFrenchTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    // Qt's own French (its buttons and dialogs): Qt's folder, or the program's own on Windows,
    // where Qt travels with the program.
    if (!translator->load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        !translator->load(QStringLiteral("qtbase_fr"), QCoreApplication::applicationDirPath() +
                                                           QStringLiteral("/translations"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void installWindowIcon()
{
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("kelvora"), QIcon(QStringLiteral(":/icons/kelvora.svg"))));
}

void applyLook()
{
#ifdef _WIN32
    // Windows' own controls; the light palette below keeps the pages' colours.
    QStyle* style = QStyleFactory::create(QStringLiteral("windowsvista"));
    if (style == nullptr)
        style = QStyleFactory::create(QStringLiteral("Fusion"));
#else
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
#endif
    if (style == nullptr)
        return;
    QApplication::setStyle(style);
    QPalette light = style->standardPalette();
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Highlight, QColor(0x1f, 0x6f, 0xd1));
    // Greyed and hint texts stay readable on white (at least 4.5:1).
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText,
                                           QPalette::ButtonText})
        light.setColor(QPalette::Disabled, role, QColor(0x59, 0x59, 0x59));
    light.setColor(QPalette::PlaceholderText, QColor(0x59, 0x59, 0x59));
    QApplication::setPalette(light);
}

} // namespace kelvora::ui
