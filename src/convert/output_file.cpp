/*
 * Keeps an output out of its final name until it is checked. CreateTempOutput makes an empty
 * hidden file beside the final path, named with a hash of the host name and the process id, and
 * ffmpeg writes into it. ExpectedOutput and CheckOutput then judge the file's length and streams,
 * and MoveIntoPlace renames it, refusing to replace an existing file unless asked. The host tag
 * and the set of folders already swept are static and shared by every call in the process. The
 * rest scan ffmpeg's lines for particular messages.
 */
#include "convert/output_file.h"

#include "core/format_utils.h"
#include "lang/app_strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns an errno value into the system's text, decoded from the locale's encoding.
QString SystemMessage(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Room for ".corvane-HHHHHHHH-PID-XXXXXXXX.part" and the dot within a file
// name's 255 bytes.
QString ShortenedName(const QString& name) {
    // Measured in bytes of the file system's encoding, so 150 characters of two bytes each (300
    // bytes) are chopped to 100 characters.
    QString shortened = name;
    while (QFile::encodeName(shortened).size() > 200)
        shortened.chop(1);
    return shortened;
}

// The machine and process that own a temporary file: a later run may remove it
// only when that process is gone, and can know that only on the same machine
// (several machines may write into one shared folder).
QString HostTag() {
    static const QString tag = [] {
        // Zeroed and given one byte less than its size, so even a 255-byte host name stays
        // terminated.
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        std::uint32_t hash = 2166136261u; // FNV-1a: the same in every process
        for (const char* c = name; *c; ++c)
            hash = (hash ^ std::uint8_t(*c)) * 16777619u;
        // Eight lowercase hex digits, zero-padded, so it fits the [0-9a-f]{8} of TempNamePattern.
        return QStringLiteral("%1").arg(hash, 8, 16, QChar(u'0'));
    }();
    return tag;
}

const QRegularExpression& TempNamePattern() {
    // Group 1 is the host tag and group 2 the process id; the dot option lets the file-name part
    // hold a line break.
    static const QRegularExpression pattern(
        QStringLiteral("^\\..*\\.corvane-([0-9a-f]{8})-([0-9]+)-[0-9a-f]{8}\\.part$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// Once per folder and process: what killed runs on this machine left behind.
void RemoveStaleTempOutputsOnce(const QString& folder) {
    // The lock guards only the set: a folder is marked done before its sweep runs, so a second
    // caller for it goes on at once, and sweeps of different folders run side by side.
    static QMutex mutex;
    static QSet<QString> done;
    {
        QMutexLocker lock(&mutex);
        if (done.contains(folder)) return;
        done.insert(folder);
    }
    RemoveStaleTempOutputs(folder);
}

} // namespace

int RemoveStaleTempOutputs(const QString& folder) {
    const QDir dir(folder);
    int removed = 0;
    // Hidden is needed because every temporary name starts with a dot; the glob only narrows the
    // list, and the pattern decides.
    const QStringList names =
        dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = TempNamePattern().match(name);
        if (!m.hasMatch() || m.captured(1) != HostTag()) continue;
        bool ok = false;
        const qint64 pid = m.captured(2).toLongLong(&ok);
        // The range check keeps the cast to pid_t exact; this process's own files are live by
        // definition.
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
            continue;
        // Alive, or someone else's: kept.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        // lstat judges a symbolic link by itself, not its target, and only this user's files are
        // removed.
        if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::getuid()) continue;
        if (::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

TResult<QString> CreateTempOutput(const QString& finalPath) {
    const QFileInfo target(finalPath);
    RemoveStaleTempOutputsOnce(target.absolutePath());
    const QString prefix = target.absolutePath() + QStringLiteral("/.") +
                           ShortenedName(target.fileName()) + QStringLiteral(".corvane-") +
                           HostTag() + u'-' + QString::number(::getpid()) + u'-';
    int code = 0;
    // O_EXCL makes the creation fail rather than open a file another process made; only EEXIST
    // tries another random suffix, up to 100 times, and any other error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString temp =
            prefix + QStringLiteral("%1.part").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                   QChar(u'0'));
        const int fd = ::open(QFile::encodeName(temp).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Closed at once: only the name is returned, and ffmpeg opens it itself.
        if (fd >= 0) {
            ::close(fd);
            return temp;
        }
        code = errno;
        if (code != EEXIST) break;
    }
    return Fail(SystemMessage(code));
}

TResult<> MoveIntoPlace(const QString& temp, const QString& finalPath, bool replace) {
    const QByteArray from = QFile::encodeName(temp), to = QFile::encodeName(finalPath);
    if (replace) {
        // rename replaces an existing finalPath in one step.
        if (::rename(from.constData(), to.constData()) == 0) return {};
    } else {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return {};
        // File systems without the flag: a hard link fails on an existing name too.
        if (errno == EINVAL || errno == ENOSYS) {
            // link fails with EEXIST when finalPath exists, so the fallback keeps the no-replace
            // rule.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return {};
            }
        }
    }
    // errno is that of the last call that failed.
    return Fail(SystemMessage(errno));
}

TOutputExpectation ExpectedOutput(const TEncodingParams& ep, const TVideoFileInfo& source) {
    TOutputExpectation e;
    // Rounded to whole units, and a negative length counts as 0.
    const std::int64_t sourceMs = std::max<std::int64_t>(0, RoundHalfEven(source.Duration));
    // The row's DurationMs counts only with a start or end offset; a start offset alone gives, for
    // a 60000 ms source from 10000, 50000.
    if (ep.DurationMs > 0 && (ep.StartOffsetMs > 0 || ep.EndOffsetMs > 0))
        e.DurationMs = ep.DurationMs;
    else if (ep.StartOffsetMs > 0)
        e.DurationMs = std::max<std::int64_t>(0, sourceMs - ep.StartOffsetMs);
    else
        e.DurationMs = sourceMs;
    // A range that reaches past the end of the source gives what the source has.
    if (sourceMs > 0) {
        // A start offset of 40000 with a 30000 ms range on a 60000 ms source leaves 20000
        // available, and the expectation is clamped to that.
        const std::int64_t available = sourceMs - std::max(0, ep.StartOffsetMs);
        e.DurationMs =
            std::clamp<std::int64_t>(e.DurationMs, 0, std::max<std::int64_t>(0, available));
    }
    e.Range = ep.StartOffsetMs > 0 || ep.EndOffsetMs > 0;
    e.Video = !ep.bVideoDontCopy && source.NumberOfVideoStreams > 0;
    e.Audio = !ep.bAudioDontCopy && source.NumberOfAudioStreams > 0;
    // One entry per mapped track; 0, where the index is out of range or the track's length
    // unknown, is never held short since tooShort needs a positive wanted value.
    for (const int track : ep.MappedAudio) {
        // A track of its own length (a commentary that ends early) is held to that.
        const std::int64_t trackMs =
            track >= 0 && track < MaxAudioStreams ? source.AudioStreams[track].DurationMs : 0;
        // A 45000 ms track from a start of 10000 expects 35000, capped by the whole output's
        // length.
        e.AudioMs << (trackMs > 0
                          ? std::min<std::int64_t>(
                                e.DurationMs,
                                std::max<std::int64_t>(0, trackMs - std::max(0, ep.StartOffsetMs)))
                          : 0);
    }
    e.SubtitleStreams = ep.MappedSubtitles;
    return e;
}

TResult<> CheckOutput(const TVideoFileInfo& output, std::int64_t fileSize,
                      const TOutputExpectation& expected, const QList<std::int64_t>& audioMs) {
    const TMainModuleStrings& t = AppStrings().Main;
    // Checked in order of cost: an empty file first, then missing streams, then lengths.
    if (fileSize <= 0) return Fail(t.OutputMissing);
    if (expected.Video && output.NumberOfVideoStreams == 0) return Fail(t.OutputWithoutVideo);
    if (expected.Audio && output.NumberOfAudioStreams == 0) return Fail(t.OutputWithoutAudio);
    // The output needs at least as many audio streams as tracks were mapped.
    if (output.NumberOfAudioStreams < expected.AudioMs.size())
        return Fail(FormatAppString(t.OutputAudioTracks,
                                    QString::number(output.NumberOfAudioStreams),
                                    QString::number(expected.AudioMs.size())));
    if (output.SubtitleStreams.size() < expected.SubtitleStreams)
        return Fail(FormatAppString(t.OutputSubtitleTracks,
                                    QString::number(output.SubtitleStreams.size()),
                                    QString::number(expected.SubtitleStreams)));
    // Audio ends up to a frame before the video; a short span has no room for more.
    const auto tooShort = [&](std::int64_t wanted, std::int64_t actual) {
        // For 60000 ms wanted outside a range the allowance is max(2000, 3000) = 3000, so 56000
        // fails and 57500 passes; a 5000 ms range allows max(500, 250) = 500.
        const std::int64_t allowed =
            std::max<std::int64_t>(expected.Range ? 500 : 2000, wanted / 20);
        return wanted > 0 && wanted - actual > allowed;
    };
    if (const std::int64_t actual = std::max<std::int64_t>(0, RoundHalfEven(output.Duration));
        tooShort(expected.DurationMs, actual))
        return Fail(FormatAppString(t.OutputTooShort, MsToTimeStr(actual, true),
                                    MsToTimeStr(expected.DurationMs, true)));
    // A negative measured length means unknown and is skipped; only indices present in both lists
    // are compared.
    for (qsizetype i = 0; i < expected.AudioMs.size() && i < audioMs.size(); ++i)
        if (audioMs[i] >= 0 && tooShort(expected.AudioMs[i], audioMs[i]))
            return Fail(FormatAppString(t.OutputAudioTrackTooShort, QString::number(i + 1),
                                        MsToTimeStr(audioMs[i], true),
                                        MsToTimeStr(expected.AudioMs[i], true)));
    return {};
}

bool InputEndedEarly(const QStringList& ffmpegOutput) {
    // Said by the demuxers (Matroska's among them) when an element reaches past the end.
    return std::ranges::any_of(ffmpegOutput, [](const QString& line) {
        return line.contains(QLatin1String("File ended prematurely"));
    });
}

bool StoppedBySignal(const QStringList& ffmpegOutput) {
    return std::ranges::any_of(ffmpegOutput, [](const QString& line) {
        return line.startsWith(QLatin1String("Exiting normally, received signal"));
    });
}

QString SourceCutShortStatus(std::int64_t endsAtMs, std::int64_t lengthMs) {
    return FormatAppString(AppStrings().Main.SourceCutShort,
                           MsToTimeStr(std::max<std::int64_t>(0, endsAtMs), true),
                           MsToTimeStr(std::max<std::int64_t>(0, lengthMs), true));
}

// Gives the first phrase found, in the order of the lines, not the whole line.
QString OutputSideError(const QStringList& ffmpegOutput, const QString& outputPath) {
    // Said by ffmpeg only about what it writes.
    static const QStringList always = {
        QStringLiteral("No space left on device"), QStringLiteral("Disk quota exceeded"),
        QStringLiteral("Read-only file system"), QStringLiteral("File too large")};
    // Said about the input as well; it counts only with the output's name.
    static const QStringList withName = {QStringLiteral("Permission denied"),
                                         QStringLiteral("No such file or directory"),
                                         QStringLiteral("Is a directory")};
    for (const QString& line : ffmpegOutput) {
        for (const QString& text : always)
            if (line.contains(text)) return text;
        // These phrases count only on a line that also holds the output path.
        for (const QString& text : withName)
            if (line.contains(text) && line.contains(outputPath)) return text;
    }
    return QString();
}

// Each stream index is recorded once, in the order it first appears.
TSubtitleTrouble SubtitleTrouble(const QStringList& ffmpegOutput) {
    static const QRegularExpression decoding(
        QStringLiteral("Error while decoding stream #0:(\\d+)"));
    TSubtitleTrouble trouble;
    for (const QString& line : ffmpegOutput) {
        if (line.contains(QLatin1String("Subtitle encoding failed"))) trouble.EncodingFailed = true;
        const QRegularExpressionMatch match = decoding.match(line);
        if (match.hasMatch() && !trouble.Undecodable.contains(match.captured(1).toInt()))
            trouble.Undecodable << match.captured(1).toInt();
    }
    return trouble;
}
