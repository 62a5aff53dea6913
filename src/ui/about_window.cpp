#include "ui/about_window.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "reports/html_report.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
    setWindowTitle(AppStrings().About.Caption);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* title = new QLabel(AppFullName);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(Link(AppHomePage, AppHomePage));
    layout->addWidget(Link(AppStrings().About.Donation, AppHomePage));
    layout->addSpacing(12);
    layout->addWidget(
        Link(QStringLiteral("FFmpeg - https://ffmpeg.org"), QStringLiteral("https://ffmpeg.org")));
    layout->addWidget(Link(QStringLiteral("MediaInfo - https://mediaarea.net"),
                           QStringLiteral("https://mediaarea.net")));
    auto* close = new QPushButton(AppStrings().Main.Close);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addWidget(close, 0, Qt::AlignCenter);
    // The key that opens the window closes it too.
    auto* again = new QAction(this);
    again->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F1")));
    connect(again, &QAction::triggered, this, &QDialog::hide);
    addAction(again);
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}
