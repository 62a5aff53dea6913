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
};

// The arguments without the program's own path. Nothing is reported: unknown
// switches, missing files and missing tools are ignored.
void ParseRunParams(const QStringList& args, TAppParams& params, TCommandLineTarget& target);
