// The update check against a small HTTP server of the test's own on 127.0.0.1.
#include "ui/update_window.h"

#include "core/app_params.h"

#include "lang/app_strings.h"
#include "test_util.h"

#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Answers by path: a version file, garbage, nothing at all, or megabytes.
class TVersionServer : public QObject {
  public:
    // Listens on a free loopback port; each accepted socket is answered from what has arrived at
    // its readyRead, and the path is taken from that request line.
    TVersionServer() {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection per signal, since one newConnection may stand for
            // several queued clients.
            while (QTcpSocket* socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
        });
    }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(path);
    }

  private:
    void Answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        // A request line "GET /newer HTTP/1.1" splits on spaces into method, "/newer" and the
        // rest; mid(1) drops the slash, leaving "newer".
        const QByteArray path = request.split(' ').value(1).mid(1);
        if (path == "silent") return; // keeps the connection and never answers
        if (path == "endless") return Endless(socket);
        const auto version = [](const char* number) {
            return QByteArray("; the latest release\r\n[VersionInfo]\r\nLastVersion=") + number +
                   "\r\nReleaseDate=2027-01-15\r\n";
        };
        // Versions sit around the 1.2 the cases treat as current; "ten" is 1.10, newer by number
        // although "1.10" sorts before "1.2" as text.
        const QHash<QByteArray, QByteArray> bodies = {
            {"newer", version("1.3")},
            {"same", version("1.2")},
            {"older", version("1.1")},
            {"ten", version("1.10")},
            {"garbage", "<html><body>It works!</body></html>"},
            {"empty", ""},
            {"huge", QByteArray(6 * 1024 * 1024, 'x')}};
        // An unknown path gets an empty body, the same answer as "empty".
        const QByteArray body = bodies.value(path);
        // Content-Length and Connection: close mark the end of the body; disconnectFromHost closes
        // only after the buffered bytes are written.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
        socket->write(body);
        socket->disconnectFromHost();
    }
    // A chunked answer that never ends by itself: a megabyte a chunk, as fast as
    // it is taken, until the client goes or a bound is reached.
    void Endless(QTcpSocket* socket) {
        // No Content-Length here: chunked encoding lets the body grow without a stated size.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
        // Chunk sizes are hex, so "100000" announces the 0x100000 bytes (1 MiB) that follow, and
        // the trailing CRLF closes the chunk.
        const QByteArray chunk = "100000\r\n" + QByteArray(0x100000, 'x') + "\r\n";
        // The counter lives on the heap so both lambdas share it after Endless returns; the
        // disconnected handler frees it.
        auto* sent = new int(0);
        const auto more = [socket, chunk, sent] {
            // Refills only while under four chunks are queued, so sending follows the client's
            // reading; 2000 chunks, about 2000 MiB, bound the total.
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 4 * chunk.size() && *sent < 2000) {
                socket->write(chunk);
                ++*sent;
            }
        };
        // Each bytesWritten tops the queue up again; the direct call below starts the flow.
        connect(socket, &QTcpSocket::bytesWritten, this, more);
        connect(socket, &QTcpSocket::disconnected, this, [sent] { delete sent; });
        more();
    }
    QTcpServer server;
};

// The resident memory of this process, in kB.
long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    // Yields 0 where the file cannot be opened, as on systems without /proc.
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // A line such as "VmRSS:    12345 kB" loses its six-character label, is trimmed, and its first
    // space-separated field gives 12345.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Formats a string-table text and turns CRLF into LF, the form the status texts are compared in.
QString Text(const QString& stringTableText) {
    return FormatAppString(stringTableText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// A result of 1, 0 or -1 gives the order of A against B by numeric parts: 1.10 beats 1.2 since 10
// > 2, 1.02 equals 1.2, and 1.2.0 equals 1.2, a missing part acting as 0.
TEST(UpdateCheck, VersionsCompareByTheirNumbers) {
    const struct {
        const char *A, *B;
        int Order;
    } cases[] = {{"1.10", "1.2", 1},  {"1.3", "1.2", 1},  {"2.0", "1.2", 1},  {"1.2", "1.2", 0},
                 {"1.2.0", "1.2", 0}, {"1.1", "1.2", -1}, {"1.02", "1.2", 0}, {"0.9.9", "1.0", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.A), QString::fromLatin1(c.B)), c.Order)
            << c.A << " " << c.B;
}

TEST(UpdateCheck, EveryAnswerEndsWithAFinalText) {
    TVersionServer server;
    TFormCheckUpdate window;
    // With a 1.5 s limit the silent server ends as a connection failure well inside the 20 s wait
    // below.
    window.Checker()->SetTimeLimitMs(1500);
    const TCheckUpdateModuleStrings& t = AppStrings().CheckUpdate;
    // Listening and then closing leaves a port known to be free, so connecting to it is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/newer").arg(closed.serverPort());
    closed.close();
    const struct {
        QString Url, Starts, Latest;
        bool Download;
    } cases[] = {
        // A download page is offered only where there is one.
        {server.Url("newer"), Text(t.UpdatesAvailable), "1.3", !AppHomePage.isEmpty()},
        {server.Url("ten"), Text(t.UpdatesAvailable), "1.10", !AppHomePage.isEmpty()},
        {server.Url("same"), Text(t.NoUpdates), "1.2", false},
        {server.Url("older"), Text(t.NoUpdates), "1.1", false},
        {server.Url("garbage"), Text(t.CannotCheck), "", false},
        {server.Url("empty"), Text(t.CannotCheck), "", false},
        {server.Url("huge"), Text(t.CannotCheck), "", false},
        {server.Url("silent"), Text(t.ConnectionFailed), "", false},
        {refused, Text(t.ConnectionFailed), "", false},
    };
    // One window serves all cases, so each Open must replace the previous case's result and
    // download offer.
    for (const auto& c : cases) {
        window.Open(c.Url);
        // The window is back at once, waiting, while the check runs.
        EXPECT_TRUE(window.IsChecking()) << c.Url.toStdString();
        EXPECT_EQ(window.StatusText(), Text(t.CheckingUpdates));
        ASSERT_TRUE(WaitUntil([&] { return !window.IsChecking(); }, 20000)) << c.Url.toStdString();
        EXPECT_TRUE(window.StatusText().startsWith(c.Starts)) << c.Url.toStdString() << "\n"
                                                              << window.StatusText().toStdString();
        EXPECT_FALSE(window.StatusText().contains(QStringLiteral("Please wait")));
        EXPECT_EQ(window.LatestVersion(), c.Latest) << c.Url.toStdString();
        EXPECT_EQ(window.DownloadOffered(), c.Download) << c.Url.toStdString();
    }
    // The last case, the refused connection, leaves a failure text that asks to try again.
    EXPECT_TRUE(window.StatusText().contains(QStringLiteral("try again")));
}

// Both cases here finish inside Open: no request is made.
TEST(UpdateCheck, NoAddressThatCannotAnswerIsTried) {
    TVersionServer server;
    TFormCheckUpdate window;
    const TCheckUpdateModuleStrings& t = AppStrings().CheckUpdate;
    // An installed copy is updated by the system's package manager.
    window.Open(server.Url("newer"), true);
    EXPECT_FALSE(window.IsChecking());
    EXPECT_EQ(window.StatusText(), Text(t.UpdatesFromPackages));
    // A portable copy with no address says where to set one.
    window.Open(QString());
    EXPECT_FALSE(window.IsChecking());
    EXPECT_TRUE(window.StatusText().contains(QStringLiteral("UpdateURL")));
    // The text names the settings file, so the user knows where UpdateURL belongs.
    EXPECT_TRUE(window.StatusText().contains(AppParams.IniName));
    EXPECT_FALSE(window.DownloadOffered());
}

TEST(UpdateCheck, AnEndlessAnswerIsCutAtItsLimit) {
    TVersionServer server;
    TFormCheckUpdate window;
    window.Checker()->SetTimeLimitMs(8000);
    // Resident memory is read before and after; growth must stay under 20 * 1024 kB, far below the
    // up to 2000 MiB the server may send.
    const long before = ResidentKb();
    window.Open(server.Url("endless"));
    ASSERT_TRUE(WaitUntil([&] { return !window.IsChecking(); }, 20000));
    EXPECT_TRUE(window.StatusText().startsWith(Text(AppStrings().CheckUpdate.CannotCheck)))
        << window.StatusText().toStdString();
    // What the check read stays within a few megabytes, not what the server sent.
    EXPECT_LT(ResidentKb() - before, 20 * 1024);
}
