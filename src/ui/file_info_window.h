#pragma once

// The file information window: general values, one chosen video and audio
// stream, ffmpeg's stream lines, the MediaInfo report and ffprobe's output as a
// tree; all of it can be copied or saved as the text report.

#include "media/ffprobe_reader.h"
#include "media/media_info.h"

#include <QDialog>
#include <QThreadPool>

#include <atomic>
#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class QTreeWidget;
class QGroupBox;
class QPushButton;
class QTimer;

class TFormFileInfo : public QDialog {
    Q_OBJECT
  public:
    explicit TFormFileInfo(QWidget* parent = nullptr);

    // Analyses the file on a worker thread and shows it when done; lastQuality is
    // the score of the row's last conversion, shown with the general values.
    void ShowFile(const QString& fileName, const QString& lastQuality = QString());
    // Fills the window; stream numbers count from 1.
    void UpdateList(const TVideoFileInfo& info, const TFFProbe& probe, int audioStreamNo,
                    int videoStreamNo);
    QString GetInfoAsText() const;
    const QString& FileName() const { return info.FileName; }
    bool IsAnalysing() const { return analysing; }
    // How many analyses ran: a request overtaken before its turn does not run.
    int AnalysesRun() const { return *started; }
    QTreeWidget* DetailTree() const { return ngDetails; }
    void SetLang();

  private:
    void StartAnalysis();
    void FillDetailList(const TFFProbe& probe);
    void ShowGeneral();
    void ShowStreams();

    TVideoFileInfo info;
    QString ffprobeText;
    QString lastQuality, requestedQuality;
    std::shared_ptr<std::atomic<int>> latest = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> started = std::make_shared<std::atomic<int>>(0);
    bool analysing = false;
    QThreadPool analyser;
    // The row asked for last; analysed once the requests stop coming in one go.
    QString requested;
    QTimer* requestTimer;

    QLabel *lblFileName, *lblDirectory;
    QGroupBox *gbGeneral, *gbVideo, *gbAudio;
    QFormLayout *top, *general, *video, *audio;
    QComboBox *cbVideoStreamNo, *cbAudioStreamNo;
    QLabel* lblDataStreams;
    QTableWidget* ng;
    QTabWidget* pc;
    QPlainTextEdit* meMediaInfo;
    QTreeWidget* ngDetails;
    QPushButton *btnCopy, *btnSave, *btnClose;
};
