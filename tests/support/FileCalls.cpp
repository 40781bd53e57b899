// open is defined here under both its names, as the C library has both.
#undef _FILE_OFFSET_BITS

#include "tests/support/FileCalls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace filecalls {
namespace {

// Counts the kinds of call by the last enumerator, so it holds only while Remove stays last in Op;
// it sizes both g_faults and the names table in Name.
constexpr size_t kOps = size_t(Op::Remove) + 1;

// Atomic so that each wrapper can read it before taking the mutex; while it is false every wrapper
// goes straight to the C library's call.
std::atomic<bool> g_watching{false};
std::mutex g_mutex;
std::string g_folder;
std::vector<Call> g_calls;
// Per kind of call, indexed by size_t(op): the errno to fail it with, or 0 for none.
int g_faults[kOps] = {};
size_t g_chop = 0;
// Flipped by each chopped write. Watch and ChopWrites set it true, so the first write turns it
// false and gets EINTR, the next turns it true and writes at most g_chop bytes, and so on by
// turns.
bool g_interruptNext = true;

template <typename Function>
Function Real(const char* name)
{
    // RTLD_NEXT finds the next definition of `name` after this program's own, which is the C
    // library's, so the wrappers can pass calls on without calling themselves.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// `path` with the links of its folder resolved, as the calls on descriptors
// give it; taken from `dirFd` where it is relative to that.
std::string Resolved(int dirFd, const char* path)
{
    // A null path gives an empty string; a rename's missing `to` is logged as empty this way.
    if (!path) return std::string();
    std::string full = path;
    if (path[0] != '/' && dirFd != AT_FDCWD) {
        char at[64];
        std::snprintf(at, sizeof at, "/proc/self/fd/%d", dirFd);
        char folder[PATH_MAX];
        const ssize_t n = readlink(at, folder, sizeof folder - 1);
        // readlink does not end the text with a NUL, so only its `n` bytes are taken.
        if (n > 0) full = std::string(folder, size_t(n)) + "/" + path;
    }
    const size_t slash = full.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : full.substr(0, slash);
    const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    char real[PATH_MAX];
    // Only the folder goes through realpath, so a file that does not exist yet, or no longer does,
    // still resolves, e.g. "/tmp/x/../y/new" becomes "/tmp/y/new". If the folder itself cannot be
    // resolved the path is logged as built.
    if (!realpath(folder.c_str(), real)) return full;
    return std::string(real) == "/" ? "/" + name : std::string(real) + "/" + name;
}

std::string PathOfFd(int fd)
{
    char at[64];
    std::snprintf(at, sizeof at, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = readlink(at, path, sizeof path - 1);
    // Empty when the link cannot be read, e.g. for a descriptor that is not open.
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

bool InFolder(const std::string& path)
{
    // The trailing slash keeps a sibling such as "/tmp/x2" out of a watched "/tmp/x"; the folder
    // itself matches by the first test, so an fsync of the folder is logged.
    return path == g_folder || path.compare(0, g_folder.size() + 1, g_folder + "/") == 0;
}

// Logs the call if it is on a watched path; its fault, or 0.
int Logged(Op op, const std::string& path, const std::string& to = std::string())
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A rename counts when either end is in the folder, so a file moved in from outside is logged
    // too.
    if (!InFolder(path) && !(op == Op::Rename && InFolder(to))) return 0;
    g_calls.push_back(Call{op, path, to});
    // The call is logged even when its fault then fails it.
    return g_faults[size_t(op)];
}

// For the calls that pass a descriptor: logged by the file's path.
int LoggedFd(Op op, int fd)
{
    return g_watching ? Logged(op, PathOfFd(fd)) : 0;
}

int Failed(int error)
{
    errno = error;
    return -1;
}

// For the calls that pass paths; `to` for a rename.
int LoggedPath(Op op, int dirFd, const char* path, int toDirFd = AT_FDCWD, const char* to = nullptr)
{
    return g_watching ? Logged(op, Resolved(dirFd, path), Resolved(toDirFd, to)) : 0;
}

// An open for writing or creating; one for reading is not logged.
int LoggedOpen(const char* path, int flags)
{
    if (!g_watching) return 0;
    if (flags & O_CREAT) return Logged(Op::Create, Resolved(AT_FDCWD, path));
    if ((flags & O_ACCMODE) != O_RDONLY) return Logged(Op::OpenForWriting, Resolved(AT_FDCWD, path));
    return 0;
}

// The C library's call, or the fault the test asked for in its place.
template <typename Pass>
int PassedOn(int error, Pass pass)
{
    // With a fault, errno is set and -1 returned without calling `pass`, so the real call never
    // happens.
    return error ? Failed(error) : pass();
}

mode_t ModeArgument(int flags, va_list args)
{
    // The mode argument is there only with O_CREAT or O_TMPFILE; O_TMPFILE shares bits with
    // O_DIRECTORY, so the whole mask is compared. It is read as unsigned because a variadic mode_t
    // arrives promoted.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, unsigned)) : 0;
}

}  // namespace

void Watch(const std::string& folder)
{
    char real[PATH_MAX];
    std::lock_guard<std::mutex> lock(g_mutex);
    // Resolved like the logged paths so that they match; a folder that cannot be resolved is kept
    // as given.
    g_folder = realpath(folder.c_str(), real) ? real : folder;
    g_calls.clear();
    for (int& fault : g_faults) fault = 0;
    g_chop = 0;
    g_interruptNext = true;
    // Set last, under the lock, so no wrapper sees watching with the old folder or faults.
    g_watching = true;
}

// The log is kept, so a test can still read Calls after this.
void Unwatch()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_watching = false;
    for (int& fault : g_faults) fault = 0;
    g_chop = 0;
}

std::vector<Call> Calls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}

void Fail(Op op, int error)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_faults[size_t(op)] = error;
}

void ChopWrites(size_t most)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_chop = most;
    g_interruptNext = true;
}

bool Has(const std::vector<Call>& calls, Op op, const std::string& path)
{
    return std::any_of(calls.begin(), calls.end(), [&](const Call& call) {
        // An empty `path` matches a call on any path.
        return call.op == op && (path.empty() || call.path == path);
    });
}

const char* Name(Op op)
{
    // Must follow the order of Op, since it is indexed by size_t(op).
    static const char* const names[kOps] = {"create", "open for writing", "write",  "fsync", "fchmod",
                                            "close",  "rename",           "unlink", "remove"};
    return names[size_t(op)];
}

std::string Describe(const std::vector<Call>& calls)
{
    std::string text;
    for (const Call& call : calls) {
        text += std::string(Name(call.op)) + " " + call.path;
        if (!call.to.empty()) text += " -> " + call.to;
        text += "\n";
    }
    return text;
}

std::string ReplaceFault(const std::vector<Call>& calls, const std::string& target)
{
    const std::string folder = target.substr(0, target.rfind('/'));
    size_t renamed = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        // A removal or move away of the name anywhere in the log is reported at once, before any
        // check of the rename.
        if ((call.op == Op::Unlink || call.op == Op::Remove) && call.path == target) return "the name was removed";
        if (call.op == Op::Rename && call.path == target) return "the name was moved away";
        if (call.op != Op::Rename || call.to != target) continue;
        if (renamed != calls.size()) return "more than one rename onto the name";
        renamed = i;
    }
    if (renamed == calls.size()) return "no rename onto the name";
    const std::string& from = calls[renamed].path;
    if (from.substr(0, from.rfind('/')) != folder) return "the new file is not in the name's folder";
    bool synced = false;
    // The last write or sync on the new file before the rename decides: write, fsync, write leaves
    // it not synced.
    for (size_t i = 0; i < renamed; ++i) {
        if (calls[i].path != from) continue;
        if (calls[i].op == Op::Fsync) synced = true;
        if (calls[i].op == Op::Write) synced = false;
    }
    if (!synced) return "the new file was not synced after its last write, before the rename";
    for (size_t i = renamed + 1; i < calls.size(); ++i) {
        // An fsync on a folder is logged by that folder's own path, which is what this compares
        // with.
        if (calls[i].op == Op::Fsync && calls[i].path == folder) return std::string();
    }
    return "the folder was not synced after the rename";
}

}  // namespace filecalls

using filecalls::LoggedFd;
using filecalls::LoggedOpen;
using filecalls::LoggedPath;
using filecalls::ModeArgument;
using filecalls::Op;
using filecalls::PassedOn;
using filecalls::Real;

extern "C" {

int open(const char* path, int flags, ...)
{
    static const auto real = Real<decltype(&::open)>("open");
    va_list args;
    va_start(args, flags);
    // The mode is taken before the call is logged, so a faulted open still consumed its arguments
    // correctly.
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return PassedOn(LoggedOpen(path, flags), [&] { return real(path, flags, mode); });
}

// The same call under its other name; the tool's code, built for large
// files, calls this one.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

ssize_t write(int fd, const void* bytes, size_t size)
{
    static const auto real = Real<decltype(&::write)>("write");
    // Logged is called below even outside the folder; it only logs and faults calls on watched
    // paths.
    if (!filecalls::g_watching) return real(fd, bytes, size);
    const std::string path = filecalls::PathOfFd(fd);
    // Each attempt is logged as a Write, including the ones that the chopping below then
    // interrupts.
    if (const int error = filecalls::Logged(Op::Write, path)) return filecalls::Failed(error);
    {
        std::lock_guard<std::mutex> lock(filecalls::g_mutex);
        if (filecalls::g_chop > 0 && filecalls::InFolder(path)) {
            filecalls::g_interruptNext = !filecalls::g_interruptNext;
            if (!filecalls::g_interruptNext) return filecalls::Failed(EINTR);
            // The lock is released before the real write, so other threads' calls are not held up
            // by it.
            if (size > filecalls::g_chop) size = filecalls::g_chop;
        }
    }
    return real(fd, bytes, size);
}

int fsync(int fd)
{
    static const auto real = Real<decltype(&::fsync)>("fsync");
    return PassedOn(LoggedFd(Op::Fsync, fd), [&] { return real(fd); });
}

int fdatasync(int fd)
{
    static const auto real = Real<decltype(&::fdatasync)>("fdatasync");
    // Logged as Fsync, so ReplaceFault counts an fdatasync as a sync.
    return PassedOn(LoggedFd(Op::Fsync, fd), [&] { return real(fd); });
}

int fchmod(int fd, mode_t mode) noexcept
{
    static const auto real = Real<decltype(&::fchmod)>("fchmod");
    return PassedOn(LoggedFd(Op::Fchmod, fd), [&] { return real(fd, mode); });
}

// A failed close has closed the file all the same.
int close(int fd)
{
    static const auto real = Real<decltype(&::close)>("close");
    // The path and fault are taken before the real close, because once the descriptor is closed
    // its path can no longer be read; the real close runs even when a fault replaces its result.
    const int error = LoggedFd(Op::Close, fd);
    const int result = real(fd);
    return PassedOn(error, [&] { return result; });
}

int rename(const char* from, const char* to) noexcept
{
    static const auto real = Real<decltype(&::rename)>("rename");
    return PassedOn(LoggedPath(Op::Rename, AT_FDCWD, from, AT_FDCWD, to), [&] { return real(from, to); });
}

int renameat(int fromFd, const char* from, int toFd, const char* to) noexcept
{
    static const auto real = Real<decltype(&::renameat)>("renameat");
    // Each side is resolved against its own folder descriptor.
    return PassedOn(LoggedPath(Op::Rename, fromFd, from, toFd, to), [&] { return real(fromFd, from, toFd, to); });
}

int unlink(const char* path) noexcept
{
    static const auto real = Real<decltype(&::unlink)>("unlink");
    return PassedOn(LoggedPath(Op::Unlink, AT_FDCWD, path), [&] { return real(path); });
}

int unlinkat(int dirFd, const char* path, int flags) noexcept
{
    static const auto real = Real<decltype(&::unlinkat)>("unlinkat");
    // `flags` are not looked at, so a folder removed with AT_REMOVEDIR is logged as Unlink too.
    return PassedOn(LoggedPath(Op::Unlink, dirFd, path), [&] { return real(dirFd, path, flags); });
}

int remove(const char* path) noexcept
{
    static const auto real = Real<decltype(&::remove)>("remove");
    return PassedOn(LoggedPath(Op::Remove, AT_FDCWD, path), [&] { return real(path); });
}

}  // extern "C"
