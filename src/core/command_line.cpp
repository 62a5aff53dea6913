/*
 * Turns the program's argument list into settings and inputs in two passes. TParser::Run first
 * classifies every argument into TItem records, checking each switch's value against the Switches
 * table. Only when no error was collected does it apply the items, in the order typed, to
 * TAppParams, to the TCommandLineTarget and to the returned TCommandLine. In terminal mode a bad
 * argument becomes an error that stops the apply pass; in window mode it becomes a warning and
 * only that argument is dropped. HelpOrVersionSwitch is a separate, lighter scan that finds help
 * or version before any parse.
 */
#include "core/command_line.h"

#include "core/format_utils.h"
#include "core/ini_file.h"
#include "platform/system_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One entry per switch meaning; several spellings in Switches share an entry, such as AUDIOTRACKS
// and AUDIO-TRACKS, or HELP and H.
enum class TSw {
    FFmpeg,
    FFplay,
    MediaInfo,
    Tools,
    AutoConvert,
    AutoClose,
    Profile,
    Overwrite,
    Silent,
    Html,
    OutDir,
    OutFile,
    Jobs,
    AudioTracks,
    Codec,
    Quality,
    QualityCheck,
    MinSsim,
    TargetSsim,
    Export,
    ExportJobs,
    Collect,
    Watch,
    WatchNewOnly,
    Settle,
    After,
    FinishOnStop,
    Summary,
    Info,
    LanguageTemplate,
    Help,
    Version,
    NulNames
};
// Optional is used by SILENT and HTML, where the bare switch means 1 and "-silent=" with an empty
// value is refused.
enum class TValue { None, Optional, Required };

// A TerminalOnly switch is refused in window mode with the ForCliOnly message.
struct TKnownSwitch {
    const char* Name; // upper case, without dashes
    TSw Id;
    TValue Value;
    bool TerminalOnly;
    const char* Expected; // what the value should be, for messages
    const char* Meta;     // the value in a usage line
};

// Found by exact match on the upper-cased name, so -outdir, -OutDir and --OUTDIR reach the same
// entry; an inner dash is part of the name, so MINSSIM matches nothing while MIN-SSIM does. The
// "0" entry is the -0 switch.
constexpr TKnownSwitch Switches[] = {
    {"FFMPEG", TSw::FFmpeg, TValue::Required, false, "a file", "FILE"},
    {"FFPLAY", TSw::FFplay, TValue::Required, false, "a file", "FILE"},
    {"MEDIAINFO", TSw::MediaInfo, TValue::Required, false, "a file", "FILE"},
    {"TOOLS", TSw::Tools, TValue::Required, false, "a folder", "DIR"},
    {"AUTOCONVERT", TSw::AutoConvert, TValue::None, false, "", ""},
    {"AUTOCLOSE", TSw::AutoClose, TValue::None, false, "", ""},
    {"PROFILE", TSw::Profile, TValue::Required, false, "a profile name, a profile file or DEFAULT",
     "NAME"},
    {"OVERWRITE", TSw::Overwrite, TValue::Required, false, "RENAME, OVERWRITE or SKIP (or 0, 1, 2)",
     "RENAME|OVERWRITE|SKIP"},
    {"SILENT", TSw::Silent, TValue::Optional, false, "0, 1 or 2", "0|1|2"},
    {"HTML", TSw::Html, TValue::Optional, false, "0 or 1", "0|1"},
    {"OUTDIR", TSw::OutDir, TValue::Required, false, "a folder", "DIR"},
    {"OUTFILE", TSw::OutFile, TValue::Required, false, "a file name", "FILE"},
    {"JOBS", TSw::Jobs, TValue::Required, false, "a number of files from 1, or AUTO", "N|AUTO"},
    {"AUDIOTRACKS", TSw::AudioTracks, TValue::Required, false,
     "FIRST, ALL or a list of languages (eng,jpn)", "first|all|LANGS"},
    {"AUDIO-TRACKS", TSw::AudioTracks, TValue::Required, false,
     "FIRST, ALL or a list of languages (eng,jpn)", "first|all|LANGS"},
    {"CODEC", TSw::Codec, TValue::Required, false, "H264, H265, XVID, AV1, COPY or NONE",
     "h264|h265|xvid|av1|copy|none"},
    {"QUALITY", TSw::Quality, TValue::Required, false,
     "a whole number from 0 (the encoder's scale)", "N"},
    {"QUALITY-CHECK", TSw::QualityCheck, TValue::Required, false, "NONE, SAMPLED or FULL",
     "none|sampled|full"},
    {"MIN-SSIM", TSw::MinSsim, TValue::Required, false, "a number from 0 to 1", "N"},
    {"TARGET-SSIM", TSw::TargetSsim, TValue::Required, false, "a number above 0 and below 1", "N"},
    {"EXPORT", TSw::Export, TValue::Required, true, "a file", "FILE"},
    {"EXPORTJOBS", TSw::ExportJobs, TValue::Required, true, "a folder", "DIR"},
    {"EXPORT-JOBS", TSw::ExportJobs, TValue::Required, true, "a folder", "DIR"},
    {"COLLECT", TSw::Collect, TValue::Required, true, "a folder", "DIR"},
    {"WATCH", TSw::Watch, TValue::Required, true, "a folder", "DIR"},
    {"WATCH-NEW-ONLY", TSw::WatchNewOnly, TValue::None, true, "", ""},
    {"SETTLE", TSw::Settle, TValue::Required, true, "a number of seconds from 0", "SECONDS"},
    {"AFTER", TSw::After, TValue::Required, true, "keep, delete or move:DIR",
     "keep|delete|move:DIR"},
    {"FINISH-ON-STOP", TSw::FinishOnStop, TValue::None, true, "", ""},
    {"SUMMARY", TSw::Summary, TValue::Required, true, "a file", "FILE"},
    {"INFO", TSw::Info, TValue::Required, true, "a file", "FILE"},
    {"LANGUAGE-TEMPLATE", TSw::LanguageTemplate, TValue::Required, true, "a file", "FILE"},
    {"HELP", TSw::Help, TValue::None, false, "", ""},
    {"H", TSw::Help, TValue::None, false, "", ""},
    {"VERSION", TSw::Version, TValue::None, false, "", ""},
    {"0", TSw::NulNames, TValue::None, true, "", ""},
};

// Linear search of Switches that returns null for an unknown name; the caller must upper-case the
// name first, as the table holds only upper case.
const TKnownSwitch* FindSwitch(const QString& upperName) {
    for (const TKnownSwitch& s : Switches)
        if (upperName == QLatin1String(s.Name)) return &s;
    return nullptr;
}

// One argument split into its switch name and value, before anything is checked.
struct TSwitchForm {
    // Kept in the typed case, so messages and usage hints show it as the user wrote it.
    QString Name; // as typed
    bool Gnu = false;
    // True whenever an "=" is present, even with nothing after it: "-outdir=" has HasValue set and
    // an empty Value.
    bool HasValue = false;
    QString Value;
};

// Returns nothing for an argument shorter than two characters or not starting with a dash, so "-"
// alone and plain names are never switches. It splits at the first "=", so "--after=move:/a=b"
// gives the name "after" and the value "move:/a=b".
std::optional<TSwitchForm> SplitSwitch(const QString& arg) {
    if (arg.size() < 2 || arg[0] != u'-') return std::nullopt;
    TSwitchForm form;
    form.Gnu = arg[1] == u'-';
    const QString body = arg.mid(form.Gnu ? 2 : 1);
    const qsizetype eq = body.indexOf(u'=');
    form.Name = eq < 0 ? body : body.left(eq);
    form.HasValue = eq >= 0;
    if (form.HasValue) form.Value = body.mid(eq + 1);
    return form;
}

// An empty name is never found. stat follows symbolic links, so a link to nothing counts as
// absent; the name is converted with QFile::encodeName, as the file system stores it.
bool PathExists(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// An empty path is returned unchanged; any other is made absolute against the current folder.
QString AbsolutePath(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// Why a file cannot serve as a profile; empty when it can.
QString ProfileProblem(const QString& file, const TCommandLineTexts& texts) {
    // A file serves when it loads as an INI file and has at least one of the sections VIDEO,
    // AUDIO, MAIN or ADDITIONAL. Otherwise the reason is, in this order: not a regular file, the
    // loader's last error, or texts.NotAProfile.
    TIniFile ini;
    if (!IsRegularFile(file)) return QStringLiteral("not a regular file");
    if (!ini.Load(file)) return ini.LastError();
    for (const char* section : {"VIDEO", "AUDIO", "MAIN", "ADDITIONAL"})
        if (ini.SectionExists(QString::fromLatin1(section))) return QString();
    return texts.NotAProfile;
}

// A bare name is one of the user's profiles, or one that came with the program.
QString ResolveProfile(const QString& value, const TAppParams& params) {
    // Adds ".ini" unless the suffix is already INI in any case: "fast" becomes "fast.ini", and
    // "fast.x" becomes "fast.x.ini". A file of that name in the current folder wins. Failing that,
    // a name without a slash is tried in ProfilesDir and then in ShippedProfilesDir, so the user's
    // copy comes first. A name with a slash is only tried as given. The result is absolute, or
    // empty when nothing exists.
    QString file = value;
    if (QFileInfo(file).suffix().toUpper() != QStringLiteral("INI")) file += QStringLiteral(".ini");
    if (!FileExists(file) && !file.contains(u'/')) {
        const QString own = params.ProfilesDir + u'/' + file;
        file = FileExists(own) || params.ShippedProfilesDir.isEmpty()
                   ? own
                   : params.ShippedProfilesDir + u'/' + file;
    }
    return FileExists(file) ? QFileInfo(file).absoluteFilePath() : QString();
}

// The first entry equal to the value wins; entries must be upper case, as they are compared with
// the upper-cased value. Returns nullopt when none matches.
std::optional<int> ChoiceOf(const QString& upperValue,
                            std::initializer_list<std::pair<const char*, int>> choices) {
    for (const auto& [text, result] : choices)
        if (upperValue == QLatin1String(text)) return result;
    return std::nullopt;
}

// A switch with its value checked, or an input name, in the order given.
struct TItem {
    // Id is read only for Switch items; Number carries the choice CheckSwitch derived, such as the
    // overwrite mode or the job count.
    enum { Switch, Input, StandardInput } Kind = Input;
    TSw Id = TSw::Help;
    QString Arg;   // the argument as given, for messages
    QString Value; // the switch's value, or the input's name
    int Number = 0;
};

// Items and result only grow while it runs, so each parse takes a fresh TParser, as ParseRunParams
// does.
class TParser {
  public:
    TParser(TAppParams& p, TCommandLineTarget& t, const TCommandLineTexts& x, TArgMode m)
        : params(p), target(t), texts(x), mode(m) {}

    // Every argument is classified before any is applied, so a terminal run with one bad argument
    // changes no setting and adds no input, while window mode applies the rest. Apply keeps the
    // typed order, so of two switches setting the same field the later one wins, and calls on the
    // target come in that order too. Warnings such as FileNotSwitch are returned even when there
    // are errors.
    TCommandLine Run(const QStringList& args) {
        Classify(args);
        if (!result.Errors.isEmpty()) return result;
        for (const TItem& item : items)
            Apply(item);
        return result;
    }

  private:
    // A mistake stops a terminal run; the window says it and goes on.
    void Problem(const QString& text) {
        // In window mode the text is wrapped in texts.Ignored, and the argument is simply left
        // out.
        if (mode == TArgMode::Terminal)
            result.Errors << text;
        else
            result.Warnings << FormatAppString(texts.Ignored, text);
    }

    // The window shows a missing tool itself, and says it on standard error.
    void ToolMissing(const QString& path, const QString& text) {
        // In window mode the target gets the path and no warning is added; in terminal mode it is
        // an ordinary problem, and so an error.
        if (mode == TArgMode::Window)
            target.ToolMissing(path);
        else
            Problem(text);
    }

    // After "--" every argument is an input, even "-", "--" or one that looks like a switch, as
    // both special checks and SplitSwitch are skipped.
    void Classify(const QStringList& args) {
        bool switches = true;
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& arg = args[i];
            if (switches && arg == QStringLiteral("--")) {
                switches = false;
                continue;
            }
            // "-" reads input names from standard input, and only in terminal mode; a second "-"
            // is refused. It is kept as an item in its place, so its names are added in argument
            // order.
            if (switches && arg == QStringLiteral("-")) {
                if (mode == TArgMode::Window)
                    Problem(texts.StdinIsForCli);
                else if (std::ranges::any_of(items, [](const TItem& it) {
                             return it.Kind == TItem::StandardInput;
                         }))
                    Problem(texts.StdinOnce);
                else
                    items.push_back({TItem::StandardInput, TSw::Help, arg, {}, 0});
                continue;
            }
            const std::optional<TSwitchForm> form = switches ? SplitSwitch(arg) : std::nullopt;
            // A name that exists on disk is an input even when it parses as a switch, so a file
            // called "-autoclose" in the current folder is added as a file. The warning appears
            // only when the name matches a known switch; an existing "-xyz" is added silently.
            if (!form || PathExists(arg)) {
                // A file whose name looks like a switch is a file; say so, since the
                // user may have meant the switch.
                if (form && FindSwitch(form->Name.toUpper()))
                    result.Warnings << FormatAppString(texts.FileNotSwitch, arg);
                items.push_back({TItem::Input, TSw::Help, arg, arg, 0});
                continue;
            }
            const TKnownSwitch* known = FindSwitch(form->Name.toUpper());
            if (!known) {
                Problem(FormatAppString(texts.UnknownSwitch, arg));
                continue;
            }
            if (known->TerminalOnly && mode == TArgMode::Window) {
                Problem(FormatAppString(texts.ForCliOnly, arg));
                continue;
            }
            // The switch as typed, without any value, for the usage hint below.
            const QString shown =
                (form->Gnu ? QStringLiteral("--") : QStringLiteral("-")) + form->Name;
            QString value;
            // A switch that takes no value refuses one, so "-autoclose=1" is a problem, not a
            // true.
            if (known->Value == TValue::None && form->HasValue) {
                Problem(FormatAppString(texts.TakesNoValue, arg));
                continue;
            }
            // Only the GNU form may take the next argument, and it takes it even when it starts
            // with a dash: "--outdir -x" uses "-x" as the folder. "-outdir /tmp" is refused with a
            // hint such as "-outdir=DIR, --outdir DIR", and because i is not advanced, "/tmp" is
            // then classified as an input.
            if (known->Value == TValue::Required && !form->HasValue) {
                // The GNU form takes the next argument as its value.
                if (form->Gnu && i + 1 < args.size()) {
                    value = args[++i];
                } else {
                    const QString meta = QString::fromLatin1(known->Meta);
                    Problem(FormatAppString(texts.NeedsValue, arg,
                                            shown + u'=' + meta + QStringLiteral(", --") +
                                                form->Name.toLower() + u' ' + meta));
                    continue;
                }
            } else if (form->HasValue) {
                // The program's own form drops double quotes, as a launcher's command
                // line may leave them in; the GNU form takes the value as the shell gave it.
                value = form->Gnu ? form->Value : RemoveAll(form->Value, QStringLiteral("\""));
            }
            // Catches "-outdir=", "-outdir=\"\"" once the quotes are dropped, and an empty next
            // argument after a GNU switch.
            if (known->Value == TValue::Required && value.isEmpty()) {
                Problem(FormatAppString(texts.NeedsValue, arg, Hint(*known)));
                continue;
            }
            // hasValue is false only for a bare switch with no "=" that does not require a value,
            // which lets "-silent" mean 1 while "-silent=" is refused.
            CheckSwitch(*known, arg, value, form->HasValue || known->Value == TValue::Required);
        }
    }

    // texts.Hints is keyed by the English Expected text; a switch without a translation shows the
    // English.
    QString Hint(const TKnownSwitch& known) const {
        const QString english = QString::fromLatin1(known.Expected);
        return texts.Hints.value(english, english);
    }

    // Checks the value and keeps the switch for Apply.
    void CheckSwitch(const TKnownSwitch& known, const QString& arg, const QString& value,
                     bool hasValue) {
        const QString upper = value.toUpper();
        TItem item{TItem::Switch, known.Id, arg, value, 0};
        const auto invalid = [&] { Problem(FormatAppString(texts.Expected, arg, Hint(known))); };
        switch (known.Id) {
        // A tool file must exist at parse time and is stored as an absolute path.
        case TSw::FFmpeg:
        case TSw::FFplay:
        case TSw::MediaInfo:
            if (!FileExists(value)) {
                ToolMissing(value, FormatAppString(texts.NoSuchTool, arg));
                return;
            }
            item.Value = AbsolutePath(value);
            break;
        // The folder is made absolute and normalised before it is checked; the tools inside it are
        // looked up in Apply.
        case TSw::Tools:
            item.Value = NormalizeDirName(AbsolutePath(value));
            if (!DirectoryExists(item.Value)) {
                ToolMissing(item.Value, FormatAppString(texts.NoSuchFolder, arg));
                return;
            }
            break;
        // DEFAULT, in any case, keeps the value as typed, and Apply upper-cases it again to
        // recognise it. Any other value must resolve to a file that passes ProfileProblem, and a
        // failure names the switch, the resolved path and the reason.
        case TSw::Profile:
            if (upper != QStringLiteral("DEFAULT")) {
                item.Value = ResolveProfile(value, params);
                if (item.Value.isEmpty()) {
                    Problem(FormatAppString(texts.NoSuchProfile, arg));
                    return;
                }
                if (const QString why = ProfileProblem(item.Value, texts); !why.isEmpty()) {
                    Problem(QStringLiteral("%1: %2: %3").arg(arg, item.Value, why));
                    return;
                }
            }
            break;
        // 0 and FALSE mean rename and 1 and TRUE mean overwrite, so a yes-or-no value still lands
        // on one of the three modes.
        case TSw::Overwrite: {
            const auto choice = ChoiceOf(upper, {{"0", opRename},
                                                 {"FALSE", opRename},
                                                 {"RENAME", opRename},
                                                 {"1", opOverwrite},
                                                 {"TRUE", opOverwrite},
                                                 {"OVERWRITE", opOverwrite},
                                                 {"2", opSkip},
                                                 {"SKIP", opSkip}});
            if (!choice) return invalid();
            item.Number = *choice;
            break;
        }
        // A bare -silent gives 1; NOERRORS is the same as 2.
        case TSw::Silent: {
            const auto choice = !hasValue ? std::optional<int>(1)
                                          : ChoiceOf(upper, {{"0", 0},
                                                             {"FALSE", 0},
                                                             {"1", 1},
                                                             {"TRUE", 1},
                                                             {"2", 2},
                                                             {"NOERRORS", 2}});
            if (!choice) return invalid();
            item.Number = *choice;
            break;
        }
        case TSw::Html: {
            const auto choice =
                !hasValue ? std::optional<int>(1)
                          : ChoiceOf(upper, {{"0", 0}, {"FALSE", 0}, {"1", 1}, {"TRUE", 1}});
            if (!choice) return invalid();
            item.Number = *choice;
            break;
        }
        // AUTO, in any case, gives 0; larger counts are clamped, so "-jobs=100" gives
        // MaxFilesAtOnce, 32. Zero, negative numbers and other text are refused.
        case TSw::Jobs: {
            bool number = false;
            const int jobs = upper.toInt(&number);
            if (upper == QStringLiteral("AUTO"))
                item.Number = 0;
            else if (number && jobs >= 1)
                item.Number = std::min(jobs, MaxFilesAtOnce);
            else
                return invalid();
            break;
        }
        // Spaces are removed and the list is lower-cased before matching: "ENG, jpn" becomes
        // "eng,jpn" with mode 2, and that cleaned list is what is kept. Each code must be three
        // letters, separated by commas or semicolons. FIRST and ALL are compared against the value
        // with its spaces.
        case TSw::AudioTracks: {
            static const QRegularExpression languages(QStringLiteral("^[a-z]{3}([,;][a-z]{3})*$"));
            const QString lower = RemoveSpaces(value).toLower();
            if (upper == QStringLiteral("FIRST"))
                item.Number = 0;
            else if (upper == QStringLiteral("ALL"))
                item.Number = 1;
            else if (languages.match(lower).hasMatch()) {
                item.Number = 2;
                item.Value = lower;
            } else
                return invalid();
            break;
        }
        case TSw::Codec: {
            // The entries' numbers as profiles store them.
            const auto choice = ChoiceOf(
                upper,
                {{"H264", 0}, {"H265", 1}, {"XVID", 2}, {"COPY", 3}, {"NONE", 4}, {"AV1", 5}});
            if (!choice) return invalid();
            item.Number = *choice;
            break;
        }
        // Whole numbers from 0 to 63 inclusive pass; Apply also switches the rate control to
        // quality.
        case TSw::Quality: {
            bool number = false;
            item.Number = upper.toInt(&number);
            if (!number || item.Number < 0 || item.Number > 63) return invalid();
            break;
        }
        case TSw::QualityCheck: {
            const auto choice = ChoiceOf(upper, {{"NONE", 0}, {"SAMPLED", 1}, {"FULL", 2}});
            if (!choice) return invalid();
            item.Number = *choice;
            break;
        }
        // A comma is read as the decimal point, so "0,95" gives 0.95. -1 is passed as the
        // fallback, which the range refuses, and 0 and 1 themselves are refused. The number is
        // stored with six significant digits, so "0.9500" is kept as "0.95".
        case TSw::TargetSsim: {
            const double ssim = StrToFloatDefEx(QString(value).replace(u',', u'.'), -1);
            if (ssim <= 0 || ssim >= 1) return invalid();
            item.Value = QString::number(ssim, 'g', 6);
            break;
        }
        // Unlike the target, both ends pass here; a 0 later turns into no threshold.
        case TSw::MinSsim: {
            const double minimum = StrToFloatDefEx(QString(value).replace(u',', u'.'), -1);
            if (minimum < 0 || minimum > 1) return invalid();
            item.Value = QString::number(minimum, 'g', 6);
            break;
        }
        case TSw::OutDir:
            // "/" stays the root folder.
            item.Value = NormalizeDirName(AbsolutePath(value));
            if (item.Value.isEmpty()) item.Value = QStringLiteral("/");
            break;
        // A bare name is kept exactly as typed.
        case TSw::OutFile:
            // A bare name goes where the naming rules put it; a path is the current folder's.
            if (value.contains(u'/')) item.Value = AbsolutePath(value);
            break;
        // The folder is kept as typed: neither made absolute nor checked.
        case TSw::ExportJobs:
            break;
        // The folder must exist when the line is parsed; the switch may be given several times,
        // and Apply drops repeats.
        case TSw::Watch:
            item.Value = NormalizeDirName(AbsolutePath(value));
            if (item.Value.isEmpty()) item.Value = QStringLiteral("/");
            if (!DirectoryExists(item.Value)) {
                Problem(FormatAppString(texts.NoSuchFolder, arg));
                return;
            }
            break;
        // Any whole number of seconds from 0 is accepted, with no upper bound beyond the int
        // range.
        case TSw::Settle: {
            bool number = false;
            item.Number = upper.toInt(&number);
            if (!number || item.Number < 0) return invalid();
            break;
        }
        // The value is cleared first, so KEEP and DELETE carry an empty folder. MOVE: matches in
        // any case, while the folder after it keeps its case: "move:Done" moves to the absolute
        // path of "Done", and "move:" alone is refused.
        case TSw::After:
            item.Value.clear();
            if (upper == QStringLiteral("KEEP"))
                item.Number = int(TCommandLine::TAfter::Keep);
            else if (upper == QStringLiteral("DELETE"))
                item.Number = int(TCommandLine::TAfter::Delete);
            else if (upper.startsWith(QStringLiteral("MOVE:")) && value.size() > 5) {
                item.Number = int(TCommandLine::TAfter::Move);
                item.Value = NormalizeDirName(AbsolutePath(value.mid(5)));
                if (item.Value.isEmpty()) item.Value = QStringLiteral("/");
            } else
                return invalid();
            break;
        // Made absolute against the current folder, without checking that the file or folder
        // exists.
        case TSw::Export:
        case TSw::Collect:
        case TSw::Summary:
        case TSw::Info:
        case TSw::LanguageTemplate:
            item.Value = AbsolutePath(value);
            break;
        // Not kept as an item: the flag is set during classification, before any item is applied,
        // so it affects a "-" whether it comes before or after -0.
        case TSw::NulNames:
            nulNames = true;
            return;
        case TSw::Help:
        case TSw::Version:
            return; // answered before the parse
        case TSw::AutoConvert:
        case TSw::AutoClose:
        case TSw::WatchNewOnly:
        case TSw::FinishOnStop:
            break; // no value to check
        }
        items.push_back(item);
    }

    // Inputs go through AddInput; switches set fields in params, its RunParams, the result, or
    // call the target.
    void Apply(const TItem& item) {
        TRunParams& run = params.RunParams;
        switch (item.Kind) {
        case TItem::Input:
            AddInput(item.Value);
            return;
        case TItem::StandardInput:
            // Each name read from standard input is checked just like a name on the command line.
            for (const QString& name : target.StandardInputNames(nulNames))
                AddInput(name);
            return;
        case TItem::Switch:
            break;
        }
        switch (item.Id) {
        case TSw::FFmpeg:
            params.ffmpeg = item.Value;
            break;
        case TSw::FFplay:
            params.ffplay = item.Value;
            break;
        case TSw::MediaInfo:
            params.MediaInfoDll = item.Value;
            break;
        // Only files found in the folder replace the tool fields, so a -ffmpeg given before -tools
        // is overridden by the folder's copy when it exists, while one given after wins.
        case TSw::Tools: {
            params.ToolsDir = item.Value;
            // These sub-folders carry no "64"; ffprobe keeps its place.
            const auto setIfExists = [](const QString& path, QString& field) {
                if (FileExists(path)) field = path;
            };
            setIfExists(item.Value + QStringLiteral("/FFmpeg/ffmpeg"), params.ffmpeg);
            setIfExists(item.Value + QStringLiteral("/FFmpeg/ffplay"), params.ffplay);
            setIfExists(item.Value + QStringLiteral("/MediaInfo/libmediainfo.so.0"),
                        params.MediaInfoDll);
            break;
        }
        case TSw::AutoConvert:
            run.bAutoConvert = true;
            break;
        case TSw::AutoClose:
            run.bAutoClose = true;
            break;
        case TSw::Profile:
            if (item.Value.toUpper() == QStringLiteral("DEFAULT"))
                target.SetDefaultEncoderSettings();
            else
                target.LoadProfile(item.Value);
            break;
        // bOverwriteParams marks the mode as given on the command line, apart from the default
        // opRename.
        case TSw::Overwrite:
            run.bOverwriteParams = true;
            run.Overwrite = static_cast<TOverwriteParams>(item.Number);
            break;
        case TSw::Silent:
            run.Silent = item.Number;
            break;
        // The setting goes through the target, not into RunParams.bSaveHtml.
        case TSw::Html:
            target.SetSaveHtml(item.Number != 0);
            break;
        case TSw::OutDir:
            run.OutDir = item.Value;
            break;
        case TSw::OutFile:
            run.OutFile = item.Value;
            break;
        case TSw::Jobs:
            run.Jobs = item.Number;
            break;
        // Each change is handed to the target as a lambda that captures the value by copy, so it
        // stays valid after the item is gone.
        case TSw::Codec:
            target.AmendSettings(
                [entry = item.Number](TEncoderSettings& s) { s.VideoCodec = entry; });
            break;
        // Both this and -target-ssim set the rate control, so whichever of the two comes later
        // decides it.
        case TSw::Quality:
            target.AmendSettings([quality = item.Number](TEncoderSettings& s) {
                s.RateControl = rcQuality;
                s.VideoQuality = QString::number(quality);
            });
            break;
        case TSw::QualityCheck:
            target.AmendSettings(
                [check = item.Number](TEncoderSettings& s) { s.QualityCheck = check; });
            break;
        case TSw::MinSsim:
            // 0 is no threshold.
            target.AmendSettings([minimum = item.Value](TEncoderSettings& s) {
                s.MinSSIM = minimum.toDouble() > 0 ? minimum : QString();
            });
            break;
        case TSw::TargetSsim:
            target.AmendSettings([goal = item.Value](TEncoderSettings& s) {
                s.RateControl = rcTarget;
                s.TargetSSIM = goal;
            });
            break;
        case TSw::AudioTracks:
            target.AmendSettings([mode = item.Number, languages = item.Value](TEncoderSettings& s) {
                s.AudioTracks = mode;
                if (mode == atLanguages) s.AudioLanguages = languages;
            });
            break;
        case TSw::Export:
            result.ExportFile = item.Value;
            break;
        case TSw::ExportJobs:
            result.ExportJobsDir = item.Value;
            break;
        case TSw::Collect:
            result.CollectDir = item.Value;
            break;
        // Repeats are compared as the normalised absolute paths made in CheckSwitch, so "dir" and
        // "./dir/" count once once normalised.
        case TSw::Watch:
            if (!result.WatchDirs.contains(item.Value)) result.WatchDirs << item.Value;
            break;
        case TSw::WatchNewOnly:
            result.WatchNewOnly = true;
            break;
        case TSw::Settle:
            result.SettleSeconds = item.Number;
            break;
        // For KEEP and DELETE the folder is empty, as CheckSwitch cleared it.
        case TSw::After:
            result.After = TCommandLine::TAfter(item.Number);
            result.AfterMoveDir = item.Value;
            break;
        case TSw::FinishOnStop:
            result.FinishOnStop = true;
            break;
        case TSw::Summary:
            result.SummaryFile = item.Value;
            break;
        case TSw::Info:
            result.InfoFile = item.Value;
            break;
        case TSw::LanguageTemplate:
            result.LanguageTemplateFile = item.Value;
            break;
        case TSw::Help:
        case TSw::Version:
        case TSw::NulNames:
            break; // never kept as items
        }
    }

    // A name exactly as given: a folder's media files, a list file, or a file.
    void AddInput(const QString& name) {
        // An empty name is reported as ENOENT without calling stat; stat follows symbolic links.
        // Folders go to AddFolder as absolute, normalised paths. Anything that is neither a folder
        // nor a regular file, such as a pipe, is reported with an empty reason. An unreadable file
        // is reported with errno from access. A readable file ending in .lst, in any case, is
        // loaded as a list of files. Every refusal goes to target.InputProblem, and in window mode
        // it is also added as a warning.
        struct stat st {};
        const QByteArray encoded = QFile::encodeName(name);
        QString reason;
        if (name.isEmpty() || ::stat(encoded.constData(), &st) != 0)
            reason = QString::fromLocal8Bit(std::strerror(name.isEmpty() ? ENOENT : errno));
        else if (S_ISDIR(st.st_mode)) {
            target.AddFolder(NormalizeDirName(AbsolutePath(name)));
            return;
        } else if (!S_ISREG(st.st_mode)) {
            // A pipe or device would keep the analysis waiting for ever.
            target.InputProblem(name, QString());
            if (mode == TArgMode::Window)
                result.Warnings << name + QStringLiteral(": ") + texts.NotARegularFile;
            return;
        } else if (::access(encoded.constData(), R_OK) != 0)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        if (!reason.isEmpty()) {
            target.InputProblem(name, reason);
            if (mode == TArgMode::Window) result.Warnings << name + QStringLiteral(": ") + reason;
            return;
        }
        if (QFileInfo(name).suffix().toUpper() == QStringLiteral("LST"))
            target.LoadFileList(AbsolutePath(name));
        else
            target.AddFile(AbsolutePath(name));
    }

    TAppParams& params;
    TCommandLineTarget& target;
    const TCommandLineTexts& texts;
    TArgMode mode;
    std::vector<TItem> items;
    bool nulNames = false;
    TCommandLine result;
};

} // namespace

// Builds a fresh parser for each call, so nothing carries over from an earlier parse.
TCommandLine ParseRunParams(const QStringList& args, TAppParams& params, TCommandLineTarget& target,
                            const TCommandLineTexts& texts, TArgMode mode) {
    return TParser(params, target, texts, mode).Run(args);
}

// The first help or version switch before "--" wins, returned in GNU spelling, so "-h", "-H" and
// "-HELP" all give "--help". Forms with "=", names that exist on disk and unknown words are
// skipped. The mode and the other arguments are not checked, so help works beside bad switches.
// Returns empty when there is neither.
QString HelpOrVersionSwitch(const QStringList& args) {
    for (const QString& arg : args) {
        if (arg == QStringLiteral("--")) break;
        const std::optional<TSwitchForm> form = SplitSwitch(arg);
        if (!form || form->HasValue || PathExists(arg)) continue;
        const TKnownSwitch* known = FindSwitch(form->Name.toUpper());
        if (known && known->Id == TSw::Help) return QStringLiteral("--help");
        if (known && known->Id == TSw::Version) return QStringLiteral("--version");
    }
    return QString();
}
