// Prints the CPU time the conversion engine spends on ffmpeg's output, for runs
// that print 2,000, 4,000 and 8,000 lines: reading the output must cost time in
// proportion to its length. The program stands in for ffmpeg itself: started
// with a conversion's arguments it prints the lines and then hands the job to the
// real ffmpeg, so only the engine's own reading is measured here.
//
// Usage: corvane-output-bench
#include "convert/conversion_engine.h"
#include "core/app_params.h"
#include "encode/option_tables.h"
#include "process/arg_split.h"
#include "process/console_runner.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The ffmpeg side: lines first, then the real conversion.
int ActAsFFmpeg(int argc, char** argv) {
    const long lines = std::atol(std::getenv("CORVANE_BENCH_LINES"));
    const bool converting = argc >= 4 && std::strcmp(argv[argc - 3], "-f") == 0;
    for (long i = 0; converting && i < lines; ++i)
        std::fprintf(stderr,
                     "frame=%6ld fps= 25 q=28.0 size=%8ldkB time=00:00:%02ld.00 "
                     "bitrate= 100.0kbits/s speed=1.0x\n",
                     i, i, i % 60);
    std::fflush(stderr);
    const char* real = std::getenv("CORVANE_BENCH_FFMPEG");
    argv[0] = const_cast<char*>(real);
    execv(real, argv);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("CORVANE_BENCH_LINES")) return ActAsFFmpeg(argc, argv);
    QCoreApplication app(argc, argv);
    InitAppParams(AppParams);
    const QString ffmpeg = GetFFmpegExe(AppParams);
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    QStringList made;
    RunConsoleApp(
        ffmpeg,
        QStringLiteral("-hide_banner -y -f lavfi -i testsrc=size=160x90:rate=25:duration=1 "
                       "-c:v libx264 -preset ultrafast ") +
            QuoteArgAlways(clip),
        &made);

    struct TQuiet : TConversionObserver {
    } observer;
    TConversionJob job;
    job.Tables = PrepareOptionTables(QString());
    SetDefaultParams(job.Settings);
    job.Settings.VideoCodec = 3; // copy: the run itself costs next to nothing
    job.Settings.OutDirMode = 4;
    job.Settings.OutDir = dir.filePath(QStringLiteral("out"));
    job.Settings.OutputExists = opOverwrite;
    job.FFmpegExe = QCoreApplication::applicationFilePath();
    qputenv("CORVANE_BENCH_FFMPEG", ffmpeg.toLocal8Bit());

    std::printf("%8s  %12s\n", "lines", "engine CPU s");
    for (const int lines : {2000, 4000, 8000}) {
        TConversionRow row;
        row.FileName = clip;
        row.Active = true;
        qputenv("CORVANE_BENCH_LINES", QByteArray::number(lines));
        TConversionEngine engine;
        const double before = CpuSeconds();
        engine.Run({row}, job, observer);
        std::printf("%8d  %12.3f\n", lines, CpuSeconds() - before);
        qunsetenv("CORVANE_BENCH_LINES");
    }
    return 0;
}
