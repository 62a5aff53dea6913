#pragma once

// Small services every window shares: message boxes, the stay-on-top layer and
// the fixed-width font of the tool-output boxes.

#include "core/types.h"

#include <QMessageBox>
#include <QString>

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

// Puts the window into or out of the top-most layer without moving it.
bool SetWindowTopMost(QWidget* window, bool topMost);

// The first installed of "Fira Mono" 9, "Consolas" 10, "Courier New" 9; else the
// system's fixed-width font.
TFontParams ChooseMonospaceFont();
