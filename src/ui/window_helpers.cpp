/*
 * Shared window services: modal message boxes, a stay-on-top switch, screen fitting of window
 * geometry, a fixed-width font chosen once and kept in AppParams, file dialogs, and a wheel filter
 * for lists and number boxes. Standard icons go through an icon engine that asks the current
 * QStyle for the icon only when it is drawn or measured. It fetches the icon again once
 * StyleGeneration has moved on, and under a dark style it recolours dark one-colour pixmaps light,
 * caching each variant. Every Ask* helper goes through AskFileNames, which calls PrepareFileDialog
 * before showing the dialog.
 */
#include "ui/window_helpers.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "ui/visual_styles.h"

#include <QAbstractFileIconProvider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QWidget>

QMessageBox::StandardButton ShowMessageBox(const QString& text, const QString& title,
                                           QWidget* owner, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, owner);
    // exec returns the clicked standard button as an int, which is cast back to the enum.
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
    QMessageBox box(QMessageBox::Warning, AppName,
                    FormatAppString(AppStrings().Main.FFmpegNotExists, AppName), QMessageBox::Ok,
                    owner);
    // Set before exec, so the box is already on top when it first shows.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

namespace {

// A dark glyph (an arrow, a triangle) would vanish on a dark style: it is drawn light.
QPixmap LightVariant(const QPixmap& pixmap, QIcon::Mode mode) {
    // ARGB32 makes pixelColor give each pixel's alpha, whatever format the pixmap had.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 opaque = 0, gray = 0, colourful = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Nearly transparent pixels are skipped, so antialiased edges do not count in the
            // averages.
            if (c.alpha() < 64) continue;
            ++opaque;
            gray += qGray(c.rgb());
            colourful += c.hsvSaturation() > 60 ? 1 : 0;
        }
    // The pixmap is kept when nothing is opaque, when its average gray is over 110 (already
    // light), or when more than a quarter of it is saturated (a coloured icon). With 100 opaque
    // pixels, average gray 40 and 10 saturated ones, 40 ≤ 110 and 40 ≤ 100, so it is recoloured.
    if (opaque == 0 || gray / opaque > 110 || colourful * 4 > opaque) return pixmap;
    const QColor light = mode == QIcon::Disabled ? QColor(120, 120, 120) : QColor(225, 225, 225);
    // Every pixel takes the flat light colour with its own alpha, so the glyph's shape and smooth
    // edges survive.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = light;
            c.setAlpha(image.pixelColor(x, y).alpha());
            image.setPixelColor(x, y, c);
        }
    QPixmap result = QPixmap::fromImage(image);
    // The source's ratio is kept so the variant is drawn at the same logical size.
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

class TStandardIconEngine : public QIconEngine {
  public:
    explicit TStandardIconEngine(QStyle::StandardPixmap pixmap) : which(pixmap) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The pixmap is asked for in device pixels. For a 16x16 rect at ratio 2 that is 32x32,
        // which is 16x16 once the ratio is set.
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        // A smaller icon is centred: if it comes back 24x24 device pixels, it shows at 12x12 and
        // is offset by 2 each way.
        const QSize shown = image.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            image);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Icon() runs before the cache lookup, so a style switch clears stale variants before they
        // could be returned.
        const QPixmap plain = Icon().pixmap(size, mode, state);
        // Light styles get the style's own pixmap, uncached.
        if (!IsDarkStyle(AppParams.StyleName)) return plain;
        // One cache entry for each size, mode and state.
        const QString key = QStringLiteral("%1x%2/%3/%4")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode))
                                .arg(int(state));
        auto it = light.find(key);
        if (it == light.end()) it = light.insert(key, LightVariant(plain, mode));
        return *it;
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Only the pixmap kind is copied; the clone fetches its own icon when first used.
    QIconEngine* clone() const override { return new TStandardIconEngine(which); }
    // The engine counts as non-null before any icon is fetched, so a QIcon holding it is drawn.
    bool isNull() override { return false; }

  private:
    // Made again after a style switch: each style has its own icons and variants.
    const QIcon& Icon() {
        // The icon is fetched on first use and again whenever StyleGeneration differs from the one
        // it was made for. The light variants go with it, since they came from the old icon.
        if (icon.isNull() || madeFor != StyleGeneration()) {
            icon = QApplication::style()->standardIcon(which);
            madeFor = StyleGeneration();
            light.clear();
        }
        return icon;
    }
    QStyle::StandardPixmap which;
    QIcon icon;
    int madeFor = -1;
    QHash<QString, QPixmap> light; // the light variants made so far
};

} // namespace

QIcon LazyStandardIcon(QStyle::StandardPixmap which) {
    // The QIcon takes ownership of the engine.
    return QIcon(new TStandardIconEngine(which));
}

QRect FitOnScreen(const QRect& wanted, const QRect& available, const QSize& frame) {
    // With no valid screen area the geometry comes back unchanged.
    if (!available.isValid()) return wanted;
    // Size is capped to what the frame leaves, at least 1. Wanted 1200x900 on a 1920x1040 area at
    // (0,0) with frame 16x40 gives 1200x900.
    const int width = std::max(1, std::min(wanted.width(), available.width() - frame.width()));
    const int height = std::max(1, std::min(wanted.height(), available.height() - frame.height()));
    // The inner area starts below the title bar and inside the left border.
    const int left = frame.width() / 2, top = frame.height() - frame.width() / 2;
    const int minX = available.left() + left, minY = available.top() + top;
    // The outer max keeps the upper bound at or above the lower one, which std::clamp requires
    // when the window is wider than the room left. Continuing the example: left 8 and top 32, x
    // lies in 8..712 and y in 32..132, so a wanted y of 300 becomes 132.
    const int x = std::clamp(wanted.x(), minX,
                             std::max(minX, available.right() + 1 - width - frame.width() + left));
    const int y = std::clamp(
        wanted.y(), minY, std::max(minY, available.bottom() + 1 - height - frame.height() + top));
    return {x, y, width, height};
}

bool SetWindowTopMost(QWidget* window, bool topMost) {
    if (!window) return false;
    // Read before the flag change, because changing the flags hides the window.
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing the flags hides the window; bring it back where it was.
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
    // True when the flag now reads as asked.
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost;
}

TFontParams ChooseMonospaceFont() {
    const QStringList families = QFontDatabase::families();
    const struct {
        const char* name;
        int size;
    } choices[] = {{"Fira Mono", 9}, {"Consolas", 10}, {"Courier New", 9}};
    // The order of the table is the order of preference.
    for (const auto& c : choices)
        if (families.contains(QString::fromLatin1(c.name), Qt::CaseInsensitive))
            return {QString::fromLatin1(c.name), c.size};
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSize is not positive when the font is sized in pixels; 9 is used then.
    return {fixed.family(), fixed.pointSize() > 0 ? fixed.pointSize() : 9};
}

QFont MonospaceFont() {
    // An empty name means no font has been chosen yet; the choice is saved so the font list is
    // read only once.
    if (AppParams.MonospaceFont.Name.isEmpty()) AppParams.MonospaceFont = ChooseMonospaceFont();
    return QFont(AppParams.MonospaceFont.Name, AppParams.MonospaceFont.Size);
}

QString FileDialogFilter(const QString& text, const QString& extension) {
    QString words = text.trimmed();
    // Only the last bracket group is stripped. "Ini files (*.INI)" with "ini" gives "Ini files
    // (*.ini *.INI)".
    if (words.endsWith(u')') && words.contains(u'('))
        words = words.left(words.lastIndexOf(u'(')).trimmed();
    return words + QStringLiteral(" (*.") + extension.toLower() + QStringLiteral(" *.") +
           extension.toUpper() + u')';
}

namespace {

// Folders and files by what the file system says of them, never by their contents.
class TPlainIconProvider : public QAbstractFileIconProvider {
  public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        // The file's own icon is never looked up; only whether it is a folder decides.
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        // For example, "mkv" gives "MKV File", and no suffix gives "File".
        return suffix.isEmpty() ? QStringLiteral("File")
                                : suffix.toUpper() + QStringLiteral(" File");
    }
};

} // namespace

void PrepareFileDialog(QFileDialog& dialog) {
    // Static because the dialog keeps only a pointer; one provider serves every dialog.
    static TPlainIconProvider provider;
    dialog.setIconProvider(&provider);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
}

QStringList AskFileNames(QWidget* owner, QFileDialog::AcceptMode mode,
                         QFileDialog::FileMode fileMode, const QString& start,
                         const QString& filter, const QString& title) {
    QFileDialog dialog(owner, title, start, filter);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    // Start is preselected when it is an existing file, or in save mode when it is not an existing
    // folder (a new name). Otherwise it is only the folder shown.
    if (QFileInfo(start).isFile() || (mode == QFileDialog::AcceptSave && !QFileInfo(start).isDir()))
        dialog.selectFile(start);
    // Cancelling gives an empty list, so the callers' value(0) yields an empty string.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString AskSaveFileName(QWidget* owner, const QString& startFile, const QString& filterText,
                        const QString& extension) {
    QString file = AskFileNames(owner, QFileDialog::AcceptSave, QFileDialog::AnyFile, startFile,
                                FileDialogFilter(filterText, extension))
                       .value(0);
    // "report" becomes "report.ext", while "report.old" is kept as chosen.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += u'.' + extension;
    return file;
}

QString AskOpenFileName(QWidget* owner, const QString& startDir, const QString& filterText,
                        const QString& extension) {
    return AskFileNames(owner, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, startDir,
                        FileDialogFilter(filterText, extension))
        .value(0);
}

QString AskFolder(QWidget* owner, const QString& startDir, const QString& title) {
    return AskFileNames(owner, QFileDialog::AcceptOpen, QFileDialog::Directory, startDir, QString(),
                        title)
        .value(0);
}

namespace {

class TWheelGuard : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds because the filter is installed only on widgets, in WheelOnlyWhenFocused.
        if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            // Unaccepted, the wheel goes on to the widget's parents.
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

void WheelOnlyWhenFocused(QWidget* root) {
    // A single guard serves every box and lives for the whole program.
    static TWheelGuard* guard = new TWheelGuard;
    QList<QWidget*> boxes;
    for (QComboBox* box : root->findChildren<QComboBox*>())
        boxes << box;
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        boxes << box;
    for (QWidget* box : boxes) {
        // StrongFocus stops the wheel from giving the box focus, so the filter's hasFocus test
        // stays false until the box is clicked or tabbed into.
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(guard);
    }
}
