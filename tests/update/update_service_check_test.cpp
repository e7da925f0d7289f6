// The update check against loopback servers: the request, the verdicts, the stored date.
#include "update_fixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace kelvora::testing;

namespace
{

// Adds to UpdateFixture a way to tell from the log whether a reading went past the update check.
class UpdateCheck : public UpdateFixture
{
protected:
    // Whether the reader stages after the check got to work: only a stage that runs before
    // any failure is announced writes its sub-heading.
    bool laterStageStarted() const
    {
        // Each sub-heading is matched between line breaks, so it counts only as a whole log line.
        return log().contains(QStringLiteral("\nChoix du lecteur\n")) ||
               log().contains(QStringLiteral("\nInitialisation du lecteur\n"));
    }
};

// These three texts serve both as the update page's status and as log lines.
const QString kUnreachable = QStringLiteral("Le serveur est injoignable");
const QString kCurrent = QStringLiteral("Votre version est à jour");
const QString kAvailable = QStringLiteral("Une mise à jour est disponible");

// Answers every request with `body`, after `redirects` redirections through /r/<n>.
LoopbackServer::Responder answering(const QByteArray& body, int status = 200, int redirects = 0)
{
    // The hop number is read after "/r/", so "/r/3" gives 3; any other path gives 0. With
    // redirects = 2 and a start at /r/0, the requests go /r/0 → /r/1 → /r/2, and only /r/2 gets
    // `body` with `status`.
    return [=](const HttpRequest& request, QTcpSocket* socket) {
        const int hop = request.path.startsWith("/r/") ? request.path.mid(3).toInt() : 0;
        if (hop < redirects)
            LoopbackServer::answer(socket, 302, "",
                                   "Location: /r/" + QByteArray::number(hop + 1) + "\r\n");
        else
            LoopbackServer::answer(socket, status, body);
    };
}

// Only the exact lowercase body "update" means an update. Other 200 bodies mean current, except
// "error", which leaves the status at its in-progress text and logs no outcome line. Bad status
// codes, too many redirections, silence and a refused certificate all store "error" and read as
// unreachable. In every case the update page is shown and today's date is stored.
TEST_F(UpdateCheck, VerdictsOfTheServer)
{
    struct Case {
        const char* name;
        LoopbackServer::Kind kind;
        LoopbackServer::Responder respond;
        QString data;   // appli_update_data afterwards
        QString status; // label_update2 afterwards
        QString line;   // outcome line of the log, empty when none
        quint32 lineColor;
        int row;
    };
    // Never answers, so only the timeout set below ends the check.
    const auto silent = [](const HttpRequest&, QTcpSocket*) {};
    const Case cases[] = {
        {"update", LoopbackServer::Kind::Http, answering("update"), "update", kAvailable,
         "Mise à jour disponible", ClRed, EtatEchec},
        {"capital U", LoopbackServer::Kind::Http, answering("Update"), "Update", kCurrent, kCurrent,
         ClGreen, EtatValide},
        {"line break", LoopbackServer::Kind::Http, answering("update\n"), "update\n", kCurrent,
         kCurrent, ClGreen, EtatValide},
        {"empty", LoopbackServer::Kind::Http, answering(""), "", kCurrent, kCurrent, ClGreen,
         EtatValide},
        {"error body", LoopbackServer::Kind::Http, answering("error"), "error",
         "Contrôle en cours...", "", 0, EtatValide},
        {"status 500", LoopbackServer::Kind::Http, answering("update", 500), "error", kUnreachable,
         kUnreachable, ClGreen, EtatValide},
        {"15 redirections", LoopbackServer::Kind::Http, answering("update", 200, 15), "update",
         kAvailable, "Mise à jour disponible", ClRed, EtatEchec},
        {"16 redirections", LoopbackServer::Kind::Http, answering("update", 200, 16), "error",
         kUnreachable, kUnreachable, ClGreen, EtatValide},
        {"no answer", LoopbackServer::Kind::Http, silent, "error", kUnreachable, kUnreachable,
         ClGreen, EtatValide},
        {"self-signed certificate", LoopbackServer::Kind::HttpsSelfSigned, answering("update"),
         "error", kUnreachable, kUnreachable, ClGreen, EtatValide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(storePath());
        createStore("20261208");
        LoopbackServer server(c.kind);
        server.respond = c.respond;
        startOn(server);
        // A short timeout keeps the silent case brief.
        window->maj().appli_update_timeout_ms = 300;
        // The redirection cases start at /r/0 so that hop counting begins at 0. Fifteen hops are
        // followed; a sixteenth makes the check fail.
        if (QByteArray(c.name).endsWith("redirections"))
            window->core().install.appli_url_update = server.url(QStringLiteral("/r/0"));

        // The assertions follow the click directly, so the check has finished when it returns.
        window->btn_updateClick();

        EXPECT_EQ(window->maj().appli_update_data, c.data);
        EXPECT_EQ(window->tab_update->label_update2->text(), c.status);
        EXPECT_EQ(window->etat(EtatRow::MiseAJour), c.row);
        // The outcome line is bold only when an update is available.
        if (!c.line.isEmpty()) {
            EXPECT_EQ(runsOf(c.line),
                      (QList<std::pair<int, quint32>>{
                          {c.row == EtatEchec ? StyleBold : StyleNone, c.lineColor}}));
        }
        // No other outcome text may appear. When the case has no outcome line, none of the three
        // appears at all.
        for (const QString& other :
             {kUnreachable, kCurrent, QStringLiteral("Mise à jour disponible")}) {
            if (other != c.line) {
                EXPECT_FALSE(log().contains(other)) << other.toStdString();
            }
        }
        EXPECT_EQ(window->tab_master->currentWidget(), window->tab_update);
        // The download button shows only when an update is available.
        EXPECT_EQ(window->tab_update->btn_update_go->isVisibleTo(window.get()), c.row == EtatEchec);
        // The date in memory and in the store moves to today even when the check fails.
        EXPECT_EQ(window->core().appli_maj_date, kToday);
        EXPECT_EQ(storedDate(), kToday);
        window.reset();
    }
}

TEST_F(UpdateCheck, AvailableUpdateIsAnnouncedWithTheDownloadAddress)
{
    createStore("20261208");
    LoopbackServer server;
    server.respond = answering("update");
    startOn(server);
    window->btn_updateClick();

    // The download address is the update URL plus a fixed query; it is logged in red right after
    // the outcome line.
    const QString address =
        window->core().install.appli_url_update + QStringLiteral("?l=kelvoraps&v=1.09&k=force");
    EXPECT_TRUE(log().contains(QStringLiteral("\nContrôle Mise à Jour\nEnvoi de la demande\n"
                                              "Mise à jour disponible\n") +
                               address + QStringLiteral("\n")))
        << log().toStdString();
    EXPECT_EQ(runsOf(address), (QList<std::pair<int, quint32>>{{StyleNone, ClRed}}));
    EXPECT_EQ(window->tab_launch->label_suivi->text(), QStringLiteral("Mise à Jour disponible"));
    EXPECT_EQ(window->tab_launch->label_suivi2->text(),
              QStringLiteral("Consulter le diagnostic pour plus d'informations"));
    EXPECT_EQ(Tppal::labelColor(window->tab_launch->label_suivi), ClMaroon);
    // An available update stops the run and shows the diagnostic button.
    EXPECT_TRUE(window->core().runStopped());
    EXPECT_TRUE(window->btn_diagnostique->isVisibleTo(window.get()));
}

TEST_F(UpdateCheck, RequestIsTheFormPostOfTheProduct)
{
    createStore("20261208");
    LoopbackServer server;
    // Every answer sets a cookie; the second request must not send it back.
    server.respond = [](const HttpRequest&, QTcpSocket* socket) {
        LoopbackServer::answer(socket, 200, "", "Set-Cookie: session=abc; Path=/\r\n");
    };
    startOn(server);
    // A space, an ampersand, an equals sign and an é. In the body they become %20, %26, %3D and
    // %C3%A9, the é as UTF-8.
    window->core().install.appli_client = QStringLiteral("Cab 12&Co=é");
    window->btn_updateClick();
    window->btn_updateClick(); // a manual check asks again, without the first one's cookie

    // Both checks send identical requests.
    ASSERT_EQ(server.requests.size(), 2);
    for (const HttpRequest& r : server.requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/obtenir-derniere-version.php");
        EXPECT_EQ(r.body, "logiciel=kelvoraps&version=1.09&licence=Cab%2012%26Co%3D%C3%A9");
        EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.headers.value("accept"), "*/*");
        EXPECT_EQ(r.headers.value("user-agent"), "Mozilla/4.0 (compatible; DOVRANE)");
        EXPECT_FALSE(r.headers.contains("cookie"));
    }
}

TEST_F(UpdateCheck, WindowStaysResponsiveButNothingElseStartsDuringTheRequest)
{
    createStore("20261208");
    LoopbackServer server;
    bool ranDuringRequest = false;
    // The reply is deferred with singleShot(0), so the actions below run from the event loop while
    // the check still waits for this answer. Each one must start nothing new.
    server.respond = [&](const HttpRequest&, QTcpSocket* socket) {
        // Runs from the window's event loop while the check waits for this answer.
        QTimer::singleShot(0, [&, socket] {
            ranDuringRequest = true;
            window->tab_carte->pin_cps->setText(QStringLiteral("1234"));
            window->action_vitale2Click();
            window->btn_updateClick();
            window->maj().check_majExecute(); // called straight: returns, row left in progress
            // While the first check waits, the update row stays in progress.
            EXPECT_EQ(window->etat(EtatRow::MiseAJour), EtatEnCours);
            LoopbackServer::answer(socket, 200, "rien");
        });
    };
    startOn(server);
    window->btn_updateClick();

    EXPECT_TRUE(ranDuringRequest);
    // The nested clicks add no request.
    EXPECT_EQ(server.requests.size(), 1);
    // This text is absent, so the reading never got under way.
    EXPECT_FALSE(log().contains(QStringLiteral("### Fichiers")));
    // Only the first check's diagnostic heading and request line appear.
    EXPECT_EQ(log().count(QStringLiteral("Diagnostic pour Kelvora")), 1);
    EXPECT_EQ(log().count(QStringLiteral("Envoi de la demande")), 1);
    EXPECT_EQ(window->tab_update->label_update2->text(), kCurrent);
    EXPECT_EQ(window->tab_master->currentWidget(), window->tab_update);
    // Once the answer arrives, both busy flags are cleared.
    EXPECT_FALSE(window->maj().appli_maj_en_cours);
    EXPECT_FALSE(window->core().appli_run_en_cours);
}

// The row is recreated, so that the daily rule holds from then on.
TEST_F(UpdateCheck, MissingDateRowStillChecksAndIsRecreated)
{
    // No date row at all.
    createStore(nullptr, false);
    LoopbackServer server;
    server.respond = answering("");
    startOn(server);
    window->btn_updateClick();
    EXPECT_EQ(window->tab_update->label_update2->text(), kCurrent);
    EXPECT_EQ(window->core().appli_maj_date, kToday);
    EXPECT_EQ(storedDate(), kToday);
}

// The day's first reading checks for updates. An available update stops it on the update page,
// with the reader row failed and no later stage begun.
TEST_F(UpdateCheck, FirstRunOfTheDayStopsOnTheUpdatePage)
{
    createStore("20261208");
    LoopbackServer server;
    server.respond = answering("update");
    startOn(server);
    window->tab_carte->pin_cps->setText(QStringLiteral("1234"));
    window->action_vitale2Click();

    EXPECT_EQ(window->tab_master->currentWidget(), window->tab_update);
    EXPECT_EQ(window->tab_update->label_update2->text(), kAvailable);
    EXPECT_TRUE(window->tab_update->btn_update_go->isVisibleTo(window.get()));
    EXPECT_EQ(window->etat(EtatRow::MiseAJour), EtatEchec);
    EXPECT_EQ(window->etat(EtatRow::Lecteur), EtatEchec);
    EXPECT_FALSE(laterStageStarted());
    EXPECT_EQ(storedDate(), kToday);

    // The same day, the run no longer asks.
    window->action_vitale2Click();
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(window->etat(EtatRow::MiseAJour), EtatNonTeste);
}

// A refused certificate counts as unreachable. The reading does not stop on the update page and
// goes on to its later stages.
TEST_F(UpdateCheck, RunGoesOnWhenTheCertificateIsRefused)
{
    createStore("20261208");
    LoopbackServer server(LoopbackServer::Kind::HttpsSelfSigned);
    server.respond = answering("update");
    startOn(server);
    window->tab_carte->pin_cps->setText(QStringLiteral("1234"));
    window->action_vitale2Click();

    // No request reaches the server's handler once the certificate is refused.
    EXPECT_EQ(server.requests.size(), 0);
    EXPECT_EQ(runsOf(kUnreachable), (QList<std::pair<int, quint32>>{{StyleNone, ClGreen}}));
    EXPECT_EQ(window->tab_update->label_update2->text(), kUnreachable);
    EXPECT_EQ(window->etat(EtatRow::MiseAJour), EtatValide);
    EXPECT_NE(window->tab_launch->label_suivi->text(), QStringLiteral("Mise à Jour disponible"));
    EXPECT_NE(window->tab_master->currentWidget(), window->tab_update);
    EXPECT_TRUE(laterStageStarted());
    EXPECT_EQ(storedDate(), kToday);
}

// One deadline for the whole exchange: neither a server that trickles its answer nor a chain
// of slow redirections holds the check past it.
TEST_F(UpdateCheck, DeadlineCoversTheWholeExchange)
{
    struct Case {
        const char* name;
        LoopbackServer::Responder respond;
        const char* path;
    };
    // One byte every 100 ms: the gaps stay far below the deadline.
    const auto trickle = [](const HttpRequest&, QTcpSocket* socket) {
        // Announces a 1000-byte body. At one byte per 100 ms it would take about 100 s, far past
        // the 800 ms deadline.
        socket->write(LoopbackServer::head(200, 1000));
        // The timer is owned by the socket, so it dies with the connection.
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("u"); });
        timer->start(100);
    };
    // Each hop answers after 150 ms; the tenth answers "update".
    const auto slowHops = [](const HttpRequest& request, QTcpSocket* socket) {
        // At 150 ms per hop, hop 5's answer would come at about 900 ms, already past the deadline,
        // and hop 10 would answer only after about 1650 ms.
        const int hop = request.path.mid(3).toInt();
        QTimer::singleShot(150, socket, [socket, hop] {
            if (hop < 10)
                LoopbackServer::answer(socket, 302, "",
                                       "Location: /r/" + QByteArray::number(hop + 1) + "\r\n");
            else
                LoopbackServer::answer(socket, 200, "update");
        });
    };
    const Case cases[] = {
        {"trickling answer", trickle, "/obtenir-derniere-version.php"},
        {"slow redirections", slowHops, "/r/0"},
    };
    // The deadline set on the check for both cases.
    constexpr int kDeadline = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(storePath());
        createStore("20261208");
        LoopbackServer server;
        server.respond = c.respond;
        startOn(server);
        window->core().install.appli_url_update = server.url(QString::fromLatin1(c.path));
        window->maj().appli_update_timeout_ms = kDeadline;

        QElapsedTimer clock;
        clock.start();
        window->btn_updateClick();
        const qint64 elapsed = clock.elapsed();

        // The check must last at least the deadline and end well within 1500 ms after it.
        EXPECT_GE(elapsed, kDeadline);
        EXPECT_LT(elapsed, kDeadline + 1500);
        // Even the hops, which would end in "update", leave "error" once the deadline passes.
        EXPECT_EQ(window->maj().appli_update_data, QStringLiteral("error"));
        EXPECT_EQ(window->tab_update->label_update2->text(), kUnreachable);
        EXPECT_FALSE(window->tab_update->btn_update_go->isVisibleTo(window.get()));
        EXPECT_EQ(storedDate(), kToday);
        window.reset();
    }
}

// Only the first 4 KB of an answer are read; a longer one is not "update", and the check does
// not wait for its end.
TEST_F(UpdateCheck, AnswerOverFourKilobytesIsNotAnUpdate)
{
    struct Case {
        const char* name;
        LoopbackServer::Responder respond;
    };
    // 6 + 5000 = 5006 bytes, as the case name says.
    const QByteArray longAnswer = "update" + QByteArray(5000, ' ');
    // No announced length, and an end that never comes.
    const auto endless = [](const HttpRequest&, QTcpSocket* socket) {
        // No Content-Length and Connection: close, so only the closing of the connection could end
        // the body; the server never closes it.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nupdate");
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket,
                         [socket] { socket->write(QByteArray(1024, 'x')); });
        // One kilobyte every 10 ms for as long as the socket lives.
        timer->start(10);
    };
    const Case cases[] = {
        {"announced 5006 bytes", answering(longAnswer)},
        {"endless stream", endless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(storePath());
        createStore("20261208");
        LoopbackServer server;
        server.respond = c.respond;
        startOn(server);

        QElapsedTimer clock;
        clock.start();
        window->btn_updateClick();

        // The check stops once it has read the limit, well before the timeout.
        EXPECT_LT(clock.elapsed(), window->maj().appli_update_timeout_ms);
        // The kept text starts with "update" but runs up to the limit, so it is not exactly
        // "update" and reads as current.
        EXPECT_TRUE(window->maj().appli_update_data.startsWith(QStringLiteral("update")));
        EXPECT_LE(window->maj().appli_update_data.size(), kelvora::UpdateService::kMaxAnswerBytes);
        EXPECT_EQ(window->tab_update->label_update2->text(), kCurrent);
        EXPECT_EQ(runsOf(kCurrent), (QList<std::pair<int, quint32>>{{StyleNone, ClGreen}}));
        EXPECT_FALSE(window->tab_update->btn_update_go->isVisibleTo(window.get()));
        EXPECT_EQ(storedDate(), kToday);
        window.reset();
    }
}

// After an "update" answer, a later check that does not find one hides the download button,
// whether it is a manual check or a reading's.
TEST_F(UpdateCheck, LaterCheckHidesTheDownloadButton)
{
    // Runs the same scenario once with a second manual check and once with a reading.
    for (const bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "reading run" : "manual check");
        QFile::remove(storePath());
        createStore("20261208");
        LoopbackServer server;
        server.respond = answering("update");
        startOn(server);
        window->btn_updateClick();
        ASSERT_TRUE(window->tab_update->btn_update_go->isVisibleTo(window.get()));

        // The test expects no answer from port 9 on the loopback address, so the second check ends
        // as unreachable.
        window->core().install.appli_url_update =
            QStringLiteral("http://127.0.0.1:9/obtenir-derniere-version.php");
        if (reading) {
            // Puts the date back to the day before, in the store and in memory, so that the
            // reading checks again.
            sql("UPDATE configuration SET valeur = '20261208' WHERE id = 'date_maj'");
            window->core().appli_maj_date = 20261208;
            window->tab_carte->pin_cps->setText(QStringLiteral("1234"));
            window->action_vitale2Click();
        } else {
            window->btn_updateClick();
        }

        EXPECT_EQ(window->tab_update->label_update2->text(), kUnreachable);
        EXPECT_FALSE(window->tab_update->btn_update_go->isVisibleTo(window.get()));
        window.reset();
    }
}

// The hidden button also goes with the display's reset, before any request.
TEST_F(UpdateCheck, ResetOfTheDisplayHidesTheDownloadButton)
{
    // The date is already today, so nothing here prompts a check.
    createStore("20261209");
    start();
    window->tab_update->btn_update_go->setVisible(true);
    // The display reset alone must hide the button.
    window->core().raz_etatExecute();
    EXPECT_FALSE(window->tab_update->btn_update_go->isVisibleTo(window.get()));
}

// A proxy set in the environment carries the check: the address's host name does not even
// resolve, so only the proxy can answer. The request names the program's user agent.
TEST_F(UpdateCheck, SystemProxyCarriesTheCheck)
{
    // Both variables are restored when the test ends, whatever its outcome.
    const QByteArray saved = qgetenv("http_proxy");
    const QByteArray savedNoProxy = qgetenv("no_proxy");
    const auto restore = qScopeGuard([&] {
        qputenv("http_proxy", saved);
        qputenv("no_proxy", savedNoProxy);
    });
    LoopbackServer proxy;
    proxy.respond = [](const HttpRequest&, QTcpSocket* socket) {
        LoopbackServer::answer(socket, 200, "update");
    };
    // Every plain HTTP request goes through the loopback proxy; unsetting no_proxy leaves no host
    // excluded.
    qputenv("http_proxy", proxy.url(QString()).toLatin1());
    qunsetenv("no_proxy");
    createStore("20261208");
    start();
    const QString address =
        QStringLiteral("http://kelvora-maj.invalid/obtenir-derniere-version.php");
    window->core().install.appli_url_update = address;
    window->maj().appli_update_timeout_ms = 5000;

    window->btn_updateClick();
    ASSERT_EQ(window->tab_update->label_update2->text(), kAvailable);
    ASSERT_EQ(proxy.requests.size(), 1);
    // Through a proxy, the request line carries the whole address rather than the path alone.
    EXPECT_EQ(proxy.requests[0].method + ' ' + proxy.requests[0].path,
              "POST " + address.toLatin1());
    EXPECT_EQ(proxy.requests[0].headers.value("user-agent"), "Mozilla/4.0 (compatible; DOVRANE)");
}

} // namespace
