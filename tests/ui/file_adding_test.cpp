// Adding folders and files in the window: link loops, the same file under
// several names, special files, a large folder and Stop.
#include "ui/main_window.h"

#include "media_maker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

namespace {

class Adding : public ::testing::Test {
  protected:
    void SetUp() override {
        InitAppParams(AppParams);
        TMainWindowOptions options;
        options.Location = TAppLocation{program.path(), true, program.path()};
        w = std::make_unique<TFormMain>(options);
        w->show();
    }
    QString Path(const QString& name) const { return media.filePath(name); }
    QStringList Names() const {
        QStringList names;
        for (const TFileRow& r : w->FileList().Rows)
            names << r.FileName;
        return names;
    }

    QTemporaryDir program, media;
    std::unique_ptr<TFormMain> w;
};

} // namespace

TEST_F(Adding, EachFileOnceWhateverLeadsToIt) {
    QDir().mkpath(Path(QStringLiteral("v")));
    ASSERT_TRUE(MakeClip(Path(QStringLiteral("v/a.mkv"))));
    ASSERT_TRUE(WriteTestFile(Path(QStringLiteral("v/sub/b.mkv")), QByteArray()));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("v")), Path(QStringLiteral("v/loop"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("v/sub")), Path(QStringLiteral("v/again"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("v/a.mkv")), Path(QStringLiteral("v/link.mkv"))));
    // A pipe named like a video is no file to analyse.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path(QStringLiteral("v/pipe.mkv"))).constData(), 0600), 0);

    w->AddFolder(Path(QStringLiteral("v")));
    ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }, 20000));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("a.mkv"), QStringLiteral("b.mkv")}));

    // Other spellings of files on the list add nothing.
    w->AddFiles({Path(QStringLiteral("v/sub/../a.mkv")), Path(QStringLiteral("v/link.mkv")),
                 Path(QStringLiteral("v/again/b.mkv"))});
    ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }, 20000));
    EXPECT_EQ(w->FileList().RowCount(), 2);
}

TEST_F(Adding, ALargeFolderKeepsTheWindowAnsweringAndStops) {
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(WriteTestFile(Path(QStringLiteral("many/f%1.mkv").arg(i, 4, 10, QChar(u'0'))),
                                  QByteArray()));
    // The event loop keeps running while the folder is searched and its files arrive.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    w->AddFolder(Path(QStringLiteral("many")));
    EXPECT_TRUE(w->IsAdding());
    ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }));
    EXPECT_EQ(w->FileList().RowCount(), 2000);
    EXPECT_GT(ticks, 0);

    // Stop ends the search at once; what was not delivered is dropped.
    w->Action(QStringLiteral("actClearFileList"))->trigger();
    w->AddFolder(Path(QStringLiteral("many")));
    w->StopAdding();
    EXPECT_FALSE(w->IsAdding());
    QApplication::processEvents();
    EXPECT_LT(w->FileList().RowCount(), 2000);
    // The next add works as usual.
    w->AddFiles({Path(QStringLiteral("many/f0001.mkv"))});
    ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }));
    EXPECT_TRUE(w->FileList().IsFileOnList(Path(QStringLiteral("many/f0001.mkv"))));
}
