#include "convert/output_naming.h"

#include "core/format_utils.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QChar Sep = u'/';

QString JoinPath(const QString& dir, const QString& name) {
    return NormalizeDirName(dir) + Sep + name;
}

// The extension with its dot, or empty; "archive.tar.gz" gives ".gz".
QString ExtensionOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot);
}

QString WithoutExtension(const QString& path) {
    return path.left(path.size() - ExtensionOf(path).size());
}

QString ChangeExtension(const QString& path, const QString& ext) {
    return WithoutExtension(path) + ext;
}

bool HasDirectoryPart(const QString& path) {
    return path.contains(Sep);
}

} // namespace

QString GetExt(int outputExtIndex, bool bIncludeDot) {
    const QString ext = outputExtIndex == 1 ? QStringLiteral(".m4v") : QStringLiteral(".mp4");
    return bIncludeDot ? ext : ext.mid(1);
}

QString ProcessFileName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(Sep);
    const QString dir = slash >= 0 ? NormalizeDirName(path.left(slash)) : QString();
    const QString name = path.mid(slash + 1);
    const QString ext = ExtensionOf(name);
    const QString base =
        GetValidFileName(name.left(name.size() - ext.size()), QStringLiteral("_"), true);
    // A path without a folder stays without one; "/" stays the root.
    if (slash < 0) return base + ext;
    return dir + Sep + base + ext;
}

QString GetUniqueFileName(const QString& path, const QString& separator, int digits) {
    if (!QFileInfo::exists(path)) return path;
    const QString base = WithoutExtension(path);
    const QString ext = ExtensionOf(path);
    for (int i = 1; i <= MaxUniqueCounter; ++i) {
        const QString candidate =
            base + separator + QStringLiteral("%1").arg(i, digits, 10, QChar(u'0')) + ext;
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    return QString();
}

bool IsSameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

TOutputName GetOutputFileName(const TOutputRow& row, const TOutputChoices& choices) {
    const TMainModuleStrings& t = AppStrings().Main;
    TOutputName result;
    result.Status = t.Done;
    const QString& input = row.Input;
    const QString inputName = QFileInfo(input).fileName();
    const TRunParams& run = choices.RunParams;
    const QString ext = choices.Ext;

    QString path;
    if (run.bAutoConvert && !run.OutFile.isEmpty()) {
        // The command line's name is taken as given, extension included.
        path = run.OutFile;
        if (!HasDirectoryPart(path))
            path = JoinPath(run.OutDir.isEmpty() ? QFileInfo(input).path() : run.OutDir, path);
    } else if (run.bAutoConvert && !run.OutDir.isEmpty()) {
        const QString dir = NormalizeDirName(run.OutDir);
        QDir().mkpath(dir);
        if (!IsDirectory(dir) && run.Silent < 2) {
            result.Error = FormatAppString(t.CantCreateDirectory, dir);
            return result;
        }
        path = ChangeExtension(JoinPath(dir, inputName), ext);
    } else {
        switch (choices.OutDirMode) {
        case 1:
            path = JoinPath(GetShellFolderPath(TShellFolder::Desktop), inputName);
            break;
        case 2:
            path = JoinPath(GetShellFolderPath(TShellFolder::Videos), inputName);
            break;
        case 3:
            path = JoinPath(GetShellFolderPath(TShellFolder::Documents), inputName);
            break;
        case 4:
            path = JoinPath(choices.OutDir.trimmed(), inputName);
            break;
        default:
            path = input;
            break;
        }
        path = ChangeExtension(path, ext);
    }

    if (row.bChapter) {
        path = WithoutExtension(path);
        const QString number = QStringLiteral("%1").arg(row.ChapterNo, 2, 10, QChar(u'0'));
        QString title = row.ChapterTitle.trimmed();
        if (title.isEmpty()) title = QStringLiteral("Chapter ") + number;
        title = GetValidFileName(title, QStringLiteral("_"), true);
        if (title.isEmpty() || !IsDigitChar(title[0]))
            title = number + QStringLiteral(" - ") + title;
        path += QStringLiteral(" - ") + title + ext;
    }
    path = ProcessFileName(path);

    if (QFileInfo::exists(path)) {
        const int policy = run.bOverwriteParams ? int(run.Overwrite) : choices.OutputExists;
        if (policy == opSkip) {
            result.Status = t.Skipped;
            result.Error = QStringLiteral("skip");
        } else if (policy == opOverwrite) {
            result.Status = t.OK_Overwritten;
            // Overwriting never reaches the input itself.
            if (IsSameFile(path, input)) path = GetUniqueFileName(path);
        } else {
            path = GetUniqueFileName(path);
            result.Status = t.OK_Renamed;
        }
    }
    result.Path = path;
    return result;
}
