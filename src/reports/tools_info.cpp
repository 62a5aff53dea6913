#include "reports/tools_info.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "platform/pe_file.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString Separator() {
    return CrLf + QString(83, u'-');
}

} // namespace

QString FileInfoText(const QString& fileName, int w) {
    if (!FileExists(fileName)) return QString();
    const auto line = [w](const QString& label, const QString& value) {
        return label.rightJustified(w, u' ') + u' ' + value;
    };
    const std::int64_t size = GetFileSizeSafe(fileName);
    QStringList lines = {
        line(QStringLiteral("File name:"), fileName),
        line(QStringLiteral("File size:"), InsertNumSep(size, u' ') + QStringLiteral(" bytes (") +
                                               GetFileSizeString(size) + u')'),
        line(QStringLiteral("File CRC32:"),
             u'$' + QStringLiteral("%1").arg(GetFileCRC32(fileName), 8, 16, QChar(u'0')).toUpper()),
    };
    TPeFile pe;
    pe.FileName = fileName;
    pe.GetFileInfo();
    if (pe.IsValidPeFile)
        lines << line(QStringLiteral("Binary type:"),
                      QString::number(pe.Bits) + QStringLiteral("-bit ") + pe.InfoStr);
    return lines.join(CrLf);
}

QString ToolsInfoText(TAppParams& params, int w) {
    const QString ffmpeg = GetFFmpegExe(params);
    QString text = QStringLiteral("FFmpeg") + CrLf + FileInfoText(ffmpeg, w) + Separator();
    const std::pair<const char*, QString> tools[] = {{"FFplay", GetFFplayExe(params)},
                                                     {"FFprobe", GetFFprobeExe(params)},
                                                     {"MediaInfo", GetMediaInfoDll(params)}};
    for (const auto& [name, path] : tools)
        text += CrLf + QLatin1String(name) + CrLf + FileInfoText(path, w) + Separator();
    const QString dir = QFileInfo(ffmpeg).absolutePath();
    if (!ffmpeg.isEmpty() && DirectoryExists(dir)) {
        text += CrLf + QStringLiteral("FFMPEG LIBRARIES") + CrLf;
        // The shared libraries of a portable ffmpeg lie beside it.
        for (const char* pattern : {"libav*.so*", "libsw*.so*", "libpost*.so*"}) {
            const QDir folder(dir);
            for (const QString& name :
                 folder.entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name))
                text += CrLf + FileInfoText(folder.filePath(name), w) + Separator();
        }
    }
    return text;
}
