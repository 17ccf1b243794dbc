// gen-program LINES [SEED]: writes a generated FANUC milling program.
#include <cstdio>
#include <cstdlib>

#include "ProgramGenerator.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen-program LINES [SEED]\n");
        return 2;
    }
    long lines = std::atol(argv[1]);
    unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 42;
    mirelto::bench::ProgramGenerator generator(seed);
    std::string text;
    const long chunk = 100000;
    // Text is built and written in chunks of at most 100000 lines, which bounds the memory held:
    // 250000 lines go out as 100000, 100000 and 50000. A zero or negative count writes nothing.
    for (long done = 0; done < lines;) {
        long n = std::min(chunk, lines - done);
        text.clear();
        for (long i = 0; i < n; ++i) {
            // The index runs across chunks, so only the program's final line becomes M30.
            bool last = done + i == lines - 1;
            text += last ? std::string("M30") : generator.NextLine();
            text += '\n';
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        done += n;
    }
    return 0;
}
