// Measures how quickly the main window answers while it works: a helper thread
// posts an event to the window every 10 ms and the delay until it runs is noted,
// while N generated files (default 200) are added with full analysis and while
// the first 10 of them are converted. Prints the time per added file and the
// worst and mean delays. Run with a display, under Xvfb or QT_QPA_PLATFORM=offscreen.
#include "bench_util.h"
#include "core/app_params.h"
#include "process/arg_split.h"
#include "process/console_runner.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "ui/settings_panel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

struct TDelays {
    qint64 Worst = 0, Sum = 0, Count = 0;
    void Add(qint64 ms) {
        Worst = std::max(Worst, ms);
        Sum += ms;
        ++Count;
    }
};

// Waits for the condition while the probe keeps posting.
void WaitFor(const std::function<bool()>& done) {
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QTemporaryDir dir;
    InitAppParams(AppParams);
    std::printf("Generating %d files...\n", count);
    const QStringList files = GenerateClipCopies(dir.filePath(QStringLiteral("media")), count);

    TFormMain window(FreshProgramFolder(dir.filePath(QStringLiteral("program"))));
    window.show();
    AppParams.FileAnalysis = faFull;
    TEncoderSettings s = window.EncoderSettings();
    s.OutDirMode = 4;
    s.OutDir = dir.filePath(QStringLiteral("out"));
    window.SettingsPanel()->SetSettings(s);

    QElapsedTimer clock;
    clock.start();
    TDelays* current = nullptr;
    std::atomic<bool> stop{false};
    std::thread probe([&] {
        while (!stop) {
            const qint64 sent = clock.elapsed();
            QMetaObject::invokeMethod(
                &window,
                [&, sent] {
                    if (current) current->Add(clock.elapsed() - sent);
                },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    TDelays adding, converting;
    current = &adding;
    const qint64 addStart = clock.elapsed();
    window.AddFiles(files);
    WaitFor([&] { return !window.IsAdding(); });
    const qint64 addTime = clock.elapsed() - addStart;

    // Convert the first ten rows only, checked as a user would.
    window.Action(QStringLiteral("actUncheckAll"))->trigger();
    TFileListModel* model = window.ListView()->Model();
    for (int i = 0; i < std::min(10, window.FileList().RowCount()); ++i)
        model->setData(model->index(i, colActive), Qt::Checked, Qt::CheckStateRole);
    current = &converting;
    window.Action(QStringLiteral("actConvert"))->trigger();
    WaitFor([&] { return !window.IsConverting(); });
    current = nullptr;
    stop = true;
    probe.join();

    std::printf("added %d files: %.1f ms per file (%.2f s in all, full analysis, %d cores)\n",
                count, double(addTime) / count, addTime / 1000.0, QThread::idealThreadCount());
    std::printf("while adding:     worst answer %lld ms, mean %.1f ms over %lld probes\n",
                adding.Worst, adding.Count ? double(adding.Sum) / adding.Count : 0.0, adding.Count);
    std::printf(
        "while converting: worst answer %lld ms, mean %.1f ms over %lld probes\n", converting.Worst,
        converting.Count ? double(converting.Sum) / converting.Count : 0.0, converting.Count);
    return 0;
}
