// Replacing a file on disk, alone: the calls it makes, as the test program's
// own definitions of them see them, and what the folders hold afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/ReplaceFile.h"
#include "tests/support/FileCalls.h"
#include "tests/support/FolderState.h"

using filecalls::Has;
using filecalls::Op;
using namespace std::string_literals;

namespace {

const std::string kBytes = "Pagername:neu\r\nSummer:0\r\nEintrag:000 \t00000000000000000000000000000000\0\r\n"s;

// The calls that change a folder or write a file: an open for writing of a
// file that is there only asks.
std::vector<filecalls::Call> Writing(const std::vector<filecalls::Call>& calls)
{
    std::vector<filecalls::Call> writing;
    for (const filecalls::Call& call : calls)
        if (call.op != Op::OpenForWriting && call.op != Op::Close) writing.push_back(call);
    return writing;
}

// A user that is not root: `nobody` when the tests run as root, else the
// user running them.
struct User {
    uid_t uid;
    gid_t gid;
};

User UnprivilegedUser()
{
    if (geteuid() != 0) return User{geteuid(), getegid()};
    const passwd* nobody = getpwnam("nobody");
    return nobody ? User{nobody->pw_uid, nobody->pw_gid} : User{65534, 65534};
}

}  // namespace

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/kalvorin-replace-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        root = folder;
    }
    void TearDown() override
    {
        filecalls::Unwatch();
        std::filesystem::remove_all(root);
    }

    std::string NewFolder(const std::string& name) const
    {
        const std::string folder = root + "/" + name;
        EXPECT_EQ(0, mkdir(folder.c_str(), 0700));
        return folder;
    }

    static void WriteFile(const std::string& path, const std::string& bytes, mode_t mode)
    {
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_EQ(0, chmod(path.c_str(), mode));
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static mode_t ModeOf(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
        return st.st_mode & 07777;
    }

    // The replace of `path` with kBytes, its calls logged on the whole tree.
    int Replace(const std::string& path, std::vector<filecalls::Call>* calls = nullptr)
    {
        filecalls::Watch(root);
        const int result = ReplaceFile(path.c_str(), kBytes.data(), kBytes.size());
        if (calls) *calls = filecalls::Calls();
        filecalls::Unwatch();
        return result;
    }

    std::string root;
};

// The test program's definitions stand before the C library's for the calls
// of the tool's own code: else every check of the calls below checks nothing.
TEST_F(ReplaceFileTest, CallsOfTheReplaceReachTheTestProgram)
{
    std::vector<filecalls::Call> calls;
    ASSERT_EQ(0, Replace(root + "/seen.pag", &calls));
    for (const Op op : {Op::Create, Op::Write, Op::Fsync, Op::Close, Op::Rename})
        EXPECT_TRUE(Has(calls, op)) << filecalls::Name(op) << " not seen in:\n" << filecalls::Describe(calls);
}

// The modes the new file gets are the window tests' (PagFilesTest); here,
// the order of the calls, with and without a file there before.
TEST_F(ReplaceFileTest, NewOrOldFileGetsOneRenameAfterTheSync)
{
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "over a file" : "a new file");
        const std::string folder = NewFolder(old ? "old" : "new");
        const std::string path = folder + "/config.pag";
        if (old) WriteFile(path, "old", 0644);
        std::vector<filecalls::Call> calls;
        const int result = Replace(path, &calls);

        EXPECT_EQ(0, result) << std::strerror(result);
        EXPECT_EQ("", filecalls::ReplaceFault(calls, path)) << filecalls::Describe(calls);
        EXPECT_EQ(kBytes, ReadFile(path));
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder), {}));
    }
}

// Whichever step fails, the old file stays as it was, no new file is left
// beside it, and the name is never removed.
TEST_F(ReplaceFileTest, FailedStepLeavesTheFolderAsItWas)
{
    struct Case {
        Op op;
        int error;
        bool old;  // a file there before
    };
    const Case cases[] = {
        {Op::Create, EACCES, true}, {Op::Create, EACCES, false}, {Op::Fchmod, EPERM, true},
        {Op::Write, ENOSPC, true},  {Op::Write, ENOSPC, false},  {Op::Fsync, EIO, true},
        {Op::Fsync, EIO, false},    {Op::Close, EIO, true},      {Op::Close, EIO, false},
        {Op::Rename, EXDEV, true},  {Op::Rename, EXDEV, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(filecalls::Name(c.op)) + (c.old ? " over a file" : " of a new file"));
        const std::string folder = NewFolder("case" + std::to_string(n++));
        const std::string path = folder + "/config.pag";
        if (c.old) WriteFile(path, "Pagername:alt\r\n", 0640);
        const std::string before = FolderState(folder);

        filecalls::Watch(root);
        filecalls::Fail(c.op, c.error);
        const int result = ReplaceFile(path.c_str(), kBytes.data(), kBytes.size());
        const std::vector<filecalls::Call> calls = filecalls::Calls();
        filecalls::Unwatch();

        EXPECT_EQ(c.error, result) << std::strerror(result);
        EXPECT_TRUE(Has(calls, c.op)) << filecalls::Describe(calls);
        EXPECT_EQ(before, FolderState(folder));
        EXPECT_FALSE(Has(calls, Op::Unlink, path) || Has(calls, Op::Remove, path)) << filecalls::Describe(calls);
    }
}

TEST_F(ReplaceFileTest, ShortAndInterruptedWritesWriteEveryByte)
{
    std::string bytes;
    for (int i = 0; i < 64; ++i) bytes += "Eintrag:" + std::to_string(i) + " abcdefghijklmnopqrstuvwxyz\r\n";
    const std::string path = root + "/config.pag";
    filecalls::Watch(root);
    filecalls::ChopWrites(100);
    const int result = ReplaceFile(path.c_str(), bytes.data(), bytes.size());
    const std::vector<filecalls::Call> calls = filecalls::Calls();
    filecalls::Unwatch();

    EXPECT_EQ(0, result) << std::strerror(result);
    EXPECT_EQ(bytes, ReadFile(path));
    EXPECT_GT(std::count_if(calls.begin(), calls.end(), [](const filecalls::Call& call) { return call.op == Op::Write; }),
              2 * long(bytes.size() / 100));
}

// A chain of links as long as the kernel follows is followed to its file;
// one more, or a loop, is refused and nothing changes.
TEST_F(ReplaceFileTest, LinksAreFollowedUpToTheKernelsBound)
{
    for (const int links : {40, 41}) {
        SCOPED_TRACE(std::to_string(links) + " links");
        const std::string folder = NewFolder("chain" + std::to_string(links));
        WriteFile(folder + "/end.pag", "old", 0644);
        for (int i = 0; i < links; ++i) {
            const std::string to = i + 1 < links ? "link" + std::to_string(i + 1) : "end.pag";
            ASSERT_EQ(0, symlink(to.c_str(), (folder + "/link" + std::to_string(i)).c_str()));
        }
        const std::string before = FolderState(folder);
        const int result = Replace(folder + "/link0");
        if (links == 40) {
            EXPECT_EQ(0, result) << std::strerror(result);
            EXPECT_EQ(kBytes, ReadFile(folder + "/end.pag"));
        } else {
            EXPECT_EQ(ELOOP, result) << std::strerror(result);
            EXPECT_EQ(before, FolderState(folder));
        }
    }

    const std::string folder = NewFolder("loop");
    ASSERT_EQ(0, symlink("b.pag", (folder + "/a.pag").c_str()));
    ASSERT_EQ(0, symlink("a.pag", (folder + "/b.pag").c_str()));
    const std::string before = FolderState(folder);
    EXPECT_EQ(ELOOP, Replace(folder + "/a.pag"));
    EXPECT_EQ(before, FolderState(folder));
}

// Only a regular file is replaced: a folder or a pipe at the name stays,
// and nothing is written beside it. A pipe with a reader could be opened
// for writing; it is refused all the same.
TEST_F(ReplaceFileTest, WhatIsNoRegularFileStaysAsItIs)
{
    const std::string folder = NewFolder("odd");
    ASSERT_EQ(0, mkdir((folder + "/folder.pag").c_str(), 0700));
    ASSERT_EQ(0, mkfifo((folder + "/pipe.pag").c_str(), 0600));
    ASSERT_EQ(0, mkfifo((folder + "/read.pag").c_str(), 0600));
    const int reader = open((folder + "/read.pag").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string before = FolderState(folder);
    for (const char* name : {"folder.pag", "pipe.pag", "read.pag"}) {
        SCOPED_TRACE(name);
        std::vector<filecalls::Call> calls;
        EXPECT_NE(0, Replace(folder + "/" + name, &calls));
        EXPECT_EQ(before, FolderState(folder));
        EXPECT_TRUE(Writing(calls).empty()) << filecalls::Describe(calls);
    }
    char byte;
    EXPECT_EQ(0, read(reader, &byte, 1));  // nothing went into the pipe
    close(reader);
}

// A file that root saves for its owner stays its owner's, with its group
// and mode.
TEST_F(ReplaceFileTest, OwnerGroupAndModeAreKept)
{
    const User user = UnprivilegedUser();
    const std::string path = root + "/config.pag";
    WriteFile(path, "old", 0640);
    ASSERT_EQ(0, chown(path.c_str(), user.uid, user.gid));
    ASSERT_EQ(0, Replace(path));
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(user.uid, st.st_uid);
    EXPECT_EQ(user.gid, st.st_gid);
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ(kBytes, ReadFile(path));
}

// A read-only file in a folder its user may write: removing and renaming ask
// only the folder, so only the file's own open for writing keeps it. Run by
// a user that is not root (root may write any file): the tests' own user,
// or, when that is root, a forked child that gives root up for good. The
// child touches nothing but the replace and reports through a pipe.
TEST_F(ReplaceFileTest, ReadOnlyFileIsRefusedBeforeAnythingIsWritten)
{
    const User user = UnprivilegedUser();
    ASSERT_EQ(0, chmod(root.c_str(), 0755));
    const std::string folder = NewFolder("user");
    ASSERT_EQ(0, chown(folder.c_str(), user.uid, user.gid));
    const std::string path = folder + "/config.pag";
    WriteFile(path, "Pagername:alt\r\n", 0444);
    ASSERT_EQ(0, chown(path.c_str(), user.uid, user.gid));
    const std::string rootBefore = FolderState(root);
    const std::string before = FolderState(folder);

    int report[2];
    ASSERT_EQ(0, pipe(report));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        close(report[0]);
        std::string text;
        const bool dropped = geteuid() != 0 || (setgroups(0, nullptr) == 0 && setresgid(user.gid, user.gid, user.gid) == 0 &&
                                                setresuid(user.uid, user.uid, user.uid) == 0);
        if (!dropped || geteuid() == 0 || setuid(0) == 0) {
            text = "root was not given up";
        } else if (access(folder.c_str(), W_OK) != 0 || access(path.c_str(), W_OK) == 0) {
            text = "the folder is not the user's to write, or the file is";
        } else {
            filecalls::Watch(folder);
            const int result = ReplaceFile(path.c_str(), kBytes.data(), kBytes.size());
            text = "result: "s + std::strerror(result) + "\nwriting calls:\n" +
                   filecalls::Describe(Writing(filecalls::Calls()));
        }
        const ssize_t written = write(report[1], text.data(), text.size());
        _exit(written == ssize_t(text.size()) ? 0 : 1);
    }
    close(report[1]);
    std::string text;
    char part[256];
    for (ssize_t n; (n = read(report[0], part, sizeof part)) > 0;) text.append(part, size_t(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_EQ("result: "s + std::strerror(EACCES) + "\nwriting calls:\n", text);
    EXPECT_EQ(before, FolderState(folder));
    EXPECT_EQ(rootBefore, FolderState(root));
}
