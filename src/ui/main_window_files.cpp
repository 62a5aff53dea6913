// Adding files to the list: dialogs, folders, drops and list files; the
// analysis runs on workers and the rows arrive in order.
#include "ui/main_window.h"

#include "convert/command_display.h"
#include "convert/conversion_engine.h"
#include "core/format_utils.h"
#include "encode/encoder_availability.h"
#include "filelist/file_columns.h"
#include "filelist/list_file.h"
#include "lang/app_strings.h"
#include "media/video_file_info.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "ui/file_adder.h"
#include "ui/file_info_window.h"
#include "ui/file_list_view.h"
#include "ui/preview_runner.h"
#include "ui/settings_panel.h"
#include "ui/text_window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <optional>

void TFormMain::RefreshList() {
    listView->Refresh();
    InitControls();
}

QStringList TFormMain::AcceptFiles(const QStringList& files) {
    QStringList accepted, special;
    QSet<QPair<quint64, quint64>> seen;
    for (const QString& f : files) {
        if (!PassesTypeFilter(f, AppParams.AcceptAllMediaFiles)) continue;
        const QString absolute = QFileInfo(f).absoluteFilePath();
        if (!QFileInfo::exists(absolute)) continue;
        // Pipes, devices and folders named like videos would hang the analysis.
        if (!IsRegularFile(absolute)) {
            special << absolute;
            continue;
        }
        // One row per file, whatever name it is given by: links, "..", spelling.
        const TFileId id = GetFileId(absolute);
        const qsizetype before = seen.size();
        seen.insert({id.Device, id.Inode});
        if (seen.size() == before || fileList.IsFileOnList(absolute)) continue;
        accepted << absolute;
    }
    if (!special.isEmpty())
        ReportProblem(FormatAppString(AppStrings().Main.NotRegularFilesSkipped,
                                      special.join(QStringLiteral("\r\n"))));
    return accepted;
}

void TFormMain::AddFiles(const QStringList& files) {
    adder->Add(files, TAddOptions::FromAppParams());
}

void TFormMain::AddFolder(const QString& dir) {
    adder->AddFolder(dir, TAddOptions::FromAppParams());
}

void TFormMain::AddListFile(const QString& lstFile) {
    QStringList names;
    try {
        names = ReadFileList(lstFile);
    } catch (const TSystemError& e) {
        ReportProblem(e.Message());
        return;
    }
    if (const int missing = CountMissingFiles(names))
        ReportProblem(FormatAppString(AppStrings().Main.ListEntriesMissing,
                                      QString::number(missing), lstFile));
    AddFiles(names);
}

void TFormMain::ShowAddProgress(int done, int total, bool searching) {
    const TMainModuleStrings& t = AppStrings().Main;
    pnAdding->setVisible(IsAdding());
    lblAdding->setText(
        searching && total == done
            ? t.SearchingFolders
            : FormatAppString(t.AddingFiles, QString::number(done), QString::number(total)));
    pbAdding->setRange(0, searching && total == done ? 0 : std::max(1, total));
    pbAdding->setValue(done);
}

void TFormMain::FinishAdding(std::vector<TFileRow> rows) {
    // A file added twice while both were being analysed gets one row.
    if (!rows.empty() && !fileList.IsFileOnList(rows.front().FullFileName))
        fileList.AppendRows(std::move(rows));
    // Rows arrive quickly one after the other; the grid is redrawn once per moment.
    if (refreshPending) return;
    refreshPending = true;
    QTimer::singleShot(50, this, [this] {
        refreshPending = false;
        RefreshList();
    });
}

void TFormMain::OnAddsFinished() {
    pnAdding->hide();
    RefreshList();
    if (AppParams.RunParams.bAutoConvert && !autoConvertDone) StartAutoConvert();
}

void TFormMain::DropNames(QStringList names) {
    names.removeAll(QString());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList files;
    for (const QString& name : names) {
        if (QFileInfo(name).suffix().compare(QStringLiteral("lst"), Qt::CaseInsensitive) == 0) {
            AddFiles(files);
            files.clear();
            AddListFile(name);
        } else if (IsDirectory(name)) {
            if (!AppParams.DragAcceptDirectories) continue;
            AddFiles(files);
            files.clear();
            AddFolder(name);
        } else {
            files << name;
            AppParams.LastDir = QFileInfo(name).absolutePath();
        }
    }
    AddFiles(files);
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !IsConverting()) event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
    QStringList names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names << url.toLocalFile();
    DropNames(names);
    event->acceptProposedAction();
}

bool TFormMain::IsAdding() const {
    return adder->IsBusy();
}

void TFormMain::UpdateCbAudioTrackNo(int row) {
    if (!fileList.IsValidRowIndex(row)) return;
    // The information window follows the current row while it is shown, and the
    // Explore command names the row's folder.
    if (fileInfoWindow.IsVisible())
        fileInfoWindow->ShowFile(fileList.GetNgFullFileName(row),
                                 RowQualityText(fileList.Rows[row]));
    if (cmdLineWindow.IsVisible()) RefreshCmdLine();
    if (fileInfoWindow.IsVisible() || cmdLineWindow.IsVisible())
        actions[QStringLiteral("actExploreDirectory")]->setText(
            FormatAppString(AppStrings().Main.ExploreDirectoryOf, fileList.Rows[row].Directory));
    // The analysis runs on a worker; only the answer for the latest row counts.
    const int ticket = ++audioTrackTicket;
    const QString file = fileList.GetNgFullFileName(row);
    const QString ffmpeg = GetFFmpegExe(AppParams);
    QPointer<TFormMain> self(this);
    QThreadPool::globalInstance()->start([self, ticket, file, ffmpeg] {
        const QStringList items = AudioTrackItems(GetVideoFileInfo(file, ffmpeg));
        // The answer goes through the application object: the window may be gone.
        QMetaObject::invokeMethod(
            qApp,
            [self, ticket, items] {
                if (self && ticket == self->audioTrackTicket) self->panel->SetAudioTracks(items);
            },
            Qt::QueuedConnection);
    });
}

void TFormMain::RefreshCmdLine() {
    const int row = listView->CurrentRow();
    std::optional<TConversionRow> current;
    if (fileList.IsValidRowIndex(row)) current = ConversionRows(fileList)[size_t(row)];
    const QString ffmpeg = GetFFmpegExe(AppParams);
    const TEncoderSettings settings = EncoderSettings();
    const TEncoderOptionTables optionTables = tables;
    const TMainModuleStrings texts = AppStrings().Main;
    // The analysis (usually from the cache) and ffmpeg's encoder list may each take
    // seconds: they run on a worker, and only the answer for the latest request counts.
    const int ticket = ++cmdLineTicket;
    QPointer<TFormMain> self(this);
    QThreadPool::globalInstance()->start(
        [self, ticket, current, ffmpeg, settings, optionTables, texts] {
            const TVideoFileInfo info =
                current ? GetVideoFileInfo(current->FileName, ffmpeg) : TVideoFileInfo();
            const QString text = CommandLineText(settings, optionTables, texts,
                                                 current ? &*current : nullptr, info, ffmpeg);
            QMetaObject::invokeMethod(
                qApp,
                [self, ticket, text] {
                    // A window closed meanwhile stays closed.
                    if (self && ticket == self->cmdLineTicket && self->cmdLineWindow.IsVisible())
                        self->cmdLineWindow->ShowText(AppStrings().Main.CommandLineInfo, text);
                },
                Qt::QueuedConnection);
        });
}

void TFormMain::StartPreview(bool encoding, int percent) {
    preview->ClosePreview();
    if (fileList.RowCount() == 0) return;
    if (!fileList.IsValidRowIndex(listView->CurrentRow()))
        ng->setCurrentIndex(listView->Model()->index(0, colFileName));
    const TConversionRow r = ConversionRows(fileList)[size_t(listView->CurrentRow())];
    const QString ffmpeg = GetFFmpegExe(AppParams);
    const QString ffplay = GetFFplayExe(AppParams);
    const TEncoderSettings settings = EncoderSettings();
    const TEncoderOptionTables optionTables = tables;
    const TMainModuleStrings texts = AppStrings().Main;
    // The analysis and ffmpeg's encoder list on a worker, as for the command line;
    // the player starts when they are known, unless another preview was asked for.
    const int ticket = ++previewTicket;
    QPointer<TFormMain> self(this);
    QThreadPool::globalInstance()->start([self, ticket, r, ffmpeg, ffplay, settings, optionTables,
                                          texts, encoding, percent] {
        const TVideoFileInfo info = GetVideoFileInfo(r.FileName, ffmpeg);
        TEncodingParams ep;
        ep.fIn = r.FileName;
        const TChapterSpan span{r.ChapterStartMs, r.ChapterEndMs};
        TBuildContext context{settings, optionTables, info, texts, ffmpeg, ffplay};
        context.Chapter = r.IsChapter ? &span : nullptr;
        context.Encoders = GetFFmpegEncoders(ffmpeg);
        // A start from the drop-down replaces the time range: that share of the file.
        if (percent >= 0) {
            context.StartFromPercentMode = true;
            ep.StartOffsetMs =
                percent >= 1 ? SaturateToInt(RoundHalfEven(percent * info.Duration / 100.0)) : 0;
            ep.EndOffsetMs = -1;
            ep.DurationMs = -1;
        }
        // Settings that give no command still preview: ffmpeg then says what it refuses.
        static_cast<void>(GetEncodingParams(ep, context));
        QMetaObject::invokeMethod(
            qApp,
            [self, ticket, ep, encoding] {
                if (!self || ticket != self->previewTicket) return;
                if (encoding)
                    self->preview->StartEncodingPreview(ep.ffmpeg, ep.ParamsPreviewEncoding);
                else
                    self->preview->StartFilterPreview(ep.ffplay, ep.ParamsFFplay);
            },
            Qt::QueuedConnection);
    });
}

void TFormMain::StopAdding() {
    adder->Stop();
    pnAdding->hide();
    RefreshList();
}
