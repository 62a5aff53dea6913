/*
 * Builds a fixed-width, always-on-top about dialog with the application's icon, name, release
 * date, home page, tool sites and a label of component versions. The versions are gathered once,
 * after the first show. showEvent calls AskVersions, which runs the queries on the global thread
 * pool and posts the joined text back to the user-interface thread. There the text replaces the
 * localised please-wait placeholder that SetLang keeps current, and VersionsText stops returning
 * empty.
 */
#include "ui/about_window.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "media/mediainfo_analysis.h"
#include "reports/html_report.h"
#include "reports/tools_info.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// Returns a centred label holding one hyperlink that opens in the system browser; the URL is
// attribute-escaped and the text HTML-escaped, so quotes or angle brackets in either cannot break
// the markup.
QLabel* Link(const QString& text, const QString& url) {
    auto* label = new QLabel(QStringLiteral("<a href=\"") + HtmlAttributeEscape(url) +
                             QStringLiteral("\">") + HtmlEscape(text) + QStringLiteral("</a>"));
    label->setOpenExternalLinks(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(AppFullName);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    lblReleaseDate = new QLabel;
    lblReleaseDate->setAlignment(Qt::AlignCenter);
    lblVersionsCaption = new QLabel;
    lblVersionsCaption->setAlignment(Qt::AlignCenter);
    QFont bold = lblVersionsCaption->font();
    bold.setBold(true);
    lblVersionsCaption->setFont(bold);
    lblVersions = new QLabel;
    lblVersions->setObjectName(QStringLiteral("lblVersions"));
    lblVersions->setAlignment(Qt::AlignCenter);
    lblVersions->setWordWrap(true);
    lblVersions->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(lblReleaseDate);
    // An empty home page leaves the link out rather than showing an empty anchor.
    if (!AppHomePage.isEmpty()) layout->addWidget(Link(AppHomePage, AppHomePage));
    layout->addSpacing(12);
    layout->addWidget(lblVersionsCaption);
    layout->addWidget(lblVersions);
    layout->addSpacing(12);
    layout->addWidget(
        Link(QStringLiteral("FFmpeg - https://ffmpeg.org"), QStringLiteral("https://ffmpeg.org")));
    layout->addWidget(Link(QStringLiteral("MediaInfo - https://mediaarea.net"),
                           QStringLiteral("https://mediaarea.net")));
    btnClose = new QPushButton;
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
    layout->addWidget(btnClose, 0, Qt::AlignCenter);
    // The key that opens the window closes it too.
    auto* again = new QAction(this);
    again->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F1")));
    connect(again, &QAction::triggered, this, &QDialog::hide);
    addAction(again);
    // SetLang fills every translatable text, the placeholder included, so it must run after all
    // labels and the button exist.
    SetLang();
    // The width stays fixed, so adjustSize after the versions arrive changes only the height the
    // word-wrapped versions label needs.
    setFixedWidth(460);
}

void TFormAbout::SetLang() {
    const TAboutModuleStrings& t = AppStrings().About;
    setWindowTitle(t.Caption);
    lblReleaseDate->setText(FormatAppString(t.ReleaseDate, AppReleaseDate));
    lblVersionsCaption->setText(t.VersionsInUse);
    if (!versionsKnown) lblVersions->setText(AppStrings().Main.PleaseWait);
    btnClose->setText(AppStrings().Errors.actClose);
}

QString TFormAbout::VersionsText() const {
    return versionsKnown ? lblVersions->text() : QString();
}

void TFormAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    AskVersions();
}

void TFormAbout::AskVersions() {
    // Every show calls here, but a query runs only while none is pending and none has yet
    // delivered its text.
    if (versionsKnown || asking) return;
    asking = true;
    // ffmpeg answers in a moment; the window does not wait for it.
    QPointer<TFormAbout> self(this);
    // The tool paths are read on the user-interface thread and copied into the task, which works
    // only on those copies.
    QThreadPool::globalInstance()->start(
        [self, ffmpeg = GetFFmpegExe(AppParams), mediaInfo = GetMediaInfoDll(AppParams)] {
            // Lines keep a fixed order: Qt, then the MediaInfo library, then ffmpeg's first
            // version line, each left out when its query is empty; with an empty ffmpeg answer the
            // text has two lines.
            QStringList lines{QStringLiteral("Qt ") + QString::fromLatin1(qVersion())};
            const QString library = MediaInfoLibraryVersion(mediaInfo);
            if (!library.isEmpty()) lines << library;
            const QString tool = ToolVersionLine(ffmpeg);
            if (!tool.isEmpty()) lines << tool;
            QMetaObject::invokeMethod(
                qApp,
                [self, text = lines.join(u'\n')] {
                    // The QPointer is null when the window was destroyed while the queries ran,
                    // and the text is then dropped.
                    if (!self) return;
                    self->asking = false;
                    self->versionsKnown = true;
                    self->lblVersions->setText(text);
                    self->adjustSize();
                },
                Qt::QueuedConnection);
        });
}
