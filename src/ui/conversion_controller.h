#pragma once

// Runs the conversion engine on a worker thread and hands its reports to the
// user-interface thread as queued signals, so the windows stay responsive.

#include "convert/conversion_engine.h"

#include <QObject>

#include <memory>
#include <thread>

Q_DECLARE_METATYPE(TBatchResult)
Q_DECLARE_METATYPE(TProgressSnapshot)

class TConversionController : public QObject {
    Q_OBJECT
  public:
    explicit TConversionController(QObject* parent = nullptr);
    ~TConversionController() override;

    // False when a batch is still running.
    bool Start(std::vector<TConversionRow> rows, TConversionJob job);
    bool IsRunning() const { return running; }
    void Abort();
    const TErrorLog& ErrorLog() const { return engine.ErrorLog(); }

  Q_SIGNALS:
    void BatchStarted(int fileCount);
    void FileStarted(int row, int fileNo, const QString& input);
    void RowStatus(int row, const QString& status, int kind);
    void QualityScored(int row, double ssim, double psnr, bool copied);
    void OutputChosen(int row, const QString& output);
    void ThreadsChosen(int row, int threads);
    void Progress(int row, const TProgressSnapshot& snapshot, const QStringList& output);
    void ErrorEntry(const QString& text, int number);
    void Warning(const QString& text);
    void Finished(const TBatchResult& result);

  private:
    class TQueuedObserver;
    TConversionEngine engine;
    std::thread worker;
    bool running = false;
};
