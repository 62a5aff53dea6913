#include "core/settings_file.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "platform/system_helpers.h"

#include <QFileInfo>

namespace {

const QString Main = QStringLiteral("MAIN");
namespace K {
const QString LanguageIni = QStringLiteral("LanguageIni"),
              OutputExists = QStringLiteral("cbOutputExists"),
              AfterConversion = QStringLiteral("cbAfterConversion"),
              OutDirMode = QStringLiteral("OutDirMode"), OutDir = QStringLiteral("OutDir"),
              KeepFileDates = QStringLiteral("KeepFileDates"),
              SaveHtml = QStringLiteral("SaveHtml"), OutputExt = QStringLiteral("OutputExt"),
              FileAnalysis = QStringLiteral("FileAnalysis"),
              SplitChapters = QStringLiteral("SplitChapters"), ffmpeg = QStringLiteral("ffmpeg"),
              ffplay = QStringLiteral("ffplay"), ffprobe = QStringLiteral("ffprobe"),
              MediaInfoDll = QStringLiteral("MediaInfoDll"), ToolsDir = QStringLiteral("ToolsDir"),
              AcceptAllMediaFiles = QStringLiteral("AcceptAllMediaFiles");
} // namespace K

const QStringList DirModeNames = {QStringLiteral("THESAME"), QStringLiteral("DESKTOP"),
                                  QStringLiteral("MYVIDEOS"), QStringLiteral("MYDOCUMENTS"),
                                  QStringLiteral("CUSTOM")};

// A hand-written tool path, relative to the current folder; located anew when missing.
void ReadToolPath(const TIniFile& ini, const QString& key, TAppParams& params,
                  QString TAppParams::*field, QString (*locate)(TAppParams&)) {
    if (!ini.ValueExists(Main, key)) return;
    const QString path = QFileInfo(ini.ReadString(Main, key, QString())).absoluteFilePath();
    params.*field = path;
    if (!FileExists(path)) locate(params);
}

} // namespace

QString OutDirModeName(int mode) {
    return DirModeNames.value(mode, DirModeNames.first());
}

int OutDirModeFromName(const QString& name) {
    const qsizetype index = DirModeNames.indexOf(UpperTrim(name));
    return index < 0 ? 0 : static_cast<int>(index);
}

void LoadCoreSettings(const QString& iniName, TAppParams& params, TEncoderSettings& settings) {
    if (!FileExists(iniName)) return;
    LoadCoreSettings(TIniFile(iniName), params, settings);
}

void LoadCoreSettings(const TIniFile& ini, TAppParams& params, TEncoderSettings& s) {
    ReadToolPath(ini, K::ffmpeg, params, &TAppParams::ffmpeg, GetFFmpegExe);
    ReadToolPath(ini, K::ffplay, params, &TAppParams::ffplay, GetFFplayExe);
    ReadToolPath(ini, K::ffprobe, params, &TAppParams::ffprobe, GetFFprobeExe);
    ReadToolPath(ini, K::MediaInfoDll, params, &TAppParams::MediaInfoDll, GetMediaInfoDll);
    if (ini.ValueExists(Main, K::ToolsDir)) {
        const QString dir = NormalizeDirName(
            QFileInfo(ini.ReadString(Main, K::ToolsDir, QString())).absoluteFilePath());
        if (DirectoryExists(dir)) params.ToolsDir = dir;
    }
    params.AcceptAllMediaFiles =
        ini.ReadBool(Main, K::AcceptAllMediaFiles, params.AcceptAllMediaFiles);
    params.LanguageIni = ini.ReadString(Main, K::LanguageIni, params.LanguageIni);
    s.OutputExists = ini.ReadInteger(Main, K::OutputExists, s.OutputExists);
    s.AfterConversion = ini.ReadInteger(Main, K::AfterConversion, s.AfterConversion);
    s.OutDirMode = OutDirModeFromName(ini.ReadString(Main, K::OutDirMode, QString()));
    s.OutDir = ini.ReadString(Main, K::OutDir, s.OutDir);
    s.KeepDates = ini.ReadBool(Main, K::KeepFileDates, s.KeepDates);
    s.SaveHtml = ini.ReadBool(Main, K::SaveHtml, s.SaveHtml);
    if (ini.ValueExists(Main, K::OutputExt))
        s.OutputExt =
            UpperTrim(ini.ReadString(Main, K::OutputExt, QString())) == QStringLiteral(".M4V") ? 1
                                                                                               : 0;
    const QString analysis =
        UpperTrim(ini.ReadString(Main, K::FileAnalysis, QStringLiteral("FULL")));
    params.FileAnalysis = analysis == QStringLiteral("NONE")    ? faNone
                          : analysis == QStringLiteral("QUICK") ? faQuick
                                                                : faFull;
    params.SplitChapters = ini.ReadBool(Main, K::SplitChapters, params.SplitChapters);
}

void SaveCoreSettings(TIniFile& ini, const TAppParams& params, const TEncoderSettings& s) {
    ini.WriteString(Main, K::LanguageIni, params.LanguageIni);
    ini.WriteInteger(Main, K::OutputExists, s.OutputExists);
    ini.WriteInteger(Main, K::AfterConversion, s.AfterConversion);
    ini.WriteString(Main, K::OutDirMode, OutDirModeName(s.OutDirMode));
    ini.WriteString(Main, K::OutDir, s.OutDir);
    ini.WriteBool(Main, K::KeepFileDates, s.KeepDates);
    ini.WriteBool(Main, K::SaveHtml, s.SaveHtml);
    ini.WriteString(Main, K::OutputExt,
                    s.OutputExt == 1 ? QStringLiteral(".m4v") : QStringLiteral(".mp4"));
    ini.WriteString(Main, K::FileAnalysis,
                    params.FileAnalysis == faQuick  ? QStringLiteral("Quick")
                    : params.FileAnalysis == faNone ? QStringLiteral("None")
                                                    : QStringLiteral("Full"));
    ini.WriteBool(Main, K::SplitChapters, params.SplitChapters);
}
