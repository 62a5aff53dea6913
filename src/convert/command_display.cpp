/*
 * Builds the ffmpeg command text shown for a row, or for no row with an "<input_file>"
 * placeholder. The row's settings are adjusted for its file and chapter, turned into arguments by
 * GetEncodingParams, and two-pass settings show both commands separated by a blank line. Finally
 * the "<output_file>" placeholder becomes a sample name passed through ProcessFileName.
 */
#include "convert/command_display.h"

#include "convert/conversion_engine.h"
#include "convert/output_naming.h"
#include "encode/encoder_availability.h"
#include "media/mediainfo_analysis.h"

QString CommandLineText(const TEncoderSettings& settings, const TEncoderOptionTables& tables,
                        const TMainModuleStrings& texts, const TConversionRow* row,
                        const TVideoFileInfo& info, const QString& ffmpegExe) {
    // Without a row this cleared info is what the build sees, so the passed info is ignored.
    TVideoFileInfo empty;
    ClearVideoFileInfo(empty);
    TEncodingParams ep;
    ep.fIn = row ? row->FileName : QStringLiteral("<input_file>");
    ep.fOut = QStringLiteral("<output_file>");
    // The span only reaches the build for chapter rows, so its zeros without a row go unused.
    const TChapterSpan span{row ? row->ChapterStartMs : 0, row ? row->ChapterEndMs : 0};
    // A row shows what it will do: copied where the settings allow it for its file.
    const TEncoderSettings rowSettings =
        row ? RowSettings(settings, info, row->IsChapter, texts.Auto) : settings;
    TBuildContext context{rowSettings, tables, row ? info : empty, texts, ffmpegExe};
    context.Chapter = row && row->IsChapter ? &span : nullptr;
    context.Encoders = GetFFmpegEncoders(ffmpegExe);
    // Settings that give no command show it with the spoilt part marked.
    static_cast<void>(GetEncodingParams(ep, context));

    // The executable is quoted so that a path with spaces stays one argument.
    const QString program = u'"' + ffmpegExe + QStringLiteral("\" ");
    QString text =
        TwoPasses(rowSettings)
            ? program + ep.Params_1stPass + QStringLiteral("\r\n\r\n") + program + ep.Params_2ndPass
            : program + ep.Params_OnePass;
    // Only runs of three spaces shrink; replacing goes left to right, so four spaces become two.
    text.replace(QStringLiteral("   "), QStringLiteral(" "));
    const QString sample =
        ProcessFileName(QStringLiteral("output_file") + GetExt(settings.OutputExt, true)).trimmed();
    return text.replace(QStringLiteral("<output_file>"), sample);
}
