// The file manager is asked over a private session bus of the test's own.
#include "platform/file_manager.h"

#include "test_util.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Stands in for the desktop's file manager.
class TFakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
  public:
    // Collects every URI list passed to ShowItems, in call order.
    QStringList Shown;
  public Q_SLOTS:
    // The second argument is ignored; only the URIs are checked.
    void ShowItems(const QStringList& uris, const QString&) { Shown += uris; }
};

} // namespace

TEST(FileManager, TheFileIsShownWhereAFileManagerAnswers) {
    QProcess daemon;
    // --print-address makes the daemon write its bus address as its first output line, which is
    // read to connect.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForStarted());
    // Blocks until the daemon has printed its address line, up to the given limit.
    ASSERT_TRUE(WaitUntil([&] { return daemon.canReadLine(); }, 10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    // Named connections, so both can be torn down by name at the end.
    QDBusConnection caller = QDBusConnection::connectToBus(address, QStringLiteral("caller"));
    ASSERT_TRUE(caller.isConnected());

    QTemporaryDir dir;
    // The space and '#' make the expected URI depend on QUrl's percent-encoding of the local path.
    const QString file = dir.filePath(QStringLiteral("my clip #1.mkv"));
    WriteTestFile(file, "x");
    // Nobody there: the caller opens the folder instead.
    EXPECT_FALSE(ShowInFileManager(file, caller));

    TFakeFileManager fake;
    QDBusConnection manager = QDBusConnection::connectToBus(address, QStringLiteral("manager"));
    // Owning the well-known name and object path lets the caller's request reach the fake.
    ASSERT_TRUE(manager.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(manager.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                                       QDBusConnection::ExportAllSlots));
    EXPECT_TRUE(ShowInFileManager(file, caller));
    EXPECT_EQ(fake.Shown, QStringList{QUrl::fromLocalFile(file).toString()});

    QDBusConnection::disconnectFromBus(QStringLiteral("manager"));
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    daemon.kill();
    daemon.waitForFinished();
}

#include "file_manager_test.moc"
