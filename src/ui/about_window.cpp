#include "ui/about_window.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "reports/html_report.h"

#include <QAction>
#include <QApplication>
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(Link(AppHomePage, AppHomePage));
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
    SetLang();
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TFormAbout::SetLang() {
    setWindowTitle(AppStrings().About.Caption);
    btnClose->setText(AppStrings().Main.Close);
}
