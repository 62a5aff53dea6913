#pragma once

// corvane-cli as a user runs it: a separate process with arguments, output and
// exit status, over a few tiny clips made once for the suite.

#include "media_maker.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

struct TCliRun {
    int ExitCode = -1;
    QString Out, Err;
};

class Cli : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InitAppParams(AppParams);
        dir = new QTemporaryDir;
        MakeClip(Path("a.mkv"));
        MakeClip(Path("c.mkv"));
        WriteTestFile(Path("b.mkv"), QByteArray(2048, 'z'));
        MakeMedia(Path("long.mkv"),
                  QStringLiteral("-f lavfi -i testsrc=size=640x360:rate=25:duration=60 "
                                 "-c:v libx264 -preset ultrafast"));
    }
    static void TearDownTestSuite() { delete dir; }
    static QString Path(const char* name) { return dir->filePath(QString::fromUtf8(name)); }

    TCliRun Run(const QStringList& args, const std::function<void(QProcess&)>& whileRunning = {},
                const QString& workDir = QString()) {
        QProcess p;
        if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
        p.start(QStringLiteral(CORVANE_CLI_PATH), args);
        EXPECT_TRUE(p.waitForStarted());
        p.closeWriteChannel();
        if (whileRunning) whileRunning(p);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString OutDir() const { return QStringLiteral("-OUTDIR=") + out.path(); }

    static inline QTemporaryDir* dir = nullptr;
    QTemporaryDir out;
};
