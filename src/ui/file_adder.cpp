/*
 * Turns file lists and folders into batches queued in call order. A folder batch stays unknown
 * until its search thread finishes; StartAnalysis then fills the batch and starts workers that
 * claim file indexes from an atomic counter and post each file's rows to the user-interface
 * thread. Deliver emits rows strictly in batch and index order, joins a batch's workers once all
 * its rows are out, and emits Finished when no batch is left. Stop replaces the shared stop flag,
 * so queued work from before it finds its own flag set.
 */
#include "ui/file_adder.h"

#include "platform/system_helpers.h"

#include <QMetaObject>
#include <QThread>

TFileAdder::TFileAdder(TAcceptFilter acceptFilter, QObject* parent)
    : QObject(parent), accept(std::move(acceptFilter)) {}

TFileAdder::~TFileAdder() {
    Stop();
}

void TFileAdder::Add(const QStringList& files, const TAddOptions& options) {
    const QStringList accepted = accept(files);
    // Nothing accepted means no batch, and so no Progress or Finished signal.
    if (accepted.isEmpty()) return;
    auto batch = std::make_shared<TBatch>();
    batch->Options = options;
    batches.push_back(batch);
    StartAnalysis(batch, accepted);
}

void TFileAdder::AddFolder(const QString& dir, const TAddOptions& options) {
    auto batch = std::make_shared<TBatch>();
    batch->Options = options;
    batches.push_back(batch);
    // The new unknown batch makes Progress report searching until the search is done.
    ReportProgress();
    // The search may take long on a large tree: a worker does it, and the rows of
    // the folder keep their place among what was added before and after it.
    searchers.emplace_back([this, batch, dir, flag = stop] {
        QStringList found;
        FindFiles(QStringLiteral("*"), dir, found, 20, true, true, [&](int) { return !*flag; });
        found.removeIf([](const QString& f) { return !IsMediaFile(f); });
        QMetaObject::invokeMethod(
            this,
            [this, batch, found, flag] {
                // A Stop after the search began has set this flag and cleared the batches, so
                // nothing is analysed.
                if (*flag) return;
                // An empty result still makes a known, empty batch, which Deliver removes at once.
                StartAnalysis(batch, accept(found));
            },
            Qt::QueuedConnection);
    });
}

void TFileAdder::StartAnalysis(const std::shared_ptr<TBatch>& batch, const QStringList& files) {
    batch->Files = files;
    batch->Results.resize(files.size());
    batch->Known = true;
    total += static_cast<int>(files.size());
    // One worker per core, but never more than there are files: 3 files on 8 cores start 3
    // workers, and an empty list starts none.
    const int threads = std::max(1, std::min(QThread::idealThreadCount(), int(files.size())));
    for (int t = 0; t < threads && !files.isEmpty(); ++t)
        batch->Workers.emplace_back([this, b = batch, flag = stop] {
            // Read only: a non-const index would detach the shared list, from
            // several threads at once.
            const QStringList& names = b->Files;
            for (int i = b->Claimed++; i < names.size() && !*flag; i = b->Claimed++) {
                auto rows = std::make_shared<std::vector<TFileRow>>(
                    MakeFileRows(names.at(i), true, b->Options));
                QMetaObject::invokeMethod(
                    this,
                    [this, b, i, rows] {
                        // The rows are stored in their slot even when this batch is not at the
                        // front; they wait there until it is.
                        b->Results[i] = rows;
                        // Rows go out in order: only the oldest batch delivers.
                        if (!batches.empty() && batches.front() == b) Deliver();
                    },
                    Qt::QueuedConnection);
            }
        });
    Deliver();
}

void TFileAdder::Deliver() {
    while (!batches.empty()) {
        TBatch& b = *batches.front();
        if (!b.Known) break;
        // Rows leave in index order: if file 2 finishes before file 1, it waits until file 1 is
        // in.
        while (b.Delivered < int(b.Results.size()) && b.Results[b.Delivered]) {
            std::vector<TFileRow> rows = std::move(*b.Results[b.Delivered]);
            b.Results[b.Delivered].reset();
            ++b.Delivered;
            ++done;
            Q_EMIT RowsReady(std::move(rows));
        }
        if (b.Delivered < int(b.Results.size())) break;
        // With every row delivered, each worker is past its last claim, so these joins return
        // quickly.
        for (std::thread& w : b.Workers)
            w.join();
        batches.pop_front();
    }
    ReportProgress();
    if (batches.empty()) {
        for (std::thread& s : searchers)
            if (s.joinable()) s.join();
        searchers.clear();
        done = total = 0;
        Q_EMIT Finished();
    }
}

void TFileAdder::ReportProgress() {
    bool searching = false;
    for (const auto& b : batches)
        searching = searching || !b->Known;
    Q_EMIT Progress(done, total, searching);
}

void TFileAdder::Stop() {
    stop->store(true);
    for (auto& b : batches)
        for (std::thread& w : b->Workers)
            if (w.joinable()) w.join();
    for (std::thread& s : searchers)
        if (s.joinable()) s.join();
    searchers.clear();
    batches.clear();
    done = total = 0;
    // Work still queued for the old flag finds it set and does nothing.
    stop = std::make_shared<std::atomic<bool>>(false);
}
