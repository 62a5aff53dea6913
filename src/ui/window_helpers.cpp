#include "ui/window_helpers.h"

#include "core/app_params.h"
#include "lang/app_strings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIconEngine>
#include <QStyle>
#include <QStyleFactory>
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

namespace {

class TStandardIconEngine : public QIconEngine {
  public:
    explicit TStandardIconEngine(QStyle::StandardPixmap pixmap) : which(pixmap) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new TStandardIconEngine(which); }
    bool isNull() override { return false; }

  private:
    const QIcon& Icon() {
        if (icon.isNull()) icon = QApplication::style()->standardIcon(which);
        return icon;
    }
    QStyle::StandardPixmap which;
    QIcon icon;
};

} // namespace

QIcon LazyStandardIcon(QStyle::StandardPixmap which) {
    return QIcon(new TStandardIconEngine(which));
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

QFont MonospaceFont() {
    if (AppParams.MonospaceFont.Name.isEmpty()) AppParams.MonospaceFont = ChooseMonospaceFont();
    return QFont(AppParams.MonospaceFont.Name, AppParams.MonospaceFont.Size);
}

void ApplyVisualStyle(const QString& name) {
    static const QString systemStyle = QApplication::style()->name();
    const bool known = QStyleFactory::keys().contains(name, Qt::CaseInsensitive);
    QApplication::setStyle(known ? name : systemStyle);
}

QString FileDialogFilter(const QString& text, const QString& extension) {
    QString words = text.trimmed();
    if (words.endsWith(u')') && words.contains(u'(')) words = words.left(words.lastIndexOf(u'(')).trimmed();
    return words + QStringLiteral(" (*.") + extension.toLower() + QStringLiteral(" *.") +
           extension.toUpper() + u')';
}

QString AskSaveFileName(QWidget* owner, const QString& startFile, const QString& filterText,
                        const QString& extension) {
    QString file = QFileDialog::getSaveFileName(owner, QString(), startFile,
                                                FileDialogFilter(filterText, extension));
    if (file.isEmpty()) return file;
    if (QFileInfo(file).suffix().isEmpty()) file += u'.' + extension;
    AppParams.LastDir = QFileInfo(file).absolutePath();
    return file;
}

QString AskOpenFileName(QWidget* owner, const QString& startDir, const QString& filterText,
                        const QString& extension) {
    const QString file = QFileDialog::getOpenFileName(owner, QString(), startDir,
                                                      FileDialogFilter(filterText, extension));
    if (!file.isEmpty()) AppParams.LastDir = QFileInfo(file).absolutePath();
    return file;
}
