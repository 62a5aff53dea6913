#include "core/command_line.h"

#include "core/format_utils.h"
#include "platform/system_helpers.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool IsOneOf(const QString& upper, std::initializer_list<const char*> forms) {
    for (const char* f : forms)
        if (upper == QLatin1String(f)) return true;
    return false;
}

// The value of a prefix switch: as typed, without double quotes.
QString ValueAfter(const QString& arg, const QString& prefix) {
    return RemoveAll(arg.mid(prefix.size()), QStringLiteral("\""));
}

void SetToolIfExists(const QString& path, QString& field) {
    if (FileExists(path)) field = QFileInfo(path).absoluteFilePath();
}

// A tool the user named: one that is not there is said, not passed over.
void SetNamedTool(const QString& path, QString& field, TCommandLineTarget& target) {
    if (FileExists(path))
        SetToolIfExists(path, field);
    else
        target.ToolMissing(path);
}

QString AbsolutePath(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

void LoadProfileArgument(const QString& value, const TAppParams& params,
                         TCommandLineTarget& target) {
    if (value.toUpper() == QStringLiteral("DEFAULT")) {
        target.SetDefaultEncoderSettings();
        return;
    }
    QString file = value;
    if (QFileInfo(file).suffix().toUpper() != QStringLiteral("INI")) file += QStringLiteral(".ini");
    // A bare name is one of the user's profiles, or one that came with the program.
    if (!FileExists(file) && !file.contains(u'/')) {
        const QString own = params.ProfilesDir + u'/' + file;
        file = FileExists(own) || params.ShippedProfilesDir.isEmpty()
                   ? own
                   : params.ShippedProfilesDir + u'/' + file;
    }
    if (FileExists(file))
        target.LoadProfile(QFileInfo(file).absoluteFilePath());
    else
        target.ProfileMissing(value);
}

// Prefix switch names, upper case.
const QString FFmpegSw = QStringLiteral("-FFMPEG="), FFplaySw = QStringLiteral("-FFPLAY="),
              MediaInfoSw = QStringLiteral("-MEDIAINFO="), ToolsSw = QStringLiteral("-TOOLS="),
              ProfileSw = QStringLiteral("-PROFILE="), OutDirSw = QStringLiteral("-OUTDIR="),
              OutFileSw = QStringLiteral("-OUTFILE="), JobsSw = QStringLiteral("-JOBS=");

} // namespace

void ParseRunParams(const QStringList& args, TAppParams& params, TCommandLineTarget& target) {
    TRunParams& run = params.RunParams;
    for (const QString& raw : args) {
        const QString arg = TrimCtl(raw);
        const QString upper = arg.toUpper();

        if (upper.startsWith(FFmpegSw))
            SetNamedTool(ValueAfter(arg, FFmpegSw), params.ffmpeg, target);
        else if (upper.startsWith(FFplaySw))
            SetNamedTool(ValueAfter(arg, FFplaySw), params.ffplay, target);
        else if (upper.startsWith(MediaInfoSw))
            SetNamedTool(ValueAfter(arg, MediaInfoSw), params.MediaInfoDll, target);
        else if (upper.startsWith(ToolsSw)) {
            const QString dir =
                NormalizeDirName(QFileInfo(ValueAfter(arg, ToolsSw)).absoluteFilePath());
            if (!DirectoryExists(dir)) target.ToolMissing(dir);
            if (DirectoryExists(dir)) {
                params.ToolsDir = dir;
                // These sub-folders carry no "64"; ffprobe keeps its place.
                SetToolIfExists(dir + QStringLiteral("/FFmpeg/ffmpeg"), params.ffmpeg);
                SetToolIfExists(dir + QStringLiteral("/FFmpeg/ffplay"), params.ffplay);
                SetToolIfExists(dir + QStringLiteral("/MediaInfo/libmediainfo.so.0"),
                                params.MediaInfoDll);
            }
        } else if (upper == QStringLiteral("-AUTOCONVERT"))
            run.bAutoConvert = true;
        else if (upper == QStringLiteral("-AUTOCLOSE"))
            run.bAutoClose = true;
        else if (upper.startsWith(ProfileSw))
            LoadProfileArgument(ValueAfter(arg, ProfileSw), params, target);
        else if (IsOneOf(upper, {"-OVERWRITE=0", "-OVERWRITE=FALSE", "-OVERWRITE=RENAME"})) {
            run.bOverwriteParams = true;
            run.Overwrite = opRename;
        } else if (IsOneOf(upper, {"-OVERWRITE=1", "-OVERWRITE=TRUE", "-OVERWRITE=OVERWRITE"})) {
            run.bOverwriteParams = true;
            run.Overwrite = opOverwrite;
        } else if (IsOneOf(upper, {"-OVERWRITE=2", "-OVERWRITE=SKIP"})) {
            run.bOverwriteParams = true;
            run.Overwrite = opSkip;
        } else if (IsOneOf(upper, {"-SILENT=0", "-SILENT=FALSE"}))
            run.Silent = 0;
        else if (IsOneOf(upper, {"-SILENT", "-SILENT=1", "-SILENT=TRUE"}))
            run.Silent = 1;
        else if (IsOneOf(upper, {"-SILENT=2", "-SILENT=NOERRORS"}))
            run.Silent = 2;
        else if (IsOneOf(upper, {"-HTML", "-HTML=1", "-HTML=TRUE"}))
            target.SetSaveHtml(true);
        else if (IsOneOf(upper, {"-HTML=0", "-HTML=FALSE"}))
            target.SetSaveHtml(false);
        else if (upper.startsWith(OutDirSw)) {
            const QString dir = ValueAfter(arg, OutDirSw);
            // "/" stays the root folder.
            run.OutDir = dir.isEmpty() ? dir : NormalizeDirName(AbsolutePath(dir));
            if (run.OutDir.isEmpty() && !dir.isEmpty()) run.OutDir = QStringLiteral("/");
        } else if (upper.startsWith(JobsSw)) {
            // AUTO, or a number of files; anything else leaves the setting as it is.
            const QString value = upper.mid(JobsSw.size()).trimmed();
            bool number = false;
            const int jobs = value.toInt(&number);
            if (value == QStringLiteral("AUTO"))
                run.Jobs = 0;
            else if (number && jobs >= 1)
                run.Jobs = std::min(jobs, MaxFilesAtOnce);
        } else if (upper.startsWith(OutFileSw)) {
            // A bare name goes where the naming rules put it; a path is the current folder's.
            const QString file = ValueAfter(arg, OutFileSw);
            run.OutFile = file.contains(u'/') ? AbsolutePath(file) : file;
        } else if (!arg.isEmpty() && FileExists(arg)) {
            if (QFileInfo(arg).suffix().toUpper() == QStringLiteral("LST"))
                target.LoadFileList(AbsolutePath(arg));
            else
                target.AddFile(AbsolutePath(arg));
        }
    }
}
