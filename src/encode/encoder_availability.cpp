#include "encode/encoder_availability.h"

#include "process/console_runner.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <memory>

QSet<QString> ParseEncoderList(const QString& output) {
    // After the legend ending in " ------" each line is: flags, name, description.
    static const QRegularExpression line(
        QStringLiteral("^\\s*([VAS][F.][S.][X.][B.][D.])\\s+(\\S+)"));
    QSet<QString> names;
    for (const QString& text : output.split(u'\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch() && m.captured(2) != u"=") names.insert(m.captured(2));
    }
    return names;
}

QSet<QString> ParseFilterList(const QString& output) {
    // Each line: timeline, slice and command flags, name, inputs->outputs, description.
    static const QRegularExpression line(
        QStringLiteral("^\\s*[T.][S.][C.]\\s+(\\S+)\\s+\\S*->\\S*\\s"));
    QSet<QString> names;
    for (const QString& text : output.split(u'\n'))
        if (const QRegularExpressionMatch m = line.match(text); m.hasMatch())
            names.insert(m.captured(1));
    return names;
}

namespace {

using TNames = std::shared_ptr<const QSet<QString>>;

// One listing of an ffmpeg ("-encoders", "-filters"), read once and kept; null
// when it cannot be read.
const QSet<QString>* Listing(const QString& ffmpegPath, const QString& option,
                             QSet<QString> (*parse)(const QString&)) {
    static QMutex mutex;
    static QHash<QString, TNames> cache; // by option and path
    const QString key = option + u'\n' + ffmpegPath;
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return it->get();
    TNames names;
    if (!ffmpegPath.isEmpty()) {
        try {
            QStringList lines;
            if (RunConsoleApp(ffmpegPath, QStringLiteral("-hide_banner ") + option, &lines) == 0) {
                QSet<QString> found = parse(lines.join(u'\n'));
                if (!found.isEmpty())
                    names = std::make_shared<const QSet<QString>>(std::move(found));
            }
        } catch (...) {
            // Not startable: treated as an unknown list.
        }
    }
    cache.insert(key, names);
    return names.get();
}

} // namespace

const QSet<QString>* GetFFmpegEncoders(const QString& ffmpegPath) {
    return Listing(ffmpegPath, QStringLiteral("-encoders"), ParseEncoderList);
}

bool FFmpegHasFilter(const QString& ffmpegPath, const QString& filter) {
    const QSet<QString>* filters = Listing(ffmpegPath, QStringLiteral("-filters"), ParseFilterList);
    return filters && filters->contains(filter);
}
