#pragma once

// Shows which ffmpeg, ffplay, ffprobe and MediaInfo files the program uses.

#include <QDialog>

class QPlainTextEdit;

class TFormToolsInfo : public QDialog {
    Q_OBJECT
  public:
    explicit TFormToolsInfo(QWidget* parent = nullptr);
    void ShowText(const QString& text);
    QString Text() const;

  private:
    QPlainTextEdit* me;
};
