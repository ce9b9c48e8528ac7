// The test helpers that need POSIX: temporary folders, a hermetic home, children.
#include <grp.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "tests/support/system_gbk.h"
#include "tests/support/test_support.h"

namespace velmora::testing {

namespace {

// Only an absolute TMPDIR is taken; an unset, empty or relative one falls back to /tmp.
std::filesystem::path tempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp == '/' ? std::filesystem::path(tmp) : "/tmp";
}

// Nothing in these tests may reach the real ~/.config: the process's XDG_CONFIG_HOME and
// HOME point into a temporary folder for the whole run.
class HermeticHome : public ::testing::Environment {
public:
    // Runs once before the first test; setenv overwrites whatever the machine set. The .config
    // folder is only named here, not made.
    void SetUp() override {
        m_home = std::make_unique<TempDir>();
        ::setenv("HOME", m_home->path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_home->path() / ".config").c_str(), 1);
    }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<TempDir> m_home;
};

// Registering from a namespace-scope initializer puts the environment into every test program
// linked with this file; GoogleTest owns the object from here on.
[[maybe_unused]] ::testing::Environment* const g_hermeticHome =
    ::testing::AddGlobalTestEnvironment(new HermeticHome);

}  // namespace

// mkdtemp fills in the XXXXXX inside the string's own buffer and makes the folder; without a
// folder no test can run, so it aborts.
TempDir::TempDir() {
    std::string pattern = (tempRoot() / "velmora-persist-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    // Tests take rights away from files and folders; give them back so all can go.
    std::error_code error;
    // Each directory gets owner rights the moment the walk yields it, before the walk tries to
    // enter it, so a locked folder is opened in time; symlinks are left as they are. An error ends
    // the walk instead of throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
    }
    std::filesystem::remove_all(m_path, error);
}

std::string RunInChild(const std::function<std::string()>& body) {
    int report[2];
    if (::pipe(report) != 0) {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return "fork failed";
    }
    // The child writes its failure text into the pipe and exits 0; empty text means success.
    if (child == 0) {
        ::close(report[0]);
        const std::string failure = body();
        const char* data = failure.data();
        std::size_t left = failure.size();
        // write may take fewer bytes than asked for; the loop goes on from where it stopped.
        while (left > 0) {
            const ssize_t written = ::write(report[1], data, left);
            if (written <= 0) {
                break;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        // _exit: the child must not run the test framework's exit handlers.
        ::_exit(0);
    }
    ::close(report[1]);
    // read reaches end of file only once the write end is closed in both processes, which is why
    // the parent closes its own copy just above.
    std::string failure;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(report[0], buffer, sizeof buffer)) > 0) {
        failure.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A signal or a non-zero exit adds the raw wait status to whatever text arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure += " (the child died, status " + std::to_string(status) + ")";
    }
    return failure;
}

std::string RunUnprivileged(const std::function<std::string()>& body) {
    // setgroups and setgid come before setuid because, once root is given up, the groups can no
    // longer be changed. This runs in the child, so the test process keeps root.
    return RunInChild([&]() -> std::string {
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                return "skip: cannot give up root";
            }
        }
        return body();
    });
}

}  // namespace velmora::testing

namespace velmora::oracle {

std::optional<std::string> SystemGbkCharacter(unsigned code) {
    // Opened once: the fold-table test asks for every code of the code page.
    static const iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Null arguments put the converter back in its first state, so nothing from an earlier code
    // carries over.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    // Success needs both bytes taken: a code whose bytes make no whole character is refused, not
    // half converted.
    const bool converted =
        iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
        inLeft == 0;
    return converted ? std::optional<std::string>(std::string(out, outPtr)) : std::nullopt;
}

}  // namespace velmora::oracle
