#pragma once

// Small services every window shares: message boxes, the stay-on-top layer and
// the fixed-width font of the tool-output boxes.

#include "core/app_types.h"

#include <QFileDialog>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStyle>

class QWidget;

QMessageBox::StandardButton ShowMessageBox(const QString& text, const QString& title,
                                           QWidget* owner,
                                           QMessageBox::Icon icon = QMessageBox::Information,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
void ShowWarningBox(const QString& text, const QString& title, QWidget* owner);
// A plain dialog with an OK button and no icon, centred on the screen.
void ShowInfoDlg(const QString& text);
// Tells that ffmpeg could not be found (the box stays above every window).
void ShowFFmpegNotFound(QWidget* owner);

// The style's standard icon, made when it is first drawn: a window with many
// actions shows sooner when the icons of its menus wait until a menu opens.
QIcon LazyStandardIcon(QStyle::StandardPixmap which);

// The lists and number boxes below root take the mouse wheel only once clicked
// or tabbed into; before that the wheel scrolls what holds them, so scrolling a
// panel past a closed list never changes its choice.
void WheelOnlyWhenFocused(QWidget* root);

// A window's inner geometry brought onto the screen's available area: no larger
// than it leaves room for with the window's frame (frame: the frame's extra width
// and height), and moved so that all of it, the title bar included, is on it.
QRect FitOnScreen(const QRect& wanted, const QRect& available, const QSize& frame = QSize(16, 40));

// Puts the window into or out of the top-most layer without moving it.
bool SetWindowTopMost(QWidget* window, bool topMost);

// The first installed of "Fira Mono" 9, "Consolas" 10, "Courier New" 9; else the
// system's fixed-width font.
TFontParams ChooseMonospaceFont();
// The font of the boxes that show tool output, chosen when first needed (the font
// list is slow to read) and kept in AppParams.MonospaceFont.
QFont MonospaceFont();

// A file dialog's filter from its language text ("Ini files (*.INI)": the words
// before the brackets) and the extension, matched in either letter case.
QString FileDialogFilter(const QString& text, const QString& extension);
// Every file dialog of the program is made ready here: it never opens a file to
// learn its type or icon, so that a pipe or a device in the folder shown cannot
// hold the window up.
void PrepareFileDialog(QFileDialog& dialog);
// Shows such a dialog, starting at start (a folder or a file); the names chosen,
// none when cancelled. Where the next dialog starts is the caller's to say.
QStringList AskFileNames(QWidget* owner, QFileDialog::AcceptMode mode,
                         QFileDialog::FileMode fileMode, const QString& start,
                         const QString& filter = QString(), const QString& title = QString());
// Asks where to save; starts at startFile (a folder or a file) and adds the
// extension when the chosen name has none. Empty when cancelled.
QString AskSaveFileName(QWidget* owner, const QString& startFile, const QString& filterText,
                        const QString& extension);
// The same for opening one file, and for choosing a folder.
QString AskOpenFileName(QWidget* owner, const QString& startDir, const QString& filterText,
                        const QString& extension);
QString AskFolder(QWidget* owner, const QString& startDir, const QString& title = QString());
