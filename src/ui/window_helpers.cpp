#include "ui/window_helpers.h"

#include "core/app_params.h"
#include "lang/app_strings.h"

#include <QFontDatabase>
#include <QWidget>

QMessageBox::StandardButton ShowMessageBox(const QString& text, const QString& title,
                                           QWidget* owner, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, owner);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowWarningBox(const QString& text, const QString& title, QWidget* owner) {
    ShowMessageBox(text, title, owner, QMessageBox::Warning);
}

void ShowInfoDlg(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, AppName, text, QMessageBox::Ok);
    box.exec();
}

void ShowFFmpegNotFound(QWidget* owner) {
    QMessageBox box(
        QMessageBox::Warning, AppName,
        FormatAppString(AppStrings().Main.FFmpegNotExists, AppName),
        QMessageBox::Ok, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

bool SetWindowTopMost(QWidget* window, bool topMost) {
    if (!window) return false;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing the flags hides the window; bring it back where it was.
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost;
}

TFontParams ChooseMonospaceFont() {
    const QStringList families = QFontDatabase::families();
    const struct {
        const char* name;
        int size;
    } choices[] = {{"Fira Mono", 9}, {"Consolas", 10}, {"Courier New", 9}};
    for (const auto& c : choices)
        if (families.contains(QString::fromLatin1(c.name), Qt::CaseInsensitive))
            return {QString::fromLatin1(c.name), c.size};
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return {fixed.family(), fixed.pointSize() > 0 ? fixed.pointSize() : 9};
}
