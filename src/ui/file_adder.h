#pragma once

// Analyses files for the list on worker threads, as many at once as there are
// cores, and hands their rows to the user-interface thread in the order the
// files were given.

#include "filelist/file_list.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

class TFileAdder : public QObject {
    Q_OBJECT
  public:
    explicit TFileAdder(QObject* parent = nullptr);
    ~TFileAdder() override;

    void Add(const QStringList& absoluteFiles, const TAddOptions& options);
    // Ends the work after the files being analysed now; pending rows are dropped.
    void Stop();
    bool IsBusy() const { return !batches.empty(); }

  Q_SIGNALS:
    void RowsReady(std::vector<TFileRow> rows);
    void Finished();

  private:
    struct TBatch {
        QStringList Files;
        TAddOptions Options;
        std::vector<std::shared_ptr<std::vector<TFileRow>>> Results;
        std::atomic<int> Claimed{0};
        int Delivered = 0;
        std::vector<std::thread> Workers;
    };
    void Deliver();

    std::deque<std::shared_ptr<TBatch>> batches;
    std::atomic<bool> stop{false};
};
