/*
 * Runs the progress dialog for a batch of conversions. The caller drives it in order:
 * BatchStarted, then for each file FileStarted, OutputChosen, ThreadsChosen, ShowProgress and
 * FileWorking as reports come, then FileFinished, and BatchFinished at the end. Running files are
 * kept in a map by list row, so they stay in row order, and one of them, shownRow, fills the
 * detail labels, bar and encoder output. When the shown file finishes, shownRow goes to -1 and the
 * next report moves the details to the lowest running row. The flags converting and abortSent
 * decide whether Abort or closing the window asks to stop, and make that request go out at most
 * once a batch.
 */
#include "ui/progress_window.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"
#include "ui/visual_styles.h"
#include "ui/window_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A value label whose text the user can select and copy, named so that it can be found by its
// object name.
QLabel* ValueLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Builds the whole layout top to bottom: the overall bar and running list, then the encoder
// output, the detail grid, and the checkbox and button row. After that it loads the stored
// settings and sets the texts.
TFormProgress::TFormProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormProgress"));
    // Kept above other windows from the start; BatchFinished takes this away and BatchStarted puts
    // it back.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(600, 300);
    resize(760, 480);

    lblEncoderOutput = new QLabel;
    me = new QPlainTextEdit;
    me->setObjectName(QStringLiteral("me"));
    me->setReadOnly(true);
    me->setLineWrapMode(QPlainTextEdit::NoWrap);
    me->setFont(MonospaceFont());
    me->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #1e1e1e; color: #d8d8d8; }"));

    auto* grid = new QGridLayout;
    // Puts a caption label in column 0 and a selectable value label in column 1 of grid row r, and
    // writes both back through the pointer references.
    const auto row = [&](int r, QLabel*& desc, QLabel*& value, const char* name) {
        desc = new QLabel;
        value = ValueLabel(QString::fromLatin1(name));
        grid->addWidget(desc, r, 0);
        grid->addWidget(value, r, 1);
    };
    row(0, lblInputFileDesc, lblInputFile, "lblInputFile");
    row(1, lblOutputFileDesc, lblOutputFile, "lblOutputFile");
    row(2, lblStatusDesc, lblStatus, "lblStatus");
    lblProgress = new QLabel;
    pbFile = new QProgressBar;
    pbFile->setObjectName(QStringLiteral("pbFile"));
    pbFile->setRange(0, 100);
    grid->addWidget(lblProgress, 3, 0);
    grid->addWidget(pbFile, 3, 1);
    lblOverall = new QLabel;
    pbOverall = new QProgressBar;
    pbOverall->setObjectName(QStringLiteral("pbOverall"));
    pbOverall->setRange(0, 100);
    lblRunning = new QLabel;
    lstRunning = new QListWidget;
    lstRunning->setObjectName(QStringLiteral("lstRunning"));
    // The list only shows lines; with no selection and no focus the user cannot highlight an
    // entry.
    lstRunning->setSelectionMode(QAbstractItemView::NoSelection);
    lstRunning->setFocusPolicy(Qt::NoFocus);
    auto* overall = new QGridLayout;
    overall->addWidget(lblOverall, 0, 0);
    overall->addWidget(pbOverall, 0, 1);
    overall->addWidget(lblRunning, 1, 0, Qt::AlignTop);
    overall->addWidget(lstRunning, 1, 1);
    overall->setColumnStretch(1, 1);
    auto* values = new QHBoxLayout;
    // Time, size, bit rate and speed sit side by side in one row under the grid's value column,
    // each caption followed by its value and 12 pixels of space.
    for (auto [desc, value, name] : {std::tuple{&lblTimeDesc, &lblTime, "lblTime"},
                                     std::tuple{&lblSizeDesc, &lblSize, "lblSize"},
                                     std::tuple{&lblBitrateDesc, &lblBitrate, "lblBitrate"},
                                     std::tuple{&lblSpeedDesc, &lblSpeed, "lblSpeed"}}) {
        *desc = new QLabel;
        *value = ValueLabel(QString::fromLatin1(name));
        values->addWidget(*desc);
        values->addWidget(*value);
        values->addSpacing(12);
    }
    values->addStretch(1);
    grid->addLayout(values, 4, 1);
    grid->setColumnStretch(1, 1);

    chHideEncoderOutput = new QCheckBox;
    chCloseAfterConversion = new QCheckBox;
    // Checked by default; LoadSettings, called below, replaces this when a settings file exists.
    chCloseAfterConversion->setChecked(true);
    btnAbort = new QPushButton;
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chHideEncoderOutput);
    bottom->addWidget(chCloseAfterConversion);
    bottom->addStretch(1);
    btnSummary = new QPushButton;
    btnSummary->setObjectName(QStringLiteral("btnSummary"));
    // Shown only by BatchFinished when it is given withSummary.
    btnSummary->hide();
    connect(btnSummary, &QPushButton::clicked, this, &TFormProgress::SummaryRequested);
    bottom->addWidget(btnSummary);
    bottom->addWidget(btnAbort);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(overall);
    layout->addWidget(lblEncoderOutput);
    layout->addWidget(me, 1);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    // Runs after every widget exists, because it sets the checkboxes and the window size.
    LoadSettings();
    // While nothing is converting this button acts as Close and only hides the dialog. During a
    // batch, only the first press emits AbortRequested.
    connect(btnAbort, &QPushButton::clicked, this, [this] {
        if (!converting) {
            hide();
            return;
        }
        // A second press sends nothing more.
        if (abortSent) return;
        abortSent = true;
        Q_EMIT AbortRequested();
    });
    SetLang();
}

// The file bar's colour depends on its percentage, so the style sheet is rebuilt on every value.
void TFormProgress::SetBar(int percentage) {
    pbFile->setValue(percentage);
    // Three levels: the bar warms up as the file nears its end.
    const TStyleColors colors = GetStyleColors(AppParams.StyleName);
    pbFile->setStyleSheet(ProgressBarStyleSheet(colors, percentage));
    // The overall bar always gets the level used for 0, so it keeps one colour whatever its value.
    pbOverall->setStyleSheet(ProgressBarStyleSheet(colors, 0));
}

// Sets the current value again so that both bars pick up the colours of the newly chosen style.
void TFormProgress::SetStyleColors() {
    SetBar(pbFile->value());
}

// Resets every counter and the running state for a new batch. The list of running lines is shown
// only when more than one file converts at once.
void TFormProgress::BatchStarted(int count, int filesAtOnce) {
    converting = true;
    // BatchFinished turns topmost off, so a second batch puts it back; the flag check leaves the
    // window alone while it is still set from the constructor.
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint)) SetWindowTopMost(this, true);
    abortSent = false;
    fileNo = finishedCount = 0;
    fileCount = count;
    running.clear();
    shownRow = -1;
    lstRunning->clear();
    // Room for every running line, no more.
    const int lines = std::clamp(filesAtOnce, 1, 8);
    // For example, with 4 files at once, a font height of 16 and a frame of 1: 4*16 + 2 + 6 = 72
    // pixels. Eight lines is the most; more running files scroll.
    lstRunning->setFixedHeight(lines * lstRunning->fontMetrics().height() +
                               2 * lstRunning->frameWidth() + 6);
    lblRunning->setVisible(filesAtOnce > 1);
    lstRunning->setVisible(filesAtOnce > 1);
    SetBar(0);
    UpdateOverall();
    btnAbort->setText(AppStrings().Main.Abort);
    btnSummary->hide();
}

void TFormProgress::FileStarted(int row, const QString& input, int no) {
    // Files may start out of the list's order (the longest first): the title
    // counts the files started.
    ++fileNo;
    // operator[] adds the row's entry on its first report; a row that is already there gets its
    // input and number overwritten.
    TRunningFile& file = running[row];
    file.Input = input;
    file.FileNo = no;
    file.Line = QFileInfo(input).fileName();
    UpdateRunningList();
    // The details follow a new file only when no file is shown, or when the shown row is no longer
    // running.
    if (shownRow < 0 || !running.contains(shownRow)) FollowFirstRunning();
}

// Points the details at the running file with the lowest row, clears the four value labels and the
// status colour, and sets the bar to that file's last percentage. With nothing running it changes
// nothing.
void TFormProgress::FollowFirstRunning() {
    if (running.empty()) return;
    // std::map keeps its keys sorted, so begin() is the lowest row.
    const auto& [row, file] = *running.begin();
    shownRow = row;
    lblInputFile->setText(file.Input);
    lblOutputFile->setText(file.Output);
    for (QLabel* l : {lblTime, lblSize, lblBitrate, lblSpeed})
        l->clear();
    lblStatus->setStyleSheet(QString());
    lblStatus->setText(AppStrings().Main.PleaseWait);
    me->setPlainText(AppStrings().Main.PleaseWait);
    SetBar(file.Percentage);
}

// Reports for rows that are no longer running are dropped. The label changes only when the row is
// the shown one.
void TFormProgress::OutputChosen(int row, const QString& output) {
    const auto it = running.find(row);
    if (it == running.end()) return;
    it->second.Output = output;
    if (row == shownRow) lblOutputFile->setText(output);
}

// Built from parts that are present, each after three spaces. For example, a file at 42% with 4
// threads, 30 fps and speed 1.5x gives "a.mkv   (<threads text>)   42%   30 fps   1.5x". A
// percentage of 0 and empty fps or speed texts are left out.
QString TFormProgress::RunningLine(const TRunningFile& file, const TProgressSnapshot& s) {
    QString line = QFileInfo(file.Input).fileName();
    if (file.Threads > 0)
        line +=
            QStringLiteral("   (") +
            FormatAppString(AppStrings().Progress.RunningThreads, QString::number(file.Threads)) +
            u')';
    if (file.Percentage > 0) line += QStringLiteral("   %1%").arg(file.Percentage);
    if (!s.FpsText.isEmpty()) line += QStringLiteral("   ") + s.FpsText + QStringLiteral(" fps");
    if (!s.SpeedText.isEmpty()) line += QStringLiteral("   ") + s.SpeedText;
    return line;
}

void TFormProgress::ThreadsChosen(int row, int threads) {
    const auto it = running.find(row);
    if (it == running.end()) return;
    it->second.Threads = threads;
    // An empty snapshot drops the fps and speed from the line until the next ShowProgress rebuilds
    // it.
    it->second.Line = RunningLine(it->second, {});
    UpdateRunningList();
}

void TFormProgress::ShowProgress(int row, const TProgressSnapshot& s, const QStringList& output) {
    // Invalid snapshots, and snapshots for rows that are not running, change nothing at all.
    if (!s.Valid) return;
    const auto it = running.find(row);
    if (it == running.end()) return;
    TRunningFile& file = it->second;
    // A report without a percentage keeps the last one, so neither the line nor the overall bar
    // falls back to 0.
    if (s.Percentage > 0) file.Percentage = s.Percentage;
    file.Line = RunningLine(file, s);
    UpdateRunningList();
    UpdateOverall();
    // After FileFinished has cleared shownRow, the first report from any file moves the details to
    // the lowest running row.
    if (shownRow < 0) FollowFirstRunning();
    if (row != shownRow) return;

    // Empty fields keep the value shown before; only a positive percentage moves the bar and
    // replaces the status.
    if (!s.TimeLabel.isEmpty()) lblTime->setText(s.TimeLabel);
    if (!s.SizeText.isEmpty()) lblSize->setText(s.SizeText);
    if (!s.BitrateText.isEmpty()) lblBitrate->setText(s.BitrateText);
    if (!s.SpeedText.isEmpty()) lblSpeed->setText(s.SpeedText);
    if (s.Percentage > 0) {
        SetBar(s.Percentage);
        lblStatus->setText(s.StatusText);
    }
    // When the output is hidden it is still written at 100% and when HasClosingStatistics returns
    // true, so the end of the output can be seen.
    if (!chHideEncoderOutput->isChecked() || s.Percentage == 100 || HasClosingStatistics(output)) {
        me->setPlainText(output.join(u'\n'));
        if (AppParams.ScrollProgressToBottom)
            me->verticalScrollBar()->setValue(me->verticalScrollBar()->maximum());
    }
}

// Replaces the running line with the file name and the status, which drops threads and percentage.
// For the shown row it also clears the status colour that FileFinished may have set.
void TFormProgress::FileWorking(int row, const QString& status) {
    const auto it = running.find(row);
    if (it == running.end()) return;
    it->second.Line = QFileInfo(it->second.Input).fileName() + QStringLiteral("   ") + status;
    UpdateRunningList();
    if (row != shownRow) return;
    lblStatus->setStyleSheet(QString());
    lblStatus->setText(status);
}

// Counts the file as finished whether it worked or not, and removes it from the running map before
// the overall bar is worked out again.
void TFormProgress::FileFinished(int row, const QString& status, bool failed) {
    ++finishedCount;
    running.erase(row);
    UpdateRunningList();
    UpdateOverall();
    // The details stay only when they showed this row, or showed no row. Then shownRow becomes -1
    // while the labels keep this file's end.
    if (row != shownRow && shownRow >= 0) return;
    // The finished file's ending stays in view until the next one reports.
    shownRow = -1;
    if (!failed) SetBar(100);
    lblStatus->setText(status);
    lblStatus->setStyleSheet(failed ? QStringLiteral("color: #c80000;")
                                    : QStringLiteral("color: #008000;"));
}

// Finished files count 100 each and running files count their own percentage. For example, 4 files
// with 1 finished and two running at 50 and 30 give (100 + 80) / 4 = 45. Zero files gives 0 and
// the result never goes above 100.
int TFormProgress::OverallPercentage() const {
    if (fileCount <= 0) return 0;
    // Summed in 64 bits so that a very large batch cannot overflow the sum of percentages.
    std::int64_t parts = std::int64_t(finishedCount) * 100;
    for (const auto& [row, file] : running)
        parts += file.Percentage;
    return int(std::min<std::int64_t>(100, parts / fileCount));
}

void TFormProgress::UpdateOverall() {
    const int percentage = OverallPercentage();
    pbOverall->setValue(percentage);
    pbOverall->setFormat(
        QStringLiteral("%1% (%2 / %3)").arg(percentage).arg(finishedCount).arg(fileCount));
    // Only while converting, so the plain caption that BatchFinished sets stays once the batch is
    // over.
    if (converting)
        setWindowTitle(
            AppStrings().Progress.lblProgress +
            QStringLiteral(" %1% (%2 / %3)").arg(percentage).arg(finishedCount).arg(fileCount));
}

void TFormProgress::UpdateRunningList() {
    // Skipped while the list is hidden or would be hidden; BatchStarted clears the list before the
    // next batch fills it.
    if (!lstRunning->isVisible() && !lstRunning->isVisibleTo(this)) return;
    // Item by item, so that the lines do not flicker.
    int i = 0;
    for (const auto& [row, file] : running) {
        if (i >= lstRunning->count())
            lstRunning->addItem(file.Line);
        else if (lstRunning->item(i)->text() != file.Line)
            lstRunning->item(i)->setText(file.Line);
        ++i;
    }
    // Lines past the number of running files are removed from the end.
    while (lstRunning->count() > i)
        delete lstRunning->takeItem(lstRunning->count() - 1);
}

// Ends the batch. counts, when given, replaces the status in red or green. Abort becomes Close,
// and the window hides when Close after conversion is checked.
void TFormProgress::BatchFinished(bool withSummary, const QString& counts, bool failed) {
    converting = false;
    if (!counts.isEmpty()) {
        lblStatus->setText(counts);
        lblStatus->setStyleSheet(failed ? QStringLiteral("color: #c80000;")
                                        : QStringLiteral("color: #008000;"));
    }
    // Kept in front while it works; after, the windows it opens (the summary) come before it.
    SetWindowTopMost(this, false);
    btnSummary->setVisible(withSummary);
    // From now on the button's handler sees converting as false and only hides the window.
    btnAbort->setText(AppStrings().Errors.actClose);
    setWindowTitle(AppStrings().Progress.Caption);
    if (chCloseAfterConversion->isChecked()) hide();
}

bool TFormProgress::CloseAfterConversion() const {
    return chCloseAfterConversion->isChecked();
}

bool TFormProgress::HideEncoderOutput() const {
    return chHideEncoderOutput->isChecked();
}

int TFormProgress::Percentage() const {
    return pbFile->value();
}

QString TFormProgress::StatusText() const {
    return lblStatus->text();
}

// Without a settings file the constructor's defaults stay. The window's current values are the
// starting point that LoadProgressSettings reads into.
void TFormProgress::LoadSettings() {
    if (!FileExists(AppParams.IniName)) return;
    TProgressSettings p = StoredSettings();
    LoadProgressSettings(TIniFile(AppParams.IniName), p);
    chHideEncoderOutput->setChecked(p.DontShowEncoderOutput);
    chCloseAfterConversion->setChecked(p.CloseAfterConversion);
    // Only the size is applied here.
    resize(p.Width, p.Height);
    // The auto-scroll choice is kept in the global AppParams, which ShowProgress reads.
    AppParams.ScrollProgressToBottom = p.AutoScrollMemoToBottom;
}

// Collects what the window shows now: both checkboxes, position, size and the global auto-scroll
// choice.
TProgressSettings TFormProgress::StoredSettings() const {
    TProgressSettings p;
    p.DontShowEncoderOutput = chHideEncoderOutput->isChecked();
    p.CloseAfterConversion = chCloseAfterConversion->isChecked();
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
    p.AutoScrollMemoToBottom = AppParams.ScrollProgressToBottom;
    return p;
}

// Closing only hides the dialog, so it and its widgets are reused for the next batch. A close
// during a batch counts as Abort and sends the request only if none was sent yet.
void TFormProgress::closeEvent(QCloseEvent* event) {
    if (converting && !abortSent) {
        abortSent = true;
        Q_EMIT AbortRequested();
    }
    hide();
    event->ignore();
}

// The Abort button's caption follows the state: Abort while converting, Close otherwise.
void TFormProgress::SetLang() {
    const TProgressModuleStrings& t = AppStrings().Progress;
    setWindowTitle(t.Caption);
    lblEncoderOutput->setText(t.lblEncoderOutput);
    lblStatusDesc->setText(t.lblStatus);
    lblInputFileDesc->setText(t.lblInputFile);
    lblOutputFileDesc->setText(t.lblOutputFile);
    lblProgress->setText(t.lblProgress);
    lblTimeDesc->setText(t.lblTime);
    lblSizeDesc->setText(t.lblSize);
    lblBitrateDesc->setText(t.lblBitrate);
    lblSpeedDesc->setText(t.lblSpeed);
    lblOverall->setText(t.lblOverall);
    lblRunning->setText(t.lblRunning);
    chHideEncoderOutput->setText(t.chHideEncoderOutput);
    chCloseAfterConversion->setText(t.chCloseAfterConversion);
    btnSummary->setText(t.btnSummary);
    btnAbort->setText(converting ? t.btnAbort : AppStrings().Errors.actClose);
}
