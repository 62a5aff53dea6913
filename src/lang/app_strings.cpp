/*
 * Fills the language table TAppStrings by expanding the one list CORVANE_STRING_RECORDS three
 * ways. SetEN assigns every built-in English text. LoadFromIni reads each readable key from its
 * record's section, using the current text as the default. LanguageFileText writes the same
 * sections and keys back out as INI text. AppStrings holds the single program-wide table, and
 * CommandLineTexts builds the command-line parser's messages from its Cli record.
 */
#include "lang/app_strings.h"

#include "core/command_line.h"
#include "core/ini_file.h"
#include "core/text_file.h"

#include <QFileInfo>

// All three kinds of entry get their English here, the never-read SN entries included. This is the
// only place an SN entry receives its text, apart from the three actClose fields that LoadFromIni
// copies.
void TAppStrings::SetEN() {
// A keyed entry's key matters only for reading and writing files, so here it is ignored and only
// the English is kept.
#define CORVANE_SET_EN(Name, ...) record.Name = QStringLiteral(__VA_ARGS__);
#define CORVANE_SET_EN_KEYED(Name, Key, ...) record.Name = QStringLiteral(__VA_ARGS__);
// Binds "record" to one member of the table, such as Main or Cli. The record's list is then
// expanded with an assignment for every S, SK and SN entry. Section is not used when setting
// English.
#define CORVANE_SET_EN_RECORD(Type, Field, Section, List)                                          \
    {                                                                                              \
        Type& record = Field;                                                                      \
        List(CORVANE_SET_EN, CORVANE_SET_EN_KEYED, CORVANE_SET_EN)                                 \
    }
    CORVANE_STRING_RECORDS(CORVANE_SET_EN_RECORD)
#undef CORVANE_SET_EN_RECORD
#undef CORVANE_SET_EN_KEYED
#undef CORVANE_SET_EN
    LanguageName = QStringLiteral("English");
}

// A name that is missing, or that names a folder or anything but a regular file, leaves the whole
// table unchanged, LanguageName included.
void TAppStrings::LoadFromFile(const QString& fName) {
    if (!QFileInfo(fName).isFile()) return;
    LoadFromIni(TIniFile(fName));
}

// Unlike the texts, LanguageName is read with an empty default. A file without LangName_InEnglish
// therefore leaves it empty rather than keeping "English".
void TAppStrings::LoadFromIni(const TIniFile& ini) {
    LanguageName = ini.ReadString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"), {});
// The key is the field name itself, stringified by #Name. The current text is the default, so a
// key the file lacks keeps what the table held before.
#define CORVANE_READ(Name, ...)                                                                    \
    record.Name = ini.ReadString(section, QStringLiteral(#Name), record.Name);
// Reads from the key given in the list rather than the field name. For example, chKeepDates is
// read from "chKeepFileDates".
#define CORVANE_READ_KEYED(Name, Key, ...)                                                         \
    record.Name = ini.ReadString(section, QStringLiteral(Key), record.Name);
// SN entries expand to nothing and are never taken from a file. These are UAuto,
// GOPSizeMustBeInteger, FileInfo's lblVideoAspect and tabDetailedInfo, and the actClose fields of
// ToolsInfo, CheckUpdate and Summary.
#define CORVANE_SKIP(Name, ...)
// Each record reads from its own section, named in CORVANE_STRING_RECORDS, for example "MAIN" for
// Main and "Cli" for Cli. The same field name in two records (Caption, actClose) is read from two
// sections.
#define CORVANE_READ_RECORD(Type, Field, Section, List)                                            \
    {                                                                                              \
        Type& record = Field;                                                                      \
        const QString section = QStringLiteral(Section);                                           \
        List(CORVANE_READ, CORVANE_READ_KEYED, CORVANE_SKIP)                                       \
    }
    CORVANE_STRING_RECORDS(CORVANE_READ_RECORD)
#undef CORVANE_READ_RECORD
#undef CORVANE_SKIP
#undef CORVANE_READ_KEYED
#undef CORVANE_READ
    ToolsInfo.actClose = Errors.actClose;
    CheckUpdate.actClose = Errors.actClose;
    Summary.actClose = Errors.actClose;
}

// The output has an [INFO] section first, then, for each record, a blank line and its [Section]
// header followed by one Key=text line per S or SK entry. SN entries are left out, so the file
// holds no key the reader would skip. Texts are written as stored. Because the list keeps line
// breaks as the two characters backslash-n, each value stays on one line.
QString TAppStrings::LanguageFileText(const QString& nativeName) const {
    // Written as the reader reads it: every key in its section, escapes as stored.
    QStringList lines;
    // LangName_InEnglish takes the table's current LanguageName. The native name is not held in
    // the table, so the caller passes it.
    lines << QStringLiteral("[INFO]") << QStringLiteral("LangName_InEnglish=") + LanguageName
          << QStringLiteral("LangName_Native=") + nativeName;
#define CORVANE_WRITE(Name, ...) lines << QStringLiteral(#Name "=") + record.Name;
// Key is a string literal from the list, so literal concatenation builds "chKeepFileDates=" at
// compile time. The same holds for #Name "=" in the line above and "[" Section "]" below.
#define CORVANE_WRITE_KEYED(Name, Key, ...) lines << QStringLiteral(Key "=") + record.Name;
#define CORVANE_NOT_WRITTEN(Name, ...)
#define CORVANE_WRITE_RECORD(Type, Field, Section, List)                                           \
    {                                                                                              \
        const Type& record = Field;                                                                \
        lines << QString() << QStringLiteral("[" Section "]");                                     \
        List(CORVANE_WRITE, CORVANE_WRITE_KEYED, CORVANE_NOT_WRITTEN)                              \
    }
    // Records come out in the order CORVANE_STRING_RECORDS lists them: MAIN first, Cli last.
    CORVANE_STRING_RECORDS(CORVANE_WRITE_RECORD)
#undef CORVANE_WRITE_RECORD
#undef CORVANE_NOT_WRITTEN
#undef CORVANE_WRITE_KEYED
#undef CORVANE_WRITE
    return JoinLinesCrLf(lines);
}

// Built on the first call, and its constructor runs SetEN, so the first use always sees English.
// Every later read and every LoadFromFile works on this one object.
TAppStrings& AppStrings() {
    static TAppStrings table;
    return table;
}

// Built from the texts the table holds at the time of the call, so call it after the language file
// is loaded. The values go by position, so their order must follow the declaration of
// TCommandLineTexts. NotARegularFile comes from the Main record, not Cli.
TCommandLineTexts CommandLineTexts() {
    const TCliModuleStrings& t = AppStrings().Cli;
    return {t.Ignored,
            t.StdinIsForCli,
            t.StdinOnce,
            t.UnknownSwitch,
            t.ForCliOnly,
            t.TakesNoValue,
            t.NeedsValue,
            t.Expected,
            t.NoSuchTool,
            t.NoSuchFolder,
            t.NoSuchProfile,
            t.NotAProfile,
            t.FileNotSwitch,
            AppStrings().Main.NotARegularFile,
            {
                {QStringLiteral("a file"), t.Hint_File},
                {QStringLiteral("a folder"), t.Hint_Folder},
                {QStringLiteral("a profile name, a profile file or DEFAULT"), t.Hint_Profile},
                {QStringLiteral("RENAME, OVERWRITE or SKIP (or 0, 1, 2)"), t.Hint_Overwrite},
                {QStringLiteral("0, 1 or 2"), t.Hint_Silent},
                {QStringLiteral("0 or 1"), t.Hint_Html},
                {QStringLiteral("a file name"), t.Hint_FileName},
                {QStringLiteral("a number of files from 1, or AUTO"), t.Hint_Jobs},
                {QStringLiteral("FIRST, ALL or a list of languages (eng,jpn)"), t.Hint_AudioTracks},
                {QStringLiteral("H264, H265, XVID, AV1, COPY or NONE"), t.Hint_Codec},
                {QStringLiteral("a whole number from 0 (the encoder's scale)"), t.Hint_Quality},
                {QStringLiteral("NONE, SAMPLED or FULL"), t.Hint_QualityCheck},
                {QStringLiteral("a number from 0 to 1"), t.Hint_MinSsim},
                {QStringLiteral("a number above 0 and below 1"), t.Hint_TargetSsim},
                {QStringLiteral("a number of seconds from 0"), t.Hint_Seconds},
                {QStringLiteral("keep, delete or move:DIR"), t.Hint_After},
            }};
}
