#include "convert/conversion_engine.h"

#include "convert/output_checks.h"
#include "convert/output_file.h"
#include "convert/output_naming.h"
#include "convert/script_export.h"
#include "core/app_params.h"
#include "core/format_utils.h"
#include "encode/command_builder.h"
#include "encode/encoder_availability.h"
#include "encode/video_encoders.h"
#include "lang/app_strings.h"
#include "media/av_probe.h"
#include "media/video_file_info.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "process/console_runner.h"
#include "reports/html_report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <thread>

// What one Run shares between its rows.
struct TConversionEngine::TBatch {
    const std::vector<TConversionRow>& Rows;
    const TConversionJob& Job;
    TConversionObserver& Observer;
    QString FFmpeg;
    QString LogDir;
    const QSet<QString>* Encoders = nullptr;
    TOutputChoices Choices;
    TBatchOutputs Outputs;
    TScriptWriter Script;
    TBatchResult Result;
    QMutex SummaryMutex;
    // Each checked regular file's output, named in list order before any starts.
    std::vector<TOutputName> Names;
    QElapsedTimer Clock; // from the batch's start
    // A chapter row's share of its file's size; -1 for a whole file.
    std::vector<std::int64_t> InputShares;
    // Error entries wait for the rows before them, so that they are numbered in
    // the list's order however the files side by side end (under logMutex).
    std::map<int, QString> PendingErrors = {}; // by file number
    std::set<int> EndedFiles = {};
    int NextFileNo = 1;
    // The SSIM of samples at a quality, so that rows of one file search once (under SummaryMutex).
    QHash<QString, double> TargetScores = {};
};

// One row on its way: its input, its output names and what ffmpeg said.
struct TConversionEngine::TRowRun {
    int Row = 0;
    int FileNo = 0;
    QString Input;
    TVideoFileInfo Info;
    TOutputName Name;
    QString Temp; // what ffmpeg writes to
    TProgressContext Progress;
    QStringList EncoderOutput;
    TOutputFollower Output;
    // Set when the row is ready for ffmpeg: the arguments that write the temporary file.
    bool Ready = false;
    bool TwoPass = false;
    TEncodingParams Running;
    QElapsedTimer Clock;        // from ffmpeg's start
    std::int64_t StartedMs = 0; // ffmpeg's start, from the batch's
    bool Stalled = false;       // ffmpeg was ended for showing no sign of work
    QString Note;               // what the row's status adds on success
    // What the arguments are built from.
    TEncoderSettings Settings;
    TChapterSpan Span;
    bool ChapterRow = false;
    QSet<int> LeftOutSubtitles; // text subtitle streams ffmpeg failed on
};

namespace {

// What converting a row costs, roughly: its length times its picture size, from
// the analysis made when the file was added.
double RowWork(const TConversionRow& row, const QString& input, const QString& ffmpeg) {
    if (!IsRegularFile(input)) return 0;
    const TVideoFileInfo info = GetVideoFileInfo(input, ffmpeg);
    const double ms = row.IsChapter && row.ChapterEndMs > row.ChapterStartMs
                          ? double(row.ChapterEndMs - row.ChapterStartMs)
                          : std::max(0.0, info.Duration);
    const TVideoStreamInfo& video = info.VideoStreams[0];
    const double pixels =
        info.NumberOfVideoStreams > 0 ? std::max(1.0, double(video.Width) * video.Height) : 1.0;
    return ms * pixels;
}

// Relative names are the current folder's, never the program's.
QString Absolute(const QString& path) {
    return path.isEmpty() ? path : QDir::current().absoluteFilePath(path);
}

// The chosen audio track is not in this file; empty when it is, or when no audio is written.
QString MissingAudioTrack(const TEncoderSettings& s, const TVideoFileInfo& info,
                          const TMainModuleStrings& t) {
    const int track = s.AudioTrackNo;
    if (s.AudioCodec == 4 || track < 1 || track <= info.NumberOfAudioStreams) return QString();
    const QString chosen = QString::number(track);
    if (info.NumberOfAudioStreams == 0) return FormatAppString(t.NoAudioTrack, chosen);
    if (info.NumberOfAudioStreams == 1) return FormatAppString(t.OneAudioTrack, chosen);
    return FormatAppString(t.FewAudioTracks, QString::number(info.NumberOfAudioStreams), chosen);
}

// A file split into chapter rows counts its size once: each of its rows in the
// list has the share of its length, and the shares add up to the file's size.
std::vector<std::int64_t> InputShares(const std::vector<TConversionRow>& rows) {
    std::vector<std::int64_t> shares(rows.size(), -1);
    const auto span = [&](int i) {
        return std::int64_t(rows[i].ChapterEndMs) - rows[i].ChapterStartMs;
    };
    QHash<QString, std::vector<int>> chapterRows;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[i].IsChapter && span(i) > 0) chapterRows[Absolute(rows[i].FileName)].push_back(i);
    for (auto it = chapterRows.cbegin(); it != chapterRows.cend(); ++it) {
        const std::int64_t size = GetFileSizeSafe(it.key());
        std::int64_t total = 0, given = 0;
        for (const int i : it.value())
            total += span(i);
        for (std::size_t k = 0; k < it.value().size(); ++k) {
            const int i = it.value()[k];
            shares[i] = k + 1 == it.value().size()
                            ? size - given
                            : std::int64_t(double(size) * double(span(i)) / double(total));
            given += shares[i];
        }
    }
    return shares;
}

// Files converted side by side start with the most work, so that a batch does
// not end with one long file on one core; equal work keeps the list's order.
void StartLongestFirst(const std::vector<TConversionRow>& rows, const QString& ffmpeg,
                       std::vector<int>& order) {
    std::vector<double> work(rows.size(), 0);
    for (const int row : order)
        work[row] = RowWork(rows[row], Absolute(rows[row].FileName), ffmpeg);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return work[a] > work[b]; });
}

} // namespace

std::vector<TConversionRow> ConversionRows(const TFileList& list) {
    std::vector<TConversionRow> rows;
    for (int i = 0; i < list.RowCount(); ++i) {
        const TFileRow& r = list.Rows[i];
        rows.push_back({list.GetNgFullFileName(i), r.Active, r.IsChapterRow(), r.ChapterNo,
                        r.ChapterTitle, r.ChapterStart, r.ChapterEnd});
    }
    return rows;
}

int FilesAtOnce(int setting, const TEncoderSettings& settings, const QString& autoWord, int cores) {
    if (setting > 0) return setting;
    if (cores <= 0) cores = std::max(1, QThread::idealThreadCount());
    const int threads = EncodeThreads(settings, autoWord, cores);
    // Held to what -JOBS takes, however many cores there are.
    return threads > 0 ? std::clamp(cores / threads, 1, MaxFilesAtOnce) : 1;
}

void ClearLogs(const QString& logDir) {
    if (logDir.isEmpty()) return;
    for (const char* name :
         {"ffmpeg2pass-0.log", "ffmpeg2pass-0.log.mbtree", "x264_2pass.log.temp",
          "x264_2pass.log.mbtree.temp", "x264_2pass.log", "x264_2pass.log.mbtree"})
        QFile::remove(logDir + u'/' + QLatin1String(name));
    QDir().rmdir(logDir);
}

int BatchExitStatus(const TBatchResult& result) {
    switch (result.End) {
    case TBatchEnd::Completed:
        return result.ErrorCount == 0 ? 0 : 1;
    case TBatchEnd::Aborted:
    case TBatchEnd::Stopped:
        return 1;
    case TBatchEnd::InvalidSettings:
    case TBatchEnd::FFmpegMissing:
    case TBatchEnd::NothingToDo:
        return result.ErrorCount == 0 ? 2 : 1;
    }
    return 1;
}

TOutputChoices OutputChoicesOf(const TConversionJob& job) {
    TOutputChoices choices;
    choices.OutDirMode = job.Settings.OutDirMode;
    choices.OutDir = Absolute(job.Settings.OutDir.trimmed());
    choices.Ext = GetExt(job.Settings.OutputExt, true);
    choices.OutputExists = job.Settings.OutputExists;
    choices.RunParams = job.RunParams;
    choices.MadeFrom = job.OutputMadeFrom;
    choices.RunParams.OutDir = Absolute(job.RunParams.OutDir);
    // A bare name is placed by the naming rules; a relative path is the current folder's.
    if (job.RunParams.OutFile.contains(u'/'))
        choices.RunParams.OutFile = Absolute(job.RunParams.OutFile);
    return choices;
}

TResult<> CheckJobSettings(const TConversionJob& job, bool onlyChapterRows) {
    const TMainModuleStrings& t = job.Texts;
    const TEncoderSettings& s = job.Settings;
    const TRunParams& run = job.RunParams;
    const bool commandLineFolder =
        run.bAutoConvert && !(run.OutDir.isEmpty() && run.OutFile.isEmpty());
    // An empty custom folder would put every output into the root folder.
    if (s.OutDirMode == 4 && s.OutDir.trimmed().isEmpty() && !commandLineFolder)
        return Fail(t.OutDirEmpty);
    // A name read from bytes that are not UTF-8 names another folder than the one meant.
    if (s.OutDirMode == 4 && !commandLineFolder && s.OutDir.contains(QChar::ReplacementCharacter) &&
        !IsDirectory(s.OutDir.trimmed()))
        return Fail(FormatAppString(t.OutDirNotText, s.OutDir));
    // On chapter rows an end of 0 is the chapter's end.
    if (s.TimeEnd && !(onlyChapterRows && s.TimeEndTotalMs() == 0)) {
        const int start = s.TimeStart ? s.TimeStartTotalMs() : 0;
        const int end = s.TimeEndTotalMs();
        if (end <= 0 || end <= start)
            return Fail(FormatAppString(t.TimeRangeInvalid, MsToTimeStr(end, false),
                                        MsToTimeStr(start, false)));
    }
    return {};
}

void TConversionEngine::Abort() {
    abortRequested.storeRelease(1);
    QMutexLocker lock(&runnerMutex);
    for (TConsoleRunner* runner : std::as_const(runners))
        runner->Abort();
}

void TConversionEngine::Kill() {
    abortRequested.storeRelease(1);
    killRequested.storeRelease(1);
    QMutexLocker lock(&runnerMutex);
    for (TConsoleRunner* runner : std::as_const(runners))
        runner->Terminate();
}

std::uint32_t TConversionEngine::RunFFmpeg(TBatch& batch, TRowRun& run, const QString& params,
                                           const QString& workDir, int passNo) {
    run.Progress.PassNo = passNo;
    run.EncoderOutput.clear();
    run.Output.Clear();
    batch.Observer.PassStarted(run.Row, passNo);
    TConsoleRunner runner;
    runner.SetStallLimitMs(batch.Job.StallLimitMs);
    {
        QMutexLocker lock(&runnerMutex);
        runners.append(&runner);
        // An abort that came between two runs ends this one at once.
        if (AbortRequested()) runner.Abort();
    }
    qsizetype entries = 0;
    const auto onLine = [&](qint64, const QString& line) {
        // The runner either added an entry or rewrote the last one (a CR line).
        const bool replacesLast = run.EncoderOutput.size() == entries;
        entries = run.EncoderOutput.size();
        run.Output.Feed(line, replacesLast);
        batch.Observer.Progress(run.Row, run.Output.Parser().Snapshot(run.Progress),
                                run.Output.Shown());
    };
    std::uint32_t code = 0;
    try {
        code = runner.Run(batch.FFmpeg, params, &run.EncoderOutput, onLine, workDir);
    } catch (const TSystemError& e) {
        run.EncoderOutput << e.Message();
        code = TConsoleRunner::CrashExitCode;
    }
    run.Stalled = run.Stalled || runner.Stalled();
    QMutexLocker lock(&runnerMutex);
    runners.removeOne(&runner);
    return code;
}

void TConversionEngine::FailRow(TBatch& batch, TRowRun& run, const QString& status,
                                const QString& logText) {
    {
        QMutexLocker lock(&logMutex);
        batch.PendingErrors[run.FileNo] = logText;
    }
    batch.Observer.RowStatus(run.Row, status, TStatusKind::Error);
}

void TConversionEngine::RowEnded(TBatch& batch, int fileNo) {
    QMutexLocker lock(&logMutex);
    batch.EndedFiles.insert(fileNo);
    ReleaseErrors(batch, false);
}

void TConversionEngine::ReleaseErrors(TBatch& batch, bool all) {
    for (;;) {
        if (!batch.EndedFiles.contains(batch.NextFileNo)) {
            // At the end rows that never came (an abort) wait for nothing.
            if (!all || batch.PendingErrors.empty()) return;
            batch.NextFileNo = batch.PendingErrors.begin()->first;
        }
        if (const auto entry = batch.PendingErrors.find(batch.NextFileNo);
            entry != batch.PendingErrors.end()) {
            const int number = ++errorLog.ErrorCount;
            errorLog.AddErrorEntry(entry->second, number);
            batch.Observer.ErrorEntry(entry->second, number);
            batch.PendingErrors.erase(entry);
        }
        batch.EndedFiles.erase(batch.NextFileNo);
        ++batch.NextFileNo;
    }
}

std::uint32_t TConversionEngine::RunCheck(TBatch& batch, TRowRun& run, const QString& params,
                                          QStringList* lines) {
    if (AbortRequested()) return 0;
    TConsoleRunner runner;
    runner.SetStallLimitMs(batch.Job.StallLimitMs);
    {
        QMutexLocker lock(&runnerMutex);
        runners.append(&runner);
        if (AbortRequested()) runner.Abort();
    }
    std::uint32_t code = 0;
    try {
        code = runner.Run(batch.FFmpeg, params, lines, {}, QString());
    } catch (const TSystemError& e) {
        *lines << e.Message();
        code = TConsoleRunner::CrashExitCode;
    }
    run.Stalled = run.Stalled || runner.Stalled();
    QMutexLocker lock(&runnerMutex);
    runners.removeOne(&runner);
    return code;
}

std::uint32_t TConversionEngine::RunPasses(TBatch& batch, TRowRun& run, const TEncodingParams& ep,
                                           bool twoPass) {
    if (AbortRequested()) return 0;
    if (!twoPass)
        return RunFFmpeg(batch, run, ep.Params_OnePass, QFileInfo(run.Name.Path).absolutePath(), 1);
    // Each file's pass logs in a folder of its own, gone when the file is done.
    const QString workDir = batch.LogDir + u'/' + QString::number(run.Row + 1);
    const QString dir = QDir().mkpath(workDir) ? workDir : QString();
    std::uint32_t code = RunFFmpeg(batch, run, ep.Params_1stPass, dir, 1);
    if (code == 0 && !AbortRequested()) code = RunFFmpeg(batch, run, ep.Params_2ndPass, dir, 2);
    ClearLogs(dir);
    return code;
}

namespace {

// Why a finished run gave no file worth a look: the row's status, and the reason
// the error log gives (none: ffmpeg's exit code says it). Nothing when it did.
struct TRunFailure {
    QString Status;
    QString Reason;
};

std::optional<TRunFailure> RunFailure(const TMainModuleStrings& t, const QStringList& output,
                                      const QString& temp, const QString& outputPath, bool stalled,
                                      int stallLimitMs, bool twoPass, std::uint32_t exitCode,
                                      std::int64_t size) {
    if (stalled) {
        const QString status = FormatAppString(
            t.NoProgressFor, QString::number(double(stallLimitMs) / 60000.0, 'g', 3));
        return TRunFailure{status, status};
    }
    const QString outputError = OutputSideError(output, temp);
    const QString cannotWrite = outputError.isEmpty()
                                    ? QString()
                                    : FormatAppString(t.CannotWriteOutput, outputPath, outputError);
    if (exitCode != 0) {
        const QString status =
            twoPass ? t.Error + QStringLiteral(" = ") + QString::number(exitCode)
                    : t.Error + QStringLiteral(" (") + QString::number(exitCode) + u')';
        return TRunFailure{status, cannotWrite};
    }
    // ffmpeg may end with 0 after it failed to write the file's end (a full disk
    // while the index is written): its own word counts.
    if (!outputError.isEmpty())
        return TRunFailure{FormatAppString(t.TextOf, t.Error, outputError), cannotWrite};
    if (size <= 0) return TRunFailure{t.OutputMissing, t.OutputMissing};
    return std::nullopt;
}

} // namespace

TRowSummary TConversionEngine::RowSummaryOf(const TBatch& batch, const TRowRun& run,
                                            const TEncodingParams& ep) {
    const std::int64_t inputSize =
        batch.InputShares[run.Row] >= 0 ? batch.InputShares[run.Row] : GetFileSizeSafe(run.Input);
    TRowSummary summary{
        run.Row,
        run.Input,
        run.Name.Path,
        false,
        {},
        inputSize,
        0,
        0,
        run.Clock.isValid() ? run.Clock.elapsed() : 0,
        run.StartedMs,
        // What was made: nothing for a stream the source lacks or the row drops;
        // a constant quality is named where a rate would say nothing.
        run.Info.NumberOfVideoStreams == 0 || ep.bVideoDontCopy ? QString()
        : ep.VideoQuality >= 0
            ? ep.VideoCodec + QStringLiteral(" quality ") + QString::number(ep.VideoQuality)
            : ep.VideoCodec,
        run.Info.NumberOfAudioStreams == 0 || ep.bAudioDontCopy ? QString() : ep.AudioCodec};
    if (const TConversionRow& row = batch.Rows[run.Row]; row.IsChapter) {
        summary.ChapterNo = row.ChapterNo;
        summary.ChapterTitle = row.ChapterTitle;
    }
    summary.NoVideo = run.Info.NumberOfVideoStreams == 0;
    summary.NoAudio = run.Info.NumberOfAudioStreams == 0;
    return summary;
}

// The output's page beside it, when asked; what went wrong, or nothing.
QString TConversionEngine::SaveReportPage(const TBatch& batch, const TRowRun& run,
                                          const TEncodingParams& ep, const TRowSummary& summary,
                                          const TQualityScore& score) {
    // A page the user already had stays, unless its output was replaced as asked.
    QString page = HtmlReportFileName(run.Name.Path);
    if (!run.Name.ReplaceExisting) page = GetUniqueFileName(page);
    if (page.isEmpty()) return QString();
    const QString conversion =
        ConversionText(summary.NoVideo ? QString() : ep.VideoCodec, summary.Audio) +
        (score.Measured ? QStringLiteral(", ") + QualityText(score) : QString());
    return SaveHtmlReport(run.Name.Path, batch.FFmpeg, page, conversion);
}

void TConversionEngine::FinishRun(TBatch& batch, TRowRun& run, const TEncodingParams& ep,
                                  std::uint32_t exitCode) {
    const TMainModuleStrings& t = batch.Job.Texts;
    const TConversionJob& job = batch.Job;
    TRowSummary summary = RowSummaryOf(batch, run, ep);
    const auto addSummary = [&](const QString& status) {
        summary.Status = status;
        QMutexLocker lock(&batch.SummaryMutex);
        batch.Result.Summary.push_back(summary);
    };
    const auto logText = [&](const QString& reason) {
        QStringList lines = run.EncoderOutput;
        RemoveOutputNoiseForLog(lines);
        return reason.isEmpty() ? FailureText(run.Row + 1, run.Input, exitCode, lines)
                                : FailureText(run.Row + 1, run.Input, reason, exitCode, lines);
    };
    const auto dropTemp = [&] {
        DeleteFileForce(run.Temp);
        batch.Outputs.Release(run.Name.Path);
    };
    // Every way a row fails but one leaves nothing under any name.
    const auto fail = [&](const QString& status, const QString& reason) {
        dropTemp();
        FailRow(batch, run, status, logText(reason));
        addSummary(status);
    };
    const auto endAborted = [&] {
        dropTemp();
        batch.Observer.RowStatus(run.Row, t.Aborted, TStatusKind::Error);
        summary.Aborted = true;
        addSummary(t.Aborted);
    };

    const bool signalled = job.StopSignals && job.StopSignals->load() > 0;
    if (AbortRequested() || (exitCode != 0 && (signalled || StoppedBySignal(run.EncoderOutput)))) {
        // Even a clean stop after "q" leaves only part of the file.
        endAborted();
        return;
    }
    const std::int64_t size = GetFileSizeSafe(run.Temp);
    if (const std::optional<TRunFailure> failure =
            RunFailure(t, run.EncoderOutput, run.Temp, run.Name.Path, run.Stalled, job.StallLimitMs,
                       run.TwoPass, exitCode, size)) {
        fail(failure->Status, failure->Reason);
        return;
    }

    if (run.Settings.QualityCheck != qcNone)
        batch.Observer.RowStatus(run.Row, t.CheckingQuality, TStatusKind::Working);
    const TCheckVerdict verdict = CheckConvertedOutput(
        {batch.FFmpeg, run.Input, run.Temp, size, run.Info, ep, &run.Settings, run.EncoderOutput},
        [&](const QString& params, QStringList* lines) {
            return RunCheck(batch, run, params, lines);
        });
    if (AbortRequested()) {
        endAborted();
        return;
    }
    summary.Ssim = verdict.Score.Measured ? verdict.Score.Ssim : -1;
    summary.Psnr = verdict.Score.Measured ? verdict.Score.Psnr : -1;
    summary.QualityCopied = verdict.Score.Copied;
    if (verdict.Score.Measured || verdict.Score.Copied)
        batch.Observer.QualityScored(run.Row, summary.Ssim, summary.Psnr, summary.QualityCopied);
    if (!verdict.Note.isEmpty())
        run.Note += (run.Note.isEmpty() ? QString() : QStringLiteral("; ")) + verdict.Note;
    // A file that fails a check never gets the final name, unless the user keeps it to judge.
    if (!verdict.Problem.isEmpty() && !verdict.KeepOutput) {
        fail(verdict.Problem, verdict.Problem);
        return;
    }
    if (const TResult<> moved = MoveIntoPlace(run.Temp, run.Name.Path, run.Name.ReplaceExisting);
        !moved) {
        fail(t.Error, FormatAppString(t.CannotWriteOutput, run.Name.Path, moved.Reason()));
        return;
    }
    batch.Outputs.MarkWritten(run.Name.Path);
    if (!verdict.Problem.isEmpty()) {
        // Kept under its name; the row says why it falls short.
        const QString status = verdict.Problem + QStringLiteral(" (") + run.Note + u')';
        FailRow(batch, run, status, logText(status));
        addSummary(status);
        return;
    }
    summary.OutputSize = size;
    summary.DurationMs = SaturateToInt(RoundHalfEven(verdict.DurationMs)); // in ms
    if (job.Settings.KeepDates) CopyFileTimes(run.Input, run.Name.Path);
    // The video is sound without its page; the row says what is missing.
    if (job.Settings.SaveHtml)
        if (const QString error = SaveReportPage(batch, run, ep, summary, verdict.Score);
            !error.isEmpty())
            run.Note += (run.Note.isEmpty() ? QString() : QStringLiteral("; ")) +
                        FormatAppString(t.ReportNotWritten, error);
    const QString status = run.Note.isEmpty()
                               ? run.Name.Status
                               : run.Name.Status + QStringLiteral(" (") + run.Note + u')';
    batch.Observer.RowStatus(run.Row, status, TStatusKind::OK);
    summary.Converted = true;
    addSummary(status);
}

// Whether the row goes on to ffmpeg: a regular file with an output name it may
// write under; nothing when it does, else how the row ends.
std::optional<TConversionEngine::TRowEnd> TConversionEngine::ClaimOutput(TBatch& batch,
                                                                         TRowRun& run) {
    const TMainModuleStrings& t = batch.Job.Texts;
    const TConversionJob& job = batch.Job;
    TConversionObserver& observer = batch.Observer;
    observer.FileStarted(run.Row, run.FileNo, run.Input);
    if (!job.ExportMode) {
        observer.RowStatus(run.Row, t.Converting, TStatusKind::Working);
        // Pipes, devices and folders would leave ffmpeg waiting or fail it obscurely.
        if (!IsRegularFile(run.Input)) {
            FailRow(batch, run, t.NotARegularFile,
                    NotRunText(run.Row + 1, run.Input, t.NotARegularFile));
            return TRowEnd::Next;
        }
    }

    run.Name = batch.Names[run.Row];
    if (run.Name.Skipped) {
        if (!job.ExportMode) observer.RowStatus(run.Row, run.Name.Status, TStatusKind::Skipped);
        return TRowEnd::Next;
    }
    // What stops the batch is said in the row and the error log too, not in a box alone.
    const auto stop = [&](const QString& reason) {
        if (job.ExportMode)
            NotConverted(batch, run);
        else
            FailRow(batch, run, reason, NotRunText(run.Row + 1, run.Input, reason));
        observer.Warning(reason);
        return TRowEnd::Stopped;
    };
    if (!run.Name.Error.isEmpty()) return stop(run.Name.Error);
    if (!job.ExportMode && job.KeepOutput && QFileInfo(run.Name.Path).isFile() &&
        job.KeepOutput(run.Name.Path)) {
        observer.OutputChosen(run.Row, run.Name.Path);
        observer.RowStatus(run.Row, t.Done, TStatusKind::OK);
        return TRowEnd::Next;
    }
    const QString outDir = QFileInfo(run.Name.Path).absolutePath();
    if (run.Name.Path.isEmpty() || (!QDir().mkpath(outDir) && !IsDirectory(outDir))) {
        batch.Outputs.Release(run.Name.Path);
        return stop(FormatAppString(t.CantCreateDirectory, outDir));
    }
    observer.OutputChosen(run.Row, run.Name.Path);
    return std::nullopt;
}

void TConversionEngine::NotConverted(TBatch& batch, const TRowRun& run) {
    if (!batch.Job.ExportMode)
        batch.Observer.RowStatus(run.Row, batch.Job.Texts.NotConverted, TStatusKind::Normal);
}

// What the row's status (or the script's comment) says beside the conversion:
// subtitles MP4 cannot hold, audio tracks that are not as asked.
QStringList TConversionEngine::RowNotes(const TBatch& batch, const TRowRun& run) {
    const TMainModuleStrings& t = batch.Job.Texts;
    const TEncoderSettings& settings = run.Settings;
    QStringList notes;
    if (const int leftOut = LeftOutSubtitleCount(settings, run.Info); leftOut > 0)
        notes << (leftOut == 1
                      ? t.BitmapSubtitleLeftOut
                      : FormatAppString(t.BitmapSubtitlesLeftOut, QString::number(leftOut)));
    if (UsesAudioPlan(settings)) {
        const TAudioPlan plan = PlanAudioTracks(settings, run.Info, run.ChapterRow, t.Auto);
        if (plan.LanguageMissing)
            notes << FormatAppString(t.AudioLanguagesMissing,
                                     AudioLanguageList(settings.AudioLanguages).join(u','));
        for (const TAudioTrackPlan& track : plan.Tracks)
            if (track.ToAac)
                notes << FormatAppString(t.AudioTrackToAac, QString::number(track.Source + 1),
                                         run.Info.AudioStreams[track.Source].CodecFF);
    }
    return notes;
}

TConversionEngine::TRowEnd TConversionEngine::PrepareRow(TBatch& batch, TRowRun& run) {
    const TMainModuleStrings& t = batch.Job.Texts;
    const TConversionJob& job = batch.Job;
    const TConversionRow& row = batch.Rows[run.Row];
    if (const std::optional<TRowEnd> end = ClaimOutput(batch, run)) return *end;
    // Usually the analysis made when the file was added, from the cache.
    run.Info = GetVideoFileInfo(run.Input, batch.FFmpeg);
    run.Span = {row.ChapterStartMs, row.ChapterEndMs};
    run.ChapterRow = row.IsChapter;
    // What MP4 takes as it is is copied, where the settings allow it for this file.
    run.Settings = RowSettings(job.Settings, run.Info, row.IsChapter, t.Auto);
    const TBuildContext context = RowContext(batch, run);
    // ffmpeg writes to a temporary name; the script and the display show the final one.
    TEncodingParams ep;
    ep.fIn = run.Input;
    ep.fOut = run.Name.Path;
    if (const TResult<> built = GetEncodingParams(ep, context); !built) {
        batch.Outputs.Release(run.Name.Path);
        NotConverted(batch, run);
        batch.Observer.Warning(built.Reason().isEmpty() ? t.SettingsInvalid : built.Reason());
        return TRowEnd::InvalidSettings;
    }
    run.TwoPass = TwoPasses(run.Settings);
    const QStringList notes = RowNotes(batch, run);
    // A track the file lacks would map another stream as the audio.
    const QString missingTrack = MissingAudioTrack(job.Settings, run.Info, t);
    if (job.ExportMode) {
        const QString name = QFileInfo(run.Input).fileName() + QStringLiteral(": ");
        for (const QString& note : notes)
            batch.Script.AddNote(run.FileNo, name + note);
        if (!missingTrack.isEmpty())
            batch.Script.AddNote(run.FileNo, name + missingTrack);
        else
            batch.Script.AddFile(run.FileNo, run.TwoPass
                                                 ? QStringList{ep.Params_1stPass, ep.Params_2ndPass}
                                                 : QStringList{ep.Params_OnePass});
        return TRowEnd::Next;
    }
    run.Note = notes.join(QStringLiteral("; "));
    return ReadyRow(batch, run, ep, missingTrack);
}

// The last checks before ffmpeg runs, and the temporary file it writes to.
TConversionEngine::TRowEnd TConversionEngine::ReadyRow(TBatch& batch, TRowRun& run,
                                                       const TEncodingParams& ep,
                                                       const QString& missingTrack) {
    const TMainModuleStrings& t = batch.Job.Texts;
    if (!missingTrack.isEmpty()) {
        batch.Outputs.Release(run.Name.Path);
        FailRow(batch, run, missingTrack, NotRunText(run.Row + 1, run.Input, missingTrack));
        return TRowEnd::Next;
    }
    // A partial download would give a short output that passes a loose length check,
    // and a watcher would then delete the source.
    if (run.Info.Truncated) {
        batch.Outputs.Release(run.Name.Path);
        const QString status =
            SourceCutShortStatus(MediaDataEndMs(run.Input), RoundHalfEven(run.Info.Duration));
        FailRow(batch, run, status, NotRunText(run.Row + 1, run.Input, status));
        return TRowEnd::Next;
    }
    const TResult<QString> temp = CreateTempOutput(run.Name.Path);
    if (!temp) {
        batch.Outputs.Release(run.Name.Path);
        const QString reason = FormatAppString(
            t.CannotWriteOutput, QFileInfo(run.Name.Path).absolutePath(), temp.Reason());
        FailRow(batch, run, t.Error, NotRunText(run.Row + 1, run.Input, reason));
        return TRowEnd::Next;
    }
    run.Temp = temp.Value();
    run.Progress.DurationSec = ep.DurationMs / 1000;
    if (ep.StartOffsetMs > 0 && ep.EndOffsetMs < 0)
        run.Progress.DurationSec = std::int64_t(run.Info.Seconds) - ep.StartOffsetMs / 1000;
    run.Progress.ExpectedFrames = run.Info.VideoStreams[0].Frames;
    run.Progress.bAudioOnlyStatus = ep.bVideoDontCopy && !ep.bAudioDontCopy;
    run.Progress.bTwoPassStatus = run.TwoPass;
    if (ep.VideoThreads > 0) batch.Observer.ThreadsChosen(run.Row, ep.VideoThreads);
    run.Running = ep;
    run.Running.fOut = run.Temp;
    static_cast<void>(GetEncodingParams(run.Running, RowContext(batch, run))); // built before
    run.Ready = true;
    return TRowEnd::Next;
}

TBuildContext TConversionEngine::RowContext(const TBatch& batch, const TRowRun& run) {
    TBuildContext context{run.Settings, batch.Job.Tables, run.Info, batch.Job.Texts};
    context.FFmpegExe = batch.FFmpeg;
    context.ProcessorCount = batch.Job.ProcessorCount;
    context.Chapter = run.ChapterRow ? &run.Span : nullptr;
    context.Encoders = batch.Encoders;
    context.LeftOutSubtitles = &run.LeftOutSubtitles;
    return context;
}

bool TConversionEngine::LeaveOutFailedSubtitles(TBatch& batch, TRowRun& run) {
    const TMainModuleStrings& t = batch.Job.Texts;
    const QList<int> kept = KeptTextSubtitles(RowContext(batch, run));
    const TSubtitleTrouble trouble = SubtitleTrouble(run.EncoderOutput);
    QList<int> named;
    for (const int stream : trouble.Undecodable)
        if (kept.contains(stream)) named << stream;
    if (named.isEmpty() && !trouble.EncodingFailed) return false;
    // ffmpeg names a stream it cannot decode, not one it cannot encode: the cues say which.
    const std::map<int, TSubtitleFault> faults = TextSubtitleFaults(run.Input, kept);
    QStringList notes;
    int position = 0;
    for (const TSubtitleStreamInfo& sub : run.Info.SubtitleStreams) {
        ++position;
        const int stream = sub.StreamIndex;
        if (!kept.contains(stream)) continue;
        const auto fault = faults.find(stream);
        QString reason;
        if (fault != faults.end())
            reason =
                fault->second == TSubtitleFault::NotUtf8 ? t.SubtitleNotUtf8 : t.SubtitleCueTooLong;
        else if (named.contains(stream) || (faults.empty() && named.isEmpty()))
            reason = t.SubtitleNotConverted; // and when nothing says which, every one
        if (reason.isEmpty()) continue;
        run.LeftOutSubtitles.insert(stream);
        notes << FormatAppString(t.SubtitleLeftOut, QString::number(position), reason);
    }
    if (notes.isEmpty()) return false;
    if (!run.Note.isEmpty()) notes.prepend(run.Note);
    run.Note = notes.join(QStringLiteral("; "));
    TEncodingParams ep = run.Running;
    static_cast<void>(GetEncodingParams(ep, RowContext(batch, run))); // built before
    run.Running = ep;
    return true;
}

void TConversionEngine::NoteLostCues(const TBatch& batch, TRowRun& run) {
    // ffmpeg goes on past a cue it cannot decode; the stream is written without it.
    const QList<int> kept = KeptTextSubtitles(RowContext(batch, run));
    if (kept.isEmpty()) return;
    const QList<int> undecodable = SubtitleTrouble(run.EncoderOutput).Undecodable;
    QStringList notes;
    for (qsizetype i = 0; i < run.Info.SubtitleStreams.size(); ++i) {
        const int stream = run.Info.SubtitleStreams[i].StreamIndex;
        if (kept.contains(stream) && undecodable.contains(stream))
            notes << FormatAppString(batch.Job.Texts.SubtitleCuesLost, QString::number(i + 1));
    }
    if (notes.isEmpty()) return;
    if (!run.Note.isEmpty()) notes.prepend(run.Note);
    run.Note = notes.join(QStringLiteral("; "));
}

void TConversionEngine::FindTargetQuality(TBatch& batch, TRowRun& run) {
    TEncoderSettings& s = run.Settings;
    const TEncodingParams& ep = run.Running;
    const QString workDir =
        batch.LogDir + QStringLiteral("/target-") + QString::number(run.Row + 1);
    if (!QDir().mkpath(workDir)) return;
    TTargetRequest request;
    request.Source = run.Input;
    request.WorkDir = workDir;
    request.SourceStartMs = std::max(0, ep.StartOffsetMs);
    request.Span = {0, ep.DurationMs > 0 ? ep.DurationMs
                                         : std::int64_t(RoundHalfEven(run.Info.Duration))};
    request.FilterChain = ep.ParamsFilters.startsWith(QStringLiteral("-vf "))
                              ? ep.ParamsFilters.mid(4).trimmed()
                              : QString();
    request.Entry = s.VideoCodec;
    request.DefaultQuality = DefaultVideoQuality(s.VideoCodec, run.Info.VideoStreams[0].Height);
    request.Target = StrToFloatDefEx(s.TargetSSIM, 0.97);
    request.VideoParams = [&](int quality) {
        TEncoderSettings trial = s;
        trial.VideoQuality = QString::number(quality);
        const TBuildContext row = RowContext(batch, run);
        TBuildContext at{trial, row.Tables, row.FileInfo, row.Texts};
        at.Chapter = row.Chapter;
        at.Encoders = row.Encoders;
        TEncodingParams sample;
        sample.bVideoConvert = true;
        const QString filters = GetFiltersStr(sample, at);
        return GetVideoParamsStr(sample, at).ValueOr(InvalidPartText) + u' ' + filters;
    };
    request.Known = [&](const QString& key) {
        QMutexLocker lock(&batch.SummaryMutex);
        return batch.TargetScores.value(key, -1);
    };
    request.Remember = [&](const QString& key, double ssim) {
        QMutexLocker lock(&batch.SummaryMutex);
        batch.TargetScores.insert(key, ssim);
    };
    batch.Observer.RowStatus(run.Row, batch.Job.Texts.CheckingQuality, TStatusKind::Working);
    const TTargetResult found =
        SearchQuality(request, [&](const QString& params, QStringList* lines) {
            return RunCheck(batch, run, params, lines);
        });
    QDir(workDir).removeRecursively();
    if (found.Quality < 0 || AbortRequested()) return;
    s.VideoQuality = QString::number(found.Quality);
    const QString output = run.Running.fOut;
    TEncodingParams rebuilt;
    rebuilt.fIn = run.Input;
    rebuilt.fOut = output;
    static_cast<void>(GetEncodingParams(rebuilt, RowContext(batch, run))); // built before
    run.Running = rebuilt;
    run.Note += (run.Note.isEmpty() ? QString() : QStringLiteral("; ")) +
                FormatAppString(batch.Job.Texts.QualityFound, s.VideoQuality,
                                QString::number(found.Ssim, 'f', 3));
}

void TConversionEngine::ConvertRow(TBatch& batch, TRowRun& run) {
    run.Clock.start();
    run.StartedMs = batch.Clock.elapsed();
    if (run.Settings.RateControl == rcTarget && ConvertsVideo(run.Settings) &&
        run.Info.NumberOfVideoStreams > 0)
        FindTargetQuality(batch, run);
    std::uint32_t exitCode = RunPasses(batch, run, run.Running, run.TwoPass);
    // A text subtitle stream ffmpeg cannot convert costs only itself: the file
    // is converted once more without it.
    if (exitCode != 0 && !AbortRequested() && !run.Stalled && LeaveOutFailedSubtitles(batch, run))
        exitCode = RunPasses(batch, run, run.Running, run.TwoPass);
    if (exitCode == 0) NoteLostCues(batch, run);
    FinishRun(batch, run, run.Running, exitCode);
}

TBatchResult TConversionEngine::Finish(TBatch& batch, TBatchEnd end) {
    const TConversionJob& job = batch.Job;
    TBatchResult& result = batch.Result;
    result.End = end;
    {
        QMutexLocker lock(&logMutex);
        ReleaseErrors(batch, true);
        result.ErrorCount = errorLog.ErrorCount;
    }
    QDir().rmdir(batch.LogDir);
    std::sort(result.Summary.begin(), result.Summary.end(),
              [](const TRowSummary& a, const TRowSummary& b) { return a.Row < b.Row; });
    const bool killed = killRequested.loadAcquire() != 0;
    if (!job.ExportMode) {
        // Failures are shown after any ending, an abort included; not after a forced stop.
        result.ShowErrorLog = result.ErrorCount > 0 && !killed &&
                              !(job.RunParams.bAutoClose && job.RunParams.Silent == 2);
        // An unattended run ends whatever happened.
        result.CloseProgram = job.RunParams.bAutoClose;
        if (!result.CloseProgram && end == TBatchEnd::Completed && result.ErrorCount == 0 &&
            result.CheckedCount > 0) {
            if (job.Settings.AfterConversion == 1)
                result.After = TAfterConversion::CloseApplication;
            if (job.Settings.AfterConversion == 2) result.After = TAfterConversion::PowerOff;
        }
    }
    batch.Observer.BatchFinished(result);
    return result;
}

TBatchResult TConversionEngine::Run(const std::vector<TConversionRow>& rows,
                                    const TConversionJob& job, TConversionObserver& observer) {
    // A stop signal that came before the batch began counts for it.
    const int signals = job.StopSignals ? job.StopSignals->load() : 0;
    abortRequested.storeRelease(signals > 0 ? 1 : 0);
    killRequested.storeRelease(signals > 1 ? 1 : 0);
    {
        QMutexLocker lock(&logMutex);
        errorLog.ClearErrorLog();
    }
    const QString ffmpeg = job.FFmpegExe.isEmpty() ? GetFFmpegExe(AppParams) : job.FFmpegExe;
    TBatch batch{rows,
                 job,
                 observer,
                 ffmpeg,
                 job.LogDir.isEmpty() ? GetLogDirName() : job.LogDir,
                 nullptr,
                 {},
                 {},
                 TScriptWriter(ffmpeg),
                 {},
                 {},
                 {},
                 {},
                 {}};
    batch.Clock.start();

    for (const TConversionRow& row : rows) {
        batch.Result.CheckedCount += row.Active ? 1 : 0;
        if (row.Active) batch.Outputs.AddInput(Absolute(row.FileName));
    }
    if (!FileExists(batch.FFmpeg)) return Finish(batch, TBatchEnd::FFmpegMissing);
    if (batch.Result.CheckedCount == 0) return Finish(batch, TBatchEnd::NothingToDo);
    const TResult<> settingsSound =
        CheckJobSettings(job, std::ranges::all_of(rows, [](const TConversionRow& r) {
                             return !r.Active || r.IsChapter;
                         }));
    if (!settingsSound) {
        observer.Warning(settingsSound.Reason());
        return Finish(batch, TBatchEnd::InvalidSettings);
    }

    batch.Encoders = GetFFmpegEncoders(batch.FFmpeg);
    batch.Choices = OutputChoicesOf(job);
    observer.BatchStarted(batch.Result.CheckedCount);

    // Names and numbers follow the list, as they would one file after the other,
    // whatever order the files start in.
    std::vector<int> order, fileNos(rows.size(), 0);
    batch.Names.resize(rows.size());
    for (int i = 0; i < int(rows.size()); ++i) {
        if (!rows[i].Active) continue;
        order.push_back(i);
        fileNos[i] = int(order.size());
        const QString input = Absolute(rows[i].FileName);
        // A pipe or device fails its row when it comes; it claims no name.
        if (job.ExportMode || IsRegularFile(input))
            batch.Names[i] = GetOutputFileName(
                {input, rows[i].IsChapter, rows[i].ChapterNo, rows[i].ChapterTitle}, batch.Choices,
                &batch.Outputs);
    }
    const int jobs = job.ExportMode ? 1 : std::max(1, job.Jobs);
    if (jobs > 1) StartLongestFirst(rows, batch.FFmpeg, order);
    batch.InputShares = InputShares(rows);

    // Rows are prepared one at a time; only ffmpeg runs side by side.
    QMutex dispatch;
    std::size_t next = 0;
    TRowEnd end = TRowEnd::Next;
    const auto work = [&] {
        for (;;) {
            TRowRun run;
            {
                QMutexLocker lock(&dispatch);
                if (end != TRowEnd::Next || AbortRequested() || next >= order.size()) return;
                run.Row = order[next++];
                run.FileNo = fileNos[run.Row];
                run.Input = Absolute(rows[run.Row].FileName);
                run.Progress.CurrentFileNo = run.FileNo;
                run.Progress.FileCount = batch.Result.CheckedCount;
                end = PrepareRow(batch, run);
                if (!run.Ready) {
                    RowEnded(batch, run.FileNo);
                    continue;
                }
            }
            ConvertRow(batch, run);
            RowEnded(batch, run.FileNo);
        }
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < jobs; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    if (AbortRequested()) return Finish(batch, TBatchEnd::Aborted);
    if (end == TRowEnd::Stopped) return Finish(batch, TBatchEnd::Stopped);
    if (end == TRowEnd::InvalidSettings) return Finish(batch, TBatchEnd::InvalidSettings);

    if (job.ExportMode) {
        const TResult<> saved = batch.Script.Save(job.ExportFile);
        batch.Result.ScriptWritten = saved.Ok();
        if (!saved) {
            observer.Warning(saved.Reason());
            return Finish(batch, TBatchEnd::Stopped);
        }
    }
    return Finish(batch, TBatchEnd::Completed);
}
