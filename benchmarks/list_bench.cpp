// Prints the time to load large list files: an output-folder list of 10,000
// items (the INI engine underneath) and a file list (".lst") of 10,000 files,
// read alone and added to the list without analysis.
//
// Usage: corvane-list-bench [items, default 10000]
#include "core/ini_file.h"
#include "core/item_list_file.h"
#include "core/text_file.h"
#include "filelist/list_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;

    QVector<TListFileRec> items;
    for (int i = 0; i < count; ++i)
        items.append({i % 3 != 0, QStringLiteral("/data/videos/folder number %1").arg(i)});
    const QString listFile = dir.filePath(QStringLiteral("directories.ini"));
    // The list is written before the clock starts, so only LoadListFile is timed.
    SaveListFile(listFile, items, true, QStringLiteral("\r\nList of directories\r\n;"), true);
    QElapsedTimer clock;
    clock.start();
    QVector<TListFileRec> loaded;
    LoadListFile(listFile, loaded, true);
    std::printf("output-folder list, %d sections: %8.1f ms (%lld items)\n", count,
                clock.nsecsElapsed() / 1e6, static_cast<long long>(loaded.size()));

    QStringList names;
    // Each name gets an empty file under "videos", made outside the timing, so the list names
    // files that exist.
    for (int i = 0; i < count; ++i) {
        names << dir.filePath(QStringLiteral("videos/clip %1.mkv").arg(i));
        QDir().mkpath(dir.filePath(QStringLiteral("videos")));
        QFile(names.last()).open(QIODevice::WriteOnly);
    }
    const QString lst = dir.filePath(QStringLiteral("jobs.lst"));
    // The names are joined with CR LF and stored in the Ansi encoding before the clock restarts.
    WriteFileAtomic(lst, EncodeText(JoinLinesCrLf(names), TTextEncoding::Ansi));
    clock.restart();
    const QStringList read = ReadFileList(lst);
    std::printf(".lst of %d rows, read:          %8.1f ms (%lld names)\n", count,
                clock.nsecsElapsed() / 1e6, static_cast<long long>(read.size()));
    TAddOptions options;
    // With no analysis and no chapter split, this timing covers only the read and the adding of
    // rows.
    options.Analysis = faNone;
    options.SplitChapters = false;
    TFileList list;
    clock.restart();
    // LoadFileList reads the .lst again itself, so this time includes the read timed above.
    LoadFileList(lst, list, options);
    std::printf(".lst of %d rows, read and added: %8.1f ms (%d rows)\n", count,
                clock.nsecsElapsed() / 1e6, list.RowCount());
    return 0;
}
