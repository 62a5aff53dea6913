#include "convert/conversion_engine.h"

#include "convert/output_naming.h"
#include "convert/script_export.h"
#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/system_error.h"
#include "encode/command_builder.h"
#include "encode/encoder_availability.h"
#include "lang/app_strings.h"
#include "media/video_file_info.h"
#include "platform/system_helpers.h"
#include "process/console_runner.h"
#include "reports/html_report.h"

#include <QDir>
#include <QFileInfo>

struct TConversionEngine::TRunContext {
    const TConversionJob& Job;
    TConversionObserver& Observer;
    QString FFmpeg;
    int Row = 0;
    QString Input;
    TProgressContext Progress;
    QStringList EncoderOutput;
};

namespace {

bool IsError(const QString& part) {
    return part == QStringLiteral("ERROR");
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

void ClearLogs(const QString& logDir) {
    if (logDir.isEmpty()) return;
    for (const char* name :
         {"ffmpeg2pass-0.log", "ffmpeg2pass-0.log.mbtree", "x264_2pass.log.temp",
          "x264_2pass.log.mbtree.temp", "x264_2pass.log", "x264_2pass.log.mbtree"})
        QFile::remove(logDir + u'/' + QLatin1String(name));
    QDir().rmdir(logDir);
}

void TConversionEngine::Abort() {
    abortRequested.storeRelease(1);
    QMutexLocker lock(&runnerMutex);
    if (currentRunner) currentRunner->Abort();
}

void TConversionEngine::Kill() {
    abortRequested.storeRelease(1);
    killRequested.storeRelease(1);
    QMutexLocker lock(&runnerMutex);
    if (currentRunner) currentRunner->Terminate();
}

std::uint32_t TConversionEngine::RunFFmpeg(TRunContext& run, const QString& params,
                                           const QString& workDir, int passNo) {
    run.Progress.PassNo = passNo;
    run.EncoderOutput.clear();
    run.Observer.PassStarted(run.Row, passNo);
    TConsoleRunner runner;
    {
        QMutexLocker lock(&runnerMutex);
        currentRunner = &runner;
        // An abort that came between two runs ends this one at once.
        if (AbortRequested()) runner.Abort();
    }
    const auto onLine = [&](qint64, const QString&) {
        QStringList shown = run.EncoderOutput;
        RemoveOutputNoise(shown);
        run.Observer.Progress(run.Row, ParseProgress(shown, run.Progress), shown);
    };
    std::uint32_t code = 0;
    try {
        code = runner.Run(run.FFmpeg, params, &run.EncoderOutput, onLine, workDir);
    } catch (const TSystemError& e) {
        run.EncoderOutput << e.Message();
        code = TConsoleRunner::CrashExitCode;
    }
    QMutexLocker lock(&runnerMutex);
    currentRunner = nullptr;
    return code;
}

void TConversionEngine::Fail(TRunContext& run, std::uint32_t exitCode) {
    ++errorLog.ErrorCount;
    RemoveOutputNoise(run.EncoderOutput);
    const QString text = FailureText(run.Row + 1, run.Input, exitCode, run.EncoderOutput);
    errorLog.AddErrorEntry(text, errorLog.ErrorCount);
    run.Observer.ErrorEntry(text, errorLog.ErrorCount);
}

TBatchResult TConversionEngine::Run(const std::vector<TConversionRow>& rows,
                                    const TConversionJob& job, TConversionObserver& observer) {
    const TMainModuleStrings& t = AppStrings().Main;
    abortRequested.storeRelease(0);
    killRequested.storeRelease(0);
    errorLog.ClearErrorLog();

    TBatchResult result;
    TRunContext run{
        job, observer, job.FFmpegExe.isEmpty() ? GetFFmpegExe(AppParams) : job.FFmpegExe, 0, {},
        {},  {}};
    const QString logDir = job.LogDir.isEmpty() ? GetLogDirName() : job.LogDir;
    bool lastTwoPass = false;
    const auto finish = [&](TBatchEnd end) {
        result.End = end;
        result.ErrorCount = errorLog.ErrorCount;
        if (lastTwoPass) ClearLogs(logDir);
        observer.BatchFinished(result);
        return result;
    };

    for (const TConversionRow& row : rows)
        result.CheckedCount += row.Active ? 1 : 0;
    if (!FileExists(run.FFmpeg)) return finish(TBatchEnd::FFmpegMissing);
    if (result.CheckedCount == 0) return finish(TBatchEnd::NothingToDo);

    TScriptWriter script(run.FFmpeg);
    const QSet<QString>* encoders = GetFFmpegEncoders(run.FFmpeg);
    TOutputChoices choices;
    choices.OutDirMode = job.Settings.OutDirMode;
    choices.OutDir = job.Settings.OutDir;
    choices.Ext = GetExt(job.Settings.OutputExt, true);
    choices.OutputExists = job.Settings.OutputExists;
    choices.RunParams = job.RunParams;
    run.Progress.FileCount = result.CheckedCount;
    observer.BatchStarted(result.CheckedCount);

    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TConversionRow& row = rows[i];
        if (!row.Active) continue;
        run.Row = i;
        run.Input = row.FileName;
        ++run.Progress.CurrentFileNo;

        const TVideoFileInfo info = GetVideoFileInfo(run.Input, run.FFmpeg);
        observer.FileStarted(i, run.Progress.CurrentFileNo, run.Input);
        if (!job.ExportMode) observer.RowStatus(i, t.Converting, TStatusKind::Normal);

        const TOutputName name =
            GetOutputFileName({run.Input, row.IsChapter, row.ChapterNo, row.ChapterTitle}, choices);
        if (name.Error == QStringLiteral("skip")) {
            if (!job.ExportMode) observer.RowStatus(i, name.Status, TStatusKind::Normal);
            continue;
        }
        if (!name.Error.isEmpty()) {
            observer.Warning(name.Error);
            return finish(TBatchEnd::Stopped);
        }
        const QString outDir = QFileInfo(name.Path).absolutePath();
        if (name.Path.isEmpty() || (!QDir().mkpath(outDir) && !IsDirectory(outDir))) {
            observer.Warning(FormatAppString(t.CantCreateDirectory, outDir));
            return finish(TBatchEnd::Stopped);
        }
        observer.OutputChosen(i, name.Path);

        TEncodingParams ep;
        ep.fIn = run.Input;
        ep.fOut = name.Path;
        const TChapterSpan span{row.ChapterStartMs, row.ChapterEndMs};
        TBuildContext context{job.Settings, job.Tables, info};
        context.ProcessorCount = job.ProcessorCount;
        context.Chapter = row.IsChapter ? &span : nullptr;
        context.Encoders = encoders;
        QString buildError;
        GetEncodingParams(ep, context, &buildError);

        run.Progress.DurationSec = ep.DurationMs / 1000;
        if (ep.StartOffsetMs > 0 && ep.EndOffsetMs < 0)
            run.Progress.DurationSec = info.Seconds - ep.StartOffsetMs / 1000;
        run.Progress.ExpectedFrames = info.VideoStreams[0].Frames;
        run.Progress.bAudioOnlyStatus = ep.bVideoDontCopy && !ep.bAudioDontCopy;

        if (IsError(ep.ParamsVideo) || IsError(ep.ParamsAudio) || IsError(ep.ParamsFilters) ||
            IsError(ep.ParamsAdditional)) {
            observer.Warning(buildError.isEmpty()
                                 ? QStringLiteral("The encoder settings are not valid.")
                                 : buildError);
            return finish(TBatchEnd::InvalidSettings);
        }

        std::uint32_t exitCode = 0;
        QString status = name.Status;
        const bool twoPass = job.Settings.Video2Pass && !ep.bVideoDontCopy;
        run.Progress.bTwoPassStatus = lastTwoPass = twoPass;
        if (job.ExportMode) {
            script.AddFile(run.Progress.CurrentFileNo,
                           twoPass ? QStringList{ep.Params_1stPass, ep.Params_2ndPass}
                                   : QStringList{ep.Params_OnePass});
            continue;
        }

        if (twoPass) {
            const QString workDir = QDir().mkpath(logDir) ? logDir : QString();
            if (!AbortRequested()) exitCode = RunFFmpeg(run, ep.Params_1stPass, workDir, 1);
            if (exitCode != 0 && !AbortRequested()) {
                Fail(run, exitCode);
                status = t.Error + QStringLiteral(" = ") + QString::number(exitCode);
            }
            if (exitCode == 0 && !AbortRequested()) {
                exitCode = RunFFmpeg(run, ep.Params_2ndPass, workDir, 2);
                if (exitCode != 0 && !AbortRequested()) {
                    Fail(run, exitCode);
                    status = t.Error + QStringLiteral(" = ") + QString::number(exitCode);
                }
            }
        } else if (!AbortRequested()) {
            exitCode = RunFFmpeg(run, ep.Params_OnePass, QString(), 1);
            if (exitCode != 0 && !AbortRequested()) {
                Fail(run, exitCode);
                status = t.Error + QStringLiteral(" (") + QString::number(exitCode) + u')';
            }
        }
        const bool aborted = AbortRequested();
        if (exitCode == 0 && !aborted && job.Settings.SaveHtml)
            SaveHtmlReport(name.Path, run.FFmpeg);
        if (aborted) status = t.Aborted;
        observer.RowStatus(i, status,
                           aborted || exitCode != 0 ? TStatusKind::Error : TStatusKind::OK);

        if (QFileInfo(name.Path).isFile() && QFileInfo(name.Path).size() == 0)
            QFile::remove(name.Path);
        if (job.Settings.KeepDates && QFileInfo::exists(name.Path))
            CopyFileTimes(run.Input, name.Path);
        if (aborted) return finish(TBatchEnd::Aborted);
    }

    if (job.ExportMode) {
        QString error;
        result.ScriptWritten = script.Save(job.ExportFile, &error);
        if (!result.ScriptWritten) {
            observer.Warning(error);
            return finish(TBatchEnd::Stopped);
        }
        // Writing a script neither closes the program nor powers anything off.
        return finish(TBatchEnd::Completed);
    }

    result.ErrorCount = errorLog.ErrorCount;
    if (job.RunParams.bAutoClose) {
        result.CloseProgram = true;
        result.ShowErrorLog =
            result.ErrorCount > 0 && job.RunParams.Silent != 2 && killRequested.loadAcquire() == 0;
    } else {
        result.ShowErrorLog = result.ErrorCount > 0 && killRequested.loadAcquire() == 0;
        if (result.ErrorCount == 0) {
            if (job.Settings.AfterConversion == 1)
                result.After = TAfterConversion::CloseApplication;
            if (job.Settings.AfterConversion == 2) result.After = TAfterConversion::PowerOff;
        }
    }
    return finish(TBatchEnd::Completed);
}
