// Running a batch from the window: the controller's reports into the rows and
// the progress window, the commands locked meanwhile, and what follows its end.
#include "ui/main_window.h"

#include "convert/batch_jobs.h"
#include "convert/conversion_engine.h"
#include "convert/script_export.h"
#include "core/format_utils.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"
#include "ui/conversion_controller.h"
#include "ui/error_log_window.h"
#include "ui/file_list_view.h"
#include "ui/options_window.h"
#include "ui/preview_runner.h"
#include "ui/progress_window.h"
#include "ui/settings_panel.h"
#include "ui/summary_window.h"
#include "ui/window_helpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QToolBar>

#include <cstdio>

// Carries each controller report into the row data, the list view, the progress window and the
// window title. Each connect adds another handler, so running this twice would count every
// finished file twice.
void TFormMain::ConnectConversion() {
    connect(conversion, &TConversionController::RowStatus, this,
            [this](int row, const QString& status, int kind) {
                // A report for a row index outside the list is dropped.
                if (!fileList.IsValidRowIndex(row)) return;
                const bool working = kind == int(TStatusKind::Working);
                fileList.Rows[row].Status = status;
                // The hidden status number holds the colour kind: 1 done, 2 failed.
                fileList.Rows[row].StatusInt =
                    kind == int(TStatusKind::OK) || kind == int(TStatusKind::Error) ? kind : 0;
                listView->Refresh();
                // These counts feed the summary line OnBatchFinished writes.
                if (kind == int(TStatusKind::OK)) ++batchConverted;
                if (kind == int(TStatusKind::Error)) ++batchFailed;
                // A working status goes to the progress window as such, OK and Error end the file
                // there, and Normal only updates the row.
                if (working)
                    progressWindow->FileWorking(row, status);
                else if (kind != int(TStatusKind::Normal))
                    progressWindow->FileFinished(row, status, kind == int(TStatusKind::Error));
            });
    connect(conversion, &TConversionController::QualityScored, this,
            [this](int row, double ssim, double psnr, bool copied) {
                if (!fileList.IsValidRowIndex(row)) return;
                TFileRow& r = fileList.Rows[row];
                r.QualitySsim = ssim;
                r.QualityPsnr = psnr;
                r.QualityCopied = copied;
                listView->Refresh();
            });
    connect(conversion, &TConversionController::BatchStarted, this, [this](int count) {
        // Reset when the batch starts, before any row reports arrive.
        batchConverted = batchFailed = 0;
        lblBatchResult->clear();
        progressWindow->BatchStarted(count, filesAtOnce);
    });
    connect(conversion, &TConversionController::FileStarted, this,
            [this](int row, int no, const QString& input) {
                // A score from an earlier batch does not speak for this run.
                if (fileList.IsValidRowIndex(row)) {
                    TFileRow& r = fileList.Rows[row];
                    r.QualitySsim = r.QualityPsnr = -1;
                    r.QualityCopied = false;
                }
                progressWindow->FileStarted(row, input, no);
            });
    connect(conversion, &TConversionController::OutputChosen, this,
            [this](int row, const QString& output) {
                // The latest output's folder; OnBatchFinished offers a link to it.
                lastOutputDir = QFileInfo(output).absolutePath();
                progressWindow->OutputChosen(row, output);
            });
    connect(conversion, &TConversionController::ThreadsChosen, this,
            [this](int row, int threads) { progressWindow->ThreadsChosen(row, threads); });
    connect(conversion, &TConversionController::Progress, this,
            [this](int row, const TProgressSnapshot& s, const QStringList& output) {
                progressWindow->ShowProgress(row, s, output);
                // The whole batch: with several files at once no single file speaks for it.
                const int overall = progressWindow->OverallPercentage();
                // The title changes only once progress is above zero. For example, 2 of 5 finished
                // at 40% gives "2 / 5  ::::  40% " followed by AppFullName.
                if (overall > 0)
                    setWindowTitle(QStringLiteral("%1 / %2  ::::  %3% ")
                                       .arg(progressWindow->FinishedCount())
                                       .arg(progressWindow->FileCount())
                                       .arg(overall) +
                                   AppFullName);
            });
    connect(conversion, &TConversionController::ErrorEntry, this,
            [this](const QString& text, int number) { errorsWindow->AddErrorEntry(text, number); });
    connect(conversion, &TConversionController::Warning, this,
            [this](const QString& text) { ReportProblem(text, true); });
    connect(conversion, &TConversionController::Finished, this, &TFormMain::OnBatchFinished);
}

void TFormMain::StartAutoConvert() {
    // Auto-conversion starts at most once per session, and not while files are still being added.
    if (!AppParams.RunParams.bAutoConvert || autoConvertDone || IsAdding()) return;
    // Set before OnConvert, so a second call cannot start another batch.
    autoConvertDone = true;
    OnConvert(false);
}

void TFormMain::DisableAll() {
    tbMain->setEnabled(false);
    ng->setEnabled(false);
    panel->setEnabled(false);
    // An Options window already open waits too: its language would change the texts
    // the batch's workers are writing statuses from.
    if (TFormOptions* options = optionsWindow.IfMade()) options->setEnabled(false);
    // Five actions stay usable during a batch: showing or hiding the main window, exit, and the
    // progress, error and summary windows.
    for (QAction* a : std::as_const(actions))
        if (!QStringList{QStringLiteral("actShowHideMainWindow"), QStringLiteral("actExit"),
                         QStringLiteral("actShowProgressWindow"),
                         QStringLiteral("actShowHideFormErrors"), QStringLiteral("actShowSummary")}
                 .contains(a->objectName()))
            a->setEnabled(false);
}

void TFormMain::EnableAll() {
    tbMain->setEnabled(true);
    ng->setEnabled(true);
    panel->setEnabled(true);
    if (TFormOptions* options = optionsWindow.IfMade()) options->setEnabled(true);
    // Everything is turned on first; DisableLaterActions then takes back Escape and the tray
    // command where they do not apply.
    for (QAction* a : std::as_const(actions))
        a->setEnabled(true);
    DisableLaterActions();
    InitControls();
}

TConversionJob TFormMain::CurrentJob() const {
    TConversionJob job;
    job.Settings = EncoderSettings();
    job.Tables = tables;
    job.RunParams = AppParams.RunParams;
    job.FFmpegExe = GetFFmpegExe(AppParams);
    // -JOBS on the command line holds for this session.
    job.StallLimitMs = AppParams.StallMinutes * 60 * 1000;
    // A negative RunParams.Jobs means none was given, and the saved FilesAtOnce is used instead.
    job.Jobs = FilesAtOnce(AppParams.RunParams.Jobs >= 0 ? AppParams.RunParams.Jobs
                                                         : AppParams.FilesAtOnce,
                           job.Settings, job.Texts.Auto);
    return job;
}

void TFormMain::OnConvert(bool exportMode, const QString& exportFile) {
    if (IsConverting()) return;
    TConversionJob job = CurrentJob();
    job.ExportMode = exportMode;
    job.ExportFile = exportFile;
    // The keep-dates choice of this run is copied into AppParams.
    AppParams.KeepFileDates = job.Settings.KeepDates;
    if (!FileExists(job.FFmpegExe)) {
        // Written to standard error in every case, so a silent command-line run still leaves a
        // trace.
        std::fprintf(stderr, "%s: FFmpeg was not found.\n", qPrintable(AppName));
        if (!SilentRun()) ShowFFmpegNotFound(this);
        TBatchResult missing;
        missing.End = TBatchEnd::FFmpegMissing;
        missing.CloseProgram = AppParams.RunParams.bAutoClose && !exportMode;
        // Ends through the usual finish path, so an auto-closing command-line run still closes. An
        // export run never closes the program this way.
        OnBatchFinished(missing);
        return;
    }
    // Any preview is closed and the commands locked before the controller starts, so nothing can
    // be started twice.
    preview->ClosePreview();
    DisableAll();
    errorsWindow->ClearErrorLog();
    // Quiet only for an automatic run with Silent at 1 or more. Export runs never show the
    // progress window.
    const bool silent = AppParams.RunParams.bAutoConvert && AppParams.RunParams.Silent >= 1;
    filesAtOnce = job.Jobs;
    if (!exportMode && !silent) progressWindow->show();
    conversion->Start(ConversionRows(fileList), job);
}

void TFormMain::AbortConversion() {
    conversion->Abort();
}

void TFormMain::QuitBySignal() {
    // OnBatchFinished reads this flag and closes the window instead of waiting for the user.
    quitBySignal = true;
    if (IsConverting())
        AbortConversion(); // the window closes when the batch has ended
    else
        close();
}

void TFormMain::OnBatchFinished(const TBatchResult& result) {
    // Commands are unlocked first, and the title loses the progress shown during the batch.
    EnableAll();
    setWindowTitle(AppFullName);
    // What happened stays in view after the progress window has gone.
    QString counts = FormatAppString(AppStrings().Main.BatchCounts, QString::number(batchConverted),
                                     QString::number(batchFailed));
    if (result.End == TBatchEnd::Aborted)
        counts += QStringLiteral(" - ") + AppStrings().Main.Aborted;
    QString line = counts.toHtmlEscaped();
    if (!lastOutputDir.isEmpty() && batchConverted > 0)
        line += QStringLiteral("  <a href=\"open\">") +
                AppStrings().Main.OpenOutputFolder.toHtmlEscaped() + QStringLiteral("</a>");
    // No result line appears when nothing was converted, FFmpeg was missing, or only a script was
    // written.
    if (result.End != TBatchEnd::NothingToDo && result.End != TBatchEnd::FFmpegMissing &&
        !result.ScriptWritten)
        lblBatchResult->setText(line);
    progressWindow->BatchFinished(!result.Summary.empty(), counts,
                                  batchFailed > 0 || result.End == TBatchEnd::Aborted);
    if (!result.Summary.empty()) {
        lastSummary = result.Summary;
        if (summaryWindow.IfMade()) summaryWindow->SetSummary(lastSummary);
    }
    // Only automatic runs set exitStatus here.
    if (AppParams.RunParams.bAutoConvert) exitStatus = BatchExitStatus(result);
    if (result.ErrorCount > 0) errorsWindow->SetErrorCountCaption(result.ErrorCount);
    if (quitBySignal) {
        // Nobody may be there to answer a window: the errors go to standard error.
        exitStatus = std::max(BatchExitStatus(result), 1);
        if (result.ErrorCount > 0)
            std::fprintf(stderr, "%s\n", qPrintable(conversion->ErrorLog().Text()));
        close();
        return;
    }
    if (result.CloseProgram) {
        // A command-line run closes now, whatever happened; its errors are shown first.
        if (result.ErrorCount > 0)
            std::fprintf(stderr, "%s\n", qPrintable(conversion->ErrorLog().Text()));
        // exec waits until the log is closed, so it is seen before the program ends.
        if (result.ShowErrorLog) errorsWindow->exec();
        if (progressWindow.IfMade()) progressWindow->hide();
        close();
        return;
    }
    if (result.ShowErrorLog) errorsWindow->show();
    // Closing also follows a power-off, after PowerOffSystem has been called.
    if (result.After == TAfterConversion::CloseApplication) close();
    if (result.After == TAfterConversion::PowerOff) {
        PowerOffSystem();
        close();
    }
}

void TFormMain::ExportJobsForMachines() {
    const QString dir = AskFolder(this, AppParams.LastDir, AppStrings().Main.actExportJobs);
    if (dir.isEmpty()) return;
    // The machines run corvane-cli, which lives beside this program.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/corvane-cli");
    // Each machine's job refers to corvane-cli by the program path built above.
    const TResult<TJobsWritten> exported =
        ExportJobs(ConversionRows(fileList), CurrentJob(), AppParams, dir, program);
    // A failed export is reported with its reason, and no success message follows.
    if (!exported) {
        ReportProblem(exported.Reason(), true);
        return;
    }
    const TJobsWritten& written = exported.Value();
    QString text = FormatAppString(AppStrings().Main.JobsExported, dir,
                                   QString::number(written.Jobs), ShellQuote(dir));
    // Each file that was left out goes on a line of its own below the summary.
    if (!written.LeftOut.isEmpty()) text += QStringLiteral("\n\n") + written.LeftOut.join(u'\n');
    QMessageBox::information(this, AppName, text);
}
