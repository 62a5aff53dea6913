#pragma once

// Converts the checked rows of a file list, as many side by side as the job
// says: analyses each input, names its output, builds the ffmpeg arguments, runs
// ffmpeg once or twice into a temporary file, checks what it wrote and only then
// gives it its final name, and reports every step to an observer. Or, in export
// mode, writes the same job as a shell script and runs nothing. Knows no window;
// runs on the calling thread (and workers of its own for several files at once);
// Abort/Kill may come from any thread. With several files at once the observer is
// called from several threads.

#include "convert/output_naming.h"
#include "core/app_types.h"
#include "core/encoder_settings.h"
#include "core/result.h"
#include "encode/encoding_params.h"
#include "encode/option_tables.h"
#include "filelist/file_list.h"
#include "lang/app_strings.h"
#include "media/media_info.h"
#include "process/error_log.h"
#include "process/progress_parser.h"
#include "reports/batch_summary.h"

#include <QAtomicInteger>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

#include <vector>

struct TBuildContext;
struct TQualityScore;

class TConsoleRunner;

// What the engine needs of one list row.
struct TConversionRow {
    QString FileName;
    bool Active = false;
    bool IsChapter = false;
    int ChapterNo = 0;
    QString ChapterTitle;
    int ChapterStartMs = -1, ChapterEndMs = -1;
};

std::vector<TConversionRow> ConversionRows(const TFileList& list);

struct TConversionJob {
    TEncoderSettings Settings;
    TEncoderOptionTables Tables;
    // The language the batch speaks, as it was when the job was made: a language
    // chosen meanwhile never reaches the workers.
    TMainModuleStrings Texts = AppStrings().Main;
    TRunParams RunParams;
    QString FFmpegExe;
    QString LogDir; // working folder of two-pass runs; a fresh one when empty
    int ProcessorCount = 0;
    bool ExportMode = false;
    QString ExportFile;
    // Files converted side by side; a script always lists them one after the other.
    int Jobs = 1;
    // ffmpeg is ended, and its row fails, when it shows no sign of work (no output,
    // no processor time, no reading or writing) for this long; 0 never.
    int StallLimitMs = 5 * 60 * 1000;
    // The input an existing output was made from, for a caller that keeps count of
    // what it wrote (see TOutputChoices::MadeFrom); unset for a plain batch.
    std::function<QString(const QString& output)> OutputMadeFrom;
    // Set from a signal handler when the program is asked to stop: a signal to the
    // process group reaches ffmpeg too, which may end before Abort is called; one
    // that came before the batch began aborts it (two kill it) from its start.
    const std::atomic<int>* StopSignals = nullptr;
    // For a job run again: an output of an earlier run that is still whole, whose
    // row is then done without running again.
    std::function<bool(const QString& output)> KeepOutput;
};

// The files converted at once for a setting (0 Auto, else the number): Auto is the
// number of cores divided by the threads one encode gets, at least 1. autoWord is
// the word the settings use for Auto.
int FilesAtOnce(int setting, const TEncoderSettings& settings, const QString& autoWord,
                int cores = 0);

// Working: the row is busy (converting, checking); the others are where it ended,
// Skipped where an output was there and is left.
enum class TStatusKind { Normal, OK, Error, Working, Skipped };
enum class TAfterConversion { None, CloseApplication, PowerOff };
enum class TBatchEnd {
    Completed,       // every checked row was processed
    Aborted,         // the user stopped it
    FFmpegMissing,   // nothing ran
    NothingToDo,     // no checked row
    InvalidSettings, // the encoder settings give no command
    Stopped,         // a warning stopped it (output folder, script not written)
};

struct TBatchResult {
    TBatchEnd End = TBatchEnd::Completed;
    int CheckedCount = 0;
    int ErrorCount = 0;
    bool ScriptWritten = false;
    // What the program should do now.
    TAfterConversion After = TAfterConversion::None;
    bool CloseProgram = false; // a command-line run with -AUTOCLOSE, whatever the ending
    bool ShowErrorLog = false;
    // Every row that ran ffmpeg, in list order.
    std::vector<TRowSummary> Summary;
};

// The exit status of an unattended run: 0 every checked file converted or
// skipped, 1 a file failed or the run was aborted or stopped, 2 nothing was
// converted because of how it was asked (nothing to do, no FFmpeg, settings).
int BatchExitStatus(const TBatchResult& result);

// The output choices of a job: its settings, with the command line's folder or name.
TOutputChoices OutputChoicesOf(const TConversionJob& job);

// Fails, saying why, when the settings cannot give a sound output for any file.
TResult<> CheckJobSettings(const TConversionJob& job, bool onlyChapterRows = false);

class TConversionObserver {
  public:
    virtual ~TConversionObserver() = default;
    virtual void BatchStarted(int /*fileCount*/) {}
    virtual void FileStarted(int /*row*/, int /*fileNo*/, const QString& /*input*/) {}
    virtual void OutputChosen(int /*row*/, const QString& /*output*/) {}
    // The threads the row's encoder got, when the command names them.
    virtual void ThreadsChosen(int /*row*/, int /*threads*/) {}
    virtual void PassStarted(int /*row*/, int /*passNo*/) {}
    virtual void RowStatus(int /*row*/, const QString& /*status*/, TStatusKind /*kind*/) {}
    // The quality check's score of a row's output (-1 where not measured); copied: the
    // video was copied and there was nothing to score.
    virtual void QualityScored(int /*row*/, double /*ssim*/, double /*psnr*/, bool /*copied*/) {}
    // After every output line of ffmpeg: the parsed report and the output without noise.
    virtual void Progress(int /*row*/, const TProgressSnapshot& /*snapshot*/,
                          const QStringList& /*output*/) {}
    virtual void ErrorEntry(const QString& /*text*/, int /*number*/) {}
    // A message the user must see; the batch stops after it.
    virtual void Warning(const QString& /*text*/) {}
    virtual void BatchFinished(const TBatchResult& /*result*/) {}
};

class TConversionEngine {
  public:
    TBatchResult Run(const std::vector<TConversionRow>& rows, const TConversionJob& job,
                     TConversionObserver& observer);

    // Sends "q" to ffmpeg now and ends it after the grace time; no further row starts.
    void Abort();
    // Ends ffmpeg at once.
    void Kill();
    bool AbortRequested() const { return abortRequested.loadAcquire() != 0; }

    const TErrorLog& ErrorLog() const { return errorLog; }

  private:
    struct TBatch;
    struct TRowRun;
    // How preparing a row ended for the batch: go on, or stop with a warning.
    enum class TRowEnd { Next, Stopped, InvalidSettings };

    // Analyses, names and builds the row; the run is Ready when ffmpeg has work.
    TRowEnd PrepareRow(TBatch& batch, TRowRun& run);
    std::optional<TRowEnd> ClaimOutput(TBatch& batch, TRowRun& run);
    static void NotConverted(TBatch& batch, const TRowRun& run);
    static QStringList RowNotes(const TBatch& batch, const TRowRun& run);
    TRowEnd ReadyRow(TBatch& batch, TRowRun& run, const TEncodingParams& ep,
                     const QString& missingTrack);
    void ConvertRow(TBatch& batch, TRowRun& run);
    static TBuildContext RowContext(const TBatch& batch, const TRowRun& run);
    bool LeaveOutFailedSubtitles(TBatch& batch, TRowRun& run);
    static void NoteLostCues(const TBatch& batch, TRowRun& run);
    std::uint32_t RunPasses(TBatch& batch, TRowRun& run, const TEncodingParams& ep, bool twoPass);
    // One ffmpeg of the checks after a conversion, under the same abort and stall rules.
    std::uint32_t RunCheck(TBatch& batch, TRowRun& run, const QString& params, QStringList* lines);
    // A quality target: the row's quality is searched on samples before its encode.
    void FindTargetQuality(TBatch& batch, TRowRun& run);
    std::uint32_t RunFFmpeg(TBatch& batch, TRowRun& run, const QString& params,
                            const QString& workDir, int passNo);
    void FinishRun(TBatch& batch, TRowRun& run, const TEncodingParams& ep, std::uint32_t exitCode);
    static TRowSummary RowSummaryOf(const TBatch& batch, const TRowRun& run,
                                    const TEncodingParams& ep);
    static QString SaveReportPage(const TBatch& batch, const TRowRun& run,
                                  const TEncodingParams& ep, const TRowSummary& summary,
                                  const TQualityScore& score);
    void FailRow(TBatch& batch, TRowRun& run, const QString& status, const QString& logText);
    void RowEnded(TBatch& batch, int fileNo);
    void ReleaseErrors(TBatch& batch, bool all); // logMutex held
    TBatchResult Finish(TBatch& batch, TBatchEnd end);

    QAtomicInteger<int> abortRequested{0};
    QAtomicInteger<int> killRequested{0};
    QMutex runnerMutex;
    QList<TConsoleRunner*> runners; // every ffmpeg running now
    QMutex logMutex;
    TErrorLog errorLog;
};

// Deletes the two-pass log files in logDir and the folder itself.
void ClearLogs(const QString& logDir);
