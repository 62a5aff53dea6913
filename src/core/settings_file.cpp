/*
 * Maps the program's parameters and its encoder, window and progress settings onto keys of the
 * MAIN and PROGRESS sections of a TIniFile. Each loader passes the current value as the default,
 * so a missing key mostly leaves the field as it was; some values are clamped, and some paths are
 * taken only when they exist. The savers write key by key through TIniFile, so keys they never
 * write survive in the file. LoadCoreSettings reads the tool and conversion keys and can also be
 * called with a file name, while SaveBatchSettings writes only the conversion keys.
 */
#include "core/settings_file.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Section and key names are matched without regard to case. The spelling here is used only when a
// key is new, and an existing key keeps the file's spelling.
const QString Main = QStringLiteral("MAIN"), Progress = QStringLiteral("PROGRESS");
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
              AcceptAllMediaFiles = QStringLiteral("AcceptAllMediaFiles"),
              Maximized = QStringLiteral("Maximized"), Left = QStringLiteral("Left"),
              Top = QStringLiteral("Top"), Width = QStringLiteral("Width"),
              Height = QStringLiteral("Height"),
              RightPanelCollapsed = QStringLiteral("RightPanelCollapsed"),
              OpenFileAfterIconClick = QStringLiteral("OpenFileAfterIconClick"),
              LastDir = QStringLiteral("LastDir"),
              DragAcceptDirectories = QStringLiteral("DragAcceptDirectories"),
              StylesDir = QStringLiteral("StylesDir"), StyleName = QStringLiteral("StyleName"),
              EscExit = QStringLiteral("EscExit"), FilesAtOnce = QStringLiteral("FilesAtOnce"),
              StallMinutes = QStringLiteral("StallMinutes"),
              UpdateURL = QStringLiteral("UpdateURL");
const QString GridLines = QStringLiteral("GridLines"),
              RowIndicator = QStringLiteral("RowIndicator"),
              GridFooter = QStringLiteral("GridFooter"), RowHeight = QStringLiteral("RowHeight"),
              AllowRowMoving = QStringLiteral("AllowRowMoving"),
              AllowColumnMoving = QStringLiteral("AllowColumnMoving"),
              ListFontName = QStringLiteral("ListFontName"),
              ListFontSize = QStringLiteral("ListFontSize");
const QString DontShowEncoderOutput = QStringLiteral("DontShowEncoderOutput"),
              CloseAfterConversion = QStringLiteral("CloseAfterConversion"),
              AutoScrollMemoToBottom = QStringLiteral("AutoScrollMemoToBottom");
// Entry i names the key of w.PanelExpanded[i]; both the load loop and the save loop run over these
// five entries.
const QString PanelExpanded[5] = {
    QStringLiteral("fpOutputExpanded"), QStringLiteral("fpProfileExpanded"),
    QStringLiteral("fpVideoExpanded"), QStringLiteral("fpAudioExpanded"),
    QStringLiteral("fpAdditionalExpanded")};
} // namespace K

// A mode's number is its place in this list, from 0 for THESAME to 4 for CUSTOM.
const QStringList DirModeNames = {QStringLiteral("THESAME"), QStringLiteral("DESKTOP"),
                                  QStringLiteral("MYVIDEOS"), QStringLiteral("MYDOCUMENTS"),
                                  QStringLiteral("CUSTOM")};

// A hand-written tool path, relative to the current folder; located anew when missing.
void ReadToolPath(const TIniFile& ini, const QString& key, TAppParams& params,
                  QString TAppParams::*field, QString (*locate)(TAppParams&)) {
    // An absent key leaves the current path alone.
    if (!ini.ValueExists(Main, key)) return;
    // QFileInfo resolves a relative path against the current working folder.
    const QString path = QFileInfo(ini.ReadString(Main, key, QString())).absoluteFilePath();
    params.*field = path;
    // The path read is stored first, and the locate function is called on params only when no file
    // is there.
    if (!FileExists(path)) locate(params);
}

QString ColumnKey(const QString& name, const char* suffix) {
    // Example: ColumnKey("Size", "_Width") gives "colSize_Width".
    return QStringLiteral("col") + name + QLatin1String(suffix);
}

void WriteOutputKeys(TIniFile& ini, const TEncoderSettings& s) {
    ini.WriteString(Main, K::OutDirMode, OutDirModeName(s.OutDirMode));
    ini.WriteString(Main, K::OutDir, s.OutDir);
    ini.WriteBool(Main, K::KeepFileDates, s.KeepDates);
    ini.WriteBool(Main, K::SaveHtml, s.SaveHtml);
    // An OutputExt of 1 is written as ".m4v" and any other value as ".mp4"; the loader reads it
    // back without regard to case.
    ini.WriteString(Main, K::OutputExt,
                    s.OutputExt == 1 ? QStringLiteral(".m4v") : QStringLiteral(".mp4"));
}

void WriteFileAnalysis(TIniFile& ini, const TAppParams& params) {
    // Any FileAnalysis other than faQuick and faNone is written as "Full".
    ini.WriteString(Main, K::FileAnalysis,
                    params.FileAnalysis == faQuick  ? QStringLiteral("Quick")
                    : params.FileAnalysis == faNone ? QStringLiteral("None")
                                                    : QStringLiteral("Full"));
}

} // namespace

const QStringList& SettingsColumnNames() {
    // The list is built once, on the first call. Its order sets the order of the column keys in a
    // new file, and each name gets width and position keys, plus a visibility key for every name
    // but Active.
    static const QStringList names =
        QStringLiteral("No Active Icon FullFileName FileName Directory Size Duration Status Menu "
                       "ChapterCount ChapterTitle "
                       "ChapterStart ChapterEnd ChapterNo Video VideoCodec VideoCodecID "
                       "VideoProfile VideoBitrate VideoWidth "
                       "VideoHeight VideoResolution VideoDisplayAspect VideoFPS VideoScanType "
                       "VideoBpp VideoStreamSize Audio "
                       "AudioCodec AudioCodecID AudioProfile AudioBitrate AudioChannels "
                       "AudioSampling AudioStreamSize Quality")
            .split(u' ');
    return names;
}

QString OutDirModeName(int mode) {
    // A mode outside 0..4 is written as "THESAME".
    return DirModeNames.value(mode, DirModeNames.first());
}

int OutDirModeFromName(const QString& name) {
    // Case and surrounding spaces do not count, so " desktop " gives 1, and an unknown or empty
    // name gives 0.
    const qsizetype index = DirModeNames.indexOf(UpperTrim(name));
    return index < 0 ? 0 : static_cast<int>(index);
}

void LoadCoreSettings(const QString& iniName, TAppParams& params, TEncoderSettings& settings) {
    // A missing file leaves params and settings untouched.
    if (!FileExists(iniName)) return;
    LoadCoreSettings(TIniFile(iniName), params, settings);
}

void LoadCoreSettings(const TIniFile& ini, TAppParams& params, TEncoderSettings& s) {
    ReadToolPath(ini, K::ffmpeg, params, &TAppParams::ffmpeg, GetFFmpegExe);
    ReadToolPath(ini, K::ffplay, params, &TAppParams::ffplay, GetFFplayExe);
    ReadToolPath(ini, K::ffprobe, params, &TAppParams::ffprobe, GetFFprobeExe);
    ReadToolPath(ini, K::MediaInfoDll, params, &TAppParams::MediaInfoDll, GetMediaInfoDll);
    // ToolsDir is made absolute against the current folder and normalised, and it is adopted only
    // when it names an existing folder.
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
    // Unlike its neighbours, this key has no current-value default, so a missing or unknown mode
    // becomes 0.
    s.OutDirMode = OutDirModeFromName(ini.ReadString(Main, K::OutDirMode, QString()));
    s.OutDir = ini.ReadString(Main, K::OutDir, s.OutDir);
    // A relative folder is the current one's, never the program's.
    if (!s.OutDir.trimmed().isEmpty() && QDir::isRelativePath(s.OutDir.trimmed()))
        s.OutDir = QDir::current().absoluteFilePath(s.OutDir.trimmed());
    s.KeepDates = ini.ReadBool(Main, K::KeepFileDates, s.KeepDates);
    s.SaveHtml = ini.ReadBool(Main, K::SaveHtml, s.SaveHtml);
    // Only a present key changes OutputExt: ".M4V" in any case gives 1, and anything else gives 0.
    if (ini.ValueExists(Main, K::OutputExt))
        s.OutputExt =
            UpperTrim(ini.ReadString(Main, K::OutputExt, QString())) == QStringLiteral(".M4V") ? 1
                                                                                               : 0;
    // A missing key reads as FULL, and any unknown word also gives faFull.
    const QString analysis =
        UpperTrim(ini.ReadString(Main, K::FileAnalysis, QStringLiteral("FULL")));
    params.FileAnalysis = analysis == QStringLiteral("NONE")    ? faNone
                          : analysis == QStringLiteral("QUICK") ? faQuick
                                                                : faFull;
    params.SplitChapters = ini.ReadBool(Main, K::SplitChapters, params.SplitChapters);
    // FilesAtOnce is kept within 0..MaxFilesAtOnce.
    params.FilesAtOnce =
        ClampInt(ini.ReadInteger(Main, K::FilesAtOnce, params.FilesAtOnce), 0, MaxFilesAtOnce);
    // StallMinutes is kept within 0..1440, which is 24 * 60.
    params.StallMinutes =
        ClampInt(ini.ReadInteger(Main, K::StallMinutes, params.StallMinutes), 0, 24 * 60);
}

void LoadSettingsFile(const TIniFile& ini, TAppParams& params, TEncoderSettings& s,
                      TWindowSettings& w) {
    w.EscExit = ini.ReadBool(Main, K::EscExit, w.EscExit);
    // Added by hand, never written.
    const QString updateUrl = ini.ReadString(Main, K::UpdateURL, QString()).trimmed();
    // A blank or missing URL keeps params.UpdateURL as it was.
    if (!updateUrl.isEmpty()) params.UpdateURL = updateUrl;
    LoadCoreSettings(ini, params, s);
    for (int i = 0; i < 5; ++i)
        w.PanelExpanded[i] = ini.ReadBool(Main, K::PanelExpanded[i], w.PanelExpanded[i]);
    w.Left = ini.ReadInteger(Main, K::Left, w.Left);
    w.Top = ini.ReadInteger(Main, K::Top, w.Top);
    w.Width = ini.ReadInteger(Main, K::Width, w.Width);
    w.Height = ini.ReadInteger(Main, K::Height, w.Height);
    w.Maximized = ini.ReadBool(Main, K::Maximized, w.Maximized);
    // The default here is false rather than the current value, so a missing key always gives
    // false.
    w.RightPanelCollapsed = ini.ReadBool(Main, K::RightPanelCollapsed, false);
    for (const QString& name : SettingsColumnNames()) {
        // Width and Position fall back to the entry's current values.
        TColumnSettings& c = w.Columns[name];
        c.Width = ini.ReadInteger(Main, ColumnKey(name, "_Width"), c.Width);
        c.Position = ini.ReadInteger(Main, ColumnKey(name, "_Position"), c.Position);
        // The Active column's visibility is never read, just as the save never writes it. Any
        // other Visible changes only when its key is present, and it is stored as 1 or 0.
        if (name != QStringLiteral("Active"))
            c.Visible = ini.ValueExists(Main, ColumnKey(name, "_Visible"))
                            ? (ini.ReadBool(Main, ColumnKey(name, "_Visible"), true) ? 1 : 0)
                            : c.Visible;
    }
    // Row height is kept within 12..50, and the font size below within 6..20.
    w.RowHeight = ClampInt(ini.ReadInteger(Main, K::RowHeight, w.RowHeight), 12, 50);
    w.ListFontName = ini.ReadString(Main, K::ListFontName, w.ListFontName);
    w.ListFontSize = ClampInt(ini.ReadInteger(Main, K::ListFontSize, w.ListFontSize), 6, 20);
    w.GridLines = ini.ReadBool(Main, K::GridLines, w.GridLines);
    w.RowIndicator = ini.ReadBool(Main, K::RowIndicator, w.RowIndicator);
    w.GridFooter = ini.ReadBool(Main, K::GridFooter, w.GridFooter);
    w.AllowRowMoving = ini.ReadBool(Main, K::AllowRowMoving, w.AllowRowMoving);
    w.AllowColumnMoving = ini.ReadBool(Main, K::AllowColumnMoving, w.AllowColumnMoving);
    params.OpenFileAfterIconClick =
        ini.ReadBool(Main, K::OpenFileAfterIconClick, params.OpenFileAfterIconClick);
    const QString lastDir = ini.ReadString(Main, K::LastDir, QString());
    // A remembered folder is taken only while it still exists, and the same holds for StylesDir
    // below.
    if (!lastDir.isEmpty() && DirectoryExists(lastDir)) params.LastDir = lastDir;
    params.DragAcceptDirectories =
        ini.ReadBool(Main, K::DragAcceptDirectories, params.DragAcceptDirectories);
    const QString stylesDir = ini.ReadString(Main, K::StylesDir, QString());
    if (!stylesDir.isEmpty() && DirectoryExists(stylesDir)) params.StylesDir = stylesDir;
    params.StyleName = ini.ReadString(Main, K::StyleName, params.StyleName);
}

void SaveSettingsFile(TIniFile& ini, const TAppParams& params, const TEncoderSettings& s,
                      const TWindowSettings& w) {
    // Tool paths, ToolsDir, AcceptAllMediaFiles, EscExit and UpdateURL are not written here, so
    // their lines stay as the file has them.
    ini.WriteString(Main, K::LanguageIni, params.LanguageIni);
    ini.WriteBool(Main, K::Maximized, w.Maximized);
    // A maximized window keeps the normal place of the last save.
    if (!w.Maximized) {
        ini.WriteInteger(Main, K::Left, w.Left);
        ini.WriteInteger(Main, K::Top, w.Top);
        ini.WriteInteger(Main, K::Width, w.Width);
        ini.WriteInteger(Main, K::Height, w.Height);
    }
    ini.WriteBool(Main, K::RightPanelCollapsed, w.RightPanelCollapsed);
    ini.WriteInteger(Main, K::OutputExists, s.OutputExists);
    ini.WriteInteger(Main, K::AfterConversion, s.AfterConversion);
    WriteOutputKeys(ini, s);
    ini.WriteBool(Main, K::GridLines, w.GridLines);
    ini.WriteBool(Main, K::RowIndicator, w.RowIndicator);
    ini.WriteBool(Main, K::GridFooter, w.GridFooter);
    ini.WriteInteger(Main, K::RowHeight, w.RowHeight);
    ini.WriteBool(Main, K::AllowRowMoving, w.AllowRowMoving);
    ini.WriteBool(Main, K::AllowColumnMoving, w.AllowColumnMoving);
    ini.WriteString(Main, K::ListFontName, w.ListFontName);
    ini.WriteInteger(Main, K::ListFontSize, w.ListFontSize);
    WriteFileAnalysis(ini, params);
    ini.WriteBool(Main, K::OpenFileAfterIconClick, params.OpenFileAfterIconClick);
    ini.WriteString(Main, K::LastDir, params.LastDir);
    ini.WriteBool(Main, K::DragAcceptDirectories, params.DragAcceptDirectories);
    ini.WriteString(Main, K::StylesDir, params.StylesDir);
    ini.WriteString(Main, K::StyleName, params.StyleName);
    for (int i = 0; i < 5; ++i)
        ini.WriteBool(Main, K::PanelExpanded[i], w.PanelExpanded[i]);
    ini.WriteBool(Main, K::SplitChapters, params.SplitChapters);
    ini.WriteInteger(Main, K::FilesAtOnce, params.FilesAtOnce);
    ini.WriteInteger(Main, K::StallMinutes, params.StallMinutes);
    // With no column entries, the column keys are left as the file has them.
    if (w.Columns.isEmpty()) return;
    const QStringList& names = SettingsColumnNames();
    // Each kind of column key is written in its own pass, so a new file lists all the widths, then
    // all the positions, then the visibility keys.
    for (const QString& name : names)
        ini.WriteInteger(Main, ColumnKey(name, "_Width"), w.Columns.value(name).Width);
    for (const QString& name : names)
        ini.WriteInteger(Main, ColumnKey(name, "_Position"), w.Columns.value(name).Position);
    // The check-box column is always shown.
    for (const QString& name : names)
        if (name != QStringLiteral("Active"))
            ini.WriteBool(Main, ColumnKey(name, "_Visible"), w.Columns.value(name).Visible != 0);
}

void LoadProgressSettings(const TIniFile& ini, TProgressSettings& p) {
    // Only the PROGRESS section is read, and missing keys keep the current values.
    p.DontShowEncoderOutput =
        ini.ReadBool(Progress, K::DontShowEncoderOutput, p.DontShowEncoderOutput);
    p.Width = ini.ReadInteger(Progress, K::Width, p.Width);
    p.Height = ini.ReadInteger(Progress, K::Height, p.Height);
    p.CloseAfterConversion =
        ini.ReadBool(Progress, K::CloseAfterConversion, p.CloseAfterConversion);
    p.AutoScrollMemoToBottom =
        ini.ReadBool(Progress, K::AutoScrollMemoToBottom, p.AutoScrollMemoToBottom);
}

void SaveProgressSettings(TIniFile& ini, const TProgressSettings& p) {
    ini.WriteBool(Progress, K::DontShowEncoderOutput, p.DontShowEncoderOutput);
    ini.WriteBool(Progress, K::CloseAfterConversion, p.CloseAfterConversion);
    ini.WriteInteger(Progress, K::Left, p.Left);
    ini.WriteInteger(Progress, K::Top, p.Top);
    ini.WriteInteger(Progress, K::Width, p.Width);
    ini.WriteInteger(Progress, K::Height, p.Height);
    ini.WriteBool(Progress, K::AutoScrollMemoToBottom, p.AutoScrollMemoToBottom);
}

// Writes only the conversion keys of MAIN: OutputExists, the output folder and extension keys,
// analysis, chapter splitting, files at once and stall minutes. Window, column and progress keys,
// and AfterConversion, stay as they are.
void SaveBatchSettings(TIniFile& ini, const TAppParams& params, const TEncoderSettings& s) {
    ini.WriteInteger(Main, K::OutputExists, s.OutputExists);
    WriteOutputKeys(ini, s);
    WriteFileAnalysis(ini, params);
    ini.WriteBool(Main, K::SplitChapters, params.SplitChapters);
    ini.WriteInteger(Main, K::FilesAtOnce, params.FilesAtOnce);
    ini.WriteInteger(Main, K::StallMinutes, params.StallMinutes);
}
