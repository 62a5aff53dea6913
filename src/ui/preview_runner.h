#pragma once

// The two previews: ffplay playing the input with the filters applied, and
// ffmpeg encoding into a Matroska stream that ffplay plays, joined by a pipe
// (no shell). They run beside the program until the user or ClosePreview ends them.

#include <QObject>
#include <QStringList>

class QProcess;

class TPreviewRunner : public QObject {
    Q_OBJECT
  public:
    explicit TPreviewRunner(QObject* parent = nullptr);
    ~TPreviewRunner() override;

    // params is the ffplay argument line.
    bool StartFilterPreview(const QString& ffplay, const QString& params);
    // previewParams is the ffmpeg argument line, " | ", ffplay and its arguments.
    bool StartEncodingPreview(const QString& ffmpeg, const QString& previewParams);
    void ClosePreview();
    bool IsRunning() const;
    // The player's arguments of the last start, as it got them.
    const QStringList& PlayerArguments() const { return playerArguments; }

  private:
    QProcess* encoder = nullptr;
    QProcess* player = nullptr;
    QStringList playerArguments;
};
