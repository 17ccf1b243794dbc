#include "util/FileIo.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "TempFolderTest.h"

namespace mirelto {
namespace {

using namespace std::chrono_literals;

std::atomic<int> signalsCaught{0};

// A pipe, and a handler for SIGUSR1 installed without SA_RESTART, so that
// the signal ends a read or write that waits, as a stop signal does.
class InterruptedIo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(pipe_, O_CLOEXEC), 0);
        struct sigaction action {};
        action.sa_handler = [](int) { ++signalsCaught; };
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous_), 0);
    }
    void TearDown() override {
        ::sigaction(SIGUSR1, &previous_, nullptr);
        for (int fd : pipe_)
            if (fd >= 0) ::close(fd);
    }

    // Signals `thread` every few milliseconds until `done`, or 300 ms have
    // passed; then calls `last` (which gives a waiting call something to end on).
    static std::jthread Interrupter(pthread_t thread, std::atomic<bool>& done, std::function<void()> last) {
        return std::jthread([thread, &done, last = std::move(last)] {
            for (int i = 0; i < 60 && !done; ++i) {
                ::pthread_kill(thread, SIGUSR1);
                std::this_thread::sleep_for(5ms);
            }
            if (!done) last();
        });
    }

    int pipe_[2] = {-1, -1};
    struct sigaction previous_ {};
};

TEST_F(InterruptedIo, ReadSomeReadsAgainAfterASignal) {
    std::atomic<bool> done{false};
    const int before = signalsCaught;
    auto signals = Interrupter(::pthread_self(), done, [this] { ASSERT_EQ(::write(pipe_[1], "G1", 2), 2); });
    char buffer[8];
    const ssize_t got = ReadSome(pipe_[0], buffer, sizeof buffer);
    done = true;
    signals.join();
    EXPECT_GT(signalsCaught, before);
    ASSERT_EQ(got, 2);
    EXPECT_EQ(std::string(buffer, 2), "G1");
}

TEST_F(InterruptedIo, ReadSomeStopsAfterASignalWhenToldNotToRetry) {
    std::atomic<bool> done{false};
    auto signals = Interrupter(::pthread_self(), done, [this] { ASSERT_EQ(::write(pipe_[1], "G1", 2), 2); });
    char buffer[8];
    const ssize_t got = ReadSome(pipe_[0], buffer, sizeof buffer, [] { return false; });
    const int error = errno;
    done = true;
    signals.join();
    EXPECT_EQ(got, -1);
    EXPECT_EQ(error, EINTR);
}

// A pipe of one page, drained slowly while signals cut the writes short:
// every byte must arrive once, in order.
TEST_F(InterruptedIo, WriteAllCarriesOnAfterShortAndInterruptedWrites) {
    ASSERT_GT(::fcntl(pipe_[1], F_SETPIPE_SZ, 4096), 0);
    std::string data(1 << 18, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('A' + i % 23);
    std::string received;
    std::atomic<bool> done{false};
    auto signals = Interrupter(::pthread_self(), done, [] {});
    std::jthread reader([this, &received] {
        char piece[1000];
        for (ssize_t got; (got = ::read(pipe_[0], piece, sizeof piece)) != 0;) {
            if (got > 0) received.append(piece, static_cast<size_t>(got));
            std::this_thread::sleep_for(200us);
        }
    });
    const bool written = WriteAll(pipe_[1], data.data(), data.size());
    done = true;
    signals.join();
    ::close(pipe_[1]);
    pipe_[1] = -1;
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_TRUE(received == data) << received.size() << " of " << data.size() << " bytes";
}

TEST(WriteAll, GivesTheErrorOfAFailedWrite) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[1]);
    EXPECT_FALSE(WriteAll(fds[0], "G1", 2));  // the read end cannot be written
    EXPECT_EQ(errno, EBADF);
    ::close(fds[0]);
}

using IsStreamPathTest = testing::TempFolderTest;

TEST_F(IsStreamPathTest, OnlyWhatIsNeitherAFileNorAFolder) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    struct Case {
        std::string path;
        bool stream;
    } cases[] = {
        {Write("PROG.NC", "%\n"), false},
        {dir_.string(), false},
        {(dir_ / "missing").string(), false},
        {"-", false},  // standard input is the caller's to recognise
        {fifo, true},
        {"/dev/null", true},
        {"/proc/self/fd/" + std::to_string(socketFd), true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsStreamPath(c.path), c.stream) << c.path;
    ::close(socketFd);
}

}  // namespace
}  // namespace mirelto
