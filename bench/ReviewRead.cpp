// review-read FILE: reads FILE's review as the window collects it (the pass
// with the review watching, nothing written), and prints the seconds it
// took and the number of lines to check.  Run under /usr/bin/time for its
// peak memory.
#include <atomic>
#include <chrono>
#include <cstdio>

#include "review/Review.h"
#include "run/ConvertFile.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string input = argv[1];
    mirelto::Review review(input, input + ".MIN");
    const std::atomic<bool> cancelled{false};
    const auto start = std::chrono::steady_clock::now();
    mirelto::ReviewFile(input, review, {"auto", "", "CP1252"}, {}, cancelled);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f %zu\n", took.count(), review.Entries().size());
    return 0;
}
