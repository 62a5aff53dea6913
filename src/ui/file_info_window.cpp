/*
 * A file information dialog with a general form, video and audio forms chosen by stream number, a
 * data-stream table, the full MediaInfo text and an ffprobe tree. ShowFile records a request and
 * arms a zero-delay single-shot timer. StartAnalysis then queues the analysis on a one-thread
 * pool, and the result is posted back to the user-interface thread, where UpdateList fills every
 * view. A shared counter, latest, marks the current request, so work for a row the user has left
 * is skipped or its result dropped.
 */
#include "ui/file_info_window.h"

#include "core/app_params.h"
#include "core/text_file.h"
#include "lang/app_strings.h"
#include "media/video_file_info.h"
#include "reports/html_report.h"
#include "reports/text_report.h"
#include "ui/window_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Every existing row is removed first, so the form shows only the given rows; values are
// selectable for copying.
void FillForm(QFormLayout* form, const TInfoRows& rows) {
    while (form->rowCount() > 0)
        form->removeRow(0);
    for (const TInfoRow& r : rows) {
        auto* value = new QLabel(r.Value);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(r.Desc, value);
    }
}

// The href is the path's file URL, fully percent-encoded and then attribute-escaped, so names with
// spaces or special characters still open the right file or folder.
QString Link(const QString& text, const QString& path) {
    // Blanks are kept as they are: a name with two blanks shows two.
    return QStringLiteral("<a href=\"") +
           HtmlAttributeEscape(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)) +
           QStringLiteral("\"><span style=\"white-space: pre-wrap\">") + HtmlEscape(text) +
           QStringLiteral("</span></a>");
}

QTreeWidgetItem* Group(QTreeWidgetItem* parent, const QString& title, const TKeyValueList& pairs) {
    // Empty lists add no node and return null, so the tree has no empty groups; each pair becomes
    // one child line of the form "key: value".
    if (pairs.isEmpty()) return nullptr;
    auto* group = new QTreeWidgetItem(parent, {title});
    for (const auto& [key, value] : pairs)
        new QTreeWidgetItem(group, {key + QStringLiteral(": ") + value});
    return group;
}

// Returns the first match, or an empty string for a missing key, which callers treat as absent.
QString Value(const TKeyValueList& pairs, const QString& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return QString();
}

} // namespace

TFormFileInfo::TFormFileInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormFileInfo"));
    // With one thread, requests run in order, and a request queued behind another can be dropped
    // before it starts.
    analyser.setMaxThreadCount(1);
    requestTimer = new QTimer(this);
    // Every ShowFile restarts this single-shot timer, so several calls in one event-loop turn lead
    // to one analysis, of the last file.
    requestTimer->setSingleShot(true);
    connect(requestTimer, &QTimer::timeout, this, &TFormFileInfo::StartAnalysis);
    resize(860, 780);
    lblFileName = new QLabel;
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblDirectory = new QLabel;
    for (QLabel* l : {lblFileName, lblDirectory}) {
        l->setTextFormat(Qt::RichText);
        l->setOpenExternalLinks(true);
    }
    gbGeneral = new QGroupBox;
    general = new QFormLayout(gbGeneral);

    // A stream panel: the stream selector above the stream's values.
    const auto streamPanel = [this](QGroupBox*& group, QComboBox*& selector, QFormLayout*& form) {
        group = new QGroupBox;
        auto* box = new QVBoxLayout(group);
        selector = new QComboBox;
        box->addWidget(selector);
        form = new QFormLayout;
        box->addLayout(form);
        box->addStretch(1);
        // Choosing another stream redraws both stream forms from the stored info, without a new
        // analysis.
        connect(selector, &QComboBox::currentIndexChanged, this, &TFormFileInfo::ShowStreams);
    };
    streamPanel(gbVideo, cbVideoStreamNo, video);
    streamPanel(gbAudio, cbAudioStreamNo, audio);

    lblDataStreams = new QLabel;
    ng = new QTableWidget(0, 2);
    ng->setObjectName(QStringLiteral("ng"));
    ng->verticalHeader()->setVisible(false);
    ng->horizontalHeader()->setStretchLastSection(true);
    ng->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* basic = new QWidget;
    auto* basicLayout = new QVBoxLayout(basic);
    // The stream panels keep their natural height and scroll in a small window.
    auto* streamsArea = new QScrollArea;
    streamsArea->setWidgetResizable(true);
    streamsArea->setFrameShape(QFrame::NoFrame);
    auto* streamsWidget = new QWidget;
    auto* streams = new QHBoxLayout(streamsWidget);
    streams->setContentsMargins(0, 0, 0, 0);
    streams->addWidget(gbVideo, 1);
    streams->addWidget(gbAudio, 1);
    streamsArea->setWidget(streamsWidget);
    basicLayout->addWidget(streamsArea, 3);
    basicLayout->addWidget(lblDataStreams);
    basicLayout->addWidget(ng, 1);
    // The table keeps at least five text lines of height, while the stream panels take three parts
    // of the spare height to its one.
    ng->setMinimumHeight(ng->fontMetrics().height() * 5);

    meMediaInfo = new QPlainTextEdit;
    meMediaInfo->setReadOnly(true);
    meMediaInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    meMediaInfo->setFont(MonospaceFont());
    ngDetails = new QTreeWidget;
    ngDetails->setObjectName(QStringLiteral("ngDetails"));
    ngDetails->setHeaderHidden(true);

    pc = new QTabWidget;
    pc->addTab(basic, QString());
    pc->addTab(meMediaInfo, QStringLiteral("MediaInfo"));
    pc->addTab(ngDetails, QStringLiteral("FFprobe"));

    btnCopy = new QPushButton;
    btnSave = new QPushButton;
    btnClose = new QPushButton;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);

    top = new QFormLayout;
    // SetLang later retitles these row labels through labelForField.
    top->addRow(AppStrings().FileInfo.lblFileName, lblFileName);
    top->addRow(AppStrings().FileInfo.lblDirectory, lblDirectory);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gbGeneral);
    layout->addWidget(pc, 1);
    layout->addLayout(buttons);

    connect(btnCopy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(GetInfoAsText()); });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        const QString file =
            AskSaveFileName(this, info.FileName + QStringLiteral("_info.txt"),
                            AppStrings().FileInfo.dlgSaveFilter, QStringLiteral("txt"));
        if (file.isEmpty()) return;
        QString error;
        // The text is ANSI-encoded and written atomically; the suggested name is the analysed
        // file's full path plus _info.txt.
        if (!WriteFileAtomic(file, EncodeText(GetInfoAsText(), TTextEncoding::Ansi), &error))
            ShowWarningBox(error, AppName, this);
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
    SetLang();
}

void TFormFileInfo::ShowFile(const QString& fileName, const QString& quality) {
    // A result still on its way is for a row the user has left; rows passed over
    // before the window's next turn are not analysed at all.
    ++*latest;
    // analysing stays true until a result for the current request is shown.
    analysing = true;
    requested = fileName;
    requestedQuality = quality;
    requestTimer->start(0);
}

void TFormFileInfo::StartAnalysis() {
    // The request is read when the timer fires, not when it was armed, so it is the newest one.
    const int mine = *latest;
    const QString fileName = requested;
    const QString quality = requestedQuality;
    // The probe of a row the user has moved past need not finish.
    TerminateFFprobeProcesses();
    const QString ffmpeg = GetFFmpegExe(AppParams);
    const QString ffprobe = GetFFprobeExe(AppParams);
    QPointer<TFormFileInfo> self(this);
    // One worker: requests overtaken by a newer one are dropped unrun.
    analyser.start(
        [self, mine, latest = latest, started = started, fileName, quality, ffmpeg, ffprobe] {
            // Checked before and after reading the file, so a newer request stops this one before
            // it starts or before ffprobe runs.
            if (*latest != mine) return;
            // started counts the requests that got past the first check.
            ++*started;
            auto result = std::make_shared<std::pair<TVideoFileInfo, TFFProbe>>();
            result->first = GetVideoFileInfo(fileName, ffmpeg);
            if (*latest != mine) return;
            // Files with many streams can keep ffprobe busy for long.
            const bool many = result->first.NumberOfDataStreams > 20;
            // The three ForceTerminate flags are set together, and only above 20 data streams: 21
            // sets them, 20 does not.
            result->second.ForceTerminate_ReadFormat = result->second.ForceTerminate_ReadStreams =
                result->second.ForceTerminate_ReadChapters = many;
            result->second.ReadFile(ffprobe, fileName);
            QMetaObject::invokeMethod(
                qApp,
                [self, mine, latest, result, quality] {
                    // Dropped when the window is gone or a newer request came meanwhile; the shown
                    // quality changes only with a result that is used.
                    if (!self || mine != *latest) return;
                    self->analysing = false;
                    self->lastQuality = quality;
                    // A new file always starts at the first video and first audio stream.
                    self->UpdateList(result->first, result->second, 1, 1);
                },
                Qt::QueuedConnection);
        });
}

void TFormFileInfo::UpdateList(const TVideoFileInfo& vfi, const TFFProbe& probe, int audioStreamNo,
                               int videoStreamNo) {
    info = vfi;
    // Only the ffprobe text is kept, for Copy and Save.
    ffprobeText = probe.AsText(QStringLiteral("  "));
    meMediaInfo->setPlainText(info.MediaInfoFull);
    const QFileInfo file(info.FileName);
    lblFileName->setText(Link(file.fileName(), info.FileName));
    lblDirectory->setText(Link(file.path(), file.path()));
    ShowGeneral();

    const auto fillNumbers = [](QComboBox* box, int count, int chosen) {
        // Signals are blocked, so refilling does not run ShowStreams before both boxes are ready;
        // it runs once below.
        const QSignalBlocker block(box);
        box->clear();
        for (int i = 1; i <= count; ++i)
            box->addItem(QString::number(i));
        // The 1-based choice becomes a clamped index: with 3 streams, 5 gives index 2 and 0 gives
        // 0. With no streams the box stays empty, its index stays -1, and ShowStreams shows an
        // empty form.
        box->setCurrentIndex(std::clamp(chosen - 1, 0, std::max(0, count - 1)));
        // A single stream needs no choice, so the box is enabled only from two streams on.
        box->setEnabled(count > 1);
    };
    // Streams beyond MaxVideoStreams or MaxAudioStreams are not offered.
    fillNumbers(cbVideoStreamNo, std::min<int>(info.NumberOfVideoStreams, MaxVideoStreams),
                videoStreamNo);
    fillNumbers(cbAudioStreamNo, std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams),
                audioStreamNo);
    ShowStreams();

    const auto rows = DataStreamRows(info);
    // One table row per data stream: a stream text in the first column and its details in the
    // second.
    ng->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        ng->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        ng->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
    ng->resizeColumnToContents(0);
    FillDetailList(probe);
}

void TFormFileInfo::ShowGeneral() {
    TInfoRows rows = GeneralInfoRows(info);
    // The quality from the last shown result is appended as the final row, and only when it is not
    // empty.
    if (!lastQuality.isEmpty()) rows.append({AppStrings().FileInfo.lblLastQuality, lastQuality});
    FillForm(general, rows);
}

void TFormFileInfo::ShowStreams() {
    const int v = cbVideoStreamNo->currentIndex();
    const int a = cbAudioStreamNo->currentIndex();
    // An index of -1, from an empty box, gives an empty form.
    TInfoRows videoRows = v >= 0 ? VideoStreamRows(info.VideoStreams[v]) : TInfoRows();
    // The window names the codec's ID beside it.
    if (v >= 0 && !info.VideoStreams[v].CodecID.isEmpty())
        videoRows[0].Value += QStringLiteral(" (ID: ") + info.VideoStreams[v].CodecID + u')';
    // The audio form gets the same codec-ID suffix on its first row as the video form.
    TInfoRows audioRows = a >= 0 ? AudioStreamRows(info.AudioStreams[a]) : TInfoRows();
    if (a >= 0 && !info.AudioStreams[a].CodecID.isEmpty())
        audioRows[0].Value += QStringLiteral(" (ID: ") + info.AudioStreams[a].CodecID + u')';
    FillForm(video, videoRows);
    FillForm(audio, audioRows);
}

void TFormFileInfo::FillDetailList(const TFFProbe& probe) {
    ngDetails->clear();
    // The tree has up to three top nodes: FORMAT, with format_name added when present; STREAMS
    // with the stream count; and CHAPTERS, only when there are chapters.
    auto* format = new QTreeWidgetItem(ngDetails, {QStringLiteral("FORMAT")});
    const QString formatName = Value(probe.Format().FormatInfo(), QStringLiteral("format_name"));
    if (!formatName.isEmpty()) format->setText(0, QStringLiteral("FORMAT - ") + formatName);
    Group(format, AppStrings().Main.btnInfo, probe.Format().FormatInfo());
    Group(format, QStringLiteral("Tags"), probe.Format().FormatTags());

    const auto& streams = probe.Streams().Items();
    auto* streamsNode =
        new QTreeWidgetItem(ngDetails, {QStringLiteral("STREAMS (%1)").arg(streams.size())});
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // Stream titles are 1-based and gain the codec type and name when present, as in "Stream 1
        // - video - h264".
        QString title = QStringLiteral("Stream %1").arg(i + 1);
        for (const char* key : {"codec_type", "codec_name"}) {
            const QString value = Value(streams[i].StreamInfo, QLatin1String(key));
            if (!value.isEmpty()) title += QStringLiteral(" - ") + value;
        }
        auto* node = new QTreeWidgetItem(streamsNode, {title});
        Group(node, AppStrings().Main.btnInfo, streams[i].StreamInfo);
        Group(node, QStringLiteral("Disposition"), streams[i].StreamDisposition);
        Group(node, QStringLiteral("Tags"), streams[i].StreamTags);
    }
    const auto& chapters = probe.Chapters().Items();
    if (!chapters.empty()) {
        auto* chaptersNode =
            new QTreeWidgetItem(ngDetails, {QStringLiteral("CHAPTERS %1").arg(chapters.size())});
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            auto* node =
                new QTreeWidgetItem(chaptersNode, {QStringLiteral("Chapter %1").arg(i + 1)});
            Group(node, AppStrings().Main.btnInfo, chapters[i].ChapterInfo);
            Group(node, QStringLiteral("Tags"), chapters[i].ChapterTags);
        }
    }
    // Only the top-level nodes are opened: their groups show, but the groups' values stay folded.
    ngDetails->expandToDepth(0);
}

QString TFormFileInfo::GetInfoAsText() const {
    // The qualified name calls the free report function, not this member.
    return ::GetInfoAsText(info, ffprobeText, lastQuality);
}

void TFormFileInfo::SetLang() {
    const TFileInfoModuleStrings& t = AppStrings().FileInfo;
    setWindowTitle(t.Caption);
    gbGeneral->setTitle(t.gbGeneralInfo);
    gbVideo->setTitle(t.gbVideoStream);
    gbAudio->setTitle(t.gbAudioStream);
    // Each form row's label is found through its field widget and retitled.
    for (const auto& [field, text] :
         {std::pair{lblFileName, t.lblFileName}, std::pair{lblDirectory, t.lblDirectory}})
        if (auto* label = qobject_cast<QLabel*>(top->labelForField(field))) label->setText(text);
    // The values shown are described again in the new language.
    if (!info.FileName.isEmpty()) {
        ShowGeneral();
        ShowStreams();
    }
    // The "(FFmpeg)" suffix names the source of the data-stream table.
    lblDataStreams->setText(t.lblDataStreams + QStringLiteral("   (FFmpeg)"));
    ng->setHorizontalHeaderLabels({t.ColumnTitle_Stream, t.ColumnTitle_Details});
    pc->setTabText(0, t.tabBasicInfo);
    btnCopy->setText(t.btnCopy);
    btnSave->setText(t.actSave);
    btnClose->setText(t.actClose);
}
