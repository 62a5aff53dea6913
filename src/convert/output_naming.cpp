#include "convert/output_naming.h"

#include "core/format_utils.h"
#include "core/result.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const QChar Sep = u'/';

// A folder to write into; the root folder, which normalises to an empty text, stays "/".
QString FolderOf(const QString& dir) {
    const QString folder = NormalizeDirName(dir);
    return folder.isEmpty() && dir.startsWith(u'/') ? QStringLiteral("/") : folder;
}

QString JoinPath(const QString& dir, const QString& name) {
    const QString folder = FolderOf(dir);
    return folder.endsWith(Sep) ? folder + name : folder + Sep + name;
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

QString GetUniqueFileName(const QString& path, const std::function<bool(const QString&)>& taken,
                          const QString& separator, int digits) {
    if (!taken(path)) return path;
    const QString base = WithoutExtension(path);
    const QString ext = ExtensionOf(path);
    for (int i = 1; i <= MaxUniqueCounter; ++i) {
        const QString candidate =
            base + separator + QStringLiteral("%1").arg(i, digits, 10, QChar(u'0')) + ext;
        if (!taken(candidate)) return candidate;
    }
    return QString();
}

QString GetUniqueFileName(const QString& path, const QString& separator, int digits) {
    return GetUniqueFileName(
        path, [](const QString& p) { return QFileInfo::exists(p); }, separator, digits);
}

bool IsSameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    const TFileId ia = GetFileId(a);
    return ia.Valid && ia == GetFileId(b);
}

void TBatchOutputs::AddInput(const QString& path) {
    const TFileId id = GetFileId(path);
    QMutexLocker lock(&mutex);
    if (id.Valid) {
        files.insert(Key(id));
        inputs.insert(Key(id));
    }
}

bool TBatchOutputs::IsInputLocked(const QString& path) const {
    const TFileId id = GetFileId(path);
    return id.Valid && inputs.contains(Key(id));
}

bool TBatchOutputs::IsTaken(const QString& path) const {
    QMutexLocker lock(&mutex);
    return IsTakenLocked(path);
}

bool TBatchOutputs::IsTakenLocked(const QString& path) const {
    if (claimed.contains(QDir::cleanPath(path))) return true;
    const TFileId id = GetFileId(path);
    return id.Valid && files.contains(Key(id));
}

void TBatchOutputs::MarkWritten(const QString& path) {
    const TFileId id = GetFileId(path);
    QMutexLocker lock(&mutex);
    claimed.insert(QDir::cleanPath(path));
    if (id.Valid) files.insert(Key(id));
}

void TBatchOutputs::Release(const QString& path) {
    QMutexLocker lock(&mutex);
    claimed.remove(QDir::cleanPath(path));
}

namespace {

// The -OUTDIR folder, made when it is not there yet.
TResult<QString> CommandLineFolder(const TRunParams& run, const TMainModuleStrings& t) {
    const QString dir = FolderOf(run.OutDir);
    QDir().mkpath(dir);
    if (!IsDirectory(dir) && run.Silent < 2)
        return Fail(FormatAppString(t.CantCreateDirectory, dir));
    return dir;
}

// Where the output goes before the chapter's part and the clash with what is there.
TResult<QString> PlannedPath(const QString& input, const TOutputChoices& choices,
                             const TMainModuleStrings& t) {
    const QString inputName = QFileInfo(input).fileName();
    const TRunParams& run = choices.RunParams;
    if (run.bAutoConvert && !run.OutFile.isEmpty()) {
        // The command line's name is taken as given, extension included.
        const QString& path = run.OutFile;
        if (HasDirectoryPart(path)) return path;
        return JoinPath(run.OutDir.isEmpty() ? QFileInfo(input).path() : run.OutDir, path);
    }
    if (run.bAutoConvert && !run.OutDir.isEmpty()) {
        const TResult<QString> dir = CommandLineFolder(run, t);
        if (!dir) return dir;
        return ChangeExtension(JoinPath(dir.Value(), inputName), choices.Ext);
    }
    QString path;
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
    return ChangeExtension(path, choices.Ext);
}

// A chapter row's file: " - 03 - Title" after the file's name.
QString ChapterPath(const QString& path, const TOutputRow& row, const QString& ext) {
    const QString number = QStringLiteral("%1").arg(row.ChapterNo, 2, 10, QChar(u'0'));
    // Line breaks and other control characters of a title are blanks in a name.
    QString title = row.ChapterTitle;
    for (QChar& c : title)
        if (c.category() == QChar::Other_Control) c = u' ';
    title = title.trimmed();
    if (title.isEmpty()) title = QStringLiteral("Chapter ") + number;
    title = GetValidFileName(title, QStringLiteral("_"), true);
    if (title.isEmpty() || !IsDigitChar(title[0])) title = number + QStringLiteral(" - ") + title;
    return WithoutExtension(path) + QStringLiteral(" - ") + title + ext;
}

} // namespace

TOutputName GetOutputFileName(const TOutputRow& row, const TOutputChoices& choices,
                              TBatchOutputs* batch) {
    const TMainModuleStrings& t = AppStrings().Main;
    TOutputName result;
    result.Status = t.Done;
    const QString& input = row.Input;
    const TRunParams& run = choices.RunParams;
    const TResult<QString> planned = PlannedPath(input, choices, t);
    if (!planned) {
        result.Error = planned.Reason();
        return result;
    }
    QString path = planned.Value();
    if (row.bChapter) path = ChapterPath(path, row, choices.Ext);
    // A name the user typed is the name, quotes and all; names made here are cleaned.
    if (!(run.bAutoConvert && !run.OutFile.isEmpty())) path = ProcessFileName(path);

    std::optional<QMutexLocker<QMutex>> lock;
    if (batch) lock.emplace(&batch->mutex);
    const auto takenByBatch = [&](const QString& p) { return batch && batch->IsTakenLocked(p); };
    const auto taken = [&](const QString& p) { return QFileInfo::exists(p) || takenByBatch(p); };
    const int policy = run.bOverwriteParams ? int(run.Overwrite) : choices.OutputExists;
    // What is there under the name: left, replaced, or passed by with another name.
    const auto skip = [&] {
        result.Status = t.Skipped;
        result.Skipped = true;
    };
    const auto rename = [&] {
        path = GetUniqueFileName(path, taken);
        result.Status = t.OK_Renamed;
    };
    const auto replace = [&] {
        result.Status = t.OK_Overwritten;
        result.ReplaceExisting = true;
    };
    const bool exists = QFileInfo::exists(path);
    const bool isInput =
        exists && ((batch && batch->IsInputLocked(path)) || IsSameFile(path, input));
    const QString madeFrom =
        exists && !isInput && choices.MadeFrom ? choices.MadeFrom(path) : QString();
    if (isInput) {
        // An input is never replaced: skipped, or written under another name.
        if (policy == opSkip) {
            skip();
        } else {
            rename();
            if (policy == opOverwrite)
                result.Status = FormatAppString(t.NameIsAnInput, t.OK_Renamed);
        }
    } else if (takenByBatch(path)) {
        // An input of the batch, or an output it wrote or is writing: never replaced.
        rename();
    } else if (!madeFrom.isEmpty()) {
        // Made from an earlier state of this same input: this run's output takes its place.
        if (QDir::cleanPath(madeFrom) == QDir::cleanPath(input))
            replace();
        else if (policy == opSkip)
            skip();
        else
            rename();
    } else if (exists) {
        if (policy == opSkip)
            skip();
        else if (policy == opOverwrite)
            replace();
        else
            rename();
    }
    if (batch && !path.isEmpty()) batch->claimed.insert(QDir::cleanPath(path));
    result.Path = path;
    return result;
}
