#pragma once

// The entries of the video codec list, one row each: what the entry does with the
// video, its ffmpeg encoder, its presets and its quality scale. The command
// builder, the settings panel, the profiles and the checks read this table, so
// that an encoder is added as one row. The numbers are those stored in profiles
// and never change.

#include "core/encoder_settings.h"

#include <QString>
#include <QStringList>

enum TVideoCodecEntry : int {
    vcH264 = 0,
    vcH265 = 1,
    vcXvid = 2,
    vcCopy = 3,
    vcNone = 4,
    vcAV1 = 5
};

enum class TVideoAction { Convert, Copy, Drop };

struct TVideoEncoderInfo {
    TVideoCodecEntry Entry;
    const char* Name;    // the list's text; copy and drop have their language's
    const char* Encoder; // ffmpeg's encoder; empty when nothing is encoded
    TVideoAction Action;
    const char* QualityOption; // constant quality: "-crf" or "-q:v"
    int QualityMin, QualityMax;
    int Quality1080p;    // the default for a 1080p source
    bool TwoPass;        // two passes can be asked
    int AutoRatePercent; // an Auto bit rate against H.264's for the same picture
};

// The row of a list entry; the H.264 row for a number no row has.
const TVideoEncoderInfo& VideoEncoderOf(int entry);
// Every row, in list order.
const std::vector<TVideoEncoderInfo>& VideoEncoders();

bool ConvertsVideo(const TEncoderSettings& s);
bool CopiesVideoEntry(const TEncoderSettings& s);
bool DropsVideo(const TEncoderSettings& s);
// Constant quality applies: it is chosen, or a quality target, and the entry encodes.
bool UsesConstantQuality(const TEncoderSettings& s);

// The quality a source of this height gets on Auto: the 1080p value, two better
// (lower) up to 720 lines, where every detail counts, and two coarser above 1080,
// where the many pixels hide it. Xvid's scale is short and keeps its value.
int DefaultVideoQuality(int entry, int sourceHeight);

// The SSIM values as the settings keep them ("0.95"), from text typed with a
// point or a comma: a threshold is empty when there is none (not above 0, or
// above 1); a target, which must stay below 1, is 0.97 when the text gives none.
QString MinSsimText(const QString& text);
QString TargetSsimText(const QString& text);

// SVT-AV1's presets offered, fastest last, and the one chosen when none is: 10 is
// about as fast as x264's "faster" on the same source.
const QList<int>& AV1Presets();
constexpr int DefaultAV1Preset = 10;
