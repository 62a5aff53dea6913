/*
 * Describes and measures media files inside the process with libavformat, loading libavutil,
 * libavformat and libavcodec through dlopen at first use. Libav resolves every needed function
 * once and installs CollectLog as the log callback, which keeps lines only for a thread whose
 * thread_local capture buffer is set. ProbeWithLibav points capture at its own buffer and has
 * av_dump_format write the description that becomes Banner. The measuring functions go through
 * WithOpenInput, which discards the log, and only demux packets without decoding. Each entry point
 * returns its fallback when the libraries did not load.
 */
#include "media/av_probe.h"

#include "core/format_utils.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <mutex>
#include <type_traits>

#include <dlfcn.h>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace {

// The libraries are loaded when a file is first probed, not when the program
// starts: they bring a hundred more with them, which "--version" and the window
// need not wait for. Only the major version the program was built with is taken,
// whose structures these headers describe.
struct TLibav {
    // Set only when all three libraries opened and every symbol resolved; every caller checks it
    // before using any pointer.
    bool Loaded = false;
    // Each pointer has the type of the function the headers declare, so calls through it are
    // checked against the build-time API.
    decltype(&::av_log_set_callback) LogSetCallback = nullptr;
    decltype(&::av_log_format_line2) LogFormatLine = nullptr;
    decltype(&::av_dict_set) DictSet = nullptr;
    decltype(&::av_dict_get) DictGet = nullptr;
    decltype(&::av_dict_count) DictCount = nullptr;
    decltype(&::av_dict_free) DictFree = nullptr;
    decltype(&::avformat_open_input) OpenInput = nullptr;
    decltype(&::avformat_find_stream_info) FindStreamInfo = nullptr;
    decltype(&::av_dump_format) DumpFormat = nullptr;
    decltype(&::avformat_close_input) CloseInput = nullptr;
    decltype(&::avformat_version) Version = nullptr;
    decltype(&::av_read_frame) ReadFrame = nullptr;
    decltype(&::av_packet_alloc) PacketAlloc = nullptr;
    decltype(&::av_packet_unref) PacketUnref = nullptr;
    decltype(&::av_packet_free) PacketFree = nullptr;
};

// Declared ahead so Libav can install it as the callback.
void CollectLog(void* context, int level, const char* format, va_list args);

const TLibav& Libav() {
    static TLibav lib;
    static std::once_flag once;
    std::call_once(once, [] {
        // The soname carries the build's major version, so a library with other structure layouts
        // is not picked up; RTLD_LOCAL keeps its symbols out of the global namespace.
        void* util =
            dlopen("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        void* format = dlopen("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
                              RTLD_NOW | RTLD_LOCAL);
        void* codec =
            dlopen("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        // If any library is missing, Loaded stays false, and because call_once has run, no later
        // call tries again.
        if (!util || !format || !codec) return;
        // Casts dlsym's result to the pointer's own type and reports whether the symbol was found.
        const auto get = [](void* library, auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        // The && chain stops at the first missing symbol, leaving later pointers null and Loaded
        // false.
        lib.Loaded =
            get(util, lib.LogSetCallback, "av_log_set_callback") &&
            get(util, lib.LogFormatLine, "av_log_format_line2") &&
            get(util, lib.DictSet, "av_dict_set") && get(util, lib.DictGet, "av_dict_get") &&
            get(util, lib.DictCount, "av_dict_count") && get(util, lib.DictFree, "av_dict_free") &&
            get(format, lib.OpenInput, "avformat_open_input") &&
            get(format, lib.FindStreamInfo, "avformat_find_stream_info") &&
            get(format, lib.DumpFormat, "av_dump_format") &&
            get(format, lib.CloseInput, "avformat_close_input") &&
            get(format, lib.Version, "avformat_version") &&
            get(format, lib.ReadFrame, "av_read_frame") &&
            get(codec, lib.PacketAlloc, "av_packet_alloc") &&
            get(codec, lib.PacketUnref, "av_packet_unref") &&
            get(codec, lib.PacketFree, "av_packet_free");
        // The library logs through one callback for the whole process.
        if (lib.Loaded) lib.LogSetCallback(CollectLog);
    });
    // Threads arriving during loading wait in call_once, so the returned object is complete.
    return lib;
}

// Each thread that probes collects its own lines, and nothing else is printed.
thread_local QByteArray* capture = nullptr;
// av_log_format_line2 keeps here whether the next line needs its prefix; it must start at 1 and
// persist between calls, and ProbeWithLibav resets it.
thread_local int printPrefix = 1;

void CollectLog(void* context, int level, const char* format, va_list args) {
    // Lines from threads without a buffer, and levels more verbose than AV_LOG_INFO (higher
    // numbers), are dropped.
    if (!capture || level > AV_LOG_INFO) return;
    char line[4096];
    // A longer line is cut to the 4096-byte buffer, terminator included.
    Libav().LogFormatLine(context, level, format, args, line, sizeof line, &printPrefix);
    capture->append(line);
}

// "%f" as ffprobe writes times: "12.500000".
QString SecondsText(double seconds) {
    return QString::asprintf("%f", seconds);
}

void AddChapters(const AVFormatContext* context, TVideoFileInfo& info) {
    // At most MaxChapters records are filled, whatever the file holds.
    for (unsigned i = 0; i < context->nb_chapters && i < unsigned(MaxChapters); ++i) {
        const AVChapter* source = context->chapters[i];
        TMediaChapter& chapter = info.Chapters[i];
        // Seconds from ticks: start 90000 with a time base of 1/1000 gives 90.0.
        const double start = double(source->start) * av_q2d(source->time_base);
        const double end = double(source->end) * av_q2d(source->time_base);
        chapter.IDStr = QString::number(source->id);
        chapter.StartTimeStr = SecondsText(start);
        chapter.EndTimeStr = SecondsText(end);
        // Rounded half-to-even to milliseconds and clamped to int: 90.0 s gives 90000.
        chapter.StartTimeMs = SaturateToInt(RoundHalfEven(start * 1000));
        chapter.EndTimeMs = SaturateToInt(RoundHalfEven(end * 1000));
        // A negative time ends the list: this chapter keeps its texts but is neither marked Exists
        // nor counted, and no later chapter is read.
        if (chapter.StartTimeMs < 0 || chapter.EndTimeMs < 0) return;
        chapter.DurationMs = chapter.EndTimeMs - chapter.StartTimeMs;
        chapter.Exists = true;
        // Only chapters reaching here are counted, so a fallback title carries the chapter's
        // 1-based position.
        ++info.ChapterCount;
        // A chapter with tags has a title, its number when the tags hold none.
        if (Libav().DictCount(source->metadata) > 0) {
            // av_dict_get with flags 0 matches the key regardless of case. A chapter without any
            // tags keeps its Title as it was.
            const AVDictionaryEntry* title = Libav().DictGet(source->metadata, "title", nullptr, 0);
            chapter.Title = title ? QString::fromUtf8(title->value) : QString();
            if (chapter.Title.isEmpty())
                chapter.Title = QStringLiteral("Chapter %1").arg(info.ChapterCount);
        }
    }
}

} // namespace

namespace {

// Opens the file with the library, its log kept quiet, hands it to use and
// closes it; fallback when the library or the file cannot be opened.
template <typename T, typename F> T WithOpenInput(const QString& fileName, T fallback, F use) {
    const TLibav& lib = Libav();
    if (!lib.Loaded) return fallback;
    const QByteArray name = QFile::encodeName(fileName);
    QByteArray ignored;
    // The buffer is local, so whatever the library logs during open, use and close is dropped.
    capture = &ignored;
    AVFormatContext* context = nullptr;
    T result = std::move(fallback);
    // Opened without options and without finding stream info, so use sees what the headers state.
    if (lib.OpenInput(&context, name.constData(), nullptr, nullptr) >= 0) {
        // use runs only after a successful open, and its result replaces the fallback; the context
        // is closed right after.
        result = use(lib, context);
        lib.CloseInput(&context);
    }
    capture = nullptr;
    return result;
}

} // namespace

std::int64_t MediaStreamsLengthMs(const QString& fileName) {
    return WithOpenInput<std::int64_t>(fileName, -1, [](const TLibav&, AVFormatContext* context) {
        std::int64_t longest = -1;
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream* stream = context->streams[i];
            const AVMediaType type = stream->codecpar->codec_type;
            // Skips streams other than video and audio, attached pictures, and streams with
            // unknown or negative durations.
            if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
                (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 ||
                stream->duration == AV_NOPTS_VALUE || stream->duration < 0)
                continue;
            // Ticks times time base, in ms: 450000 ticks at 1/90000 give 5000 ms.
            const double ms = double(stream->duration) * av_q2d(stream->time_base) * 1000;
            // Capped at 9e15 before the cast, so the conversion to int64 cannot overflow.
            longest = std::max(longest, std::int64_t(std::min(ms, 9.0e15)));
        }
        return longest;
    });
}

QList<std::int64_t> AudioStreamLengthsMs(const QString& fileName) {
    return WithOpenInput<QList<std::int64_t>>(
        fileName, {}, [](const TLibav&, AVFormatContext* context) {
            // Every audio stream adds exactly one entry, so positions follow the file's audio
            // order; an unknown length stays -1 through the min.
            QList<std::int64_t> lengths;
            for (unsigned i = 0; i < context->nb_streams; ++i) {
                const AVStream* stream = context->streams[i];
                if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
                const bool known = stream->duration != AV_NOPTS_VALUE && stream->duration >= 0;
                const double ms =
                    known ? double(stream->duration) * av_q2d(stream->time_base) * 1000 : -1;
                lengths << std::int64_t(std::min(ms, 9.0e15));
            }
            return lengths;
        });
}

std::int64_t MediaDataEndMs(const QString& fileName) {
    return WithOpenInput<std::int64_t>(
        fileName, -1, [](const TLibav& lib, AVFormatContext* context) {
            std::int64_t end = -1;
            for (unsigned i = 0; i < context->nb_streams; ++i) {
                const AVMediaType type = context->streams[i]->codecpar->codec_type;
                // Discarded streams are skipped by the demuxer, so only video and audio packets
                // come back.
                if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
                    context->streams[i]->discard = AVDISCARD_ALL;
            }
            // start_time is in AV_TIME_BASE units (microseconds), hence the division by 1000
            // below.
            const std::int64_t start =
                context->start_time == AV_NOPTS_VALUE ? 0 : context->start_time;
            AVPacket* packet = lib.PacketAlloc();
            // If allocation fails the loop never runs and -1 comes back.
            while (packet && lib.ReadFrame(context, packet) >= 0) {
                const AVStream* stream = context->streams[packet->stream_index];
                if (packet->pts != AV_NOPTS_VALUE && stream->discard != AVDISCARD_ALL) {
                    // A packet's end less the file's start: pts 900000 plus duration 3000 at
                    // 1/90000 is 10033.3 ms; less a start_time of 1400000 µs (1400 ms) it gives
                    // 8633.3, stored as 8633.
                    const double ms =
                        double(packet->pts + std::max<std::int64_t>(0, packet->duration)) *
                            av_q2d(stream->time_base) * 1000 -
                        double(start) / 1000;
                    end = std::max(end, std::int64_t(std::clamp(ms, 0.0, 9.0e15)));
                }
                // Each packet is unreferenced before the next read reuses it.
                lib.PacketUnref(packet);
            }
            lib.PacketFree(&packet);
            return end;
        });
}

std::map<int, int> MeasuredAudioBitratesKbps(const QString& fileName, const QList<int>& streams,
                                             std::int64_t spanMs) {
    using TRates = std::map<int, int>;
    // An empty request returns at once without opening the file.
    if (streams.isEmpty()) return {};
    return WithOpenInput<TRates>(fileName, {}, [&](const TLibav& lib, AVFormatContext* context) {
        // Bytes and the span from the earliest pts to the latest packet end of one requested
        // stream; Ms is 0 until a packet has been seen.
        struct TSpan {
            std::int64_t Bytes = 0;
            double FirstMs = -1, EndMs = -1;
            double Ms() const { return FirstMs < 0 ? 0 : EndMs - FirstMs; }
        };
        std::map<int, TSpan> spans;
        // The video is read along as the file's clock: a track that ends early (a short
        // commentary) must not have the whole file read for it. Nothing is decoded.
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVMediaType type = context->streams[i]->codecpar->codec_type;
            // Requested streams and all video streams are read; the demuxer skips every other
            // stream.
            context->streams[i]->discard = streams.contains(int(i)) || type == AVMEDIA_TYPE_VIDEO
                                               ? AVDISCARD_DEFAULT
                                               : AVDISCARD_ALL;
        }
        // spans[s] inserts an empty span for a stream not yet seen, whose Ms of 0 keeps the answer
        // false and later falls below the 1000 ms floor.
        const auto measured = [&] {
            return std::ranges::all_of(streams,
                                       [&](int s) { return spans[s].Ms() >= double(spanMs); });
        };
        // Earliest and latest pts over every stream read, serving as the file's clock.
        double firstMs = -1, clockMs = 0;
        AVPacket* packet = lib.PacketAlloc();
        while (packet && lib.ReadFrame(context, packet) >= 0) {
            const int index = packet->stream_index;
            if (packet->pts != AV_NOPTS_VALUE) {
                // unit turns this stream's ticks into milliseconds.
                const double unit = av_q2d(context->streams[index]->time_base) * 1000;
                const double at = double(packet->pts) * unit;
                firstMs = firstMs < 0 ? at : std::min(firstMs, at);
                clockMs = std::max(clockMs, at);
                if (streams.contains(index)) {
                    const double end =
                        at + double(std::max<std::int64_t>(0, packet->duration)) * unit;
                    TSpan& span = spans[index];
                    span.Bytes += packet->size;
                    span.FirstMs = span.FirstMs < 0 ? at : std::min(span.FirstMs, at);
                    span.EndMs = std::max(span.EndMs, end);
                }
            }
            lib.PacketUnref(packet);
            // Stops once every stream is measured or the clock has run 30 s past spanMs: with
            // spanMs 60000, reading ends at the first packet more than 90000 ms after the
            // earliest.
            if (measured() || clockMs - firstMs > double(spanMs) + 30000) break;
        }
        lib.PacketFree(&packet);
        TRates rates;
        // Bits per millisecond are kilobits per second; a second at least, or it says little.
        for (const auto& [index, span] : spans)
            if (span.Ms() >= 1000)
                rates[index] = int(std::lround(double(span.Bytes) * 8 / span.Ms()));
        return rates;
    });
}

std::map<int, TSubtitleFault> TextSubtitleFaults(const QString& fileName,
                                                 const QList<int>& streams) {
    using TFaults = std::map<int, TSubtitleFault>;
    // An empty request returns at once without opening the file.
    if (streams.isEmpty()) return {};
    return WithOpenInput<TFaults>(
        fileName, {}, [&streams](const TLibav& lib, AVFormatContext* context) {
            TFaults faults;
            // Only the cues are wanted; the demuxer passes over the rest.
            for (unsigned i = 0; i < context->nb_streams; ++i)
                context->streams[i]->discard =
                    streams.contains(int(i)) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
            AVPacket* packet = lib.PacketAlloc();
            while (packet && lib.ReadFrame(context, packet) >= 0) {
                const int index = packet->stream_index;
                // Only the first fault of each stream is kept; later cues of that stream are
                // skipped.
                if (streams.contains(index) && !faults.contains(index)) {
                    // The length field of an MP4 text sample is 16 bits.
                    if (packet->size > 0xFFFF) {
                        faults[index] = TSubtitleFault::CueTooLong;
                    } else {
                        // A stateless decoder per packet judges each cue alone; any invalid
                        // sequence sets hasError.
                        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                        const QString text =
                            utf8.decode(QByteArrayView(packet->data, packet->size));
                        if (utf8.hasError()) faults[index] = TSubtitleFault::NotUtf8;
                    }
                }
                lib.PacketUnref(packet);
                // Reading ends early only once every requested stream has a fault; otherwise the
                // whole file is read.
                if (int(faults.size()) == int(streams.size())) break;
            }
            lib.PacketFree(&packet);
            return faults;
        });
}

TLibavProbe ProbeWithLibav(const QString& fileName, TVideoFileInfo* chapters) {
    TLibavProbe probe;
    const TLibav& lib = Libav();
    if (!lib.Loaded) return probe;
    const QByteArray name = QFile::encodeName(fileName);
    QByteArray text;
    capture = &text;
    // Reset so the first captured line starts with its prefix.
    printPrefix = 1;
    AVFormatContext* context = nullptr;
    // As ffmpeg opens its inputs: every program of a transport stream is read.
    AVDictionary* options = nullptr;
    lib.DictSet(&options, "scan_all_pmts", "1", 0);
    const int opened = lib.OpenInput(&context, name.constData(), nullptr, &options);
    // Frees whatever options the open did not consume.
    lib.DictFree(&options);
    if (opened >= 0) {
        probe.Opened = true;
        // The result is not checked; it may read packets to fill in codec details that the dump
        // then prints.
        lib.FindStreamInfo(context, nullptr);
        // Index 0 described as an input, written at info level through CollectLog into text.
        lib.DumpFormat(context, 0, name.constData(), 0);
        if (chapters) AddChapters(context, *chapters);
        lib.CloseInput(&context);
    }
    // Cleared before returning, so later library messages on this thread are dropped.
    capture = nullptr;
    // One entry per line, blank lines dropped.
    probe.Banner = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    return probe;
}

QString LibavformatVersion() {
    if (!Libav().Loaded) return QString();
    const unsigned v = Libav().Version();
    // The version packs major<<16 | minor<<8 | micro: 0x3B1B64 gives 59.27.100.
    return QStringLiteral("libavformat %1.%2.%3").arg(v >> 16).arg((v >> 8) & 0xff).arg(v & 0xff);
}
