#pragma once

// Shows the ffmpeg command(s) a conversion of the selected row would run.

#include <QDialog>

class QPlainTextEdit;

class TFormCmdLine : public QDialog {
    Q_OBJECT
  public:
    explicit TFormCmdLine(QWidget* parent = nullptr);
    void ShowText(const QString& text);
    QString Text() const;

  private:
    QPlainTextEdit* me;
};
