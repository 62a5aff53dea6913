#pragma once

// "Check for updates": the program's version beside the latest one, and what the
// check found, in the status colours. The check runs in the background; the window
// answers all the while and always ends with a final text.

#include "platform/update_check.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormCheckUpdate : public QDialog {
    Q_OBJECT
  public:
    explicit TFormCheckUpdate(QWidget* parent = nullptr);

    // Shows the window and starts a check of the address.
    // Checks the address at once; an installed copy, or a portable one with no
    // address, says why it does not.
    void Open(const QString& url, bool installed = false);
    void CheckNow();
    bool IsChecking() const { return checker->IsRunning(); }
    QString StatusText() const;
    QString LatestVersion() const;
    bool DownloadOffered() const;
    TUpdateChecker* Checker() const { return checker; }
    void SetLang();

  private:
    struct TStatusColors {
        QColor Background, Font;
    };
    void ClearStatus();
    void SetStatusColors(const TStatusColors& colors);
    void SetStatusText(const QString& text);
    void ShowResult(const TUpdateCheckResult& result);

    TUpdateChecker* checker;
    QString address;
    QLabel *lblUserVersionDesc, *lblUserVersion, *lblLatestVersionDesc, *lblLatestVersion;
    QPlainTextEdit* me;
    QPushButton *btnCheckNow, *btnGoToDownloadPage, *btnClose;
};
