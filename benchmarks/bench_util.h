#pragma once

// What the window benchmarks share: one short clip made with ffmpeg, copied, and a
// fresh program folder.

#include "core/app_params.h"
#include "process/arg_split.h"
#include "process/console_runner.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// count files "clip 0000.mkv" ... in folder: copies of one second of 160x90 H.264/AAC.
inline QStringList GenerateClipCopies(const QString& folder, int count) {
    QDir().mkpath(folder);
    const auto name = [&](int i) {
        return folder + QStringLiteral("/clip %1.mkv").arg(i, 5, 10, QChar(u'0'));
    };
    RunConsoleApp(GetFFmpegExe(AppParams),
                  QStringLiteral("-y -f lavfi -i testsrc=size=160x90:rate=25:duration=1 -f lavfi "
                                 "-i sine=duration=1 -c:v libx264 -preset ultrafast -c:a aac "
                                 "-shortest ") +
                      QuoteArgAlways(name(0)),
                  nullptr);
    QStringList files{name(0)};
    for (int i = 1; i < count; ++i) {
        QFile::copy(name(0), name(i));
        files << name(i);
    }
    return files;
}

// The window's options for a fresh program folder (made here), as on a first start.
inline TMainWindowOptions FreshProgramFolder(const QString& folder) {
    QDir().mkpath(folder);
    TMainWindowOptions options;
    options.Location = TAppLocation{folder, true, folder};
    return options;
}
