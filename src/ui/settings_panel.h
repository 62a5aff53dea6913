#pragma once

// The settings panel beside the file list: the five collapsible sections Output,
// Profile, Video, Audio and Additional settings. It shows a TEncoderSettings and
// gives it back; it applies the enabling rules after every change.

#include "core/encoder_settings.h"
#include "encode/control_states.h"
#include "encode/option_tables.h"

#include <QScrollArea>
#include <QSet>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QPushButton;
class QFormLayout;
class TCollapsiblePanel;

class TSettingsPanel : public QScrollArea {
    Q_OBJECT
  public:
    explicit TSettingsPanel(QWidget* parent = nullptr);

    // Fills every list from the tables; the selected entries stay.
    void SetTables(const TEncoderOptionTables& tables);
    void SetSettings(const TEncoderSettings& settings);
    TEncoderSettings Settings() const;
    // Applies the enabling rules for these settings and a list of fileRowCount rows.
    void ApplyControlStates(int fileRowCount);
    void SetLang();
    void SetOutputDirectories(const QStringList& dirs);
    // The audio-track entries after "Auto"; the chosen entry stays when it still exists.
    void SetAudioTracks(const QStringList& tracks);
    // The encoders of the configured ffmpeg: a codec entry without its encoder is greyed.
    void SetAvailableEncoders(const QSet<QString>& encoders);

    QList<TCollapsiblePanel*> Panels() const;
    // As wide as its widest row: longer texts of another language are never cut.
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    TCollapsiblePanel *fpOutput, *fpProfile, *fpVideo, *fpAudio, *fpAdditional;

    // Owned here, given their actions by the main window.
    QToolButton *btnBrowseOutDir, *btnExploreOutDir, *btnEditOutputDirList;
    QPushButton *btnLoadSelectedProfile, *btnLoadProfile, *btnSaveProfile, *btnDefaultSettings;
    QComboBox* cbProfileNew;
    QToolButton *btnInfoAudioBitrates, *SpeedButton1;

  Q_SIGNALS:
    // The user changed a setting.
    void Changed();

  private:
    void BuildOutput();
    void BuildProfile();
    void BuildVideo();
    void BuildAudio();
    void BuildAdditional();
    void UpdateValueLabels();
    void ApplyEncoderAvailability();
    void OnChanged();
    QLabel* Label(const QString& name);
    QComboBox* Combo(const QString& name, bool editable = false);
    QCheckBox* Check(const QString& name);
    QSpinBox* Spin(const QString& name, int min, int max, int step = 1);

    bool updating = false;
    int fileRows = 0;
    QString shownAuto; // the Auto text the lists show
    QSet<QString> availableEncoders;
    bool knowsEncoders = false;

    // Output
    QComboBox *cbOutDirMode, *cbOutDir, *cbOutputExt, *cbOutputExists, *cbAfterConversion;
    QCheckBox *chKeepDates, *chSaveHtml;
    QLabel *lblOutDir, *lblOutputFileExt, *lblIfOutputExists, *lblAfterConversion;
    // Video
    QTabWidget* tabVideo;
    QComboBox *cbVideoCodec, *cbVideoBitrate, *cbVideoFPS, *cbVideoAspect, *cbVideoThreads,
        *cbVideoPreset;
    QComboBox *cbx264Profile, *cbx265Profile, *cbx264Level, *cbx265Level, *cbx264Tune, *cbx265Tune;
    QCheckBox *chVideo2Pass, *chVideoCopyWhenPossible, *chWebOptimized;
    QLabel *lblVideoCodec, *lblVideoBitrate, *lblVideoFPS, *lblVideoAspect, *lblVideoThreads,
        *lblVideoPreset, *lblVideoProfile, *lblVideoLevel, *lblVideoTune;
    // Filters
    QComboBox *cbInterlacing, *cbConvertColors, *cbRotate, *cbResolution;
    QCheckBox *chConvertColors, *chBrightness, *chSaturation, *chFlipHorizontal, *chFlipVertical,
        *chNegative, *chRotate;
    QSlider *tbBrightness, *tbSaturation;
    QLabel *lblBrightnessValue, *lblSaturationValue, *lblInterlacing, *lblResWidth, *lblResHeight,
        *lblCropTop, *lblCropBottom, *lblCropLeft, *lblCropRight;
    QSpinBox *udResWidth, *udResHeight, *udCropTop, *udCropBottom, *udCropLeft, *udCropRight;
    QGroupBox *gbResolution, *gbCropping;
    // Audio
    QComboBox *cbAudioCodec, *cbAudioBitrate, *cbAudioSampling, *cbAudioChannels, *cbAudioTrackNo;
    QSlider* tbAudioVolume;
    QLabel *lblAudioCodec, *lblAudioBitrate, *lblAudioSampling, *lblAudioChannels,
        *lblAudioVolumeInfo, *lblAudioVolume;
    QGroupBox* gbAudioTrackNo;
    QComboBox *cbRateControl, *cbVideoQuality, *cbAV1Preset;
    QGroupBox* gbQualityCheck;
    QComboBox *cbQualityCheck, *cbMinSSIM, *cbMinSSIMAction;
    QLabel* lblMinSSIM;
    QLabel *lblRateControl, *lblVideoQuality, *lblTargetSSIM;
    QComboBox* cbTargetSSIM;
    // The track list: Auto, all tracks, by language, then the current file's tracks.
    static constexpr int FirstTrackEntry = 3;
    QLineEdit* edAudioLanguages;
    QCheckBox* chStereoCompanion;
    QCheckBox* chAudioCopyWhenPossible;
    QComboBox* cbSubtitles;
    QLabel* lblSubtitles;
    // Additional
    QGroupBox *gbTimeRange, *gbFFmpegParams;
    QCheckBox *chTimeStart, *chTimeEnd;
    QSpinBox *udTimeStartH, *udTimeStartM, *udTimeStartS, *udTimeStartMs;
    QSpinBox *udTimeEndH, *udTimeEndM, *udTimeEndS, *udTimeEndMs;
    QList<QLabel*> timeUnitLabels;
    QPlainTextEdit* meParams;
};
