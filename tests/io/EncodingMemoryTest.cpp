// An encoding that cannot be opened because memory ran out says so: iconv
// loads its tables when a conversion is opened, and a known encoding is no
// unknown one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <string>

#include "io/Encoding.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

// The process's address space now, in bytes.
rlim_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string row; std::getline(status, row);)
        if (row.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stol(row.substr(7))) * 1024;
    return 0;
}

TEST(EncodingMemory, AnEncodingOpenedShortOfMemoryIsNotUnknown) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for small allocations, none for iconv's tables.
        const rlim_t limit = AddressSpace() + 64 * 1024;
        const rlimit both{limit, limit};
        if (limit == 64 * 1024 || ::setrlimit(RLIMIT_AS, &both) != 0) ::_exit(3);
        try {
            IconvHandle handle("UTF-8", "EUC-JP");
            ::_exit(2);  // opened: nothing to tell
        } catch (const std::bad_alloc&) {
            ::_exit(0);
        } catch (const UnknownEncodingError&) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "iconv opened the encoding within the limit";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: taken for an unknown encoding";
}

}  // namespace
}  // namespace mirelto
