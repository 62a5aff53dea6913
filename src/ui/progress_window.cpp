#include "ui/progress_window.h"

#include "core/app_params.h"
#include "core/ini_file.h"
#include "platform/system_helpers.h"
#include "lang/app_strings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QLabel* ValueLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TFormProgress::TFormProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormProgress"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(600, 300);
    resize(760, 480);

    lblEncoderOutput = new QLabel;
    me = new QPlainTextEdit;
    me->setObjectName(QStringLiteral("me"));
    me->setReadOnly(true);
    me->setLineWrapMode(QPlainTextEdit::NoWrap);
    me->setFont(QFont(AppParams.MonospaceFont.Name, AppParams.MonospaceFont.Size));
    me->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #1e1e1e; color: #d8d8d8; }"));

    auto* grid = new QGridLayout;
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
    auto* values = new QHBoxLayout;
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
    chCloseAfterConversion->setChecked(true);
    btnAbort = new QPushButton;
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chHideEncoderOutput);
    bottom->addWidget(chCloseAfterConversion);
    bottom->addStretch(1);
    bottom->addWidget(btnAbort);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblEncoderOutput);
    layout->addWidget(me, 1);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    LoadSettings();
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

void TFormProgress::SetBar(int percentage) {
    pbFile->setValue(percentage);
    // Three levels: the bar warms up as the file nears its end.
    const char* color = percentage >= 90 ? "#2e8b3a" : percentage >= 70 ? "#5aa02c" : "#3b78c8";
    pbFile->setStyleSheet(
        QStringLiteral(
            "QProgressBar { text-align: center; } QProgressBar::chunk { background: %1; }")
            .arg(QLatin1String(color)));
}

void TFormProgress::BatchStarted() {
    converting = true;
    abortSent = false;
    SetBar(0);
    btnAbort->setText(AppStrings().Main.Abort);
}

void TFormProgress::FileStarted(const QString& input, int no, int count) {
    fileNo = no;
    fileCount = count;
    lblInputFile->setText(input);
    lblOutputFile->clear();
    for (QLabel* l : {lblTime, lblSize, lblBitrate, lblSpeed})
        l->clear();
    lblStatus->setStyleSheet(QString());
    lblStatus->setText(AppStrings().Main.PleaseWait);
    me->setPlainText(AppStrings().Main.PleaseWait);
    SetBar(0);
}

void TFormProgress::OutputChosen(const QString& output) {
    lblOutputFile->setText(output);
}

void TFormProgress::ShowProgress(const TProgressSnapshot& s, const QStringList& output) {
    if (!s.Valid) return;
    if (!s.TimeLabel.isEmpty()) lblTime->setText(s.TimeLabel);
    if (!s.SizeText.isEmpty()) lblSize->setText(s.SizeText);
    if (!s.BitrateText.isEmpty()) lblBitrate->setText(s.BitrateText);
    if (!s.SpeedText.isEmpty()) lblSpeed->setText(s.SpeedText);
    if (s.Percentage > 0) {
        SetBar(s.Percentage);
        lblStatus->setText(s.StatusText);
        setWindowTitle(
            AppStrings().Progress.lblProgress +
            QStringLiteral(" %1% (%2 / %3)").arg(s.Percentage).arg(fileNo).arg(fileCount));
    }
    if (!chHideEncoderOutput->isChecked() || s.Percentage == 100 || HasClosingStatistics(output)) {
        me->setPlainText(output.join(u'\n'));
        if (AppParams.ScrollProgressToBottom)
            me->verticalScrollBar()->setValue(me->verticalScrollBar()->maximum());
    }
}

void TFormProgress::FileFinished(const QString& status, bool failed) {
    if (!failed) SetBar(100);
    lblStatus->setText(status);
    lblStatus->setStyleSheet(failed ? QStringLiteral("color: #c80000;")
                                    : QStringLiteral("color: #008000;"));
}

void TFormProgress::BatchFinished() {
    converting = false;
    btnAbort->setText(AppStrings().Main.Close);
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

void TFormProgress::LoadSettings() {
    if (!FileExists(AppParams.IniName)) return;
    TProgressSettings p = StoredSettings();
    LoadProgressSettings(TIniFile(AppParams.IniName), p);
    chHideEncoderOutput->setChecked(p.DontShowEncoderOutput);
    chCloseAfterConversion->setChecked(p.CloseAfterConversion);
    resize(p.Width, p.Height);
    AppParams.ScrollProgressToBottom = p.AutoScrollMemoToBottom;
}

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

void TFormProgress::closeEvent(QCloseEvent* event) {
    if (converting && !abortSent) {
        abortSent = true;
        Q_EMIT AbortRequested();
    }
    hide();
    event->ignore();
}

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
    chHideEncoderOutput->setText(t.chHideEncoderOutput);
    chCloseAfterConversion->setText(t.chCloseAfterConversion);
    btnAbort->setText(converting ? t.btnAbort : AppStrings().Main.Close);
}
