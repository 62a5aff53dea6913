#pragma once

// The program's switches and file arguments. Tool paths and run parameters land
// in TAppParams; what acts on the encoder settings or the file list is handed to
// a target, so that the window program and corvane-cli share one parser.
//
// Names are names: an argument that names an existing file or folder is an
// input even when it starts with "-", every argument after "--" is an input, and
// nothing is trimmed. Switches take the program's own form, -NAME or -NAME=VALUE
// in any letter case, or the GNU forms --name, --name=VALUE and --name VALUE.

#include "core/app_types.h"
#include "core/encoder_settings.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The parser's messages, in the language in use (CommandLineTexts in lang/ fills
// them from the string table). "%s" stands for the argument, and for what was
// expected where there is a second.
struct TCommandLineTexts {
    QString Ignored, StdinIsForCli, StdinOnce, UnknownSwitch, ForCliOnly, TakesNoValue, NeedsValue,
        Expected, NoSuchTool, NoSuchFolder, NoSuchProfile, NotAProfile, FileNotSwitch,
        NotARegularFile;
    // What a switch's value should be ("a folder"), in the user's language, by its English.
    QHash<QString, QString> Hints = {};
};

class TCommandLineTarget {
  public:
    virtual ~TCommandLineTarget() = default;
    virtual void LoadProfile(const QString& presetFile) = 0;
    virtual void SetDefaultEncoderSettings() = 0;
    virtual void SetSaveHtml(bool checked) = 0;
    // A switch that changes an encoder setting (the codec, the quality, the audio
    // tracks, the checks) hands the change to the settings in use.
    virtual void AmendSettings(const std::function<void(TEncoderSettings&)>& /*change*/) {}
    virtual void LoadFileList(const QString& lstFile) = 0;
    virtual void AddFile(const QString& fileName) = 0;
    // The media files below a folder named on the command line.
    virtual void AddFolder(const QString& /*dir*/) {}
    // A named input that cannot be used: missing or unreadable, with the system's
    // word for it as reason, or not a regular file, with an empty reason.
    virtual void InputProblem(const QString& /*name*/, const QString& /*reason*/) {}
    // The names of the argument "-", read from standard input when it is reached.
    virtual QStringList StandardInputNames(bool /*nulSeparated*/) { return {}; }
    // A tool path or tools folder given on the command line does not exist (the
    // window shows it; the line is among the warnings too).
    virtual void ToolMissing(const QString& /*path*/) {}
};

// Terminal: corvane-cli, where a mistake stops the run before anything is done.
// Window: the window program, which warns and goes on without what it does not
// know, so that a shortcut with an old switch still opens the window.
enum class TArgMode { Window, Terminal };

// What the command line asks beyond AppParams, and what is wrong with it.
struct TCommandLine {
    QString ExportFile, SummaryFile, InfoFile, LanguageTemplateFile, CollectDir; // absolute
    QString ExportJobsDir; // as given: a relative one is refused, since nodes start elsewhere
    // Watch folders: the folders, and what to do with them.
    QStringList WatchDirs; // absolute
    bool WatchNewOnly = false;
    int SettleSeconds = 10;
    enum class TAfter { Keep, Move, Delete } After = TAfter::Keep;
    QString AfterMoveDir; // absolute
    bool FinishOnStop = false;
    // Terminal only: each a line naming the argument and what was expected. The
    // run must stop with nothing done; the targets have not been called.
    QStringList Errors;
    // Each a line to print on standard error.
    QStringList Warnings;
};

// The arguments without the program's own path. Relative paths are made absolute
// against the current folder here, so no output lands beside the program.
TCommandLine ParseRunParams(const QStringList& args, TAppParams& params, TCommandLineTarget& target,
                            const TCommandLineTexts& texts, TArgMode mode = TArgMode::Window);

// "--help" or "--version" (also -h, -HELP, -VERSION) before any "--", unless a
// file of that name exists; empty otherwise. Looked at before anything else, so
// that both answer at once and without a display.
QString HelpOrVersionSwitch(const QStringList& args);
