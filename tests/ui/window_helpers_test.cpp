#include "ui/window_helpers.h"

#include "core/app_params.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

TEST(WindowHelpers, StayOnTopAndMonospaceFont) {
    QWidget window;
    window.show();
    EXPECT_TRUE(SetWindowTopMost(&window, true));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(SetWindowTopMost(&window, false));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const TFontParams font = ChooseMonospaceFont();
    EXPECT_FALSE(font.Name.isEmpty());
    EXPECT_GT(font.Size, 0);
}

// A window saved on a larger screen, or off it, comes back whole onto the one there is.
TEST(WindowHelpers, AWindowIsBroughtOntoTheScreen) {
    const QRect screen(0, 0, 1024, 600);
    const struct {
        QRect Wanted, Fitted;
    } cases[] = {
        {{40, 60, 1045, 676}, {8, 32, 1008, 560}},      // the first window on a small screen
        {{3000, 2000, 800, 400}, {216, 192, 800, 400}}, // saved on a screen that is gone
        {{-500, -50, 640, 480}, {8, 32, 640, 480}},
        {{100, 100, 640, 400}, {100, 100, 640, 400}}, // already on it
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitOnScreen(c.Wanted, screen), c.Fitted) << c.Wanted.x() << "," << c.Wanted.y();
}

// A dialog on a folder holding a pipe, an unreadable file or files that never
// answer shows them without reading them, so none can hold the window up.
TEST(WindowHelpers, AFileDialogNeverReadsTheFilesItShows) {
    QTemporaryDir dir;
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("kmsg"))).constData(), 0600), 0);
    QFile locked(dir.filePath(QStringLiteral("device")));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.write("x");
    locked.close();
    locked.setPermissions({});
    std::atomic<bool> done = false;
    std::thread watchdog([&done] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done) return;
        std::fputs("the file dialog blocked on a file it shows\n", stderr);
        std::_Exit(3);
    });
    // /proc holds regular files whose reading waits for ever (kmsg, for root).
    for (const QString& folder : {dir.path(), QStringLiteral("/proc")}) {
        QFileDialog dialog(nullptr, QString(), folder);
        PrepareFileDialog(dialog);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        dialog.hide();
    }
    done = true;
    watchdog.join();
}

// A Save dialog answers where to save and moves no other dialog's folder: the add
// dialogs start where files were last added from.
TEST(WindowHelpers, ASaveDialogLeavesTheAddFolder) {
    QTemporaryDir dir;
    AppParams.LastDir = dir.path();
    const QString elsewhere = dir.filePath(QStringLiteral("reports"));
    QDir().mkpath(elsewhere);
    QTimer::singleShot(200, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(AskSaveFileName(nullptr, elsewhere + QStringLiteral("/summary"),
                              QStringLiteral("CSV files"), QStringLiteral("csv")),
              elsewhere + QStringLiteral("/summary.csv"));
    EXPECT_EQ(AppParams.LastDir, dir.path());
}
