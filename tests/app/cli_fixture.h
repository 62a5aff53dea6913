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
    // Any program, with its own folder, standard input and environment ("NAME=value").
    static TCliRun RunWith(const QString& program, const QStringList& args,
                           const QString& workDir = {}, const QByteArray& input = {},
                           const QStringList& env = {}, int timeoutMs = 120000) {
        QProcess p;
        p.setWorkingDirectory(workDir);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : env)
            e.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        p.setProcessEnvironment(e);
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(timeoutMs)) << program.toStdString();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // A copy of corvane-cli in a folder of its own, which keeps its settings and
    // state beside it: one machine, or one user.
    QString PortableCopy(const QString& name) {
        const QString program = out.filePath(name + QStringLiteral("/bin/corvane-cli"));
        QDir().mkpath(QFileInfo(program).path());
        EXPECT_TRUE(QFile::copy(QStringLiteral(CORVANE_CLI_PATH), program));
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        return program;
    }
    QString OutDir() const { return QStringLiteral("-OUTDIR=") + out.path(); }

    static inline QTemporaryDir* dir = nullptr;
    QTemporaryDir out;
};
