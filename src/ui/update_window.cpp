/*
 * Drives the update-check dialog. Open shows the window and either starts a check or explains in
 * the memo why none is made. CheckNow resets the view, disables its button and starts the
 * TUpdateChecker; the checker's Finished signal brings ShowResult. ShowResult colours the memo by
 * outcome, fills in the latest version when it is known, offers the download page only when an
 * update exists and enables the check button again. ClearStatus is the shared reset: palette
 * colours, an empty memo and a hidden download button.
 */
#include "ui/update_window.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "ui/window_helpers.h"

#include <QAction>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A string-table text as the memo shows it: its line breaks as lines.
QString Lines(const QString& text) {
    // The text goes through FormatAppString first, and only then do its CRLF pairs become single
    // newlines.
    return FormatAppString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel* Bold(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TFormCheckUpdate::TFormCheckUpdate(QWidget* parent)
    : QDialog(parent), checker(new TUpdateChecker(this)) {
    setObjectName(QStringLiteral("FormCheckUpdate"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    lblUserVersionDesc = new QLabel;
    // Shows the running program's version, fixed at construction.
    lblUserVersion = Bold(new QLabel(AppVersion));
    lblLatestVersionDesc = new QLabel;
    lblLatestVersion = Bold(new QLabel);
    lblLatestVersion->setObjectName(QStringLiteral("lblLatestVersion"));
    me = new QPlainTextEdit;
    me->setObjectName(QStringLiteral("me"));
    me->setReadOnly(true);
    me->setFont(MonospaceFont());
    btnCheckNow = new QPushButton;
    btnGoToDownloadPage = new QPushButton;
    btnGoToDownloadPage->setObjectName(QStringLiteral("btnGoToDownloadPage"));
    btnClose = new QPushButton;

    auto* versions = new QGridLayout;
    versions->addWidget(lblUserVersionDesc, 0, 0);
    versions->addWidget(lblUserVersion, 0, 1);
    versions->addWidget(lblLatestVersionDesc, 1, 0);
    versions->addWidget(lblLatestVersion, 1, 1);
    versions->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCheckNow);
    buttons->addWidget(btnGoToDownloadPage);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(versions);
    layout->addWidget(me, 1);
    layout->addLayout(buttons);
    resize(480, 300);

    connect(btnCheckNow, &QPushButton::clicked, this, &TFormCheckUpdate::CheckNow);
    connect(btnGoToDownloadPage, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(AppHomePage)); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
    connect(checker, &TUpdateChecker::Finished, this, &TFormCheckUpdate::ShowResult);
    // SetLang gives every label and button its text; ClearStatus then hides the download button
    // until an update is found.
    SetLang();
    ClearStatus();
}

void TFormCheckUpdate::SetLang() {
    const TCheckUpdateModuleStrings& t = AppStrings().CheckUpdate;
    setWindowTitle(t.Caption);
    lblUserVersionDesc->setText(t.lblUserVersion);
    lblLatestVersionDesc->setText(t.lblLatestVersion);
    btnCheckNow->setText(t.CheckNow);
    btnGoToDownloadPage->setText(t.btnDownload + QStringLiteral("..."));
    btnGoToDownloadPage->setToolTip(t.GoToDownloadPage);
    btnClose->setText(t.actClose);
}

void TFormCheckUpdate::ClearStatus() {
    // The palette's Button and WindowText colours are the neutral look, also used for an
    // up-to-date result.
    SetStatusColors({palette().color(QPalette::Button), palette().color(QPalette::WindowText)});
    me->clear();
    btnGoToDownloadPage->hide();
}

void TFormCheckUpdate::SetStatusColors(const TStatusColors& colors) {
    // The style sheet sits on the memo alone; colour names are #rrggbb, so any alpha is dropped.
    me->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; }")
                          .arg(colors.Background.name(), colors.Font.name()));
}

void TFormCheckUpdate::SetStatusText(const QString& text) {
    me->setPlainText(text);
}

QString TFormCheckUpdate::StatusText() const {
    return me->toPlainText();
}

QString TFormCheckUpdate::LatestVersion() const {
    return lblLatestVersion->text();
}

bool TFormCheckUpdate::DownloadOffered() const {
    // Uses isHidden rather than isVisible, so the answer holds while the window itself is hidden.
    return !btnGoToDownloadPage->isHidden();
}

void TFormCheckUpdate::Open(const QString& url, bool installed) {
    const TCheckUpdateModuleStrings& t = AppStrings().CheckUpdate;
    address = url;
    ClearStatus();
    // The window is shown and raised first, so the reason or the checking text appears in a window
    // already on screen.
    show();
    raise();
    // Nothing is asked of an address that cannot answer.
    btnCheckNow->setEnabled(!installed && !address.isEmpty());
    if (installed)
        SetStatusText(Lines(t.UpdatesFromPackages));
    else if (address.isEmpty())
        SetStatusText(Lines(FormatAppString(t.NoUpdateAddress, AppParams.IniName)));
    else
        CheckNow();
}

void TFormCheckUpdate::CheckNow() {
    ClearStatus();
    // The button stays disabled until ShowResult, so a second click cannot start another check
    // while one is running.
    btnCheckNow->setEnabled(false);
    lblLatestVersion->clear();
    SetStatusText(Lines(AppStrings().CheckUpdate.CheckingUpdates));
    checker->Start(address, AppVersion);
}

void TFormCheckUpdate::ShowResult(const TUpdateCheckResult& result) {
    const TCheckUpdateModuleStrings& t = AppStrings().CheckUpdate;
    const TStatusColors failed{QColor(250, 218, 218), QColor(79, 11, 11)};
    const TStatusColors available{QColor(230, 240, 227), QColor(29, 47, 26)};
    const TStatusColors none{palette().color(QPalette::Button),
                             palette().color(QPalette::WindowText)};
    switch (result.Kind) {
    case TUpdateCheckResult::TKind::ConnectionFailed:
        SetStatusColors(failed);
        SetStatusText(Lines(t.ConnectionFailed));
        break;
    case TUpdateCheckResult::TKind::CannotRead:
        SetStatusColors(failed);
        // At most 1024 characters of what the checker read are added after a blank line.
        SetStatusText(Lines(t.CannotCheck) + QStringLiteral("\n\n") + result.Text.left(1024));
        break;
    case TUpdateCheckResult::TKind::UpToDate:
        SetStatusColors(none);
        SetStatusText(Lines(t.NoUpdates));
        lblLatestVersion->setText(result.LatestVersion);
        break;
    case TUpdateCheckResult::TKind::UpdateAvailable:
        SetStatusColors(available);
        SetStatusText(Lines(t.UpdatesAvailable) + QStringLiteral("\n\nLatestVersion=") +
                      result.LatestVersion + QStringLiteral("\nReleaseDate=") + result.ReleaseDate);
        lblLatestVersion->setText(result.LatestVersion);
        // The download button appears only when there is a home page to open.
        btnGoToDownloadPage->setVisible(!AppHomePage.isEmpty());
        break;
    }
    // Every outcome, failures included, enables the button again so the check can be repeated.
    btnCheckNow->setEnabled(true);
}
