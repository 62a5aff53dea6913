#pragma once

// The small HTML page written beside a converted file: its properties and an
// HTML5 player for it.

#include "media/media_info.h"

#include <QString>

// "&", "<" and ">" as entities: for element text.
QString HtmlEscape(const QString& text);
// Also the double quote: for attribute values.
QString HtmlAttributeEscape(const QString& text);

// The page for the output file, from its analysis.
// conversion, when given, says what was copied and what encoded.
QString HtmlReportText(const QString& outputFile, const TVideoFileInfo& info, std::int64_t fileSize,
                       const QString& conversion = QString());
// "name.html" beside the output.
QString HtmlReportFileName(const QString& outputFile);
// Analyses the output and writes the page, by default as "name.html" beside it.
// Empty, or why the page could not be written, naming it.
QString SaveHtmlReport(const QString& outputFile, const QString& ffmpegExe,
                       const QString& pageFile = QString(), const QString& conversion = QString());
