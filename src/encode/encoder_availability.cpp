#include "encode/encoder_availability.h"

#include "process/console_runner.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <memory>

QSet<QString> ParseEncoderList(const QString& output) {
    // After the legend ending in " ------" each line is: flags, name, description.
    static const QRegularExpression line(QStringLiteral("^\\s*([VAS][F.][S.][X.][B.][D.])\\s+(\\S+)"));
    QSet<QString> names;
    for (const QString& text : output.split(u'\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch() && m.captured(2) != u"=") names.insert(m.captured(2));
    }
    return names;
}

const QSet<QString>* GetFFmpegEncoders(const QString& ffmpegPath) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const QSet<QString>>> cache;
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(ffmpegPath); it != cache.constEnd()) return it->get();
    std::shared_ptr<const QSet<QString>> encoders;
    if (!ffmpegPath.isEmpty()) {
        try {
            QStringList lines;
            if (RunConsoleApp(ffmpegPath, QStringLiteral("-hide_banner -encoders"), &lines) == 0) {
                QSet<QString> names = ParseEncoderList(lines.join(u'\n'));
                if (!names.isEmpty()) encoders = std::make_shared<const QSet<QString>>(std::move(names));
            }
        } catch (...) {
            // Not startable: treated as an unknown list.
        }
    }
    cache.insert(ffmpegPath, encoders);
    return encoders.get();
}
