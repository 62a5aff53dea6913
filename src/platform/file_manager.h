#pragma once

// Shows a file selected in the desktop's file manager, through the
// org.freedesktop.FileManager1 interface of the session bus.

#include <QDBusConnection>
#include <QString>

// False when no file manager answers there (no session bus, none registered or
// activatable, or an error): the caller then opens the folder itself.
bool ShowInFileManager(const QString& file,
                       const QDBusConnection& bus = QDBusConnection::sessionBus());
