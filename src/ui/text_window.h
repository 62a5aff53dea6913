#pragma once

// A window that shows a read-only text in the fixed-width font: the ffmpeg
// command lines of a row, and the tools information.

#include <QDialog>

class QPlainTextEdit;

class TFormText : public QDialog {
    Q_OBJECT
  public:
    TFormText(const QString& objectName, bool stayOnTop, QWidget* parent = nullptr);
    void ShowText(const QString& caption, const QString& text);
    QString Text() const;
    void SetLang();

  private:
    QPlainTextEdit* me;
    class QPushButton* btnClose;
};
