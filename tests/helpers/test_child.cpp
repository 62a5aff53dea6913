// A child program for the console runner tests.
//   args ARG...      prints each argument between < and >, one per CR LF line
//   hex HEX          writes the bytes spelt in hexadecimal, nothing else
//   repeat N         writes N bytes "x" without a line end
//   waitq            prints "ready", reads standard input until "q", prints "got q", exits 3
//   silent           prints nothing and sleeps for a minute
//   deaf FILE        prints nothing, creates FILE when "q" arrives, and sleeps on
//   exit N           exits with code N
//   pwd              prints the working directory
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    const std::string mode = argv[1];
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            std::printf("<%s>\r\n", argv[i]);
    } else if (mode == "hex") {
        const std::string hex = argc > 2 ? argv[2] : "";
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            std::putchar(static_cast<int>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    } else if (mode == "repeat" && argc > 2) {
        for (long i = 0, n = std::atol(argv[2]); i < n; ++i)
            std::putchar('x');
    } else if (mode == "waitq") {
        std::printf("ready\r\n");
        std::fflush(stdout);
        for (int c; (c = std::getchar()) != EOF;) {
            if (c == 'q') {
                std::printf("got q\r\n");
                return 3;
            }
        }
        return 4;
    } else if (mode == "silent") {
        sleep(60);
    } else if (mode == "deaf" && argc > 2) {
        for (int c; (c = std::getchar()) != EOF && c != 'q';) {
        }
        if (std::FILE* mark = std::fopen(argv[2], "w")) std::fclose(mark);
        sleep(60);
    } else if (mode == "exit" && argc > 2) {
        return std::atoi(argv[2]);
    } else if (mode == "pwd") {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) std::printf("%s\r\n", buf);
    } else {
        return 100;
    }
    return 0;
}
