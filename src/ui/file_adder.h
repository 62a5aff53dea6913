#pragma once

// Adds files and folders to the list without holding up the window: folders are
// searched on a worker, files analysed on as many workers as there are cores,
// and the rows handed to the user-interface thread in the order the files and
// folders were given. Stop ends the search and the analysis.

#include "filelist/file_list.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TFileAdder : public QObject {
    Q_OBJECT
  public:
    // Picks, on the user-interface thread, the files that join the list (type,
    // regular files, not on the list yet), in the order given.
    using TAcceptFilter = std::function<QStringList(const QStringList&)>;

    explicit TFileAdder(TAcceptFilter accept, QObject* parent = nullptr);
    ~TFileAdder() override;

    void Add(const QStringList& files, const TAddOptions& options);
    // The media files below the folder, 20 levels deep, each real folder once.
    void AddFolder(const QString& dir, const TAddOptions& options);
    // Ends the search and the analysis after the files being analysed now; the
    // rows not delivered yet are dropped.
    void Stop();
    bool IsBusy() const { return !batches.empty(); }

  Q_SIGNALS:
    void RowsReady(std::vector<TFileRow> rows);
    // done of total files delivered; searching while a folder is still searched.
    void Progress(int done, int total, bool searching);
    void Finished();

  private:
    struct TBatch {
        QStringList Files;
        bool Known = false; // the files are known (a folder has been searched)
        TAddOptions Options;
        std::vector<std::shared_ptr<std::vector<TFileRow>>> Results;
        std::atomic<int> Claimed{0};
        int Delivered = 0;
        std::vector<std::thread> Workers;
    };
    void StartAnalysis(const std::shared_ptr<TBatch>& batch, const QStringList& files);
    void Deliver();
    void ReportProgress();

    TAcceptFilter accept;
    std::deque<std::shared_ptr<TBatch>> batches;
    std::vector<std::thread> searchers;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    int done = 0, total = 0;
};
