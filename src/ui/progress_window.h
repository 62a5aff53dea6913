#pragma once

// The window that accompanies a conversion: input and output file, status,
// a three-level progress bar, time, size, bit rate and speed, and ffmpeg's
// output without its noise.

#include "core/settings_file.h"
#include "process/progress_parser.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TFormProgress : public QDialog {
    Q_OBJECT
  public:
    explicit TFormProgress(QWidget* parent = nullptr);

    void BatchStarted();
    void FileStarted(const QString& input, int fileNo, int fileCount);
    void OutputChosen(const QString& output);
    void ShowProgress(const TProgressSnapshot& snapshot, const QStringList& output);
    void FileFinished(const QString& status, bool failed);
    void BatchFinished();
    void SetLang();

    // Section PROGRESS of the settings file: read when the window is made, and
    // what the main window writes at exit.
    void LoadSettings();
    TProgressSettings StoredSettings() const;

    bool CloseAfterConversion() const;
    bool HideEncoderOutput() const;
    int Percentage() const;
    QString StatusText() const;

  Q_SIGNALS:
    // The user asked to stop the conversion (Abort, or closing the window).
    void AbortRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void SetBar(int percentage);

    bool converting = false;
    bool abortSent = false;
    int fileNo = 0, fileCount = 0;
    QPlainTextEdit* me;
    QLabel *lblInputFile, *lblOutputFile, *lblStatus, *lblTime, *lblSize, *lblBitrate, *lblSpeed;
    QLabel *lblInputFileDesc, *lblOutputFileDesc, *lblStatusDesc, *lblTimeDesc, *lblSizeDesc,
        *lblBitrateDesc, *lblSpeedDesc, *lblProgress, *lblEncoderOutput;
    QProgressBar* pbFile;
    QCheckBox *chHideEncoderOutput, *chCloseAfterConversion;
    QPushButton* btnAbort;
};
