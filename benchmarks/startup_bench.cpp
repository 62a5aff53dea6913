// Prints the time from program start to a painted main window, and can save a
// picture of the window ("--screenshot FILE.png", "--collapsed" for the settings
// panel folded, "--height N" for a taller window,
// "--filters" for the video filters page, "--uncheck-first" for the first row unchecked,
// "--convert" for the progress window, "--info" for the file information window, "--options" for
// the options window, "--program-dir DIR" to start from a prepared program folder (settings,
// languages), "--select-profile N" for entry N of the profile selector, "--look NAME" for a visual
// style,
// "--update-check URL" for the update window after a check of that address, "--summary"
// for the summary window after converting every row). "--minimal" paints a bare Qt main window
// instead, the yardstick of the start-up time. Run it on a display, under Xvfb or
// with QT_QPA_PLATFORM=offscreen.
#include "ui/file_info_window.h"
#include "ui/main_window.h"
#include "ui/options_window.h"
#include "ui/progress_window.h"
#include "ui/summary_window.h"
#include "ui/update_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Notes the first paint of the window.
class TPaintWatch : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted < 0) painted = clock->nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }
    QElapsedTimer* clock = nullptr;
    qint64 painted = -1;
};

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
    if (args.contains(QStringLiteral("--minimal"))) {
        QMainWindow bare;
        bare.setCentralWidget(new QLabel(QStringLiteral("Corvane")));
        bare.resize(1045, 676);
        TPaintWatch watch;
        watch.clock = &clock;
        bare.installEventFilter(&watch);
        bare.show();
        while (watch.painted < 0 && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::printf("start-up to a painted bare window: %.1f ms\n", watch.painted / 1e6);
        return 0;
    }

    // A fresh program folder, as on a first start, or the one given.
    QTemporaryDir dir;
    const qsizetype programDir = args.indexOf(QStringLiteral("--program-dir"));
    const QString folder =
        programDir >= 0 && programDir + 1 < args.size() ? args[programDir + 1] : dir.path();
    TMainWindowOptions options;
    options.Location = TAppLocation{folder, true, folder};
    // Arguments after "--" go to the window as its command line (files to add).
    const qsizetype dashes = args.indexOf(QStringLiteral("--"));
    if (dashes >= 0) options.Arguments = args.mid(dashes + 1);
    TFormMain window(options);
    TPaintWatch watch;
    watch.clock = &clock;
    window.installEventFilter(&watch);
    if (args.contains(QStringLiteral("--collapsed")))
        window.Action(QStringLiteral("actShowHideSettingsPanel"))->trigger();
    const qsizetype size = args.indexOf(QStringLiteral("--height"));
    if (size >= 0 && size + 1 < args.size()) window.resize(window.width(), args[size + 1].toInt());
    if (args.contains(QStringLiteral("--filters")))
        if (auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pcVideo")))
            tabs->setCurrentIndex(1);
    const qsizetype style = args.indexOf(QStringLiteral("--look"));
    if (style >= 0 && style + 1 < args.size()) window.ApplyStyle(args[style + 1]);
    const qsizetype profile = args.indexOf(QStringLiteral("--select-profile"));
    if (profile >= 0 && profile + 1 < args.size())
        if (auto* selector = window.findChild<QComboBox*>(QStringLiteral("cbProfileNew")))
            selector->setCurrentIndex(args[profile + 1].toInt());
    window.show();
    while (watch.painted < 0 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("start-up to a painted main window: %.1f ms\n", watch.painted / 1e6);

    if (shot >= 0 && shot + 1 < args.size()) {
        while (window.IsAdding())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        if (args.contains(QStringLiteral("--uncheck-first")))
            if (auto* grid = window.findChild<QTableView*>()) {
                grid->selectRow(0);
                window.Action(QStringLiteral("actUncheckSelected"))->trigger();
                grid->clearSelection();
            }
        // "--convert": a picture of the progress window while the first file converts.
        if (args.contains(QStringLiteral("--convert"))) {
            window.Action(QStringLiteral("actConvert"))->trigger();
            while (window.IsConverting() && window.ProgressWindow()->Percentage() < 30)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            window.ProgressWindow()->grab().save(args[shot + 1] + QStringLiteral(".progress.png"));
            window.AbortConversion();
            while (window.IsConverting())
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::processEvents();
        }
        // "--summary": a picture of the summary window after the whole list converted.
        if (args.contains(QStringLiteral("--summary"))) {
            window.Action(QStringLiteral("actConvert"))->trigger();
            while (window.IsConverting())
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            window.ShowSummary();
            QApplication::processEvents();
            window.SummaryWindow()->grab().save(args[shot + 1] + QStringLiteral(".summary.png"));
        }
        // "--info": a picture of the file information window for the first row.
        if (args.contains(QStringLiteral("--info"))) {
            window.Action(QStringLiteral("actShowHideFileInfo"))->trigger();
            while (window.FileInfoWindow()->IsAnalysing())
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::processEvents();
            window.FileInfoWindow()->grab().save(args[shot + 1] + QStringLiteral(".info.png"));
        }
        // "--update-check URL": a picture of the update window once the check ended.
        const qsizetype update = args.indexOf(QStringLiteral("--update-check"));
        if (update >= 0 && update + 1 < args.size()) {
            window.UpdateWindow()->Open(args[update + 1]);
            while (window.UpdateWindow()->IsChecking())
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::processEvents();
            window.UpdateWindow()->grab().save(args[shot + 1] + QStringLiteral(".update.png"));
        }
        // "--options": a picture of the options window.
        if (args.contains(QStringLiteral("--options"))) {
            window.Action(QStringLiteral("actShowOptions"))->trigger();
            QApplication::processEvents();
            window.OptionsWindow()->grab().save(args[shot + 1] + QStringLiteral(".options.png"));
        }
        window.grab().save(args[shot + 1]);
        std::printf("saved %s (%dx%d)\n", qPrintable(args[shot + 1]), window.width(),
                    window.height());
    }
    return 0;
}
