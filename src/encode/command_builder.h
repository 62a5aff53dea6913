#pragma once

// Turns the encoder settings and the analysed source into the argument lines of
// one ffmpeg run and of the previews. Pure functions of their inputs: they read
// a TEncoderSettings and their context, never a widget, the program's settings
// or its string table.

#include "core/encoder_settings.h"
#include "core/result.h"
#include "encode/encoding_params.h"
#include "encode/option_tables.h"
#include "lang/app_strings.h"
#include "media/media_info.h"

#include <QSet>
#include <QString>

#include <utility>

// A chapter row's bounds in milliseconds.
struct TChapterSpan {
    int StartMs = 0;
    int EndMs = 0;
};

struct TBuildContext {
    const TEncoderSettings& Settings;
    const TEncoderOptionTables& Tables;
    const TVideoFileInfo& FileInfo;
    // The word the settings use for Auto, and the texts problems are told in.
    const TMainModuleStrings& Texts;
    // The programs the lines name: ffmpeg, and ffplay for the previews.
    QString FFmpegExe = {};
    QString FFplayExe = {};
    int ProcessorCount = 0;                // 0: ask the system
    const TChapterSpan* Chapter = nullptr; // set when the row is a chapter row
    bool StartFromPercentMode = false;     // the previews set the offsets themselves
    // Encoders of the ffmpeg build; null when unknown, and then every name is used as is.
    const QSet<QString>* Encoders = nullptr;
    // Text subtitle streams (ffmpeg's stream index) a failed run showed ffmpeg cannot convert.
    const QSet<int>* LeftOutSubtitles = nullptr;
};

// Quotes a path or text for an argument line so that SplitArgs gives it back exactly.
QString QuotePath(const QString& path);
// Volume percent as the factor text: 150 gives "1.50".
QString VolumeText(int volume);

// The threads one encode of these settings uses when files share the machine,
// for choosing how many run at once: the number typed for x264 and x265 (autoWord:
// half the cores), 1 for a stream copy or no video, and 0 when ffmpeg decides.
int EncodeThreads(const TEncoderSettings& s, const QString& autoWord, int processorCount = 0);

// MediaInfo's scan type says the pictures are interlaced: "Interlaced", "MBAFF" or "PAFF".
bool IsInterlacedScan(const QString& scanType);

// Streams MP4 takes as they are. A text subtitle becomes MP4 text; a bitmap one
// (PGS, VobSub, DVB) cannot go into MP4 at all.
bool IsCopyableVideoCodec(const QString& codecFF);
bool IsCopyableAudioCodec(const QString& codecFF);
bool IsTextSubtitleCodec(const QString& codecFF);
// Whether the row's video (audio) is copied: the box is set, the stream is one MP4
// carries, and no setting needs a new encode (a value other than autoWord). A cut
// (the time range, or a chapter row) is only exact when encoded.
bool CopiesVideo(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow,
                 const QString& autoWord);
// Whether the row runs ffmpeg twice: asked, and the encoder and rate control allow it.
bool TwoPasses(const TEncoderSettings& s);
bool CopiesAudio(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow,
                 const QString& autoWord);
// The settings a row is converted with: the chosen ones, with "copy" where the
// boxes allow it for this file.
TEncoderSettings RowSettings(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow,
                             const QString& autoWord);
// The bitmap subtitle streams a row leaves out when text subtitles are kept.
int LeftOutSubtitleCount(const TEncoderSettings& s, const TVideoFileInfo& info);

// The audio tracks a row writes, in their order in the output.
struct TAudioTrackPlan {
    int Source = 0;         // the element of AudioStreams
    bool Companion = false; // the AAC stereo track made before a surround one
    bool Copy = false;
    bool ToAac = false; // a copy was asked for a codec MP4 cannot carry
    bool Default = false;
};
struct TAudioPlan {
    QList<TAudioTrackPlan> Tracks;
    bool LanguageMissing = false; // no track has a listed language: the first is kept
};
// Whether the tracks are planned one by one: every track, by language, or with
// stereo companions. The selected track alone keeps its one set of options.
bool UsesAudioPlan(const TEncoderSettings& s);
TAudioPlan PlanAudioTracks(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow,
                           const QString& autoWord);
// "eng, DEU;jpn" gives eng, ger, jpn: lower case, bibliographic, each once.
QStringList AudioLanguageList(const QString& text);
// The picture stream written as the MP4's cover, or -1.
int CoverStreamIndex(const TVideoFileInfo& info);

QString GetVideoCodecStr(const TBuildContext& c);
QString GetAudioCodecStr(const TBuildContext& c);
QString GetMapParams_Video(const TBuildContext& c);
QString GetMapParams(const TBuildContext& c);

std::pair<int, int> GetResolutionFromEntry(const QString& entry, const TVideoFileInfo& info);
// The "W:H" of a "+ Scalling: iw/2:ih/2" entry when it is an expression rather than
// two numbers, as ffmpeg's scale filter takes it; empty otherwise.
QString ScaleExpressionOfEntry(const QString& entry);
// The size such an expression gives a source of that size: "iw/2", "ih*3/4" and
// numbers are told; -2 for a negative side (kept in proportion), -1 when unknown.
std::pair<int, int> EvaluateScaleExpression(const QString& expression, int width, int height);
QString GetFiltersStr(TEncodingParams& ep, const TBuildContext& c);
// A failure says why the settings give no command: the first invalid value.
TResult<QString> GetVideoParamsStr(TEncodingParams& ep, const TBuildContext& c);
TResult<QString> GetAudioParamsStr(TEncodingParams& ep, const TBuildContext& c);
// The text subtitle streams a row keeps (ffmpeg's stream indexes).
QList<int> KeptTextSubtitles(const TBuildContext& c);
// "-sn", or the maps and codec of the text subtitle streams written as MP4 text.
QString GetSubtitleParamsStr(const TBuildContext& c);
QString GetAdditionalParamsStr(TEncodingParams& ep, const TBuildContext& c);
QString GetFFplayParamsStr(TEncodingParams& ep, const TBuildContext& c);
QString GetPreviewParams_Encoding(const TEncodingParams& ep);

// Fills ep completely. Settings that give no command fail, and the part they
// spoil reads InvalidPartText in the lines, for whoever reads them.
inline const QString InvalidPartText = QStringLiteral("ERROR");
TResult<> GetEncodingParams(TEncodingParams& ep, const TBuildContext& c);
