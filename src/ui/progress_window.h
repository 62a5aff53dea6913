#pragma once

// The window that accompanies a conversion: the progress of all files, a line
// for each file converting now, and for one of them (the first in the list) its
// input and output file, status, a three-level progress bar, time, size, bit
// rate and speed, and ffmpeg's output without its noise.

#include "core/settings_file.h"
#include "process/progress_parser.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TFormProgress : public QDialog {
    Q_OBJECT
  public:
    explicit TFormProgress(QWidget* parent = nullptr);

    // filesAtOnce above 1 shows the line of each running file.
    void BatchStarted(int fileCount, int filesAtOnce);
    void FileStarted(int row, const QString& input, int fileNo);
    void OutputChosen(int row, const QString& output);
    void ThreadsChosen(int row, int threads);
    void ShowProgress(int row, const TProgressSnapshot& snapshot, const QStringList& output);
    // A step of a running file that ffmpeg's progress does not tell (the quality check).
    void FileWorking(int row, const QString& status);
    void FileFinished(int row, const QString& status, bool failed);
    // withSummary shows the button of the batch summary; counts ("9 converted, 1
    // failed") is the last status, red when something failed.
    void BatchFinished(bool withSummary = false, const QString& counts = QString(),
                       bool failed = false);
    void SetLang();
    // The progress bars in the colours of the current visual style.
    void SetStyleColors();

    // Section PROGRESS of the settings file: read when the window is made, and
    // what the main window writes at exit.
    void LoadSettings();
    TProgressSettings StoredSettings() const;

    bool CloseAfterConversion() const;
    bool HideEncoderOutput() const;
    // The shown file's percentage and status.
    int Percentage() const;
    QString StatusText() const;
    // Of the whole batch: finished files count whole, running ones by their part.
    int OverallPercentage() const;
    // The files finished (done or failed): the count the bar and the titles show.
    int FinishedCount() const { return finishedCount; }
    int FileCount() const { return fileCount; }

  Q_SIGNALS:
    // The user asked to stop the conversion (Abort, or closing the window).
    void AbortRequested();
    void SummaryRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct TRunningFile {
        QString Input, Output, Line;
        int FileNo = 0, Percentage = 0;
        int Threads = 0; // of its encoder, when known
    };

    // A running file's line: its name, the threads it got and its progress.
    static QString RunningLine(const TRunningFile& file, const TProgressSnapshot& s);
    void SetBar(int percentage);
    // The details show the first running file when the one shown has finished.
    void FollowFirstRunning();
    void UpdateOverall();
    void UpdateRunningList();

    bool converting = false;
    bool abortSent = false;
    int fileNo = 0, fileCount = 0, finishedCount = 0; // fileNo: files started
    std::map<int, TRunningFile> running;              // by row
    int shownRow = -1;
    QPlainTextEdit* me;
    QLabel *lblInputFile, *lblOutputFile, *lblStatus, *lblTime, *lblSize, *lblBitrate, *lblSpeed;
    QLabel *lblInputFileDesc, *lblOutputFileDesc, *lblStatusDesc, *lblTimeDesc, *lblSizeDesc,
        *lblBitrateDesc, *lblSpeedDesc, *lblProgress, *lblEncoderOutput;
    QProgressBar *pbFile, *pbOverall;
    QLabel *lblOverall, *lblRunning;
    QListWidget* lstRunning;
    QCheckBox *chHideEncoderOutput, *chCloseAfterConversion;
    QPushButton *btnAbort, *btnSummary;
};
