#pragma once

// The error log window: one entry per failed conversion with ffmpeg's output;
// the user can clear it or save it to a text file.

#include "process/error_log.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFormErrors : public QDialog {
    Q_OBJECT
  public:
    explicit TFormErrors(QWidget* parent = nullptr);

    // Start of a batch: no entries, count 0, caption "Errors".
    void ClearErrorLog();
    void AddErrorEntry(const QString& text, int number);
    // After a batch: "Errors (n)" when n is above 0.
    void SetErrorCountCaption(int count);
    bool SaveLog(const QString& fileName, QString* error = nullptr);
    QString LogText() const;
    void SetLang();

  private:
    TErrorLog log;
    QPlainTextEdit* me;
    QPushButton *btnClearLog, *btnSaveLog, *btnClose;
};
