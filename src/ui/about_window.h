#pragma once

// The product, its version and release date, the sites of the tools it builds
// on, and the versions of those in use: Qt, the MediaInfo library and ffmpeg.

#include <QDialog>

class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TFormAbout(QWidget* parent = nullptr);
    void SetLang();
    // The versions as shown; empty until they are known.
    QString VersionsText() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void AskVersions();

    QLabel *lblReleaseDate, *lblVersionsCaption, *lblVersions;
    QPushButton* btnClose;
    bool versionsKnown = false, asking = false;
};
