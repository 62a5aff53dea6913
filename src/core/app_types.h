#pragma once

// The program's own records: its paths, tools and settings, and what the
// command line asks of a run.

#include <QString>
#include <QVector>

#include <cstdint>

using TColor = std::uint32_t; // red in the lowest byte, green next, blue third

enum TOverwriteParams : int { opRename = 0, opOverwrite = 1, opSkip = 2 };

enum TFileAnalysis : int { faNone = 0, faQuick = 1, faFull = 2 };

constexpr int MaxFilesAtOnce = 32;

struct TRunParams {
    bool bAutoConvert = false;
    bool bAutoClose = false;
    TOverwriteParams Overwrite = opRename;
    bool bOverwriteParams = false;
    QString OutFile;
    QString OutDir;
    int Silent = 0;
    bool bSaveHtml = false;
    int Jobs = -1; // files converted at once: -1 not given, 0 Auto
};

struct TListFileRec {
    bool Active = false;
    QString ItemValue;
};

struct TFontParams {
    QString Name;
    int Size = 0;
};

struct TAppParams {
    bool DeleteIncomplete = false;
    QString LanguageIni;
    QString ffmpeg;
    QString ffplay;
    QString ffprobe;
    QString MediaInfoDll;
    QString ToolsDir;
    QString LangDir;
    QString DataDir;
    QString StylesDir;
    QString HelpDir;
    QString IconFile;    // the program's icon, for the launchers it writes
    int FilesAtOnce = 0; // files converted side by side; 0 Auto, at most MaxFilesAtOnce
    // A conversion that shows no sign of work for this long fails; 0 never.
    int StallMinutes = 5;
    QString UpdateURL;    // the version file of the update check; none unless set
    bool Portable = true; // false: installed, updated by the system's packages
    QString DirListFile;
    QString LastDir;
    QString IniName;
    QString LnkShortName;
    QString FourccTagsFile;
    QString AudioBitratesTxt;
    QString AudioBitratesHtml;
    QString ResolutionTxt;
    QString FileNamePrefixTxt;
    QString FileNameSuffixTxt;
    QString RotateTxt;
    QString ProfilesDir;        // the user's profiles (written)
    QString ShippedProfilesDir; // the profiles that come with the program (read only)
    QString LastProfileFile;
    QString LogDir;
    TColor ColorProgressDark = 0;
    TColor ColorProgressLight = 0;
    TColor ColorOK = 0;
    TColor ColorError = 0;
    bool DragAcceptDirectories = false;
    QString BatPreview;
    TRunParams RunParams;
    bool AcceptAllMediaFiles = false;
    std::uint8_t ProgressPercentRounding = 0;
    bool OpenFileAfterIconClick = false;
    TFileAnalysis FileAnalysis = faNone;
    QString StyleName;
    bool SplitChapters = false;
    TFontParams MonospaceFont;
    QString ListFile_Directories;
    QVector<TListFileRec> ArrListOutputDirectories;
    bool ScrollProgressToBottom = false;
    bool KeepFileDates = false;
};
