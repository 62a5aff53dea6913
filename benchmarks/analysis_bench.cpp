// Prints milliseconds per file for the quick analysis (MediaInfo only) and the
// full analysis (libavformat's banner plus MediaInfo, in the process) over
// generated files, beside the time of the command-line tools "mediainfo FILE" and
// "ffmpeg -i FILE", and the full analysis as a share of "ffmpeg -i"; and what one
// lookup of a file analysed before costs, in microseconds.
//
// Usage: corvane-analysis-bench [number of files, default 20]
#include "core/app_params.h"
#include "media/analysis_cache.h"
#include "media/mediainfo_analysis.h"
#include "media/video_file_info.h"
#include "platform/system_helpers.h"
#include "process/arg_split.h"
#include "process/console_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

double MsPerFile(const QStringList& files, const std::function<void(const QString&)>& work) {
    QElapsedTimer clock;
    clock.start();
    for (const QString& file : files)
        work(file);
    return double(clock.nsecsElapsed()) / 1e6 / files.size();
}

// The same work spread over threads, as the file list does it.
double MsPerFileParallel(const QStringList& files, int threads,
                         const std::function<void(const QString&)>& work) {
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (qsizetype i = t; i < files.size(); i += threads)
                work(files[i]);
        });
    for (std::thread& thread : pool)
        thread.join();
    return double(clock.nsecsElapsed()) / 1e6 / files.size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    EnsureUtf8CType();
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    InitAppParams(AppParams);
    const QString ffmpeg = GetFFmpegExe(AppParams);
    const QString mediaInfoLib = GetMediaInfoDll(AppParams);
    const QString mediaInfoCli = QStandardPaths::findExecutable(QStringLiteral("mediainfo"));
    if (ffmpeg.isEmpty() || mediaInfoLib.isEmpty()) {
        std::fprintf(stderr, "ffmpeg or the MediaInfo library is missing\n");
        return 1;
    }

    QTemporaryDir dir;
    QStringList files;
    std::printf("Generating %d files (2 s, 320x180, H.264/AAC)...\n", count);
    for (int i = 0; i < count; ++i) {
        const QString file =
            dir.filePath(QStringLiteral("bench %1.mkv").arg(i, 2, 10, QChar(u'0')));
        RunConsoleApp(ffmpeg,
                      QStringLiteral(
                          "-hide_banner -y -f lavfi -i testsrc=size=320x180:rate=25:duration=2 "
                          "-f lavfi -i sine=frequency=%1:duration=2 -c:v libx264 -preset ultrafast "
                          "-pix_fmt yuv420p -c:a aac -shortest ")
                              .arg(300 + i * 10) +
                          QuoteArgAlways(file),
                      nullptr);
        files << file;
    }

    const auto quick = [&](const QString& f) {
        TVideoFileInfo info;
        AnalyseWithMediaInfo(f, mediaInfoLib, info);
    };
    // Each file as a new one: the cache of this run would answer the second time.
    const auto full = [&](const QString& f) {
        AnalysisCache().Clear();
        GetVideoFileInfo(f, ffmpeg);
    };
    const auto again = [&](const QString& f) { GetVideoFileInfo(f, ffmpeg); };
    quick(files.first()); // loads the library outside the measurement

    std::printf("\n%-44s %10s\n", "analysis", "ms/file");
    std::printf("%-44s %10.2f\n", "quick (MediaInfo library)", MsPerFile(files, quick));
    const int cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%-44s %10.2f\n",
                qPrintable(QStringLiteral("quick, %1 threads at once").arg(cores)),
                MsPerFileParallel(files, cores, quick));
    const double fullMs = MsPerFile(files, full);
    std::printf("%-44s %10.2f\n", "full (libavformat banner + MediaInfo)", fullMs);
    for (const QString& f : files)
        again(f);
    std::printf("%-44s %10.2f\n", "full, a file analysed before", MsPerFile(files, again));
    // A lookup alone: the file's stamp, and the copy of its record the caller gets.
    constexpr int Rounds = 500;
    QElapsedTimer lookups;
    lookups.start();
    for (int round = 0; round < Rounds; ++round)
        for (const QString& f : files)
            again(f);
    std::printf("%-44s %10.2f\n", "one lookup of a file analysed before, us",
                double(lookups.nsecsElapsed()) / 1e3 / (Rounds * files.size()));
    // Copies under other names: the analysis remembers the files it has seen.
    QStringList copies;
    for (const QString& f : files) {
        copies << QString(f).replace(QStringLiteral(".mkv"), QStringLiteral(" copy.mkv"));
        QFile::copy(f, copies.last());
    }
    std::printf("%-44s %10.2f\n", qPrintable(QStringLiteral("full, %1 threads at once").arg(cores)),
                MsPerFileParallel(copies, cores, again));
    if (!mediaInfoCli.isEmpty())
        std::printf("%-44s %10.2f\n", "mediainfo FILE (command line)",
                    MsPerFile(files, [&](const QString& f) {
                        QStringList lines;
                        RunConsoleApp(mediaInfoCli, QuoteArgAlways(f), &lines);
                    }));
    else
        std::printf("%-44s %10s\n", "mediainfo FILE (command line)", "not installed");
    const double ffmpegMs = MsPerFile(files, [&](const QString& f) {
        QStringList lines;
        RunConsoleApp(ffmpeg, QStringLiteral("-i ") + QuoteArgAlways(f), &lines);
    });
    std::printf("%-44s %10.2f\n", "ffmpeg -i FILE", ffmpegMs);
    std::printf("%-44s %10.3f\n", "full analysis / ffmpeg -i", fullMs / ffmpegMs);
    return 0;
}
