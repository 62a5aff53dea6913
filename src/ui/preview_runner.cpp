/*
 * Starts and stops external preview players owned by this object; each start first closes the
 * running preview, so at most one runs at a time. A filter preview is one player process. An
 * encoding preview feeds the encoder's standard output into the player's input through QProcess,
 * with the encoder's errors discarded. The destructor closes whatever is still running.
 */
#include "ui/preview_runner.h"

#include "platform/system_helpers.h"
#include "process/arg_split.h"

#include <QProcess>

TPreviewRunner::TPreviewRunner(QObject* parent) : QObject(parent) {}

TPreviewRunner::~TPreviewRunner() {
    ClosePreview();
}

bool TPreviewRunner::StartFilterPreview(const QString& ffplay, const QString& params) {
    ClosePreview();
    player = new QProcess(this);
    playerArguments = SplitArgs(params);
    player->setProcessChannelMode(QProcess::ForwardedChannels);
    EndWithParent(*player);
    player->start(ffplay, playerArguments);
    return player->waitForStarted();
}

bool TPreviewRunner::StartEncodingPreview(const QString& ffmpeg, const QString& previewParams) {
    ClosePreview();
    // The line reads: ffmpeg's arguments, a bare "|", the player and its arguments.
    const QStringList args = SplitArgs(previewParams);
    const qsizetype pipe = args.indexOf(QStringLiteral("|"));
    // For "-i a.mkv -f matroska - | ffplay -", the bar is at index 4. Indexes 0–3 go to ffmpeg,
    // index 5 is the player, and nothing after it becomes the player's arguments. With no bar, or
    // nothing after it, no process is made.
    if (pipe < 0 || pipe + 1 >= args.size()) return false;
    encoder = new QProcess(this);
    player = new QProcess(this);
    encoder->setStandardOutputProcess(player);
    encoder->setProcessChannelMode(QProcess::SeparateChannels);
    encoder->setStandardErrorFile(QProcess::nullDevice());
    player->setProcessChannelMode(QProcess::ForwardedChannels);
    playerArguments = args.mid(pipe + 2);
    EndWithParent(*player);
    EndWithParent(*encoder);
    player->start(args[pipe + 1], playerArguments);
    encoder->start(ffmpeg, args.mid(0, pipe));
    return player->waitForStarted() && encoder->waitForStarted();
}

void TPreviewRunner::ClosePreview() {
    // Each running process is killed and given up to 2 seconds to finish before it is scheduled
    // for deletion.
    for (QProcess* p : {encoder, player}) {
        if (!p) continue;
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(2000);
        }
        p->deleteLater();
    }
    encoder = player = nullptr;
}

bool TPreviewRunner::IsRunning() const {
    return (player && player->state() != QProcess::NotRunning) ||
           (encoder && encoder->state() != QProcess::NotRunning);
}
