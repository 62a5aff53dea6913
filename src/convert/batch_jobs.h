#pragma once

// A batch written as jobs that other machines run (GNU parallel, a Slurm job
// array): one corvane-cli run per source file, each with the batch's settings,
// its output name decided here for the whole batch, and a result of its own;
// then the results of all jobs read back as one batch.

#include "convert/conversion_engine.h"
#include "reports/batch_summary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

struct TAppParams;
class TIniFile;

// The files of a jobs folder.
namespace JobFiles {
inline const QString Settings = QStringLiteral("settings.ini");
inline const QString Jobs = QStringLiteral("jobs.txt");
inline const QString Files = QStringLiteral("files.txt");
inline const QString Slurm = QStringLiteral("slurm.sh");
inline const QString Results = QStringLiteral("results");
inline const QString Logs = QStringLiteral("logs");
// For nodes without shared storage: the jobs' numbers, a link per job to its
// source under the job's decided output name, each job's decided output, and
// where parallel brings the jobs' outputs and results back.
inline const QString Numbers = QStringLiteral("numbers.txt");
inline const QString Sources = QStringLiteral("sources");
inline const QString Outputs = QStringLiteral("outputs.txt");
inline const QString Returned = QStringLiteral("returned");
} // namespace JobFiles

// The profile type of a jobs settings file: a run with it and a summary file is a job.
inline const QString JobsProfileType = QStringLiteral("jobs");

struct TJobsWritten {
    int Jobs = 0;
    QStringList LeftOut; // sources that cannot pass through a job line, with why
};

// Writes settings.ini, jobs.txt, files.txt, slurm.sh and an empty results folder
// into dir (absolute) for the checked rows: one job per source file, in list
// order. program is corvane-cli as every node calls it. Fails when dir is
// relative, nothing can be exported, or a file cannot be written.
TResult<TJobsWritten> ExportJobs(const std::vector<TConversionRow>& rows, const TConversionJob& job,
                                 const TAppParams& params, const QString& dir,
                                 const QString& program);

// One job's record beside its summary (results/00001.job): written when it
// starts, and again with its outcome when it ends.
struct TJobRecord {
    QString Host;
    qint64 Pid = 0;
    QDateTime Started, Ended; // UTC; Ended invalid while it runs
    int Exit = -1;            // the exit status; -1 while it runs
    QStringList Statuses;     // each checked row's last status
    struct TOutput {
        QString Path;
        qint64 Size = 0;
    };
    std::vector<TOutput> Outputs; // every output it wrote and checked
};

// The record of a job's summary file: the same name with ".job".
QString JobRecordFile(const QString& summaryFile);
bool ReadJobRecord(const QString& file, TJobRecord& record);
// The same on a record's text already read; and the text a record is written as.
bool ReadJobRecord(const TIniFile& ini, TJobRecord& record);
QString JobRecordText(const TJobRecord& record);
TResult<> WriteJobRecord(const QString& file, const TJobRecord& record);
// It ended with 0 and every output it wrote is still there with its size: a re-run
// has nothing to do.
bool JobStillDone(const TJobRecord& record);

// Unreadable: its record, or the summary of a job that ended, is damaged or gone.
enum class TJobState { NotStarted, Running, Stopped, Done, Skipped, Failed, Unreadable };

struct TCollectedJob {
    int Number = 0; // from 1, the line of jobs.txt
    QString Input;
    TJobState State = TJobState::NotStarted;
    TJobRecord Record;
    QString Problem; // what is unreadable
};

struct TCollectedBatch {
    std::vector<TCollectedJob> Jobs;
    // Every row of every job's summary, numbered by job; started from the first job's start.
    std::vector<TRowSummary> Rows;
    // Files beside the decided outputs, named like one of them, that no job's
    // record claims: a copy of an earlier run, or another program's.
    QStringList Unclaimed;
};

// Fails when dir is no jobs folder.
TResult<TCollectedBatch> CollectJobs(const QString& dir);
