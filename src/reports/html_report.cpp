/*
 * Builds the small HTML page for one converted file and writes it beside the file. SaveHtmlReport
 * analyses the output with ffmpeg, picks the page name, has HtmlReportText build the page and
 * writes it atomically as UTF-8 with a BOM. HtmlReportText sets out the location, size, duration,
 * bitrate, an optional conversion note, the video and audio stream details, then a video or audio
 * player and its own markup shown in a text area. Every text that comes from the file or its
 * analysis goes through the two escaping helpers.
 */
#include "reports/html_report.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/text_file.h"
#include "media/video_file_info.h"
#include "platform/system_helpers.h"

#include <QFileInfo>
#include <QUrl>

// The ampersand must be replaced first; otherwise the "&" of "&lt;" would become "&amp;lt;". For
// example, "a<b&c" gives "a&lt;b&amp;c".
QString HtmlEscape(const QString& text) {
    QString s = text;
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    return s;
}

// The quote can safely be replaced after HtmlEscape, because the ampersand pass is already done
// and "&quot;" is not escaped twice.
QString HtmlAttributeEscape(const QString& text) {
    return HtmlEscape(text).replace(u'"', QStringLiteral("&quot;"));
}

// The first video and audio stream entries are always read, but their lines are only written when
// the file has such a stream.
QString HtmlReportText(const QString& f, const TVideoFileInfo& info, std::int64_t fileSize,
                       const QString& conversion) {
    const TVideoStreamInfo& v = info.VideoStreams[0];
    const TAudioStreamInfo& a = info.AudioStreams[0];
    const QString name = QFileInfo(f).fileName();
    // Bitrates are grouped with spaces; a zero bitrate is later tested as the text "0" and leaves
    // out its line.
    const QString vbr = InsertNumSep(v.Bitrate, u' ');
    const QString abr = InsertNumSep(a.Bitrate, u' ');
    const QString w = QString::number(v.Width), h = QString::number(v.Height);
    // A relative link to the file beside the page, so the page plays it.
    const QString source = QString::fromUtf8(QUrl::toPercentEncoding(name));
    // A file without video plays as sound; it has no picture to size.
    const bool video = info.NumberOfVideoStreams > 0, audio = info.NumberOfAudioStreams > 0;
    // The same player markup is written twice: once live, and once escaped inside the text area so
    // that a reader can copy it.
    const QString player =
        video
            ? QStringLiteral("<video width=\"") + w + QStringLiteral("\" height=\"") + h +
                  QStringLiteral("\" controls>\r\n  <source src=\"") + HtmlAttributeEscape(source) +
                  QStringLiteral("\" type=\"video/mp4\">\r\nYour browser does not support the "
                                 "video tag.\r\n</video>")
            : QStringLiteral("<audio controls>\r\n  <source src=\"") + HtmlAttributeEscape(source) +
                  QStringLiteral("\" type=\"audio/mp4\">\r\nYour browser does not support the "
                                 "audio tag.\r\n</audio>");
    // Lines are kept separate and joined with CRLF at the end; the empty strings become blank
    // lines in the page source.
    QStringList lines = {
        QStringLiteral("<html>"),
        QString(),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"UTF-8\">"),
        QStringLiteral("<title>") + HtmlEscape(name) + QStringLiteral("</title>"),
        QStringLiteral("</head>"),
        QString(),
        QStringLiteral("<body style=\"margin-left: 60px; margin-top: 20px;\">"),
        QString(),
        QStringLiteral("<h1>") + HtmlEscape(name) + QStringLiteral("</h1>"),
        QString(),
        QStringLiteral("<p>"),
        QStringLiteral("Location: <a href=\"") +
            HtmlAttributeEscape(QUrl::fromLocalFile(f).toString(QUrl::FullyEncoded)) +
            QStringLiteral("\">") + HtmlEscape(f) + QStringLiteral("</a>"),
        QStringLiteral("</p>"),
        QString(),
        QStringLiteral("<p>"),
        QStringLiteral("File size: ") + GetFileSizeString(fileSize) + QStringLiteral("<br>"),
        QStringLiteral("Duration: ") + HtmlEscape(info.DurationStr) + QStringLiteral("<br>"),
        QStringLiteral("Overall bitrate: ") + InsertNumSep(info.OverallBitrate, u' ') +
            QStringLiteral(" kbit/s") +
            (conversion.isEmpty()
                 ? QString()
                 : QStringLiteral("<br>\r\nConversion: ") + HtmlEscape(conversion)),
        QStringLiteral("</p>"),
        QString()};
    // Only the streams the file has are described.
    if (video) {
        // The codec line ends in "<br>", so a following bitrate or track line starts on a new
        // line.
        lines << QStringLiteral("<p>")
              << QStringLiteral("Video codec: ") + HtmlEscape(v.Codec) + QStringLiteral("<br>");
        if (vbr != QStringLiteral("0"))
            lines << QStringLiteral("Video bitrate: ") + vbr + QStringLiteral(" kbit/s<br>");
        lines << QStringLiteral("Resolution: ") + w + QStringLiteral(" x ") + h
              << QStringLiteral("</p>") << QString();
    }
    if (audio) {
        // Track 1 is described by the codec and bitrate lines; the loop below adds tracks 2 and
        // up, capped at MaxAudioStreams.
        lines << QStringLiteral("<p>")
              << QStringLiteral("Audio codec: ") + HtmlEscape(a.Codec) + QStringLiteral("<br>");
        if (abr != QStringLiteral("0"))
            lines << QStringLiteral("Audio bitrate: ") + abr + QStringLiteral(" kbit/s");
        // The other tracks, one line each: codec, language, name, rate.
        const int tracks = std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
        for (int i = 1; i < tracks; ++i) {
            const TAudioStreamInfo& t = info.AudioStreams[i];
            QStringList parts{HtmlEscape(t.Codec)};
            if (!t.LanguageCode.isEmpty()) parts << HtmlEscape(t.LanguageCode);
            if (!t.Title.isEmpty()) parts << HtmlEscape(t.Title);
            if (t.Bitrate > 0) parts << InsertNumSep(t.Bitrate, u' ') + QStringLiteral(" kbit/s");
            // A break is added to the line above only when it has none. The bitrate line, and each
            // earlier track line, is written without one so that the last line before "</p>" ends
            // cleanly; e.g. "Audio bitrate: 128 kbit/s" gets "<br>" only once track 2 follows.
            if (!lines.last().endsWith(QStringLiteral("<br>")))
                lines.last() += QStringLiteral("<br>");
            // Tracks are numbered from 1 as users count them, so the loop's i = 1 prints "Audio
            // track 2".
            lines << QStringLiteral("Audio track %1: ").arg(i + 1) +
                         parts.join(QStringLiteral(", "));
        }
        lines << QStringLiteral("</p>") << QString();
    }
    lines << player << QString() << QStringLiteral("<p>")
          << (video ? QStringLiteral("The HTML5 video tag code:")
                    : QStringLiteral("The HTML5 audio tag code:"))
          << QStringLiteral("</p>") << QString() << QStringLiteral("<p>")
          << QStringLiteral("<textarea rows=\"6\" cols=\"80\">")
          // Escaped, the text area shows the markup exactly and cannot be closed by a name.
          << HtmlEscape(player) << QStringLiteral("</textarea>") << QStringLiteral("</p>")
          << QString() << QStringLiteral("<p>")
          << (AppHomePage.isEmpty()
                  ? AppName
                  : QStringLiteral("<a href=\"") + HtmlAttributeEscape(AppHomePage) +
                        QStringLiteral("\">") + AppName + QStringLiteral("</a>"))
          << QStringLiteral("</p>") << QString() << QStringLiteral("</body>")
          << QStringLiteral("</html>");
    // The page uses CRLF line ends throughout, matching the CRLF inside the player markup.
    return JoinLinesCrLf(lines);
}

// completeBaseName keeps every dot but the last: "/v/clip.v2.mp4" gives "/v/clip.v2.html"; a bare
// "clip.mp4" gives "./clip.html".
QString HtmlReportFileName(const QString& outputFile) {
    const QFileInfo fi(outputFile);
    return fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".html");
}

QString SaveHtmlReport(const QString& outputFile, const QString& ffmpegExe, const QString& pageFile,
                       const QString& conversion) {
    // The output is analysed afresh, so the page describes the file as written, not the settings
    // asked for.
    const TVideoFileInfo info = GetVideoFileInfo(outputFile, ffmpegExe);
    const QString page = pageFile.isEmpty() ? HtmlReportFileName(outputFile) : pageFile;
    QString error;
    // Only the write can fail here; its message lands in error, which stays empty on success and
    // is returned as is.
    WriteFileAtomic(
        page,
        EncodeText(HtmlReportText(outputFile, info, GetFileSizeSafe(outputFile), conversion),
                   TTextEncoding::Utf8Bom),
        &error, TLinks::Replace);
    return error;
}
