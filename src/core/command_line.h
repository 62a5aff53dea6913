#pragma once

// The program's switches and file arguments. Tool paths and run parameters land
// in TAppParams; what acts on the encoder settings or the file list is handed to
// a target, so that the window program and corvane-cli share one parser.

#include "core/types.h"

#include <QString>
#include <QStringList>

class TCommandLineTarget {
  public:
    virtual ~TCommandLineTarget() = default;
    virtual void LoadProfile(const QString& presetFile) = 0;
    virtual void SetDefaultEncoderSettings() = 0;
    virtual void SetSaveHtml(bool checked) = 0;
    virtual void LoadFileList(const QString& lstFile) = 0;
    virtual void AddFile(const QString& fileName) = 0;
    // A tool path or tools folder given on the command line does not exist.
    virtual void ToolMissing(const QString& path) = 0;
    // The profile named by -PROFILE= does not exist; the settings stay as they are.
    virtual void ProfileMissing(const QString& /*name*/) {}
};

// The arguments without the program's own path. Relative paths are made absolute
// against the current folder here, so no output lands beside the program. Tool
// paths that do not exist go to the target; unknown switches and missing files
// are ignored.
void ParseRunParams(const QStringList& args, TAppParams& params, TCommandLineTarget& target);
