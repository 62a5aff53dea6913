#include "media/av_probe.h"

#include "core/format_utils.h"

#include <QFile>

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace {

// The library logs through one callback for the whole process; each thread that
// probes collects its own lines, and nothing else is printed.
thread_local QByteArray* capture = nullptr;
thread_local int printPrefix = 1;

void CollectLog(void* context, int level, const char* format, va_list args) {
    if (!capture || level > AV_LOG_INFO) return;
    char line[4096];
    av_log_format_line2(context, level, format, args, line, sizeof line, &printPrefix);
    capture->append(line);
}

std::once_flag logSetup;

// "%f" as ffprobe writes times: "12.500000".
QString SecondsText(double seconds) {
    return QString::asprintf("%f", seconds);
}

void AddChapters(const AVFormatContext* context, TVideoFileInfo& info) {
    for (unsigned i = 0; i < context->nb_chapters && i < unsigned(MaxChapters); ++i) {
        const AVChapter* source = context->chapters[i];
        TMediaChapter& chapter = info.Chapters[i];
        const double start = double(source->start) * av_q2d(source->time_base);
        const double end = double(source->end) * av_q2d(source->time_base);
        chapter.IDStr = QString::number(source->id);
        chapter.StartTimeStr = SecondsText(start);
        chapter.EndTimeStr = SecondsText(end);
        chapter.StartTimeMs = SaturateToInt(RoundHalfEven(start * 1000));
        chapter.EndTimeMs = SaturateToInt(RoundHalfEven(end * 1000));
        if (chapter.StartTimeMs < 0 || chapter.EndTimeMs < 0) return;
        chapter.DurationMs = chapter.EndTimeMs - chapter.StartTimeMs;
        chapter.Exists = true;
        ++info.ChapterCount;
        // A chapter with tags has a title, its number when the tags hold none.
        if (av_dict_count(source->metadata) > 0) {
            const AVDictionaryEntry* title = av_dict_get(source->metadata, "title", nullptr, 0);
            chapter.Title = title ? QString::fromUtf8(title->value) : QString();
            if (chapter.Title.isEmpty())
                chapter.Title = QStringLiteral("Chapter %1").arg(info.ChapterCount);
        }
    }
}

} // namespace

TLibavProbe ProbeWithLibav(const QString& fileName, TVideoFileInfo* chapters) {
    std::call_once(logSetup, [] { av_log_set_callback(CollectLog); });
    TLibavProbe probe;
    const QByteArray name = QFile::encodeName(fileName);
    QByteArray text;
    capture = &text;
    printPrefix = 1;
    AVFormatContext* context = nullptr;
    // As ffmpeg opens its inputs: every program of a transport stream is read.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "scan_all_pmts", "1", 0);
    const int opened = avformat_open_input(&context, name.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened >= 0) {
        probe.Opened = true;
        avformat_find_stream_info(context, nullptr);
        av_dump_format(context, 0, name.constData(), 0);
        if (chapters) AddChapters(context, *chapters);
        avformat_close_input(&context);
    }
    capture = nullptr;
    probe.Banner = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    return probe;
}

QString LibavformatVersion() {
    const unsigned v = avformat_version();
    return QStringLiteral("libavformat %1.%2.%3").arg(v >> 16).arg((v >> 8) & 0xff).arg(v & 0xff);
}
