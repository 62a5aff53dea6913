/*
 * Builds the settings side panel: a scroll area holding five collapsible panels (output, profile,
 * video, audio, additional) that hold the encoder settings widgets. SetTables fills the lists,
 * SetSettings writes a TEncoderSettings into the widgets and Settings reads one back, so SetTables
 * has to come first for indexes to land on entries. Every widget made through Combo, Check or
 * Spin, and the sliders, text edits and language field, reports to OnChanged. OnChanged updates
 * the value labels and the enabled states that InitControls derives, then emits Changed. The
 * updating flag silences this while the code itself fills widgets.
 */
#include "ui/settings_panel.h"
#include "ui/profile_combo_box.h"

#include "core/format_utils.h"
#include "encode/video_encoders.h"
#include "lang/app_strings.h"
#include "ui/collapsible_panel.h"
#include "ui/window_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Replaces a list's entries and keeps its selection and typed text.
void Refill(QComboBox* box, const QStringList& entries) {
    // Signals are blocked while refilling, so clearing and adding entries reports no change. A
    // non-editable list keeps its old index when it still fits and falls to 0 otherwise; an
    // editable list gets its typed text back.
    const int index = box->currentIndex();
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(entries);
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

// An index outside the list selects nothing (-1) instead of leaving the old entry selected.
void SetEntry(QComboBox* box, int index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// An editable list shows the typed text; a text equal to an entry selects it.
void SetText(QComboBox* box, const QString& text) {
    // MatchFixedString compares whole texts without regard to case, so "AUTO" selects an entry
    // "Auto". The typed text is written afterwards, so the box shows it exactly as given.
    const int index = box->findText(text, Qt::MatchFixedString);
    if (index >= 0) box->setCurrentIndex(index);
    box->setEditText(text);
}

// A form with no margins whose fields take the whole width, with labels left-aligned.
QFormLayout* Form(QWidget* parent) {
    auto* form = new QFormLayout(parent);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    return form;
}

// Puts the widgets in one horizontal row. The widget at stretchIndex takes the spare width; with
// no index, a trailing stretch keeps them at their natural size on the left.
QWidget* Row(std::initializer_list<QWidget*> widgets, int stretchIndex = -1) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget* w : widgets)
        layout->addWidget(w, i++ == stretchIndex ? 1 : 0);
    if (stretchIndex < 0) layout->addStretch(1);
    return row;
}

} // namespace

// The content column is built first, then each Build method fills one panel. SetLang comes last,
// once every label it sets exists.
TSettingsPanel::TSettingsPanel(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("pnNav"));
    setWidgetResizable(true);
    // No horizontal scrolling: minimumSizeHint makes the panel as wide as its content needs
    // instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    fpOutput = new TCollapsiblePanel(QStringLiteral("fpOutput"));
    fpProfile = new TCollapsiblePanel(QStringLiteral("fpProfile"));
    fpVideo = new TCollapsiblePanel(QStringLiteral("fpVideo"));
    fpAudio = new TCollapsiblePanel(QStringLiteral("fpAudio"));
    fpAdditional = new TCollapsiblePanel(QStringLiteral("fpAdditional"));
    for (TCollapsiblePanel* p : Panels())
        layout->addWidget(p);
    layout->addStretch(1);
    setWidget(column);
    // The filter on the content column lets eventFilter see its layout requests.
    column->installEventFilter(this);

    BuildOutput();
    BuildProfile();
    BuildVideo();
    BuildAudio();
    BuildAdditional();
    WheelOnlyWhenFocused(column);
    SetLang();
}

// Top-to-bottom order of the panels in the column; the constructor adds them in this order.
QList<TCollapsiblePanel*> TSettingsPanel::Panels() const {
    return {fpOutput, fpProfile, fpVideo, fpAudio, fpAdditional};
}

// Without updateGeometry the scroll area's size hint would not change when new texts make the
// content wider.
bool TSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    // New texts change the content's width; the splitter has to hear of it.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

// Wide enough for the content and a vertical scroll bar. For example, content needing 240 pixels
// and a 16-pixel scroll bar give 256 plus twice the frame width. The height is what QScrollArea
// would ask for.
QSize TSettingsPanel::minimumSizeHint() const {
    const int content = widget() ? widget()->minimumSizeHint().width() : 0;
    return {content + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            QScrollArea::minimumSizeHint().height()};
}

QLabel* TSettingsPanel::Label(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

// Lists grow to at most 20 visible entries and are sized for 6 characters instead of their longest
// entry, which keeps the panel narrow.
QComboBox* TSettingsPanel::Combo(const QString& name, bool editable) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(editable);
    box->setMaxVisibleItems(20);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(6);
    // Editable lists also report typing, since that changes the text without changing the index.
    if (editable) connect(box, &QComboBox::editTextChanged, this, &TSettingsPanel::OnChanged);
    connect(box, &QComboBox::currentIndexChanged, this, &TSettingsPanel::OnChanged);
    return box;
}

QCheckBox* TSettingsPanel::Check(const QString& name) {
    auto* box = new QCheckBox;
    box->setObjectName(name);
    connect(box, &QCheckBox::toggled, this, &TSettingsPanel::OnChanged);
    return box;
}

// A spin box with the given range and step whose value changes go to OnChanged.
QSpinBox* TSettingsPanel::Spin(const QString& name, int min, int max, int step) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setSingleStep(step);
    connect(spin, &QSpinBox::valueChanged, this, &TSettingsPanel::OnChanged);
    return spin;
}

void TSettingsPanel::BuildOutput() {
    auto* box = new QWidget;
    QFormLayout* form = Form(box);
    lblOutDir = Label(QStringLiteral("lblOutDir"));
    cbOutDirMode = Combo(QStringLiteral("cbOutDirMode"));
    // Editable, so any folder can be typed; SetOutputDirectories fills its entries.
    cbOutDir = Combo(QStringLiteral("cbOutDir"), true);
    btnBrowseOutDir = new QToolButton;
    btnBrowseOutDir->setObjectName(QStringLiteral("btnBrowseOutDir"));
    btnExploreOutDir = new QToolButton;
    btnExploreOutDir->setObjectName(QStringLiteral("btnExploreOutDir"));
    btnEditOutputDirList = new QToolButton;
    btnEditOutputDirList->setObjectName(QStringLiteral("btnEditOutputDirList"));
    form->addRow(lblOutDir);
    form->addRow(cbOutDirMode);
    // The folder list takes the spare width and the three tool buttons keep their size.
    form->addRow(Row({cbOutDir, btnEditOutputDirList, btnExploreOutDir, btnBrowseOutDir}, 0));
    lblOutputFileExt = Label(QStringLiteral("lblOutputFileExt"));
    cbOutputExt = Combo(QStringLiteral("cbOutputExt"));
    form->addRow(lblOutputFileExt, cbOutputExt);
    lblIfOutputExists = Label(QStringLiteral("lblIfOutputExists"));
    cbOutputExists = Combo(QStringLiteral("cbOutputExists"));
    form->addRow(lblIfOutputExists, cbOutputExists);
    lblAfterConversion = Label(QStringLiteral("lblAfterConversion"));
    cbAfterConversion = Combo(QStringLiteral("cbAfterConversion"));
    form->addRow(lblAfterConversion, cbAfterConversion);
    chKeepDates = Check(QStringLiteral("chKeepDates"));
    chSaveHtml = Check(QStringLiteral("chSaveHtml"));
    form->addRow(chKeepDates);
    form->addRow(chSaveHtml);
    fpOutput->ContentLayout()->addWidget(box);
}

void TSettingsPanel::BuildProfile() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The profile list is a TProfileComboBox and is not made through Combo, so it is not connected
    // to OnChanged.
    cbProfileNew = new TProfileComboBox;
    cbProfileNew->setObjectName(QStringLiteral("cbProfileNew"));
    cbProfileNew->setMaxVisibleItems(14);
    cbProfileNew->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbProfileNew->setMinimumContentsLength(10);
    btnLoadSelectedProfile = new QPushButton;
    btnLoadSelectedProfile->setObjectName(QStringLiteral("btnLoadSelectedProfile"));
    layout->addWidget(Row({cbProfileNew, btnLoadSelectedProfile}, 0));
    btnLoadProfile = new QPushButton;
    btnSaveProfile = new QPushButton;
    btnDefaultSettings = new QPushButton;
    auto* buttons = new QWidget;
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    // One button a row: the panel's width holds the longest caption of any language.
    grid->addWidget(btnLoadProfile, 0, 0);
    grid->addWidget(btnSaveProfile, 1, 0);
    grid->addWidget(btnDefaultSettings, 2, 0);
    layout->addWidget(buttons);
    fpProfile->ContentLayout()->addWidget(box);
}

void TSettingsPanel::BuildVideo() {
    tabVideo = new QTabWidget;
    tabVideo->setObjectName(QStringLiteral("pcVideo"));
    auto* basic = new QWidget;
    basic->setObjectName(QStringLiteral("tsVideoBasicSettings"));
    QFormLayout* form = Form(basic);
    form->setContentsMargins(6, 6, 6, 6);
    lblVideoCodec = Label(QStringLiteral("lblVideoCodec"));
    cbVideoCodec = Combo(QStringLiteral("cbVideoCodec"));
    form->addRow(lblVideoCodec, cbVideoCodec);
    lblRateControl = Label(QStringLiteral("lblRateControl"));
    cbRateControl = Combo(QStringLiteral("cbRateControl"));
    form->addRow(lblRateControl, cbRateControl);
    lblVideoBitrate = Label(QStringLiteral("lblVideoBitrate"));
    cbVideoBitrate = Combo(QStringLiteral("cbVideoBitrate"), true);
    form->addRow(lblVideoBitrate, cbVideoBitrate);
    lblVideoQuality = Label(QStringLiteral("lblVideoQuality"));
    cbVideoQuality = Combo(QStringLiteral("cbVideoQuality"), true);
    form->addRow(lblVideoQuality, cbVideoQuality);
    lblTargetSSIM = Label(QStringLiteral("lblTargetSSIM"));
    // The preset values are added with signals blocked, so filling the list does not report a
    // change while the panel is still being built.
    cbTargetSSIM = Combo(QStringLiteral("cbTargetSSIM"), true);
    {
        const QSignalBlocker quiet(cbTargetSSIM);
        cbTargetSSIM->addItems({QStringLiteral("0.95"), QStringLiteral("0.96"),
                                QStringLiteral("0.97"), QStringLiteral("0.98"),
                                QStringLiteral("0.99")});
    }
    form->addRow(lblTargetSSIM, cbTargetSSIM);
    lblVideoFPS = Label(QStringLiteral("lblVideoFPS"));
    cbVideoFPS = Combo(QStringLiteral("cbVideoFPS"), true);
    form->addRow(lblVideoFPS, cbVideoFPS);
    lblVideoAspect = Label(QStringLiteral("lblVideoAspect"));
    cbVideoAspect = Combo(QStringLiteral("cbVideoAspect"), true);
    form->addRow(lblVideoAspect, cbVideoAspect);
    lblVideoThreads = Label(QStringLiteral("lblVideoThreads"));
    cbVideoThreads = Combo(QStringLiteral("cbVideoThreads"), true);
    form->addRow(lblVideoThreads, cbVideoThreads);
    lblVideoPreset = Label(QStringLiteral("lblVideoPreset"));
    cbVideoPreset = Combo(QStringLiteral("cbVideoPreset"));
    cbAV1Preset = Combo(QStringLiteral("cbAV1Preset"));
    // Both preset lists share one row; ApplyControlStates shows one of them at a time, by
    // AV1PresetVisible.
    form->addRow(lblVideoPreset, Row({cbVideoPreset, cbAV1Preset}, 0));
    cbVideoPreset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbAV1Preset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbAV1Preset->setVisible(false);
    lblVideoProfile = Label(QStringLiteral("lblVideoProfile"));
    cbx264Profile = Combo(QStringLiteral("cbx264Profile"));
    // The H.265 profile and level are kept in the settings but never shown: they
    // belong to the panel only so that they go with it.
    cbx265Profile = Combo(QStringLiteral("cbx265Profile"));
    cbx265Profile->setParent(this);
    cbx265Profile->setVisible(false);
    form->addRow(lblVideoProfile, cbx264Profile);
    lblVideoLevel = Label(QStringLiteral("lblVideoLevel"));
    cbx264Level = Combo(QStringLiteral("cbx264Level"));
    cbx265Level = Combo(QStringLiteral("cbx265Level"));
    cbx265Level->setParent(this);
    cbx265Level->setVisible(false);
    form->addRow(lblVideoLevel, cbx264Level);
    lblVideoTune = Label(QStringLiteral("lblVideoTune"));
    cbx264Tune = Combo(QStringLiteral("cbx264Tune"));
    cbx265Tune = Combo(QStringLiteral("cbx265Tune"));
    form->addRow(lblVideoTune, Row({cbx264Tune, cbx265Tune}, 0));
    cbx265Tune->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    chVideo2Pass = Check(QStringLiteral("chVideo2Pass"));
    form->addRow(chVideo2Pass);
    chVideoCopyWhenPossible = Check(QStringLiteral("chVideoCopyWhenPossible"));
    form->addRow(chVideoCopyWhenPossible);

    auto* filters = new QWidget;
    filters->setObjectName(QStringLiteral("tsVideoFilters"));
    QFormLayout* f = Form(filters);
    f->setContentsMargins(6, 6, 6, 6);
    lblInterlacing = Label(QStringLiteral("gbInterlacing"));
    cbInterlacing = Combo(QStringLiteral("cbInterlacing"));
    f->addRow(lblInterlacing, cbInterlacing);
    chConvertColors = Check(QStringLiteral("chConvertColors"));
    cbConvertColors = Combo(QStringLiteral("cbConvertColors"));
    f->addRow(chConvertColors, cbConvertColors);
    chBrightness = Check(QStringLiteral("chBrightness"));
    // Stored in tenths: -20 to 20 appears as -2 to 2 through UpdateValueLabels.
    tbBrightness = new QSlider(Qt::Horizontal);
    tbBrightness->setObjectName(QStringLiteral("tbBrightness"));
    tbBrightness->setRange(-20, 20);
    tbBrightness->setTickInterval(10);
    tbBrightness->setTickPosition(QSlider::TicksBelow);
    lblBrightnessValue = Label(QStringLiteral("lblBrightnessValue"));
    // Wide enough for "-0.00" so that the label does not change width, and move the slider, as the
    // value changes sign or digits.
    lblBrightnessValue->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0.00")));
    f->addRow(chBrightness, Row({tbBrightness, lblBrightnessValue}, 0));
    chSaturation = Check(QStringLiteral("chSaturation"));
    tbSaturation = new QSlider(Qt::Horizontal);
    tbSaturation->setObjectName(QStringLiteral("tbSaturation"));
    // Also in tenths: 1 to 30 appears as 0.1 to 3.
    tbSaturation->setRange(1, 30);
    tbSaturation->setTickInterval(10);
    tbSaturation->setTickPosition(QSlider::TicksBelow);
    lblSaturationValue = Label(QStringLiteral("lblSaturationValue"));
    lblSaturationValue->setMinimumWidth(lblBrightnessValue->minimumWidth());
    f->addRow(chSaturation, Row({tbSaturation, lblSaturationValue}, 0));
    // The sliders are not made through a helper, so they are connected here.
    for (QSlider* s : {tbBrightness, tbSaturation})
        connect(s, &QSlider::valueChanged, this, &TSettingsPanel::OnChanged);
    chFlipHorizontal = Check(QStringLiteral("chFlipHorizontal"));
    chFlipVertical = Check(QStringLiteral("chFlipVertical"));
    f->addRow(Row({chFlipHorizontal, chFlipVertical}));
    chNegative = Check(QStringLiteral("chNegative"));
    f->addRow(chNegative);
    chRotate = Check(QStringLiteral("chRotate"));
    cbRotate = Combo(QStringLiteral("cbRotate"), true);
    f->addRow(chRotate, cbRotate);

    gbResolution = new QGroupBox;
    gbResolution->setObjectName(QStringLiteral("gbResolution"));
    QFormLayout* res = Form(gbResolution);
    res->setContentsMargins(6, 6, 6, 6);
    cbResolution = Combo(QStringLiteral("cbResolution"));
    res->addRow(cbResolution);
    lblResWidth = Label(QStringLiteral("edResWidth"));
    lblResHeight = Label(QStringLiteral("edResHeight"));
    // Width and height change in steps of 2, from 2 up to 150000.
    udResWidth = Spin(QStringLiteral("udResWidth"), 2, 150000, 2);
    udResHeight = Spin(QStringLiteral("udResHeight"), 2, 150000, 2);
    res->addRow(Row({lblResWidth, udResWidth, lblResHeight, udResHeight}));
    f->addRow(gbResolution);

    gbCropping = new QGroupBox;
    gbCropping->setObjectName(QStringLiteral("gbCropping"));
    auto* crop = new QGridLayout(gbCropping);
    crop->setContentsMargins(6, 6, 6, 6);
    lblCropTop = Label(QStringLiteral("edCropTop"));
    lblCropBottom = Label(QStringLiteral("edCropBottom"));
    lblCropLeft = Label(QStringLiteral("edCropLeft"));
    lblCropRight = Label(QStringLiteral("edCropRight"));
    // Cropping goes from 0 to 5000 in steps of 8.
    udCropTop = Spin(QStringLiteral("udCropTop"), 0, 5000, 8);
    udCropBottom = Spin(QStringLiteral("udCropBottom"), 0, 5000, 8);
    udCropLeft = Spin(QStringLiteral("udCropLeft"), 0, 5000, 8);
    udCropRight = Spin(QStringLiteral("udCropRight"), 0, 5000, 8);
    crop->addWidget(lblCropTop, 0, 0);
    crop->addWidget(udCropTop, 0, 1);
    crop->addWidget(lblCropBottom, 0, 2);
    crop->addWidget(udCropBottom, 0, 3);
    crop->addWidget(lblCropLeft, 1, 0);
    crop->addWidget(udCropLeft, 1, 1);
    crop->addWidget(lblCropRight, 1, 2);
    crop->addWidget(udCropRight, 1, 3);
    f->addRow(gbCropping);

    // The tabs get their captions in SetLang, by position: 0 basic, 1 filters.
    tabVideo->addTab(basic, QString());
    tabVideo->addTab(filters, QString());
    fpVideo->ContentLayout()->addWidget(tabVideo);
}

void TSettingsPanel::BuildAudio() {
    auto* box = new QWidget;
    QFormLayout* form = Form(box);
    lblAudioCodec = Label(QStringLiteral("lblAudioCodec"));
    cbAudioCodec = Combo(QStringLiteral("cbAudioCodec"));
    form->addRow(lblAudioCodec, cbAudioCodec);
    lblAudioBitrate = Label(QStringLiteral("lblAudioBitrate"));
    cbAudioBitrate = Combo(QStringLiteral("cbAudioBitrate"), true);
    btnInfoAudioBitrates = new QToolButton;
    btnInfoAudioBitrates->setObjectName(QStringLiteral("btnInfoAudioBitrates"));
    form->addRow(lblAudioBitrate, Row({cbAudioBitrate, btnInfoAudioBitrates}, 0));
    lblAudioSampling = Label(QStringLiteral("lblAudioSampling"));
    cbAudioSampling = Combo(QStringLiteral("cbAudioSampling"), true);
    form->addRow(lblAudioSampling, cbAudioSampling);
    lblAudioChannels = Label(QStringLiteral("lblAudioChannels"));
    cbAudioChannels = Combo(QStringLiteral("cbAudioChannels"));
    form->addRow(lblAudioChannels, cbAudioChannels);
    lblAudioVolumeInfo = Label(QStringLiteral("lblAudioVolumeInfo"));
    tbAudioVolume = new QSlider(Qt::Horizontal);
    tbAudioVolume->setObjectName(QStringLiteral("tbAudioVolume"));
    // In hundredths: 0 to 300 appears as 0.00x to 3.00x.
    tbAudioVolume->setRange(0, 300);
    tbAudioVolume->setTickInterval(10);
    tbAudioVolume->setTickPosition(QSlider::TicksBelow);
    connect(tbAudioVolume, &QSlider::valueChanged, this, &TSettingsPanel::OnChanged);
    lblAudioVolume = Label(QStringLiteral("lblAudioVolume"));
    // Sized for the widest text "3.00x" plus a space.
    lblAudioVolume->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("3.00x ")));
    form->addRow(lblAudioVolumeInfo, Row({tbAudioVolume, lblAudioVolume}, 0));
    chAudioCopyWhenPossible = Check(QStringLiteral("chAudioCopyWhenPossible"));
    form->addRow(chAudioCopyWhenPossible);
    lblSubtitles = Label(QStringLiteral("lblSubtitles"));
    cbSubtitles = Combo(QStringLiteral("cbSubtitles"));
    {
        const QSignalBlocker quiet(cbSubtitles); // the panel is still being built
        // Two entries with no text yet; SetLang gives them the none and text captions, so the
        // indexes exist before any setting is applied.
        cbSubtitles->addItems({QString(), QString()});
    }
    form->addRow(lblSubtitles, cbSubtitles);
    gbAudioTrackNo = new QGroupBox;
    gbAudioTrackNo->setObjectName(QStringLiteral("gbAudioTrackNo"));
    auto* track = new QVBoxLayout(gbAudioTrackNo);
    track->setContentsMargins(6, 6, 6, 6);
    cbAudioTrackNo = Combo(QStringLiteral("cbAudioTrackNo"));
    {
        const QSignalBlocker quiet(cbAudioTrackNo); // Auto, all tracks, by language
        // The fixed entries come first, and SetAudioTracks adds the file's tracks after them, from
        // index FirstTrackEntry on.
        cbAudioTrackNo->addItems({QString(), QString(), QString()});
    }
    track->addWidget(cbAudioTrackNo);
    edAudioLanguages = new QLineEdit;
    edAudioLanguages->setObjectName(QStringLiteral("edAudioLanguages"));
    edAudioLanguages->setPlaceholderText(QStringLiteral("eng,jpn"));
    connect(edAudioLanguages, &QLineEdit::textChanged, this, &TSettingsPanel::OnChanged);
    track->addWidget(edAudioLanguages);
    chStereoCompanion = Check(QStringLiteral("chStereoCompanion"));
    track->addWidget(chStereoCompanion);
    form->addRow(gbAudioTrackNo);
    fpAudio->ContentLayout()->addWidget(box);
}

void TSettingsPanel::BuildAdditional() {
    gbTimeRange = new QGroupBox;
    gbTimeRange->setObjectName(QStringLiteral("gbTimeRange"));
    auto* grid = new QGridLayout(gbTimeRange);
    grid->setContentsMargins(6, 6, 6, 6);
    chTimeStart = Check(QStringLiteral("chTimeStart"));
    chTimeEnd = Check(QStringLiteral("chTimeEnd"));
    // Hours 0 to 10, minutes and seconds 0 to 60, milliseconds 0 to 999.
    udTimeStartH = Spin(QStringLiteral("udTimeStartH"), 0, 10);
    udTimeStartM = Spin(QStringLiteral("udTimeStartM"), 0, 60);
    udTimeStartS = Spin(QStringLiteral("udTimeStartS"), 0, 60);
    udTimeStartMs = Spin(QStringLiteral("udTimeStartMs"), 0, 999);
    udTimeEndH = Spin(QStringLiteral("udTimeEndH"), 0, 10);
    udTimeEndM = Spin(QStringLiteral("udTimeEndM"), 0, 60);
    udTimeEndS = Spin(QStringLiteral("udTimeEndS"), 0, 60);
    udTimeEndMs = Spin(QStringLiteral("udTimeEndMs"), 0, 999);
    // The checkbox spans all 8 columns of its row. The row below holds each spin box followed by
    // its unit label in columns 0 to 7.
    const auto addRow = [&](int row, QCheckBox* check, std::initializer_list<QSpinBox*> spins) {
        grid->addWidget(check, row, 0, 1, 8);
        int column = 0;
        for (QSpinBox* spin : spins) {
            QLabel* unit = Label(QString());
            // Start labels go in first, then end labels, each in the order hours, minutes,
            // seconds, milliseconds; SetLang relies on this order.
            timeUnitLabels << unit;
            grid->addWidget(spin, row + 1, column++);
            grid->addWidget(unit, row + 1, column++);
        }
    };
    addRow(0, chTimeStart, {udTimeStartH, udTimeStartM, udTimeStartS, udTimeStartMs});
    addRow(2, chTimeEnd, {udTimeEndH, udTimeEndM, udTimeEndS, udTimeEndMs});
    fpAdditional->ContentLayout()->addWidget(gbTimeRange);
    chWebOptimized = Check(QStringLiteral("chWebOptimized"));
    fpAdditional->ContentLayout()->addWidget(chWebOptimized);

    gbQualityCheck = new QGroupBox;
    gbQualityCheck->setObjectName(QStringLiteral("gbQualityCheck"));
    QFormLayout* quality = Form(gbQualityCheck);
    quality->setContentsMargins(6, 6, 6, 6);
    cbQualityCheck = Combo(QStringLiteral("cbQualityCheck"));
    // Its first entry is empty, then four thresholds; the entries are added with signals blocked.
    cbMinSSIM = Combo(QStringLiteral("cbMinSSIM"), true);
    cbMinSSIMAction = Combo(QStringLiteral("cbMinSSIMAction"));
    {
        const QSignalBlocker quiet(cbMinSSIM);
        cbMinSSIM->addItems({QString(), QStringLiteral("0.90"), QStringLiteral("0.95"),
                             QStringLiteral("0.97"), QStringLiteral("0.98")});
    }
    lblMinSSIM = Label(QStringLiteral("lblMinSSIM"));
    quality->addRow(cbQualityCheck);
    quality->addRow(lblMinSSIM, cbMinSSIM);
    quality->addRow(cbMinSSIMAction);
    fpAdditional->ContentLayout()->addWidget(gbQualityCheck);

    gbFFmpegParams = new QGroupBox;
    gbFFmpegParams->setObjectName(QStringLiteral("gbFFmpegParams"));
    auto* params = new QVBoxLayout(gbFFmpegParams);
    params->setContentsMargins(6, 6, 6, 6);
    meParams = new QPlainTextEdit;
    meParams->setObjectName(QStringLiteral("meParams"));
    // Four text lines high plus 10 pixels. For example, a line spacing of 17 gives 78 pixels.
    meParams->setFixedHeight(fontMetrics().lineSpacing() * 4 + 10);
    connect(meParams, &QPlainTextEdit::textChanged, this, &TSettingsPanel::OnChanged);
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("INFO"));
    params->addWidget(meParams);
    params->addWidget(SpeedButton1, 0, Qt::AlignRight);
    fpAdditional->ContentLayout()->addWidget(gbFFmpegParams);
}

// Refills every list from the option tables while keeping each selection, and renames the audio
// track entries. After a language change it also replaces the old Auto word in the editable lists.
void TSettingsPanel::SetTables(const TEncoderOptionTables& t) {
    // The previous value is restored at the end, so that a call made while already updating leaves
    // updating set.
    const bool was = updating;
    updating = true;
    Refill(cbVideoCodec, t.VideoCodec);
    Refill(cbVideoBitrate, t.VideoBitrate);
    Refill(cbVideoFPS, t.VideoFPS);
    Refill(cbVideoAspect, t.VideoAspect);
    Refill(cbVideoThreads, t.VideoThreads);
    Refill(cbVideoPreset, t.VideoPreset);
    Refill(cbRateControl, t.RateControl);
    Refill(cbVideoQuality, t.VideoQuality);
    Refill(cbAV1Preset, t.AV1Preset);
    Refill(cbQualityCheck, t.QualityCheck);
    Refill(cbMinSSIMAction, t.MinSSIMAction);
    // Runs right after the codec list is refilled, since refilling makes new entries that are
    // enabled and have no tooltip.
    ApplyEncoderAvailability();
    Refill(cbx264Profile, t.x264Profile);
    Refill(cbx265Profile, t.x265Profile);
    Refill(cbx264Level, t.x264Level);
    Refill(cbx265Level, t.x265Level);
    Refill(cbx264Tune, t.x264Tune);
    Refill(cbx265Tune, t.x265Tune);
    Refill(cbAudioCodec, t.AudioCodec);
    Refill(cbAudioBitrate, t.AudioBitrate);
    Refill(cbAudioSampling, t.AudioSampling);
    Refill(cbAudioChannels, t.AudioChannels);
    Refill(cbInterlacing, t.Interlacing);
    Refill(cbConvertColors, t.ConvertColors);
    Refill(cbRotate, t.Rotate);
    Refill(cbResolution, t.Resolution);
    Refill(cbOutputExt, t.OutputExt);
    Refill(cbOutputExists, t.OutputExists);
    Refill(cbOutDirMode, t.OutDirMode);
    Refill(cbAfterConversion, t.AfterConversion);
    // The texts of the three fixed entries: Auto with the first track, all tracks, and by
    // language.
    cbAudioTrackNo->setItemText(0,
                                AppStrings().Main.Auto + u' ' + AppStrings().Main.FirstAudioTrack);
    cbAudioTrackNo->setItemText(1, AppStrings().Main.cbAudioTrackNo_All);
    cbAudioTrackNo->setItemText(2, AppStrings().Main.cbAudioTrackNo_Languages);
    // After a language change a typed number stays; any other text was the old
    // Auto and becomes the new one, or the commands would carry the old word.
    const QString autoText = AppStrings().Main.Auto;
    // Skipped on the first call, when shownAuto is still empty, and when the language's Auto word
    // has not changed.
    if (!shownAuto.isEmpty() && shownAuto != autoText) {
        const auto retype = [&](QComboBox* box, bool keep) {
            if (!keep) box->setEditText(autoText);
        };
        for (QComboBox* box :
             {cbVideoThreads, cbVideoBitrate, cbVideoQuality, cbAudioBitrate, cbAudioSampling})
            retype(box, IsValidIntStr(box->currentText().trimmed()));
        // The frame rate stays when it reads as a number and the aspect when IsAspectText accepts
        // it.
        retype(cbVideoFPS, StrToFloatDefEx(cbVideoFPS->currentText(), -1) != -1);
        retype(cbVideoAspect, IsAspectText(cbVideoAspect->currentText()));
    }
    // Remembers which Auto word the lists show now, for the next comparison.
    shownAuto = autoText;
    updating = was;
}

// Stores the encoders this ffmpeg offers and from now on lets ApplyEncoderAvailability grey out
// entries.
void TSettingsPanel::SetAvailableEncoders(const QSet<QString>& encoders) {
    availableEncoders = encoders;
    knowsEncoders = true;
    ApplyEncoderAvailability();
}

void TSettingsPanel::ApplyEncoderAvailability() {
    // An entry whose encoder this ffmpeg lacks stays in its place, greyed, and says
    // why. x264, x265 and Xvid have built-in stand-ins; SVT-AV1 has none.
    auto* model = qobject_cast<QStandardItemModel*>(cbVideoCodec->model());
    // Nothing happens until SetAvailableEncoders has been called, or when the list's model is not
    // a QStandardItemModel. Only the AV1 entry is checked.
    QStandardItem* item = model && knowsEncoders ? model->item(vcAV1) : nullptr;
    if (!item) return;
    const QString encoder = QString::fromLatin1(VideoEncoderOf(vcAV1).Encoder);
    const bool present = availableEncoders.contains(encoder);
    // The entry stays in the list and keeps its index, so stored codec indexes still match; it
    // just cannot be picked.
    item->setEnabled(present);
    item->setToolTip(present ? QString()
                             : FormatAppString(AppStrings().Main.EncoderMissing, encoder));
}

// Replaces the folder list without reporting a change and keeps the folder that is typed or shown.
void TSettingsPanel::SetOutputDirectories(const QStringList& dirs) {
    const QString text = cbOutDir->currentText();
    const QSignalBlocker block(cbOutDir);
    cbOutDir->clear();
    cbOutDir->addItems(dirs);
    cbOutDir->setEditText(text);
}

// Removes the tracks of the previous file and keeps the fixed entries before FirstTrackEntry. The
// selection stays when its index still exists; otherwise it falls to 0, Auto.
void TSettingsPanel::SetAudioTracks(const QStringList& tracks) {
    const int index = cbAudioTrackNo->currentIndex();
    const QSignalBlocker block(cbAudioTrackNo);
    while (cbAudioTrackNo->count() > FirstTrackEntry)
        cbAudioTrackNo->removeItem(FirstTrackEntry);
    cbAudioTrackNo->addItems(tracks);
    cbAudioTrackNo->setCurrentIndex(index >= 0 && index < cbAudioTrackNo->count() ? index : 0);
}

// Writes every field into its widget while updating is set, so OnChanged does nothing during all
// these setters. Then the value labels and the enabled states are worked out once, from the
// finished state.
void TSettingsPanel::SetSettings(const TEncoderSettings& s) {
    const bool was = updating;
    updating = true;
    SetEntry(cbVideoCodec, s.VideoCodec);
    SetText(cbVideoBitrate, s.VideoBitrate);
    SetText(cbVideoFPS, s.VideoFPS);
    SetText(cbVideoAspect, s.VideoAspect);
    SetText(cbVideoThreads, s.VideoThreads);
    SetEntry(cbVideoPreset, s.VideoPreset);
    SetEntry(cbRateControl, s.RateControl);
    SetText(cbVideoQuality, s.VideoQuality);
    SetText(cbTargetSSIM, s.TargetSSIM);
    // A preset not in AV1Presets gives -1, which selects nothing; Settings then reads
    // DefaultAV1Preset back.
    SetEntry(cbAV1Preset, int(AV1Presets().indexOf(s.AV1Preset)));
    SetEntry(cbx264Profile, s.x264Profile);
    SetEntry(cbx265Profile, s.x265Profile);
    SetEntry(cbx264Level, s.x264Level);
    SetEntry(cbx265Level, s.x265Level);
    SetEntry(cbx264Tune, s.x264Tune);
    SetEntry(cbx265Tune, s.x265Tune);
    chVideo2Pass->setChecked(s.Video2Pass);
    chVideoCopyWhenPossible->setChecked(s.VideoCopyWhenPossible);
    chAudioCopyWhenPossible->setChecked(s.AudioCopyWhenPossible);
    SetEntry(cbSubtitles, s.Subtitles);
    SetEntry(cbAudioCodec, s.AudioCodec);
    SetText(cbAudioBitrate, s.AudioBitrate);
    SetText(cbAudioSampling, s.AudioSampling);
    SetEntry(cbAudioChannels, s.AudioChannels);
    tbAudioVolume->setValue(s.AudioVolume);
    // All tracks maps to entry 1 and by language to entry 2. Track number n from 1 up maps to
    // entry FirstTrackEntry + n - 1, so track 1 is the first track entry. 0 stays 0 (Auto), and a
    // negative number selects nothing.
    SetEntry(cbAudioTrackNo, s.AudioTracks == atAll         ? 1
                             : s.AudioTracks == atLanguages ? 2
                             : s.AudioTrackNo >= 1          ? s.AudioTrackNo + FirstTrackEntry - 1
                                                            : s.AudioTrackNo);
    edAudioLanguages->setText(s.AudioLanguages);
    chStereoCompanion->setChecked(s.StereoCompanion);
    SetEntry(cbInterlacing, s.Interlacing);
    chConvertColors->setChecked(s.ConvertColors);
    SetEntry(cbConvertColors, s.ConvertColorsIndex);
    chBrightness->setChecked(s.Brightness);
    tbBrightness->setValue(s.BrightnessPos);
    chSaturation->setChecked(s.Saturation);
    tbSaturation->setValue(s.SaturationPos);
    chFlipHorizontal->setChecked(s.FlipHorizontal);
    chFlipVertical->setChecked(s.FlipVertical);
    chNegative->setChecked(s.Negative);
    chRotate->setChecked(s.Rotate);
    // The rotation is shown as typed, with no entry selected.
    cbRotate->setCurrentIndex(-1);
    cbRotate->setEditText(s.RotateText);
    SetEntry(cbResolution, s.Resolution);
    udResWidth->setValue(s.ResWidth);
    udResHeight->setValue(s.ResHeight);
    udCropTop->setValue(s.CropTop);
    udCropBottom->setValue(s.CropBottom);
    udCropLeft->setValue(s.CropLeft);
    udCropRight->setValue(s.CropRight);
    chTimeStart->setChecked(s.TimeStart);
    chWebOptimized->setChecked(s.WebOptimized);
    SetEntry(cbQualityCheck, s.QualityCheck);
    // Written as text, so a threshold that is not in the list still shows.
    cbMinSSIM->setEditText(s.MinSSIM);
    SetEntry(cbMinSSIMAction, s.MinSSIMAction);
    udTimeStartH->setValue(s.TimeStartH);
    udTimeStartM->setValue(s.TimeStartM);
    udTimeStartS->setValue(s.TimeStartS);
    udTimeStartMs->setValue(s.TimeStartMs);
    chTimeEnd->setChecked(s.TimeEnd);
    udTimeEndH->setValue(s.TimeEndH);
    udTimeEndM->setValue(s.TimeEndM);
    udTimeEndS->setValue(s.TimeEndS);
    udTimeEndMs->setValue(s.TimeEndMs);
    meParams->setPlainText(s.Params.join(u'\n'));
    SetEntry(cbOutputExt, s.OutputExt);
    SetEntry(cbOutputExists, s.OutputExists);
    SetEntry(cbOutDirMode, s.OutDirMode);
    cbOutDir->setEditText(s.OutDir);
    SetEntry(cbAfterConversion, s.AfterConversion);
    chKeepDates->setChecked(s.KeepDates);
    chSaveHtml->setChecked(s.SaveHtml);
    UpdateValueLabels();
    updating = was;
    // Called even if updating was already set, so the enabled states always match the settings
    // just applied.
    ApplyControlStates(fileRows);
}

// Reads every widget back into a fresh TEncoderSettings; this is the inverse of SetSettings.
TEncoderSettings TSettingsPanel::Settings() const {
    TEncoderSettings s;
    s.VideoCodec = cbVideoCodec->currentIndex();
    s.VideoBitrate = cbVideoBitrate->currentText();
    s.VideoFPS = cbVideoFPS->currentText();
    s.VideoAspect = cbVideoAspect->currentText();
    s.VideoThreads = cbVideoThreads->currentText();
    s.VideoPreset = cbVideoPreset->currentIndex();
    // Lists with no selection give 0 instead of -1 for rate control, subtitles and the quality
    // check fields.
    s.RateControl = std::max(0, cbRateControl->currentIndex());
    s.VideoQuality = cbVideoQuality->currentText();
    s.TargetSSIM = TargetSsimText(cbTargetSSIM->currentText());
    // With no preset selected, index -1 is out of range and value() returns DefaultAV1Preset.
    s.AV1Preset = AV1Presets().value(cbAV1Preset->currentIndex(), DefaultAV1Preset);
    s.x264Profile = cbx264Profile->currentIndex();
    s.x265Profile = cbx265Profile->currentIndex();
    s.x264Level = cbx264Level->currentIndex();
    s.x265Level = cbx265Level->currentIndex();
    s.x264Tune = cbx264Tune->currentIndex();
    s.x265Tune = cbx265Tune->currentIndex();
    s.Video2Pass = chVideo2Pass->isChecked();
    s.VideoCopyWhenPossible = chVideoCopyWhenPossible->isChecked();
    s.AudioCopyWhenPossible = chAudioCopyWhenPossible->isChecked();
    s.Subtitles = std::max(0, cbSubtitles->currentIndex());
    s.AudioCodec = cbAudioCodec->currentIndex();
    s.AudioBitrate = cbAudioBitrate->currentText();
    s.AudioSampling = cbAudioSampling->currentText();
    s.AudioChannels = cbAudioChannels->currentIndex();
    s.AudioVolume = tbAudioVolume->value();
    const int track = cbAudioTrackNo->currentIndex();
    s.AudioTracks = track == 1 ? atAll : track == 2 ? atLanguages : atSelected;
    // The inverse of the mapping in SetSettings: the first track entry gives 1, the next 2. All
    // tracks and by language store 0, Auto stores 0, and no selection stores -1.
    s.AudioTrackNo = track >= FirstTrackEntry ? track - FirstTrackEntry + 1 : track > 0 ? 0 : track;
    // The language list is passed through RemoveSpaces and lowercased, so case typed by the user
    // does not matter.
    s.AudioLanguages = RemoveSpaces(edAudioLanguages->text()).toLower();
    s.StereoCompanion = chStereoCompanion->isChecked();
    s.Interlacing = cbInterlacing->currentIndex();
    s.ConvertColors = chConvertColors->isChecked();
    s.ConvertColorsIndex = cbConvertColors->currentIndex();
    s.Brightness = chBrightness->isChecked();
    s.BrightnessPos = tbBrightness->value();
    s.Saturation = chSaturation->isChecked();
    s.SaturationPos = tbSaturation->value();
    s.FlipHorizontal = chFlipHorizontal->isChecked();
    s.FlipVertical = chFlipVertical->isChecked();
    s.Negative = chNegative->isChecked();
    s.Rotate = chRotate->isChecked();
    s.RotateText = cbRotate->currentText();
    s.Resolution = cbResolution->currentIndex();
    s.ResWidth = udResWidth->value();
    s.ResHeight = udResHeight->value();
    s.CropTop = udCropTop->value();
    s.CropBottom = udCropBottom->value();
    s.CropLeft = udCropLeft->value();
    s.CropRight = udCropRight->value();
    s.TimeStart = chTimeStart->isChecked();
    s.WebOptimized = chWebOptimized->isChecked();
    s.QualityCheck = std::max(0, cbQualityCheck->currentIndex());
    s.MinSSIM = MinSsimText(cbMinSSIM->currentText());
    s.MinSSIMAction = std::max(0, cbMinSSIMAction->currentIndex());
    s.TimeStartH = udTimeStartH->value();
    s.TimeStartM = udTimeStartM->value();
    s.TimeStartS = udTimeStartS->value();
    s.TimeStartMs = udTimeStartMs->value();
    s.TimeEnd = chTimeEnd->isChecked();
    s.TimeEndH = udTimeEndH->value();
    s.TimeEndM = udTimeEndM->value();
    s.TimeEndS = udTimeEndS->value();
    s.TimeEndMs = udTimeEndMs->value();
    s.Params.clear();
    // One parameter per line; lines that are empty or only spaces are dropped, and the others are
    // kept as typed.
    for (const QString& line : meParams->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty()) s.Params << line;
    s.OutputExt = cbOutputExt->currentIndex();
    s.OutputExists = cbOutputExists->currentIndex();
    s.OutDirMode = cbOutDirMode->currentIndex();
    s.OutDir = cbOutDir->currentText();
    s.AfterConversion = cbAfterConversion->currentIndex();
    s.KeepDates = chKeepDates->isChecked();
    s.SaveHtml = chSaveHtml->isChecked();
    return s;
}

// Stores the row count so that OnChanged and SetSettings can work out the states again with the
// same count. InitControls decides every state from the settings as they are now.
void TSettingsPanel::ApplyControlStates(int fileRowCount) {
    fileRows = fileRowCount;
    const TControlStates c = InitControls(Settings(), fileRowCount);
    chVideoCopyWhenPossible->setEnabled(c.VideoCopyWhenPossible);
    chAudioCopyWhenPossible->setEnabled(c.AudioCopyWhenPossible);
    for (QWidget* w : std::initializer_list<QWidget*>{cbVideoFPS, lblVideoFPS})
        w->setEnabled(c.VideoFPS);
    for (QWidget* w : std::initializer_list<QWidget*>{cbVideoAspect, lblVideoAspect})
        w->setEnabled(c.VideoAspect);
    for (QWidget* w : std::initializer_list<QWidget*>{cbVideoBitrate, lblVideoBitrate})
        w->setEnabled(c.VideoBitrate);
    for (QWidget* w : std::initializer_list<QWidget*>{cbRateControl, lblRateControl})
        w->setEnabled(c.RateControl);
    for (QWidget* w : std::initializer_list<QWidget*>{cbVideoQuality, lblVideoQuality})
        w->setEnabled(c.VideoQuality);
    for (QWidget* w : std::initializer_list<QWidget*>{cbTargetSSIM, lblTargetSSIM})
        w->setEnabled(c.TargetSSIM);
    // Exactly one of the two preset lists is visible at a time.
    cbVideoPreset->setVisible(!c.AV1PresetVisible);
    cbAV1Preset->setVisible(c.AV1PresetVisible);
    chVideo2Pass->setEnabled(c.Video2Pass);
    for (QWidget* w : std::initializer_list<QWidget*>{cbVideoThreads, lblVideoThreads})
        w->setEnabled(c.VideoThreads);
    cbVideoPreset->setEnabled(c.VideoPreset);
    // The shared preset label stays enabled when either list is in use.
    lblVideoPreset->setEnabled(c.VideoPreset || c.AV1PresetVisible);
    lblVideoTune->setEnabled(c.TuneLabel);
    for (QWidget* w : std::initializer_list<QWidget*>{cbx264Profile, lblVideoProfile})
        w->setEnabled(c.x264Profile);
    for (QWidget* w : std::initializer_list<QWidget*>{cbx264Level, lblVideoLevel})
        w->setEnabled(c.x264Level);
    cbx264Tune->setEnabled(c.x264Tune);
    cbx264Tune->setVisible(c.x264TuneVisible);
    cbx265Tune->setEnabled(c.x265Tune);
    cbx265Tune->setVisible(c.x265TuneVisible);
    cbx265Profile->setVisible(c.x265ProfileVisible);
    cbx265Level->setVisible(c.x265LevelVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{cbAudioBitrate, lblAudioBitrate})
        w->setEnabled(c.AudioBitrate);
    for (QWidget* w : std::initializer_list<QWidget*>{cbAudioSampling, lblAudioSampling})
        w->setEnabled(c.AudioSampling);
    for (QWidget* w : std::initializer_list<QWidget*>{cbAudioChannels, lblAudioChannels})
        w->setEnabled(c.AudioChannels);
    for (QWidget* w :
         std::initializer_list<QWidget*>{tbAudioVolume, lblAudioVolume, lblAudioVolumeInfo})
        w->setEnabled(c.AudioVolume);
    gbAudioTrackNo->setEnabled(c.AudioTrack);
    // The language field is enabled only while by language (entry 2) is selected.
    edAudioLanguages->setEnabled(cbAudioTrackNo->currentIndex() == 2);
    for (QWidget* w : std::initializer_list<QWidget*>{cbInterlacing, lblInterlacing})
        w->setEnabled(c.Interlacing);
    chConvertColors->setEnabled(c.ConvertColorsCheck);
    cbConvertColors->setEnabled(c.ConvertColorsList);
    chBrightness->setEnabled(c.BrightnessCheck);
    tbBrightness->setEnabled(c.BrightnessTrack);
    lblBrightnessValue->setEnabled(c.BrightnessTrack);
    chSaturation->setEnabled(c.SaturationCheck);
    tbSaturation->setEnabled(c.SaturationTrack);
    lblSaturationValue->setEnabled(c.SaturationTrack);
    chFlipHorizontal->setEnabled(c.FlipHorizontal);
    chFlipVertical->setEnabled(c.FlipVertical);
    chNegative->setEnabled(c.Negative);
    chRotate->setEnabled(c.RotateCheck);
    cbRotate->setEnabled(c.RotateList);
    cbResolution->setEnabled(c.Resolution);
    for (QWidget* w :
         std::initializer_list<QWidget*>{udResWidth, udResHeight, lblResWidth, lblResHeight})
        w->setEnabled(c.CustomSize);
    gbCropping->setEnabled(c.Crop);
    for (QWidget* w :
         std::initializer_list<QWidget*>{udTimeStartH, udTimeStartM, udTimeStartS, udTimeStartMs})
        w->setEnabled(c.TimeStartFields);
    for (QWidget* w :
         std::initializer_list<QWidget*>{udTimeEndH, udTimeEndM, udTimeEndS, udTimeEndMs})
        w->setEnabled(c.TimeEndFields);
    // The buttons beside it follow the window's commands.
    cbOutDir->setEnabled(c.OutDirControls);
    // Threshold and action are enabled only while some quality check is chosen, that is any entry
    // after the first.
    for (QWidget* w : std::initializer_list<QWidget*>{cbMinSSIM, lblMinSSIM, cbMinSSIMAction})
        w->setEnabled(cbQualityCheck->currentIndex() > 0);
}

// Turns slider positions into the shown values. For example, brightness 15 is passed as 1.5 with
// the locale's decimal separator, and volume 150 gives "1.50x".
void TSettingsPanel::UpdateValueLabels() {
    const QString sep = QString(LocaleDecimalSeparator());
    lblBrightnessValue->setText(FormatFloatTrim(tbBrightness->value() / 10.0, 2, sep));
    lblSaturationValue->setText(FormatFloatTrim(tbSaturation->value() / 10.0, 2, sep));
    // The volume always uses a point and two decimals, whatever the locale.
    lblAudioVolume->setText(QString::number(tbAudioVolume->value() / 100.0, 'f', 2) + u'x');
}

// Does nothing while the code itself is filling widgets; a user change updates the labels and
// states and then emits Changed.
void TSettingsPanel::OnChanged() {
    if (updating) return;
    UpdateValueLabels();
    ApplyControlStates(fileRows);
    Q_EMIT Changed();
}

// Sets every caption from the current language's strings. Combo list contents come from SetTables,
// not from here.
void TSettingsPanel::SetLang() {
    const TMainModuleStrings& t = AppStrings().Main;
    btnInfoAudioBitrates->setText(t.btnInfo);
    fpOutput->SetTitle(t.cpOutput);
    fpProfile->SetTitle(t.cpProfile);
    fpVideo->SetTitle(t.cpVideo);
    fpAudio->SetTitle(t.cpAudio);
    fpAdditional->SetTitle(t.cpAdditional);
    lblOutDir->setText(t.OutputDir);
    lblOutputFileExt->setText(t.lblOutputFileExt);
    lblIfOutputExists->setText(t.lblIfOutputExists);
    lblAfterConversion->setText(t.lblAfterConversion);
    chKeepDates->setText(t.chKeepDates);
    chKeepDates->setToolTip(t.KeepDates);
    chSaveHtml->setText(t.chSaveHtml);
    tabVideo->setTabText(0, t.VideoBasicSettings);
    tabVideo->setTabText(1, t.VideoFilters);
    lblVideoCodec->setText(t.lblVideoCodec);
    lblRateControl->setText(t.lblRateControl);
    lblVideoQuality->setText(t.lblVideoQuality);
    lblTargetSSIM->setText(t.lblTargetSSIM);
    lblVideoBitrate->setText(t.lblVideoBitrate);
    lblVideoFPS->setText(t.lblVideoFPS);
    lblVideoAspect->setText(t.lblVideoAspect);
    lblVideoThreads->setText(t.lblVideoThreads);
    lblVideoPreset->setText(t.lblVideoPreset);
    lblVideoProfile->setText(t.lblVideoProfile);
    lblVideoLevel->setText(t.lblVideoLevel);
    lblVideoTune->setText(t.lblVideoTune);
    chVideo2Pass->setText(t.chVideo2Pass);
    chVideoCopyWhenPossible->setText(t.chVideoCopyWhenPossible);
    chWebOptimized->setText(t.chWebOptimized);
    gbQualityCheck->setTitle(t.gbQualityCheck);
    lblMinSSIM->setText(t.lblMinSSIM);
    chAudioCopyWhenPossible->setText(t.chAudioCopyWhenPossible);
    chStereoCompanion->setText(t.chStereoCompanion);
    lblSubtitles->setText(t.lblSubtitles);
    // Only the two subtitle entries made in BuildAudio get their texts here; the audio track
    // entries are named in SetTables.
    cbSubtitles->setItemText(0, t.cbSubtitles_None);
    cbSubtitles->setItemText(1, t.cbSubtitles_Text);
    lblInterlacing->setText(t.gbInterlacing);
    chConvertColors->setText(t.chConvertColors);
    chBrightness->setText(t.chBrightness);
    chSaturation->setText(t.chSaturation);
    chFlipHorizontal->setText(t.chFlipHorizontal);
    chFlipVertical->setText(t.chFlipVertical);
    chNegative->setText(t.chNegative);
    chRotate->setText(t.chRotate);
    gbResolution->setTitle(t.gbResolution);
    lblResWidth->setText(t.edResWidth);
    lblResHeight->setText(t.edResHeight);
    gbCropping->setTitle(t.gbCropping);
    lblCropTop->setText(t.edCropTop);
    lblCropBottom->setText(t.edCropBottom);
    lblCropLeft->setText(t.edCropLeft);
    lblCropRight->setText(t.edCropRight);
    lblAudioCodec->setText(t.lblAudioCodec);
    lblAudioBitrate->setText(t.lblAudioBitrate);
    lblAudioSampling->setText(t.lblAudioSampling);
    lblAudioChannels->setText(t.lblAudioChannels);
    lblAudioVolumeInfo->setText(t.lblAudioVolume);
    gbAudioTrackNo->setTitle(t.gbAudioTrackNo);
    gbTimeRange->setTitle(t.gbTimeRange);
    chTimeStart->setText(t.chTimeStart);
    chTimeEnd->setText(t.chTimeEnd);
    const QStringList units = {t.lblTimeH, t.lblTimeM, t.lblTimeS, t.lblTimeMs};
    // The labels come in groups of four (start, then end), so i % 4 picks hours, minutes, seconds
    // or milliseconds.
    for (qsizetype i = 0; i < timeUnitLabels.size(); ++i)
        timeUnitLabels[i]->setText(units[i % 4]);
    gbFFmpegParams->setTitle(t.gbFFmpegParams);
    btnLoadSelectedProfile->setText(t.actLoadSelectedProfile);
    btnBrowseOutDir->setText(QStringLiteral("..."));
    btnBrowseOutDir->setToolTip(t.actBrowseOutDir);
}
