// The hand-drawn buttons as they come out in pixels: the focus a keyboard user looks for, the
// card's light background under the mouse, and neither where it does not belong.
#include "support/app_fixture.h"
#include "ui/drawn_buttons.h"

#include <QTest>
#include <QToolButton>

using namespace kelvora::testing;

namespace
{

const QRgb kFocusBlue = qRgb(0x1f, 0x6f, 0xd1);

struct ButtonCase {
    const char* name;
    bool card; // the card button, else a tool bar button
    bool focus;
    bool hover;
    bool enabled;
    bool blueEdge; // the focus frame on the left edge
    QRgb band;     // just inside the top edge, away from the icon
};

void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawnButtons : public ::testing::TestWithParam<ButtonCase>
{
protected:
    static void SetUpTestSuite() { application(); }
};

TEST_P(DrawnButtons, PaintTheirStateInPixels)
{
    const ButtonCase& c = GetParam();
    QWidget window;
    window.setPalette(QPalette(Qt::white));
    window.setAutoFillBackground(true);
    QToolButton* button = c.card ? static_cast<QToolButton*>(new kelvora::ui::CardButton(&window))
                                 : new kelvora::ui::BarButton(&window);
    QPixmap icon(24, 24);
    icon.fill(Qt::darkGreen);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setGeometry(10, 10, 80, 40);
    button->setEnabled(c.enabled);
    window.resize(100, 60);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window gives its first control the focus: elsewhere, the focus goes to another one.
    QToolButton other(&window);
    other.setGeometry(0, 55, 5, 5);
    other.show();
    (c.focus ? static_cast<QWidget*>(button) : &other)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(button->hasFocus(), c.focus);
    button->setAttribute(Qt::WA_UnderMouse, c.hover);

    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint edge(10, 10 + 20);
    const QPoint band(10 + 40, 10 + 2);
    EXPECT_EQ(image.pixel(edge) == kFocusBlue, c.blueEdge) << std::hex << image.pixel(edge);
    EXPECT_EQ(image.pixel(band) & 0xffffff, c.band & 0xffffff) << std::hex << image.pixel(band);
}

const QRgb kWhite = qRgb(0xff, 0xff, 0xff);

INSTANTIATE_TEST_SUITE_P(
    States, DrawnButtons,
    ::testing::Values(
        ButtonCase{"BarAtRest", false, false, false, true, false, kWhite},
        ButtonCase{"BarFocused", false, true, false, true, true, qRgb(0xe3, 0xed, 0xf9)},
        ButtonCase{"CardAtRest", true, false, false, true, false, kWhite},
        ButtonCase{"CardUnderTheMouse", true, false, true, true, false, qRgb(0xea, 0xf0, 0xf7)},
        ButtonCase{"CardFocused", true, true, false, true, true, kWhite},
        ButtonCase{"CardDisabledUnderTheMouse", true, false, true, false, false, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
