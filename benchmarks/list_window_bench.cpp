// Loads a file list (".lst") of N files (default 5000) into the main window with
// full analysis, as a user does with "Load file list", and prints the time until
// the last row is in the grid and the process's peak memory before and after.
// Run with a display, under Xvfb or QT_QPA_PLATFORM=offscreen.
//
// Usage: corvane-list-window-bench [files, default 5000]
#include "bench_util.h"
#include "core/app_params.h"
#include "filelist/list_file.h"
#include "process/arg_split.h"
#include "process/console_runner.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The peak resident memory of this process so far, in MiB.
double PeakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    InitAppParams(AppParams);
    std::printf("Generating %d files...\n", count);
    std::vector<TFileList::TFileToAdd> files;
    for (const QString& f : GenerateClipCopies(dir.filePath(QStringLiteral("media")), count))
        files.push_back({f, {}});
    TFileList names;
    for (auto& f : files)
        f.Options.Analysis = faNone;
    names.AddManyToList(files, true);
    const QString lst = dir.filePath(QStringLiteral("files.lst"));
    SaveFileList(lst, names);

    TFormMain window(FreshProgramFolder(dir.filePath(QStringLiteral("program"))));
    window.show();
    QApplication::processEvents();
    AppParams.FileAnalysis = faFull;
    const double before = PeakMiB();

    QElapsedTimer clock;
    clock.start();
    window.AddListFile(lst);
    while (window.IsAdding() || window.FileList().RowCount() < count)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("%d list entries in the window: %.2f s (%.2f ms per file, full analysis)\n",
                window.FileList().RowCount(), seconds, seconds * 1000 / count);
    std::printf("peak memory: %.1f MiB before, %.1f MiB after (%.1f KiB per file)\n", before,
                PeakMiB(), (PeakMiB() - before) * 1024 / count);
    return 0;
}
