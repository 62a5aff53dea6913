/*
 * Reads and writes encoder profiles as INI files with MAIN, VIDEO, AUDIO, SUBTITLES and ADDITIONAL
 * sections. ReadProfile starts from the values already in s and, key by key, takes the file's
 * value, clamping it or falling back when it is out of range. ReadNumberList may also add a value
 * it reads to an option table. WriteProfile writes every key, with Auto and invalid texts as empty
 * strings, and SaveProfile loads the existing file before writing and saving it.
 * ProfileValueProblems checks the raw texts separately and reports each value that is not a valid
 * number.
 */
#include "profiles/profile_file.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "encode/video_encoders.h"
#include "lang/app_strings.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// Sections and keys, in the order they are written.
const QString Main = QStringLiteral("MAIN"), Video = QStringLiteral("VIDEO"),
              Audio = QStringLiteral("AUDIO"), Additional = QStringLiteral("ADDITIONAL");
namespace K {
// MAIN holds who wrote the profile and how it is listed; these keys are written here but not read
// back.
const QString AppName = QStringLiteral("AppName"), AppVer = QStringLiteral("AppVer"),
              DisplayName = QStringLiteral("DisplayName"), SortIndex = QStringLiteral("SortIndex"),
              Type = QStringLiteral("Type");
const QString VideoCodec = QStringLiteral("VideoCodec"),
              VideoBitrate = QStringLiteral("VideoBitrate"), VideoFPS = QStringLiteral("VideoFPS"),
              VideoAspect = QStringLiteral("VideoAspect"),
              Video2Pass = QStringLiteral("Video2Pass"),
              VideoCopyWhenPossible = QStringLiteral("VideoCopyWhenPossible"),
              EncoderThreads = QStringLiteral("EncoderThreads"),
              x264Profile = QStringLiteral("x264Profile"), x264Level = QStringLiteral("x264Level"),
              VideoPreset = QStringLiteral("VideoPreset"), x264Tune = QStringLiteral("x264Tune"),
              x265Tune = QStringLiteral("x265Tune"), Interlacing = QStringLiteral("Interlacing"),
              Resolution = QStringLiteral("Resolution"), ResWidth = QStringLiteral("ResWidth"),
              ResHeight = QStringLiteral("ResHeight"), CropTop = QStringLiteral("CropTop"),
              CropBottom = QStringLiteral("CropBottom"), CropLeft = QStringLiteral("CropLeft"),
              CropRight = QStringLiteral("CropRight"),
              ConvertColors = QStringLiteral("ConvertColors"),
              ConvertColorsValue = QStringLiteral("ConvertColorsValue"),
              Brightness = QStringLiteral("Brightness"),
              BrightnessValue = QStringLiteral("BrightnessValue"),
              Saturation = QStringLiteral("Saturation"),
              SaturationValue = QStringLiteral("SaturationValue"),
              FlipHorizontal = QStringLiteral("FlipHorizontal"),
              FlipVertical = QStringLiteral("FlipVertical"), Negative = QStringLiteral("Negative"),
              Rotate = QStringLiteral("Rotate"), RotateValue = QStringLiteral("RotateValue"),
              RateControl = QStringLiteral("RateControl"),
              VideoQuality = QStringLiteral("VideoQuality"),
              AV1Preset = QStringLiteral("AV1Preset"), TargetSSIM = QStringLiteral("TargetSSIM");
const QString AudioCodec = QStringLiteral("AudioCodec"),
              AudioBitrate = QStringLiteral("AudioBitrate"),
              AudioSampling = QStringLiteral("AudioSampling"),
              AudioChannels = QStringLiteral("AudioChannels"), Volume = QStringLiteral("Volume"),
              AudioCopyWhenPossible = QStringLiteral("AudioCopyWhenPossible"),
              AudioTracks = QStringLiteral("AudioTracks"),
              AudioLanguages = QStringLiteral("AudioLanguages"),
              StereoCompanion = QStringLiteral("StereoCompanion");
// The SUBTITLES section and its key differ only in case: the key text is "Subtitles".
const QString Subtitles = QStringLiteral("SUBTITLES"), SubtitleMode = QStringLiteral("Subtitles");
// ADDITIONAL keys, including the start and end times split into hours, minutes, seconds and
// milliseconds.
const QString AdditionalParams = QStringLiteral("AdditionalParams"),
              TimeStart = QStringLiteral("TimeStart"), TimeStartH = QStringLiteral("TimeStartH"),
              TimeStartM = QStringLiteral("TimeStartM"), TimeStartS = QStringLiteral("TimeStartS"),
              TimeStartMs = QStringLiteral("TimeStartMs"), TimeEnd = QStringLiteral("TimeEnd"),
              TimeEndH = QStringLiteral("TimeEndH"), TimeEndM = QStringLiteral("TimeEndM"),
              TimeEndS = QStringLiteral("TimeEndS"), TimeEndMs = QStringLiteral("TimeEndMs"),
              WebOptimized = QStringLiteral("WebOptimized"),
              QualityCheck = QStringLiteral("QualityCheck"), MinSSIM = QStringLiteral("MinSSIM"),
              MinSSIMAction = QStringLiteral("MinSSIMAction");
} // namespace K

// The current language's Auto text; IsAuto below matches only this text, ignoring case and
// surrounding blanks.
const QString& AutoText() {
    return AppStrings().Main.Auto;
}

bool IsAuto(const QString& text) {
    return text.trimmed().compare(AutoText(), Qt::CaseInsensitive) == 0;
}

// Auto, blank or any non-integer text becomes empty.
QString IntegerOrEmpty(const QString& text) {
    return IsValidIntStr(text.trimmed()) ? text.trimmed() : QString();
}

// Unlike IntegerOrEmpty, this keeps non-numeric text other than Auto.
QString TextOrEmptyWhenAuto(const QString& text) {
    return IsAuto(text) ? QString() : text.trimmed();
}

// A number list: the value is selected, and added after Auto when the list lacks it.
QString ReadNumberList(const TIniFile& ini, const QString& section, const QString& key,
                       const QString& current, QStringList& entries, bool decimal) {
    // current is the default, so a missing key keeps the setting. Spaces are removed first, so "1
    // 500" reads as "1500".
    QString text = RemoveSpaces(ini.ReadString(section, key, current));
    bool valid = false;
    if (decimal) {
        // Written with a full stop; files from older versions may hold the comma
        // of their desktop's locale. Shown with this desktop's mark.
        text.replace(u',', u'.');
        // A negative or unreadable number gives -1 here and fails. "29,97" becomes "29.97",
        // passes, and is shown as "29,97" where the desktop uses a comma.
        valid = StrToFloatDefEx(text, -1) >= 0;
        text.replace(u'.', LocaleDecimalSeparator());
    } else {
        valid = IsValidIntStr(text);
    }
    // An invalid value falls back to Auto rather than to current.
    if (!valid) return AutoText();
    bool listed = false;
    for (const QString& entry : entries)
        listed = listed || entry.compare(text, Qt::CaseInsensitive) == 0;
    // Index 1 places the value right after Auto. A value the list already holds, in any case, is
    // not added a second time.
    if (!listed) entries.insert(1, text);
    return text;
}

// The file's integer, or current when the key is missing.
int ReadEntry(const TIniFile& ini, const QString& section, const QString& key, int current) {
    return ini.ReadInteger(section, key, current);
}

// An out-of-range value takes the fallback instead of being moved to the nearest bound: 25 with
// 0..2 and fallback 0 gives 0.
int InRangeOr(int value, int low, int high, int fallback) {
    return value < low || value > high ? fallback : value;
}

} // namespace

// Reads every listed key as raw text, whatever its kind, and reports one localized line per bad
// value with "[Section] Key", the text and what was expected.
QStringList ProfileValueProblems(const TIniFile& ini) {
    enum class TKind { Whole, WholeOrAuto, NumberOrAuto };
    // The table refers to the same section and key strings that reading and writing use.
    const struct {
        const QString& Section;
        const QString& Key;
        TKind Kind;
    } keys[] = {
        {Video, K::VideoCodec, TKind::Whole},
        {Video, K::VideoBitrate, TKind::WholeOrAuto},
        {Video, K::VideoFPS, TKind::NumberOrAuto},
        {Video, K::EncoderThreads, TKind::WholeOrAuto},
        {Video, K::x264Profile, TKind::Whole},
        {Video, K::x264Level, TKind::Whole},
        {Video, K::VideoPreset, TKind::Whole},
        {Video, K::x264Tune, TKind::Whole},
        {Video, K::x265Tune, TKind::Whole},
        {Video, K::Interlacing, TKind::Whole},
        {Video, K::ResWidth, TKind::Whole},
        {Video, K::ResHeight, TKind::Whole},
        {Video, K::CropTop, TKind::Whole},
        {Video, K::CropBottom, TKind::Whole},
        {Video, K::CropLeft, TKind::Whole},
        {Video, K::CropRight, TKind::Whole},
        {Audio, K::AudioCodec, TKind::Whole},
        {Audio, K::AudioBitrate, TKind::WholeOrAuto},
        {Audio, K::AudioSampling, TKind::WholeOrAuto},
        {Audio, K::AudioChannels, TKind::Whole},
        {Audio, K::Volume, TKind::Whole},
        {Audio, K::AudioTracks, TKind::Whole},
        {Video, K::RateControl, TKind::Whole},
        {Video, K::VideoQuality, TKind::WholeOrAuto},
        {Video, K::AV1Preset, TKind::Whole},
        {Additional, K::QualityCheck, TKind::Whole},
        {Additional, K::MinSSIM, TKind::NumberOrAuto},
        {Video, K::TargetSSIM, TKind::NumberOrAuto},
    };
    const TCliModuleStrings& t = AppStrings().Cli;
    QStringList problems;
    for (const auto& k : keys) {
        const QString text = RemoveSpaces(ini.ReadString(k.Section, k.Key, QString()));
        // Missing or empty values are not problems. Auto is accepted only by the two or-Auto
        // kinds, so "Auto" for a whole-number key is reported.
        if (text.isEmpty() || (k.Kind != TKind::Whole && IsAuto(text))) continue;
        // A comma is accepted as decimal mark, as ReadNumberList accepts it, and negatives fail
        // the number check.
        const bool valid = k.Kind == TKind::NumberOrAuto
                               ? StrToFloatDefEx(QString(text).replace(u',', u'.'), -1) >= 0
                               : IsValidIntStr(text);
        if (!valid)
            problems << FormatAppString(t.ProfileValueInvalid,
                                        u'[' + k.Section + QStringLiteral("] ") + k.Key, text,
                                        k.Kind == TKind::Whole         ? t.ExpectedWholeNumber
                                        : k.Kind == TKind::WholeOrAuto ? t.ExpectedWholeNumberOrAuto
                                                                       : t.ExpectedNumberOrAuto);
    }
    return problems;
}

// Returns false only when the file is missing; otherwise s and tables are updated in place.
bool LoadProfile(const QString& presetFile, TEncoderSettings& s, TEncoderOptionTables& tables) {
    if (!FileExists(presetFile)) return false;
    ReadProfile(TIniFile(presetFile), s, tables);
    return true;
}

void ReadProfile(const TIniFile& ini, TEncoderSettings& s, TEncoderOptionTables& tables) {
    // Each read defaults to the current setting, so a key the file lacks leaves s unchanged,
    // except where a fixed default is given below.
    s.VideoCodec = ReadEntry(ini, Video, K::VideoCodec, s.VideoCodec);
    s.VideoBitrate =
        ReadNumberList(ini, Video, K::VideoBitrate, s.VideoBitrate, tables.VideoBitrate, false);
    s.VideoFPS = ReadNumberList(ini, Video, K::VideoFPS, s.VideoFPS, tables.VideoFPS, true);
    s.VideoAspect = ini.ReadString(Video, K::VideoAspect, s.VideoAspect);
    // Auto in any language (or nothing) is this language's Auto.
    if (!IsAspectText(s.VideoAspect)) s.VideoAspect = AutoText();
    s.Video2Pass = ini.ReadBool(Video, K::Video2Pass, s.Video2Pass);
    // Profiles written before these keys existed neither copied nor kept subtitles.
    s.VideoCopyWhenPossible = ini.ReadBool(Video, K::VideoCopyWhenPossible, false);
    s.VideoThreads = ini.ReadString(Video, K::EncoderThreads, s.VideoThreads);
    // Any non-integer thread count, including an Auto in another language, becomes this language's
    // Auto.
    if (!IsValidIntStr(s.VideoThreads)) s.VideoThreads = AutoText();
    // An index past the profile table, such as 7 with five entries, falls back to 0.
    s.x264Profile = InRangeOr(ReadEntry(ini, Video, K::x264Profile, s.x264Profile), 0,
                              static_cast<int>(tables.x264Profile.size()) - 1, 0);
    // Level, preset and tune indexes are taken as written, with no range check.
    s.x264Level = ReadEntry(ini, Video, K::x264Level, s.x264Level);
    s.VideoPreset = ReadEntry(ini, Video, K::VideoPreset, s.VideoPreset);
    s.x264Tune = ReadEntry(ini, Video, K::x264Tune, s.x264Tune);
    s.x265Tune = ReadEntry(ini, Video, K::x265Tune, s.x265Tune);
    s.Interlacing = InRangeOr(ReadEntry(ini, Video, K::Interlacing, s.Interlacing), 0, 2, 0);
    // Profiles from before these keys encode to a bit rate.
    s.RateControl = InRangeOr(ini.ReadInteger(Video, K::RateControl, rcBitrate), rcBitrate,
                              rcTarget, rcBitrate);
    s.TargetSSIM = TargetSsimText(ini.ReadString(Video, K::TargetSSIM, QString()));
    s.VideoQuality =
        ReadNumberList(ini, Video, K::VideoQuality, s.VideoQuality, tables.VideoQuality, false);
    // Without the key, quality is Auto rather than the current value ReadNumberList would have
    // kept.
    if (!ini.ValueExists(Video, K::VideoQuality)) s.VideoQuality = AutoText();
    // A missing key gives DefaultAV1Preset; anything outside -1..13 is moved to the nearer bound.
    s.AV1Preset = ClampInt(ini.ReadInteger(Video, K::AV1Preset, DefaultAV1Preset), -1, 13);

    // The resolution is stored by name. The default is the current selection's name, or empty when
    // the index lies outside the table.
    const QString current = s.Resolution >= 0 && s.Resolution < tables.Resolution.size()
                                ? tables.Resolution[s.Resolution]
                                : QString();
    const QString resolution = ini.ReadString(Video, K::Resolution,
                                              s.Resolution == 0   ? QStringLiteral("Auto")
                                              : s.Resolution == 1 ? QStringLiteral("Custom")
                                                                  : current);
    // "Auto" and "Custom" are compared exactly, case included, and map to 0 and 1.
    if (resolution == QStringLiteral("Auto"))
        s.Resolution = 0;
    else if (resolution == QStringLiteral("Custom"))
        s.Resolution = 1;
    else {
        // Other names are looked up from index 2, past Auto and Custom, ignoring case; an unknown
        // or empty name selects Auto.
        s.Resolution = 0;
        for (qsizetype i = 2; i < tables.Resolution.size(); ++i)
            if (tables.Resolution[i].compare(resolution, Qt::CaseInsensitive) == 0) {
                s.Resolution = static_cast<int>(i);
                break;
            }
    }
    // Sizes are clamped to the nearest bound, so 1 becomes 2 and 200000 becomes 150000; crops are
    // clamped to 0..5000.
    s.ResWidth = ClampInt(ini.ReadInteger(Video, K::ResWidth, s.ResWidth), 2, 150000);
    s.ResHeight = ClampInt(ini.ReadInteger(Video, K::ResHeight, s.ResHeight), 2, 150000);
    s.CropTop = ClampInt(ini.ReadInteger(Video, K::CropTop, s.CropTop), 0, 5000);
    s.CropBottom = ClampInt(ini.ReadInteger(Video, K::CropBottom, s.CropBottom), 0, 5000);
    s.CropLeft = ClampInt(ini.ReadInteger(Video, K::CropLeft, s.CropLeft), 0, 5000);
    s.CropRight = ClampInt(ini.ReadInteger(Video, K::CropRight, s.CropRight), 0, 5000);
    s.ConvertColors = ini.ReadBool(Video, K::ConvertColors, s.ConvertColors);
    s.ConvertColorsIndex =
        InRangeOr(ini.ReadInteger(Video, K::ConvertColorsValue, s.ConvertColorsIndex), 0, 1, 0);
    s.Brightness = ini.ReadBool(Video, K::Brightness, s.Brightness);
    // Brightness outside -20..20 resets to 0, and saturation outside 1..30 resets to 10.
    s.BrightnessPos =
        InRangeOr(ini.ReadInteger(Video, K::BrightnessValue, s.BrightnessPos), -20, 20, 0);
    s.Saturation = ini.ReadBool(Video, K::Saturation, s.Saturation);
    s.SaturationPos =
        InRangeOr(ini.ReadInteger(Video, K::SaturationValue, s.SaturationPos), 1, 30, 10);
    s.FlipHorizontal = ini.ReadBool(Video, K::FlipHorizontal, s.FlipHorizontal);
    s.FlipVertical = ini.ReadBool(Video, K::FlipVertical, s.FlipVertical);
    s.Negative = ini.ReadBool(Video, K::Negative, s.Negative);
    s.Rotate = ini.ReadBool(Video, K::Rotate, s.Rotate);
    // The default is the current text as an integer, or 180 when it is no integer; any integer in
    // the file is taken.
    s.RotateText = QString::number(
        ini.ReadInteger(Video, K::RotateValue, StrToIntDef(s.RotateText.trimmed(), 180)));

    // Codec and channel indexes are taken as written, with no range check.
    s.AudioCodec = ReadEntry(ini, Audio, K::AudioCodec, s.AudioCodec);
    s.AudioBitrate =
        ReadNumberList(ini, Audio, K::AudioBitrate, s.AudioBitrate, tables.AudioBitrate, false);
    s.AudioSampling =
        ReadNumberList(ini, Audio, K::AudioSampling, s.AudioSampling, tables.AudioSampling, false);
    s.AudioChannels = ReadEntry(ini, Audio, K::AudioChannels, s.AudioChannels);
    s.AudioVolume = ClampInt(ini.ReadInteger(Audio, K::Volume, s.AudioVolume), 0, 300);
    // A missing key reads as false, as for the video copy flag.
    s.AudioCopyWhenPossible = ini.ReadBool(Audio, K::AudioCopyWhenPossible, false);
    // Profiles from before these keys keep the one selected track.
    s.AudioTracks = InRangeOr(ini.ReadInteger(Audio, K::AudioTracks, atSelected), atSelected,
                              atLanguages, atSelected);
    // Languages are kept in lowercase and without spaces.
    s.AudioLanguages = RemoveSpaces(ini.ReadString(Audio, K::AudioLanguages, QString())).toLower();
    s.StereoCompanion = ini.ReadBool(Audio, K::StereoCompanion, false);
    // The mode lives in its own SUBTITLES section; a missing key or any value other than 0 or 1
    // gives 0.
    s.Subtitles = InRangeOr(ini.ReadInteger(K::Subtitles, K::SubtitleMode, 0), 0, 1, 0);

    // Without the key the extra lines stay as they are.
    if (ini.ValueExists(Additional, K::AdditionalParams)) {
        // &quot; is turned back into quotes, undoing WriteProfile. The whole line becomes one
        // entry, and an empty value leaves no entries at all.
        const QString params = ini.ReadString(Additional, K::AdditionalParams, QString());
        s.Params =
            QStringList{QString(params).replace(QStringLiteral("&quot;"), QStringLiteral("\""))};
        if (s.Params.first().isEmpty()) s.Params.clear();
    }
    s.TimeStart = ini.ReadBool(Additional, K::TimeStart, s.TimeStart);
    // Hours are clamped to 0..10, minutes and seconds to 0..60 (60 itself passes), and
    // milliseconds to 0..999.
    s.TimeStartH = ClampInt(ini.ReadInteger(Additional, K::TimeStartH, s.TimeStartH), 0, 10);
    s.TimeStartM = ClampInt(ini.ReadInteger(Additional, K::TimeStartM, s.TimeStartM), 0, 60);
    s.TimeStartS = ClampInt(ini.ReadInteger(Additional, K::TimeStartS, s.TimeStartS), 0, 60);
    s.TimeStartMs = ClampInt(ini.ReadInteger(Additional, K::TimeStartMs, s.TimeStartMs), 0, 999);
    s.TimeEnd = ini.ReadBool(Additional, K::TimeEnd, s.TimeEnd);
    s.TimeEndH = ClampInt(ini.ReadInteger(Additional, K::TimeEndH, s.TimeEndH), 0, 10);
    s.TimeEndM = ClampInt(ini.ReadInteger(Additional, K::TimeEndM, s.TimeEndM), 0, 60);
    s.TimeEndS = ClampInt(ini.ReadInteger(Additional, K::TimeEndS, s.TimeEndS), 0, 60);
    s.TimeEndMs = ClampInt(ini.ReadInteger(Additional, K::TimeEndMs, s.TimeEndMs), 0, 999);
    // Profiles from before it keep the index at the end.
    s.WebOptimized = ini.ReadBool(Additional, K::WebOptimized, false);
    // A missing or out-of-range check mode gives qcNone.
    s.QualityCheck =
        InRangeOr(ini.ReadInteger(Additional, K::QualityCheck, qcNone), qcNone, qcFull, qcNone);
    s.MinSSIM = MinSsimText(ini.ReadString(Additional, K::MinSSIM, QString()));
    // Only "remove", in any case and with surrounding blanks, gives 1; anything else, a missing
    // key included, gives 0.
    s.MinSSIMAction = ini.ReadString(Additional, K::MinSSIMAction, QString()).trimmed().toLower() ==
                              QStringLiteral("remove")
                          ? 1
                          : 0;
}

// The display name is the file name without its last suffix: "My.Fast.ini" gives "My.Fast".
void SaveProfile(const QString& presetFile, const TEncoderSettings& s,
                 const TEncoderOptionTables& tables, const QString& profileType,
                 const QString& sortIndex) {
    TIniFile ini;
    // Because the file is loaded first, WriteProfile works on what the file already holds.
    ini.Load(presetFile);
    WriteProfile(ini, s, tables, QFileInfo(presetFile).completeBaseName(), profileType, sortIndex);
    // A failed save throws TSystemError with the INI file's last error.
    if (!ini.SaveToFile(presetFile)) throw TSystemError(ini.LastError());
}

void WriteProfile(TIniFile& ini, const TEncoderSettings& s, const TEncoderOptionTables& tables,
                  const QString& displayName, const QString& profileType,
                  const QString& sortIndex) {
    ini.WriteString(Main, K::AppName, AppName);
    ini.WriteString(Main, K::AppVer, AppVersion);
    ini.WriteString(Main, K::DisplayName, displayName);
    if (!sortIndex.isEmpty()) ini.WriteString(Main, K::SortIndex, sortIndex);
    ini.WriteString(Main, K::Type, profileType);

    ini.WriteInteger(Video, K::VideoCodec, s.VideoCodec);
    // Auto and any non-integer text are written as an empty value, so a profile never holds a
    // localized Auto.
    ini.WriteString(Video, K::VideoBitrate, IntegerOrEmpty(s.VideoBitrate));
    // A full stop on every desktop, so the profile reads the same everywhere.
    ini.WriteString(Video, K::VideoFPS, TextOrEmptyWhenAuto(s.VideoFPS).replace(u',', u'.'));
    // An aspect text that IsAspectText rejects is written empty, and on reading the same check
    // turns it into Auto.
    ini.WriteString(Video, K::VideoAspect,
                    IsAspectText(s.VideoAspect) ? s.VideoAspect.trimmed() : QString());
    ini.WriteBool(Video, K::Video2Pass, s.Video2Pass);
    ini.WriteBool(Video, K::VideoCopyWhenPossible, s.VideoCopyWhenPossible);
    // A non-integer thread count, Auto included, is written empty.
    ini.WriteString(Video, K::EncoderThreads,
                    IsValidIntStr(s.VideoThreads) ? s.VideoThreads : QString());
    ini.WriteInteger(Video, K::x264Profile, s.x264Profile);
    ini.WriteInteger(Video, K::x264Level, s.x264Level);
    ini.WriteInteger(Video, K::VideoPreset, s.VideoPreset);
    ini.WriteInteger(Video, K::x264Tune, s.x264Tune);
    ini.WriteInteger(Video, K::x265Tune, s.x265Tune);
    ini.WriteInteger(Video, K::Interlacing, s.Interlacing);
    // The resolution is written by name, so a changed table order cannot shift the choice. An
    // index outside the table writes an empty value, which reads back as Auto.
    ini.WriteString(Video, K::Resolution,
                    s.Resolution == 0   ? QStringLiteral("Auto")
                    : s.Resolution == 1 ? QStringLiteral("Custom")
                                        : tables.Resolution.value(s.Resolution));
    ini.WriteInteger(Video, K::ResWidth, s.ResWidth);
    ini.WriteInteger(Video, K::ResHeight, s.ResHeight);
    ini.WriteInteger(Video, K::CropTop, s.CropTop);
    ini.WriteInteger(Video, K::CropBottom, s.CropBottom);
    ini.WriteInteger(Video, K::CropLeft, s.CropLeft);
    ini.WriteInteger(Video, K::CropRight, s.CropRight);
    ini.WriteBool(Video, K::ConvertColors, s.ConvertColors);
    ini.WriteInteger(Video, K::ConvertColorsValue, s.ConvertColorsIndex);
    ini.WriteBool(Video, K::Brightness, s.Brightness);
    ini.WriteInteger(Video, K::BrightnessValue, s.BrightnessPos);
    ini.WriteBool(Video, K::Saturation, s.Saturation);
    ini.WriteInteger(Video, K::SaturationValue, s.SaturationPos);
    ini.WriteBool(Video, K::FlipHorizontal, s.FlipHorizontal);
    ini.WriteBool(Video, K::FlipVertical, s.FlipVertical);
    ini.WriteBool(Video, K::Negative, s.Negative);
    ini.WriteBool(Video, K::Rotate, s.Rotate);
    // A rotation text that is not an integer is written as 180.
    ini.WriteInteger(Video, K::RotateValue, StrToIntDef(s.RotateText.trimmed(), 180));
    ini.WriteInteger(Video, K::RateControl, s.RateControl);
    ini.WriteString(Video, K::VideoQuality, IntegerOrEmpty(s.VideoQuality));
    ini.WriteInteger(Video, K::AV1Preset, s.AV1Preset);
    ini.WriteString(Video, K::TargetSSIM, s.TargetSSIM);

    ini.WriteInteger(Audio, K::AudioCodec, s.AudioCodec);
    ini.WriteString(Audio, K::AudioBitrate, IntegerOrEmpty(s.AudioBitrate));
    ini.WriteString(Audio, K::AudioSampling, IntegerOrEmpty(s.AudioSampling));
    ini.WriteInteger(Audio, K::AudioChannels, s.AudioChannels);
    ini.WriteInteger(Audio, K::Volume, s.AudioVolume);
    ini.WriteBool(Audio, K::AudioCopyWhenPossible, s.AudioCopyWhenPossible);
    ini.WriteInteger(Audio, K::AudioTracks, s.AudioTracks);
    ini.WriteString(Audio, K::AudioLanguages, s.AudioLanguages);
    ini.WriteBool(Audio, K::StereoCompanion, s.StereoCompanion);
    // Written into the SUBTITLES section, where ReadProfile looks for it.
    ini.WriteInteger(K::Subtitles, K::SubtitleMode, s.Subtitles);

    // One line in the file; quotes would end the value for some readers.
    QString params = s.Params.join(u' ').trimmed();
    // The entries are joined with blanks into one line, which ReadProfile reads back as a single
    // entry, and quotes are escaped as &quot;.
    params.replace(u'"', QStringLiteral("&quot;"));
    ini.WriteString(Additional, K::AdditionalParams, params);
    ini.WriteBool(Additional, K::TimeStart, s.TimeStart);
    ini.WriteInteger(Additional, K::TimeStartH, s.TimeStartH);
    ini.WriteInteger(Additional, K::TimeStartM, s.TimeStartM);
    ini.WriteInteger(Additional, K::TimeStartS, s.TimeStartS);
    ini.WriteInteger(Additional, K::TimeStartMs, s.TimeStartMs);
    ini.WriteBool(Additional, K::TimeEnd, s.TimeEnd);
    ini.WriteInteger(Additional, K::TimeEndH, s.TimeEndH);
    ini.WriteInteger(Additional, K::TimeEndM, s.TimeEndM);
    ini.WriteInteger(Additional, K::TimeEndS, s.TimeEndS);
    ini.WriteInteger(Additional, K::TimeEndMs, s.TimeEndMs);
    ini.WriteBool(Additional, K::WebOptimized, s.WebOptimized);
    ini.WriteInteger(Additional, K::QualityCheck, s.QualityCheck);
    ini.WriteString(Additional, K::MinSSIM, s.MinSSIM);
    // Written as the words ReadProfile looks for: 1 as "remove", and anything else as "keep".
    ini.WriteString(Additional, K::MinSSIMAction,
                    s.MinSSIMAction == 1 ? QStringLiteral("remove") : QStringLiteral("keep"));
}
