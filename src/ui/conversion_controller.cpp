/*
 * Lets the user-interface thread run one batch at a time. Start runs the engine on a std::thread
 * with a TQueuedObserver, which re-emits each engine report as a controller signal queued to the
 * controller's thread. A final queued call clears running and emits Finished. Abort reaches the
 * engine directly, and the destructor kills it and joins the worker before the engine is
 * destroyed.
 */
#include "ui/conversion_controller.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QMutex>

// Forwards every report to the controller's thread; each file's progress at most
// every 100 ms. Reports come from every file converting at once.
class TConversionController::TQueuedObserver : public TConversionObserver {
  public:
    explicit TQueuedObserver(TConversionController* target) : c(target) {}

    // Each report becomes a lambda that the controller's event loop runs later, so every signal is
    // emitted on the controller's thread from values captured by copy.
    template <typename F> void Post(F&& f) {
        QMetaObject::invokeMethod(c, std::forward<F>(f), Qt::QueuedConnection);
    }
    void BatchStarted(int n) override {
        Post([c = c, n] { Q_EMIT c->BatchStarted(n); });
    }
    void FileStarted(int row, int no, const QString& input) override {
        Post([c = c, row, no, input] { Q_EMIT c->FileStarted(row, no, input); });
    }
    void OutputChosen(int row, const QString& output) override {
        Post([c = c, row, output] { Q_EMIT c->OutputChosen(row, output); });
    }
    void ThreadsChosen(int row, int threads) override {
        Post([c = c, row, threads] { Q_EMIT c->ThreadsChosen(row, threads); });
    }
    void RowStatus(int row, const QString& status, TStatusKind kind) override {
        Post([c = c, row, status, kind] { Q_EMIT c->RowStatus(row, status, int(kind)); });
    }
    void QualityScored(int row, double ssim, double psnr, bool copied) override {
        Post(
            [c = c, row, ssim, psnr, copied] { Q_EMIT c->QualityScored(row, ssim, psnr, copied); });
    }
    void Progress(int row, const TProgressSnapshot& s, const QStringList& output) override {
        if (!s.Valid) return;
        {
            QMutexLocker lock(&mutex);
            QElapsedTimer& clock = clocks[row];
            // A per-row throttle behind a mutex, since several files report at once. A row's first
            // report always passes; later ones within 100 ms of the last forwarded one are dropped
            // unless at 100 percent. For example, reports at 0, 40 and 130 ms forward the first
            // and third.
            if (clock.isValid() && clock.elapsed() < 100 && s.Percentage < 100) return;
            clock.start();
        }
        Post([c = c, row, s, output] { Q_EMIT c->Progress(row, s, output); });
    }
    void ErrorEntry(const QString& text, int number) override {
        Post([c = c, text, number] { Q_EMIT c->ErrorEntry(text, number); });
    }
    void Warning(const QString& text) override {
        Post([c = c, text] { Q_EMIT c->Warning(text); });
    }

  private:
    TConversionController* c;
    QMutex mutex;
    QHash<int, QElapsedTimer> clocks; // by row
};

TConversionController::TConversionController(QObject* parent) : QObject(parent) {
    qRegisterMetaType<TBatchResult>();
    qRegisterMetaType<TProgressSnapshot>();
}

TConversionController::~TConversionController() {
    engine.Kill();
    if (worker.joinable()) worker.join();
}

bool TConversionController::Start(std::vector<TConversionRow> rows, TConversionJob job) {
    if (running) return false;
    // running turns false only when Finished is handled, but the old thread may not have returned
    // yet; it is joined first, because assigning to a joinable std::thread terminates the program.
    if (worker.joinable()) worker.join();
    running = true;
    worker = std::thread([this, rows = std::move(rows), job = std::move(job)] {
        TQueuedObserver observer(this);
        const TBatchResult result = engine.Run(rows, job, observer);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                running = false;
                Q_EMIT Finished(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TConversionController::Abort() {
    engine.Abort();
}
