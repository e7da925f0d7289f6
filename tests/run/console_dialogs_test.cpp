// Without a window: boxes go to the error output a line each, saving is refused, and the quit
// waits for the event loop.
#include "run/user_dialogs.h"
#include "support/app_fixture.h"

#include <QTimer>

namespace
{

TEST(ConsoleDialogs, BoxesAreLinesOnTheErrorOutputAndSavingIsCancelled)
{
    kelvora::ConsoleDialogs dialogs;
    ::testing::internal::CaptureStderr();
    dialogs.messageBox(QStringLiteral("Carte absente\r\nRéessayez\rPuis fermez"),
                       QStringLiteral("Kelvora"), kelvora::MessageIcon::Error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Kelvora : Carte absente\nRéessayez\nPuis fermez\n");
    EXPECT_TRUE(dialogs
                    .saveFileChoice(QStringLiteral("Exporter"), {QStringLiteral("JSON (*.json)")},
                                    QStringLiteral("json"), QStringLiteral("/tmp/lecture.json"))
                    .path.isEmpty());
}

// A long sequence lets posted events through when it asks; the quit it asks takes effect once
// it is over and the loop runs again, with the exit code of a normal end.
TEST(ConsoleDialogs, EventsPassOnRequestAndTheQuitWaitsForTheLoop)
{
    QCoreApplication& app = kelvora::testing::application();
    kelvora::ConsoleDialogs dialogs;
    bool deliveredMidway = false;
    bool sequenceEnded = false;
    QTimer::singleShot(0, &app, [&] {
        bool delivered = false;
        QMetaObject::invokeMethod(
            &app, [&] { delivered = true; }, Qt::QueuedConnection);
        dialogs.requestQuit();
        dialogs.processEvents();
        deliveredMidway = delivered;
        sequenceEnded = true;
    });
    QTimer::singleShot(5000, &app, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(deliveredMidway);
    EXPECT_TRUE(sequenceEnded);
}

} // namespace
