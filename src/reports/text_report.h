#pragma once

// The plain-text information report of one file: general values, every video
// and audio stream, ffmpeg's stream lines, the MediaInfo report and ffprobe's.

#include "media/media_info.h"

#include <QPair>
#include <QString>

#include <QList>

// One "Description: value" line of the report and of the information window.
struct TInfoRow {
    QString Desc, Value;
    bool Joined = false; // the report writes the value right after the description
};
using TInfoRows = QList<TInfoRow>;

TInfoRows GeneralInfoRows(const TVideoFileInfo& info);
TInfoRows VideoStreamRows(const TVideoStreamInfo& v);
TInfoRows AudioStreamRows(const TAudioStreamInfo& a);
// ffmpeg's stream lines as "Stream #0:1(eng)" and the rest of the line.
QList<QPair<QString, QString>> DataStreamRows(const TVideoFileInfo& info);

// ffprobeText is TFFProbe::AsText with two blanks, or empty; lastQuality, when
// given, is the quality check's score of the file's last conversion.
QString GetInfoAsText(const TVideoFileInfo& info, const QString& ffprobeText,
                      const QString& lastQuality = QString());
