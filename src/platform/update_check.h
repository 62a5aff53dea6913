#pragma once

// Asks the product's web server for the latest version: a small INI text
// ("[VersionInfo]" with "LastVersion" and "ReleaseDate"), fetched without
// blocking, within a time and a size limit, and compared with the program's
// own version number by number. Only when the user asks.

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct TUpdateCheckResult {
    enum class TKind { UpdateAvailable, UpToDate, ConnectionFailed, CannotRead };
    TKind Kind = TKind::ConnectionFailed;
    QString LatestVersion, ReleaseDate;
    QString Text; // what the server sent
};

// Negative, zero or positive as a is older than, the same as or newer than b,
// by their numbers: "1.10" is newer than "1.2", "1.2" the same as "1.2.0".
int CompareVersions(const QString& a, const QString& b);
// The version file read against the program's version.
TUpdateCheckResult ReadVersionFile(const QString& text, const QString& ownVersion);

class TUpdateChecker : public QObject {
    Q_OBJECT
  public:
    static constexpr int DefaultTimeLimitMs = 10000;
    static constexpr qint64 SizeLimit = 64 * 1024; // far more than a version file

    explicit TUpdateChecker(QObject* parent = nullptr);
    // Starts a check; one running is stopped first.
    void Start(const QString& url, const QString& ownVersion);
    bool IsRunning() const { return !reply.isNull(); }
    void SetTimeLimitMs(int ms) { timeLimitMs = ms; }

  Q_SIGNALS:
    void Finished(const TUpdateCheckResult& result);

  private:
    void Finish();

    QNetworkAccessManager* network;
    QTimer* timer;
    QPointer<QNetworkReply> reply;
    QString version;
    int timeLimitMs = DefaultTimeLimitMs;
    bool timedOut = false, tooLarge = false;
};
