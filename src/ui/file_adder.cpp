#include "ui/file_adder.h"

#include <QMetaObject>
#include <QThread>

TFileAdder::TFileAdder(QObject* parent) : QObject(parent) {}

TFileAdder::~TFileAdder() {
    Stop();
}

void TFileAdder::Add(const QStringList& files, const TAddOptions& options) {
    if (files.isEmpty()) return;
    stop = false;
    auto batch = std::make_shared<TBatch>();
    batch->Files = files;
    batch->Options = options;
    batch->Results.resize(files.size());
    batches.push_back(batch);
    const int threads = std::max(1, std::min(QThread::idealThreadCount(), int(files.size())));
    for (int t = 0; t < threads; ++t)
        batch->Workers.emplace_back([this, b = batch] {
            for (int i = b->Claimed++; i < b->Files.size() && !stop; i = b->Claimed++) {
                auto rows = std::make_shared<std::vector<TFileRow>>(
                    MakeFileRows(b->Files[i], true, b->Options));
                QMetaObject::invokeMethod(
                    this,
                    [this, b, i, rows] {
                        b->Results[i] = rows;
                        // Rows go out in order: only the oldest batch delivers.
                        if (!batches.empty() && batches.front() == b) Deliver();
                    },
                    Qt::QueuedConnection);
            }
        });
}

void TFileAdder::Deliver() {
    while (!batches.empty()) {
        TBatch& b = *batches.front();
        while (b.Delivered < int(b.Results.size()) && b.Results[b.Delivered]) {
            std::vector<TFileRow> rows = std::move(*b.Results[b.Delivered]);
            b.Results[b.Delivered].reset();
            ++b.Delivered;
            Q_EMIT RowsReady(std::move(rows));
        }
        if (b.Delivered < int(b.Results.size())) return;
        for (std::thread& w : b.Workers)
            w.join();
        batches.pop_front();
        // The next batch's results may have arrived while this one waited.
        if (batches.empty()) Q_EMIT Finished();
    }
}

void TFileAdder::Stop() {
    stop = true;
    for (auto& b : batches)
        for (std::thread& w : b->Workers)
            if (w.joinable()) w.join();
    batches.clear();
}
