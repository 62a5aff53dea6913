/*
 * Builds the ffmpeg argument strings for the checks run after a conversion and reads what those
 * runs print. There are three checks: a full decode of the output that counts errors, an SSIM/PSNR
 * comparison against the source (with VMAF when ffmpeg has it) over the whole span or three
 * samples, and a count of the decoder complaints already in the encoder's output.
 * CheckConvertedOutput chains these: it first inspects the written file, then decodes and scores
 * it through the runner it is given, which fills the lines parsed here. SearchQuality reuses the
 * same sampling and scoring to binary-search an encoder quality whose sample SSIM reaches a
 * target, caching results through the request's Known and Remember.
 */
#include "convert/output_checks.h"

#include "core/format_utils.h"
#include "encode/command_builder.h"
#include "encode/encoder_availability.h"
#include "encode/video_encoders.h"
#include "lang/app_strings.h"
#include "media/av_probe.h"
#include "media/video_file_info.h"
#include "process/arg_split.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Always three decimals, as ffmpeg takes seconds: 1500 gives "1.500".
QString Seconds(std::int64_t ms) {
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

// "time=00:01:23.45" of a progress line, in milliseconds; -1 without one.
std::int64_t ProgressTimeMs(const QString& line) {
    static const QRegularExpression time(
        QStringLiteral("time=(\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = time.match(line);
    if (!m.hasMatch()) return -1;
    // "time=00:01:23.45" gives (0·3600 + 1·60 + 23.45)·1000 = 83450.
    return std::llround((m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
                         m.captured(3).toDouble()) *
                        1000);
}

} // namespace

QString QualityText(const TQualityScore& score) {
    if (score.Copied) return QStringLiteral("copied");
    // Empty text means the caller adds no note.
    if (!score.Measured) return QString();
    return QStringLiteral("SSIM %1, PSNR %2 dB")
               .arg(QString::number(score.Ssim, 'f', 3), QString::number(score.Psnr, 'f', 1)) +
           (score.Vmaf >= 0 ? QStringLiteral(", VMAF ") + QString::number(score.Vmaf, 'f', 1)
                            : QString());
}

QList<TCheckSpan> QualitySamples(const TCheckSpan& span, bool sampled) {
    constexpr std::int64_t SampleMs = 2000;
    // An unsampled check, or a span under ten seconds, is scored whole.
    if (!sampled || span.DurationMs < 10000) return {span};
    QList<TCheckSpan> samples;
    for (const int sixth : {1, 3, 5})
        samples.append({span.StartMs + span.DurationMs * sixth / 6 - SampleMs / 2, SampleMs});
    return samples;
}

QString QualityParams(const QString& source, const QString& output, std::int64_t sourceStartMs,
                      const TCheckSpan& sample, const QString& filterChain, int width, int height,
                      bool vmaf) {
    // Both inputs are read from up to a second before the sample, the same way, so
    // that one time axis holds both; each frame of the output then pairs with the
    // source's frame shown at its time. The source starts half a second early and
    // ends half a second late, so that the first and the last pair have theirs too.
    const std::int64_t lead = std::min<std::int64_t>(1000, sample.StartMs);
    // The read covers the lead, the sample and one second after it. For a sample at 9000 lasting
    // 2000, lead is 1000 and readMs is 4000. The source is then trimmed to 0.5–3.5 s and the
    // output to 1.0–3.0 s.
    const std::int64_t readMs = lead + sample.DurationMs + 1000;
    // The row's own filters run on the source first, and it is scaled to the output's size, so
    // that like frames are compared.
    const QString reference =
        (filterChain.isEmpty() ? QString() : filterChain + u',') +
        QStringLiteral("scale=%1:%2,format=yuv420p,settb=AVTB,trim=start=%3:end=%4")
            .arg(width)
            .arg(height)
            .arg(Seconds(std::max<std::int64_t>(0, lead - 500)),
                 Seconds(lead + sample.DurationMs + 500));
    const QString distorted = QStringLiteral("format=yuv420p,settb=AVTB,trim=start=%1:end=%2")
                                  .arg(Seconds(lead), Seconds(lead + sample.DurationMs));
    // With VMAF each side is split three ways. shortest=1 ends each comparison when its shorter
    // input ends.
    const QString graph =
        vmaf
            ? QStringLiteral(
                  "[0:v]%1,split=3[r1][r2][r3];[1:v]%2,split=3[d1][d2][d3];[d1][r1]ssim=shortest=1;"
                  "[d2][r2]psnr=shortest=1;[d3][r3]libvmaf=shortest=1")
                  .arg(reference, distorted)
            : QStringLiteral("[0:v]%1,split[r1][r2];[1:v]%2,split[d1][d2];[d1][r1]ssim=shortest=1;"
                             "[d2][r2]psnr=shortest=1")
                  .arg(reference, distorted);
    // The source seek adds sourceStartMs because the output begins at the source's start offset;
    // the output is sought on its own time axis.
    return QStringLiteral("-hide_banner -nostdin -ss ") +
           Seconds(sourceStartMs + sample.StartMs - lead) + QStringLiteral(" -t ") +
           Seconds(readMs) + QStringLiteral(" -i ") + QuotePath(source) + QStringLiteral(" -ss ") +
           Seconds(sample.StartMs - lead) + QStringLiteral(" -t ") + Seconds(readMs) +
           QStringLiteral(" -i ") + QuotePath(output) + QStringLiteral(" -filter_complex ") +
           QuotePath(graph) + QStringLiteral(" -f null -");
}

// A later match overwrites an earlier one, so the last summary and the last frame count win.
TQualityScore ParseQualityLines(const QStringList& lines) {
    static const QRegularExpression ssim(QStringLiteral("\\] SSIM .*All:([0-9.]+)"));
    static const QRegularExpression psnr(QStringLiteral("\\] PSNR .*average:([0-9.]+|inf)"));
    static const QRegularExpression frames(QStringLiteral("^frame=\\s*(\\d+)"));
    static const QRegularExpression vmaf(QStringLiteral("\\] VMAF score: ([0-9.]+)"));
    TQualityScore score;
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch m = ssim.match(line); m.hasMatch())
            score.Ssim = m.captured(1).toDouble();
        if (const QRegularExpressionMatch m = psnr.match(line); m.hasMatch())
            score.Psnr = m.captured(1) == u"inf" ? 100.0 : m.captured(1).toDouble();
        if (const QRegularExpressionMatch m = frames.match(line.trimmed()); m.hasMatch())
            score.Frames = m.captured(1).toInt();
        if (const QRegularExpressionMatch m = vmaf.match(line); m.hasMatch())
            score.Vmaf = m.captured(1).toDouble();
    }
    // Measured needs both SSIM and PSNR; VMAF alone does not count.
    score.Measured = score.Ssim >= 0 && score.Psnr >= 0;
    return score;
}

QString DecodeParams(const QString& output) {
    // -v error leaves only errors besides the -stats progress lines. The optional maps mean a file
    // without audio or without video does not fail.
    return QStringLiteral("-hide_banner -nostdin -v error -stats -i ") + QuotePath(output) +
           QStringLiteral(" -map 0:v? -map 0:a? -f null -");
}

TDecodeReport ParseDecodeLines(const QStringList& lines) {
    TDecodeReport report;
    // The first error is placed at the last progress time seen before it, so at 0 when it comes
    // before any progress line.
    std::int64_t lastTime = 0;
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (text.isEmpty()) continue;
        if (text.startsWith(QStringLiteral("frame=")) || text.startsWith(QStringLiteral("size="))) {
            if (const std::int64_t ms = ProgressTimeMs(text); ms >= 0) lastTime = ms;
            continue;
        }
        // With -v error, every other line is a complaint.
        if (report.Errors++ == 0) report.FirstAtMs = lastTime;
    }
    return report;
}

int SourceDecodeErrors(const QStringList& ffmpegOutput) {
    // A decoder names itself plainly ("[h264 @ 0x...]"); the encoders are libraries,
    // and the text subtitle decoders' complaints are the row's subtitle notes.
    static const QRegularExpression complaint(
        QStringLiteral(
            "^\\[(?!lib|subrip |srt |ass |ssa |webvtt |mov_text |text )[a-z0-9_]+ @ 0x[0-9a-f]+\\] "
            ".*(error|concealing|corrupt|invalid|missing)"),
        QRegularExpression::CaseInsensitiveOption);
    // Lines are counted, so one damaged spot that is reported twice counts as two.
    return int(std::ranges::count_if(
        ffmpegOutput, [](const QString& line) { return complaint.match(line).hasMatch(); }));
}

TCheckVerdict CheckConvertedOutput(const TCheckRequest& r, const TCheckRunner& run) {
    const TMainModuleStrings& t = AppStrings().Main;
    const TEncoderSettings& s = *r.Settings;
    const TEncodingParams& ep = r.Params;
    TCheckVerdict verdict;
    TVideoFileInfo written = GetBannerInfo(r.Output, r.FFmpeg);
    // What plays, not the container's figure, which a chapter track may stretch.
    if (const std::int64_t played = MediaStreamsLengthMs(r.Output); played >= 0)
        written.Duration = double(played);
    verdict.DurationMs = written.Duration;
    verdict.Problem = CheckOutput(written, r.OutputSize, ExpectedOutput(ep, r.SourceInfo),
                                  AudioStreamLengthsMs(r.Output))
                          .Reason();
    // A cut-short input replaces whatever CheckOutput found. It reports the offset plus the played
    // length against the source's length.
    if (InputEndedEarly(r.EncoderOutput))
        verdict.Problem =
            SourceCutShortStatus(std::max(0, ep.StartOffsetMs) + RoundHalfEven(written.Duration),
                                 RoundHalfEven(r.SourceInfo.Duration));
    if (!verdict.Problem.isEmpty()) return verdict;
    // The source's own damage is the user's to know, whether or not a check was asked.
    QStringList notes;
    if (const int errors = SourceDecodeErrors(r.EncoderOutput); errors > 0)
        notes << FormatAppString(t.SourceDecodeErrors, QString::number(errors));
    verdict.Note = notes.join(QStringLiteral("; "));
    // Without a quality check, the verdict carries only the source-error note.
    if (s.QualityCheck == qcNone) return verdict;

    // Every frame of the output must decode: ffmpeg may end with 0 all the same.
    QStringList lines;
    // The runner's exit code is ignored; only error lines make the decode fail.
    run(DecodeParams(r.Output), &lines);
    if (const TDecodeReport decode = ParseDecodeLines(lines); decode.Errors > 0) {
        verdict.Problem = FormatAppString(t.OutputDecodeErrors, QString::number(decode.Errors),
                                          MsToTimeStr(decode.FirstAtMs, true));
        return verdict;
    }

    // Copied, dropped or absent video is not scored; Copied is set only for a copy.
    if (ep.bVideoCopy || ep.bVideoDontCopy || written.NumberOfVideoStreams == 0) {
        verdict.Score.Copied = ep.bVideoCopy;
    } else {
        // The span is on the output's time axis from 0, using the row's duration when set and the
        // played length otherwise.
        const TCheckSpan span{0, ep.DurationMs > 0 ? ep.DurationMs
                                                   : std::int64_t(RoundHalfEven(written.Duration))};
        QString chain = ep.ParamsFilters;
        // The "-vf " prefix is dropped so the filters can be spliced into the graph.
        if (chain.startsWith(QStringLiteral("-vf "))) chain = chain.mid(4).trimmed();
        const TVideoStreamInfo& v = written.VideoStreams[0];
        double ssim = 0, psnr = 0, vmaf = 0;
        int frames = 0, vmafFrames = 0;
        // VMAF is asked for only when this ffmpeg has the libvmaf filter.
        const bool withVmaf = FFmpegHasFilter(r.FFmpeg, QStringLiteral("libvmaf"));
        for (const TCheckSpan& sample : QualitySamples(span, s.QualityCheck == qcSampled)) {
            lines.clear();
            run(QualityParams(r.Source, r.Output, std::max(0, ep.StartOffsetMs), sample, chain,
                              v.Width, v.Height, withVmaf),
                &lines);
            const TQualityScore part = ParseQualityLines(lines);
            if (!part.Measured) continue;
            // Each sample weighs by its frames.
            const int weight = std::max(1, part.Frames);
            ssim += part.Ssim * weight;
            psnr += part.Psnr * weight;
            frames += weight;
            if (part.Vmaf >= 0) {
                vmaf += part.Vmaf * weight;
                vmafFrames += weight;
            }
        }
        // If no sample was measured, the score stays unmeasured and gives no note.
        if (frames > 0)
            verdict.Score = {true,          false,  ssim / frames,
                             psnr / frames, frames, vmafFrames > 0 ? vmaf / vmafFrames : -1};
    }
    if (const QString text = QualityText(verdict.Score); !text.isEmpty()) notes << text;
    verdict.Note = notes.join(QStringLiteral("; "));
    const double minimum = StrToFloatDefEx(s.MinSSIM, 0);
    // A minimum of 0, or one that does not parse, turns this check off. With action 0 the output
    // is kept despite the problem.
    if (verdict.Score.Measured && minimum > 0 && verdict.Score.Ssim < minimum) {
        verdict.Problem =
            FormatAppString(t.QualityBelow, QString::number(verdict.Score.Ssim, 'f', 3),
                            QString::number(minimum, 'g', 4));
        verdict.KeepOutput = s.MinSSIMAction == 0;
    }
    return verdict;
}

TTargetResult SearchQuality(const TTargetRequest& r, const TCheckRunner& run) {
    const TVideoEncoderInfo& row = VideoEncoderOf(r.Entry);
    const QList<TCheckSpan> samples = QualitySamples(r.Span, true);
    // The SSIM of the samples encoded at one quality, -1 when they cannot be measured.
    const auto measure = [&](int quality) {
        // The key holds the source, the absolute span start, the span length and the quality, so a
        // search of the same span reuses earlier measurements.
        const QString key = QStringLiteral("%1|%2|%3|%4")
                                .arg(r.Source)
                                .arg(r.SourceStartMs + r.Span.StartMs)
                                .arg(r.Span.DurationMs)
                                .arg(quality);
        if (const double known = r.Known(key); known >= 0) return known;
        double sum = 0;
        int frames = 0;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            const TCheckSpan& sample = samples[i];
            const QString file =
                r.WorkDir + QStringLiteral("/sample-%1-%2.mp4").arg(quality).arg(i);
            QStringList lines;
            const std::uint32_t code =
                run(QStringLiteral("-hide_banner -nostdin -y -ss ") +
                        Seconds(r.SourceStartMs + sample.StartMs) + QStringLiteral(" -t ") +
                        Seconds(sample.DurationMs) + QStringLiteral(" -i ") + QuotePath(r.Source) +
                        u' ' + r.VideoParams(quality) + QStringLiteral(" -an -f mp4 ") +
                        QuotePath(file),
                    &lines);
            const TVideoFileInfo encoded =
                code == 0 ? GetBannerInfo(file, QString()) : TVideoFileInfo();
            if (encoded.NumberOfVideoStreams > 0) {
                lines.clear();
                // The encoded sample starts at 0 on its own axis, while the source position is
                // absolute.
                run(QualityParams(r.Source, file, r.SourceStartMs + sample.StartMs,
                                  {0, sample.DurationMs}, r.FilterChain,
                                  encoded.VideoStreams[0].Width, encoded.VideoStreams[0].Height),
                    &lines);
                if (const TQualityScore score = ParseQualityLines(lines); score.Measured) {
                    sum += score.Ssim * std::max(1, score.Frames);
                    frames += std::max(1, score.Frames);
                }
            }
            QFile::remove(file);
        }
        // A measurement with no measured sample is not remembered, so it is tried again next time.
        const double ssim = frames > 0 ? sum / frames : -1;
        if (ssim >= 0) r.Remember(key, ssim);
        return ssim;
    };
    TTargetResult result;
    // The search is ±8 around the default, clipped to the encoder's range: a default of 23 on
    // 0..51 searches 15..31.
    int low = std::max(row.QualityMin, r.DefaultQuality - 8),
        high = std::min(row.QualityMax, r.DefaultQuality + 8);
    const int finest = low;
    // The scale runs from fine to coarse: the largest value still on target is
    // wanted. An easy picture reaches it at the coarsest value, in one step.
    if (const double coarsest = measure(high); coarsest >= r.Target) return {high, coarsest};
    // The coarsest value is known to miss, so the search covers only the values below it.
    --high;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const double ssim = measure(middle);
        // A failed measurement ends the search with whatever was found on target so far.
        if (ssim < 0) return result;
        // A value on target is kept, and coarser ones are tried; a miss moves to finer ones. For
        // 15..30 the first middle is 22.
        if (ssim >= r.Target) {
            result = {middle, ssim};
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // Out of reach within the range: the finest value tried.
    if (result.Quality < 0) result = {finest, measure(finest)};
    return result;
}
