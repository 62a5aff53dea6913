// An ffmpeg that fails the way real ones do, for the engine tests. Calls that only
// read (the analysis "-i FILE", "-encoders") go to the real ffmpeg named by
// CORVANE_REAL_FFMPEG, or print the file CORVANE_FAKE_BANNER names (an ffmpeg that
// knows a format the library does not); a conversion ("... -f mp4 OUTPUT") does
// what CORVANE_FAKE_MODE says:
//   nowrite    prints a little and exits 0 without writing
//   half       writes half a file and exits 1
//   killed     writes a little, then dies by SIGKILL
//   hang       says nothing and waits for ever, deaf to "q"; it creates the file
//              CORVANE_FAKE_MARK names, when set, once it is deaf
//   nospace    writes a little, then reports a full disk and exits 1
//   trailer    writes a file without its index, reports a full disk and exits 0,
//              as ffmpeg 5.1 does when the disk fills while the trailer is written
//   invalid    reports an unreadable input and exits 1
//   lines:N    prints N progress lines, then converts with the real ffmpeg
//   dropmap:K  converts with the real ffmpeg without the K-th "-map" (from 1):
//              an output that lacks a stream the command mapped
//   damage     converts with the real ffmpeg, then overwrites a stretch in the
//              middle of the output: a file that plays but does not decode cleanly
// CORVANE_FAKE_SLOW_MS makes the calls that only read wait that long first: an
// ffmpeg on a slow disk or network share.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void WriteBytes(const char* file, int count) {
    if (FILE* f = std::fopen(file, "wb")) {
        for (int i = 0; i < count; ++i)
            std::fputc('m', f);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* real = std::getenv("CORVANE_REAL_FFMPEG");
    const char* modeText = std::getenv("CORVANE_FAKE_MODE");
    const bool converting = argc >= 4 && std::strcmp(argv[argc - 3], "-f") == 0 &&
                            std::strcmp(argv[argc - 2], "mp4") == 0;
    const auto runReal = [&] {
        if (!real) return 100;
        argv[0] = const_cast<char*>(real);
        execv(real, argv);
        return 101;
    };
    if (const char* banner = std::getenv("CORVANE_FAKE_BANNER"); banner && !converting) {
        if (FILE* f = std::fopen(banner, "rb")) {
            for (int c; (c = std::fgetc(f)) != EOF;)
                std::fputc(c, stderr);
            std::fclose(f);
        }
        return 1;
    }
    if (const char* slow = std::getenv("CORVANE_FAKE_SLOW_MS"); slow && !converting)
        usleep(useconds_t(std::atoi(slow)) * 1000);
    if (!converting || !modeText) return runReal();

    const std::string mode = modeText;
    const char* output = argv[argc - 1];
    if (mode == "nowrite") {
        std::fprintf(stderr, "Stream mapping:\n  Stream #0:0 -> #0:0 (h264 -> h264)\n");
        return 0;
    }
    if (mode == "half") {
        WriteBytes(output, 50000);
        std::fprintf(stderr, "Conversion failed!\n");
        return 1;
    }
    if (mode == "killed") {
        WriteBytes(output, 5000);
        std::fflush(nullptr);
        raise(SIGKILL);
    }
    if (mode == "hang") {
        signal(SIGINT, SIG_IGN);
        if (const char* mark = std::getenv("CORVANE_FAKE_MARK")) WriteBytes(mark, 0);
        for (;;)
            pause();
    }
    if (mode == "nospace") {
        WriteBytes(output, 5000);
        std::fprintf(stderr, "[mp4 @ 0x5581] Error writing trailer: No space left on device\n"
                             "av_interleaved_write_frame(): No space left on device\n");
        return 1;
    }
    if (mode == "trailer") {
        WriteBytes(output, 5000);
        std::fprintf(stderr,
                     "[mp4 @ 0x5581] Error writing trailer of %s: No space left on device\n",
                     output);
        return 0;
    }
    if (mode == "invalid") {
        std::fprintf(stderr, "%s: Invalid data found when processing input\n", argv[argc - 1]);
        return 1;
    }
    if (mode == "damage") {
        const pid_t child = fork();
        if (child == 0) _exit(runReal());
        int status = 0;
        waitpid(child, &status, 0);
        if (FILE* f = std::fopen(output, "r+b")) {
            std::fseek(f, 0, SEEK_END);
            const long size = std::ftell(f);
            std::fseek(f, size / 2, SEEK_SET);
            for (int i = 0; i < 4000; ++i)
                std::fputc((i * 7919) & 0xff, f);
            std::fclose(f);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    if (mode.rfind("dropmap:", 0) == 0) {
        const long drop = std::atol(mode.c_str() + 8);
        long seen = 0;
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "-map") == 0 && ++seen == drop && i + 1 < argc) {
                ++i;
                continue;
            }
            argv[kept++] = argv[i];
        }
        argv[kept] = nullptr;
        return runReal();
    }
    if (mode.rfind("lines:", 0) == 0) {
        const long n = std::atol(mode.c_str() + 6);
        for (long i = 0; i < n; ++i)
            std::fprintf(stderr,
                         "frame=%6ld fps= 25 q=28.0 size=%8ldkB time=00:00:%02ld.00 "
                         "bitrate= 100.0kbits/s speed=1.0x\n",
                         i, i, i % 60);
        std::fflush(stderr);
        return runReal();
    }
    return 102;
}
