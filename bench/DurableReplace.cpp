// durable-replace FILE [RUNS]: what the disk adds to a conversion written to
// a file.  Copies FILE beside itself into a temporary, then times, as an
// output's commit does, the fsync of the temporary and its rename over a
// target; prints the median of RUNS in seconds.  The write of the bytes is
// not timed: the conversion pays that to any output.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: durable-replace FILE [RUNS]\n");
        return 2;
    }
    const std::string file = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string temporary = file + ".durable-replace.tmp", target = file + ".durable-replace";
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || !WriteAll(fd, bytes)) return 1;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = ::fsync(fd) == 0 && ::close(fd) == 0 && std::rename(temporary.c_str(), target.c_str()) == 0;
        const auto end = std::chrono::steady_clock::now();
        if (!ok) return 1;
        seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::remove(target.c_str());
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.3f\n", seconds[seconds.size() / 2]);
    return 0;
}
