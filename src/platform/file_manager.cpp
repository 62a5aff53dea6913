/*
 * Asks the desktop's file manager over D-Bus to show and select one file. The call is made only
 * when the FileManager1 service is running or can be started on demand. Success means a normal
 * reply came back within three seconds.
 */
#include "platform/file_manager.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QUrl>

bool ShowInFileManager(const QString& file, const QDBusConnection& bus) {
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(service);
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    if (!(registered.isValid() && registered.value()) &&
        !(activatable.isValid() && activatable.value().contains(service)))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    // Events keep being handled while the file manager answers.
    return bus.call(call, QDBus::BlockWithGui, 3000).type() == QDBusMessage::ReplyMessage;
}
