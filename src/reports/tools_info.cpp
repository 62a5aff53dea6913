/*
 * Builds the tools information text: for ffmpeg, ffplay, ffprobe and the MediaInfo library, a
 * block of file name, size, CRC32, binary type and version, each closed by an 83-dash rule. Then
 * come the untrusted version files, if any, and the ffmpeg libraries, either the shared files
 * beside ffmpeg or the library lines of its own "-version" output. LabelWidth widens the label
 * column to the longest label in the language in use, so that every value starts in the same
 * column.
 */
#include "reports/tools_info.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "lang/app_strings.h"
#include "media/mediainfo_analysis.h"
#include "platform/pe_file.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "process/console_runner.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString Separator() {
    return CrLf + QString(83, u'-');
}

// A missing program, or a TSystemError while running it, gives an empty list. Blank lines are
// dropped, so entry 0 is the first line with text.
QStringList VersionOutput(const QString& program) {
    if (!FileExists(program)) return {};
    QStringList lines;
    try {
        RunConsoleApp(program, QStringLiteral("-version"), &lines);
    } catch (const TSystemError&) {
        return {};
    }
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return lines;
}

// The library lines of "ffmpeg -version" output.
QStringList LibraryLines(const QStringList& versionOutput) {
    QStringList libraries;
    for (const QString& line : versionOutput)
        if (line.startsWith(QStringLiteral("libav")) || line.startsWith(QStringLiteral("libsw")) ||
            line.startsWith(QStringLiteral("libpostproc")))
            libraries << line.trimmed();
    return libraries;
}

// At least w, and wide enough for the longest label in the language in use, so
// that the values line up in every language.
int LabelWidth(int w) {
    // For example, w = 12 with a longest label of 15 characters gives 15.
    const TToolsInfoModuleStrings& t = AppStrings().ToolsInfo;
    for (const QString* label :
         {&t.lblFileName, &t.lblFileSize, &t.lblCrc32, &t.lblBinaryType, &t.lblVersion})
        w = std::max(w, int(label->size()));
    return w;
}

// rightJustified pads on the left and never cuts a label longer than w.
QString Labelled(const QString& label, const QString& value, int w) {
    return label.rightJustified(w, u' ') + u' ' + value;
}

} // namespace

QString FileInfoText(const QString& fileName, int w) {
    // A missing file gives empty text, which ToolsInfoText's blocks pass through as an empty
    // block.
    if (!FileExists(fileName)) return QString();
    w = LabelWidth(w);
    const auto line = [w](const QString& label, const QString& value) {
        return label.rightJustified(w, u' ') + u' ' + value;
    };
    const TToolsInfoModuleStrings& t = AppStrings().ToolsInfo;
    const std::int64_t size = GetFileSizeSafe(fileName);
    QStringList lines = {
        line(t.lblFileName, fileName),
        line(t.lblFileSize, FormatAppString(t.Bytes, InsertNumSep(size, u' ')) +
                                QStringLiteral(" (") + GetFileSizeString(size) + u')'),
        line(t.lblCrc32,
             u'$' + QStringLiteral("%1").arg(GetFileCRC32(fileName), 8, 16, QChar(u'0')).toUpper()),
    };
    TPeFile pe;
    pe.FileName = fileName;
    pe.GetFileInfo();
    // The binary type line appears only for a valid PE file, e.g. "64-bit " followed by its
    // InfoStr.
    if (pe.IsValidPeFile)
        lines << line(t.lblBinaryType,
                      QString::number(pe.Bits) + QStringLiteral("-bit ") + pe.InfoStr);
    return lines.join(CrLf);
}

QString ToolVersionLine(const QString& program) {
    return VersionOutput(program).value(0).trimmed();
}

QStringList FFmpegLibraryLines(const QString& ffmpeg) {
    return LibraryLines(VersionOutput(ffmpeg));
}

QString ToolsInfoText(TAppParams& params, int w) {
    // The width is widened once here; FileInfoText widens it again to the same value.
    w = LabelWidth(w);
    const QString ffmpeg = GetFFmpegExe(params);
    // Each block with the version its tool gives of itself.
    const auto block = [w](const QString& path, const QString& version) {
        QString text = FileInfoText(path, w);
        // The version line is added only when both the file block and the version are present.
        if (!text.isEmpty() && !version.isEmpty())
            text += CrLf + Labelled(AppStrings().ToolsInfo.lblVersion, version, w);
        return text;
    };
    const QString mediaInfo = GetMediaInfoDll(params);
    // ffmpeg is asked once: its first line, and its libraries further down.
    const QStringList ffmpegVersion = VersionOutput(ffmpeg);
    // The tool's heading is written even when its file is missing and the block is empty.
    QString text = QStringLiteral("FFmpeg") + CrLf +
                   block(ffmpeg, ffmpegVersion.value(0).trimmed()) + Separator();
    const std::pair<const char*, QString> tools[] = {{"FFplay", GetFFplayExe(params)},
                                                     {"FFprobe", GetFFprobeExe(params)}};
    for (const auto& [name, path] : tools)
        text +=
            CrLf + QLatin1String(name) + CrLf + block(path, ToolVersionLine(path)) + Separator();
    text += CrLf + QStringLiteral("MediaInfo") + CrLf +
            block(mediaInfo, MediaInfoLibraryVersion(mediaInfo)) + Separator();
    const QStringList untrusted = UntrustedVersionFiles();
    if (!untrusted.isEmpty()) {
        // Others may write where these lie: their tools were not used.
        text += CrLf + AppStrings().ToolsInfo.UntrustedVersionFiles + CrLf;
        for (const QString& file : untrusted)
            text += CrLf + file;
        text += Separator();
    }
    const QString dir = QFileInfo(ffmpeg).absolutePath();
    // The empty check is needed because an empty path still yields a directory, the current one,
    // from QFileInfo.
    if (!ffmpeg.isEmpty() && DirectoryExists(dir)) {
        text += CrLf + AppStrings().ToolsInfo.FFmpegLibraries + CrLf;
        // The shared libraries of a portable ffmpeg lie beside it; a system's
        // ffmpeg says which it uses.
        bool beside = false;
        // Each pattern's matches are sorted by name; each library file gets its own block and
        // rule.
        for (const char* pattern : {"libav*.so*", "libsw*.so*", "libpost*.so*"}) {
            const QDir folder(dir);
            for (const QString& name :
                 folder.entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name)) {
                text += CrLf + FileInfoText(folder.filePath(name), w) + Separator();
                beside = true;
            }
        }
        // The version output read once above is reused here, so ffmpeg is not run a second time.
        if (!beside)
            for (const QString& line : LibraryLines(ffmpegVersion))
                text += CrLf + line;
    }
    return text;
}
