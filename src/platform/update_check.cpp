/*
 * Fetches a version file over HTTP and turns the outcome into a TUpdateCheckResult. Start sends
 * the request, sets a single-shot timer and size guards on the reply, and routes the reply's
 * finished signal to Finish. Finish uses the flags those guards set and the reply's error to pick
 * the kind, or passes the body to ReadVersionFile, which reads two keys and compares versions with
 * CompareVersions. Only one reply runs at a time, because Start abandons any earlier one.
 */
#include "platform/update_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Parts that are not numbers read as 0, and trailing zero parts are dropped while one part is
// always kept: "1.2.0" gives [1, 2] and "0.0" gives [0].
QList<qint64> VersionNumbers(const QString& version) {
    QList<qint64> numbers;
    for (const QString& part : version.trimmed().split(u'.'))
        numbers << part.toLongLong();
    while (numbers.size() > 1 && numbers.last() == 0)
        numbers.removeLast();
    return numbers;
}

// The value of a key in a section of the INI-style version file, section and key
// in any letter case; empty when it is not there.
QString VersionFileValue(const QString& text, const QString& section, const QString& key) {
    // A header line switches sections, and lines before any header belong to none. The first
    // matching key wins, and a second header with the same name is searched as well.
    bool inSection = false;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The test eq > 0 skips lines with nothing before "=". The value is everything after the
        // first "=", left untrimmed for the caller.
        const qsizetype eq = line.indexOf(u'=');
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

bool IsVersionNumber(const QString& text) {
    // The value needs one to six dot-separated parts of one to nine digits each, so every part
    // fits a qint64. "1.2 beta" and an empty value both fail.
    static const QRegularExpression form(QStringLiteral(R"(^\d{1,9}(\.\d{1,9}){0,5}$)"));
    return form.match(text.trimmed()).hasMatch();
}

} // namespace

int CompareVersions(const QString& a, const QString& b) {
    const QList<qint64> x = VersionNumbers(a), y = VersionNumbers(b);
    // A missing part counts as 0: "1.10" against "1.2" compares 10 with 2 at index 1 and gives 1.
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qint64 p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

TUpdateCheckResult ReadVersionFile(const QString& text, const QString& ownVersion) {
    TUpdateCheckResult result;
    result.Text = text;
    // The platform layer reads its two keys itself rather than through the INI engine above it.
    const QString section = QStringLiteral("VersionInfo");
    result.LatestVersion = VersionFileValue(text, section, QStringLiteral("LastVersion")).trimmed();
    result.ReleaseDate = VersionFileValue(text, section, QStringLiteral("ReleaseDate")).trimmed();
    if (!IsVersionNumber(result.LatestVersion)) {
        result.Kind = TUpdateCheckResult::TKind::CannotRead;
        return result;
    }
    // An older number on the server is no update either.
    result.Kind = CompareVersions(result.LatestVersion, ownVersion) > 0
                      ? TUpdateCheckResult::TKind::UpdateAvailable
                      : TUpdateCheckResult::TKind::UpToDate;
    return result;
}

TUpdateChecker::TUpdateChecker(QObject* parent)
    : QObject(parent), network(new QNetworkAccessManager(this)), timer(new QTimer(this)) {
    timer->setSingleShot(true);
    // Aborting makes the reply finish through Finish, where timedOut marks the failure as a
    // timeout.
    connect(timer, &QTimer::timeout, this, [this] {
        timedOut = true;
        if (reply) reply->abort();
    });
}

void TUpdateChecker::Start(const QString& url, const QString& ownVersion) {
    if (reply) {
        // The old reply is disconnected first so that its finished signal cannot reach Finish and
        // be taken for the new reply's.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    version = ownVersion;
    timedOut = tooLarge = false;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)"));
    request.setRawHeader("Accept", "*/*");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // The transfer timeout ends a transfer that goes idle, while the timer started at the end caps
    // the whole check.
    request.setTransferTimeout(timeLimitMs);
    reply = network->get(request);
    // An answer that says or grows beyond the limit is no version file. Qt reads
    // no more than that much ahead, so an endless answer costs no memory.
    reply->setReadBufferSize(2 * SizeLimit);
    // total is the announced length, or -1 when unknown. The readyRead handler passes 0 for it, so
    // only the buffered bytes are counted.
    const auto tooMuch = [this](qint64 received, qint64 total) {
        if (reply && (received > SizeLimit || total > SizeLimit)) {
            tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::downloadProgress, this, tooMuch);
    connect(reply, &QNetworkReply::readyRead, this, [this, tooMuch] {
        if (reply) tooMuch(reply->bytesAvailable(), 0);
    });
    connect(reply, &QNetworkReply::finished, this, &TUpdateChecker::Finish);
    timer->start(timeLimitMs);
}

void TUpdateChecker::Finish() {
    timer->stop();
    QNetworkReply* done = reply;
    // The member is cleared at once, so IsRunning turns false and a repeated call returns early.
    reply = nullptr;
    if (!done) return;
    done->deleteLater();
    TUpdateCheckResult result;
    const QNetworkReply::NetworkError error = done->error();
    // Reached a server that answered with something else than a version file.
    const bool answered =
        error == QNetworkReply::NoError ||
        (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError);
    // This test comes first because abort ends the reply with OperationCanceledError, which is
    // outside the answered range. An oversized answer therefore reads as CannotRead, while a
    // timeout abort falls through to ConnectionFailed.
    if (tooLarge) {
        result.Kind = TUpdateCheckResult::TKind::CannotRead;
    } else if (timedOut || !answered) {
        result.Kind = TUpdateCheckResult::TKind::ConnectionFailed;
    } else if (error != QNetworkReply::NoError) {
        result.Kind = TUpdateCheckResult::TKind::CannotRead;
    } else {
        result = ReadVersionFile(QString::fromUtf8(done->readAll()), version);
    }
    Q_EMIT Finished(result);
}
