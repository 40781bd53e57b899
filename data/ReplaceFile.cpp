#include "data/ReplaceFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int kMaxLinks = 40;
// Tries at a free name for the new file: a clash is already unlikely.
constexpr int kNameTries = 100;

using Path = char[PATH_MAX];

// The length of the folder part of `path`, its last slash included; 0 for a
// name in the working folder.
size_t FolderLength(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? size_t(slash - path) + 1 : 0;
}

// The folder of `path`, for opening it.
void FolderOf(const char* path, Path& folder)
{
    const size_t length = FolderLength(path);
    if (length == 0)
        std::snprintf(folder, sizeof folder, ".");
    else
        std::snprintf(folder, sizeof folder, "%.*s", int(length), path);
}

// Follows the symbolic links at `path` in place, to the file the name stands
// for. `old` gets that file's status and `exists` whether there is one: a
// link that points at no file gets the file created where it points, as an
// open for writing would. A relative link is relative to its own folder.
int FollowLinks(Path& path, struct stat& old, bool& exists)
{
    for (int links = 0;; ++links) {
        if (lstat(path, &old) != 0) {
            exists = false;
            return errno == ENOENT ? 0 : errno;
        }
        exists = true;
        if (!S_ISLNK(old.st_mode)) return 0;
        if (links == kMaxLinks) return ELOOP;

        Path target;
        const ssize_t n = readlink(path, target, sizeof target);
        if (n < 0) return errno;
        if (size_t(n) >= sizeof target) return ENAMETOOLONG;
        target[n] = '\0';
        const size_t folder = target[0] == '/' ? 0 : FolderLength(path);
        if (folder + size_t(n) >= sizeof path) return ENAMETOOLONG;
        std::memcpy(path + folder, target, size_t(n) + 1);
    }
}

// Whether the user may write the existing file at `path`: its own open for
// writing tells, as it would have before the file was written in place. Only
// a regular file is replaced; anything else (a folder, a pipe, a device)
// stays as it is.
int MayWrite(const char* path, const struct stat& old)
{
    if (!S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    // Without blocking and without truncating: nothing about the file changes.
    const int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat now;
    int error = fstat(fd, &now) == 0 ? 0 : errno;
    // Another file put there since the look: refused rather than guessed at.
    if (error == 0 && (now.st_dev != old.st_dev || now.st_ino != old.st_ino)) error = EAGAIN;
    close(fd);
    return error;
}

uint64_t NameSeed()
{
    uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == ssize_t(sizeof seed)) return seed;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 30) ^ (uint64_t(getpid()) << 16);
}

// A new file in the folder of `path` under a name no file has, created with
// `mode` (under the umask). A fixed short name part: the target's own name
// may already be as long as a name can be.
int CreateBeside(const char* path, mode_t mode, Path& name)
{
    uint64_t seed = NameSeed();
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        const int n = std::snprintf(name, sizeof name, "%.*s.kalvorin-%08x", int(FolderLength(path)), path,
                                    unsigned(seed >> 32));
        if (n < 0 || size_t(n) >= sizeof name) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Every byte, through short writes and interruptions.
int WriteAll(int fd, const void* bytes, size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = write(fd, at, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        at += n;
        size -= size_t(n);
    }
    return 0;
}

// The new file's bytes, mode and owner, on disk. The owner and group are
// kept where the user may set them, so a file saved by root stays its
// owner's to write; elsewhere the new file is the user's, as any new file.
// The owner comes before the mode: changing it clears the set-id bits.
int FillNewFile(int fd, const void* bytes, size_t size, const struct stat* old)
{
    if (old) {
        if (fchown(fd, old->st_uid, old->st_gid) != 0 && fchown(fd, uid_t(-1), old->st_gid) != 0) {
            // neither: owned as any new file of the user's
        }
        if (fchmod(fd, old->st_mode & 07777) != 0) return errno;
    }
    if (const int error = WriteAll(fd, bytes, size)) return error;
    if (fsync(fd) != 0) return errno;
    return 0;
}

// Makes the rename itself last. It has happened by now: a folder that can't
// be synced (some file systems refuse) does not make the saved file unsaved.
void SyncFolder(const char* path)
{
    Path folder;
    FolderOf(path, folder);
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

}  // namespace

int ReplaceFile(const char* path, const void* bytes, size_t size)
{
    if (!path || !*path) return ENOENT;
    Path target;
    if (std::snprintf(target, sizeof target, "%s", path) >= int(sizeof target)) return ENAMETOOLONG;

    struct stat old;
    bool exists = false;
    if (const int error = FollowLinks(target, old, exists)) return error;
    if (exists) {
        if (const int error = MayWrite(target, old)) return error;
    }

    // Private until it has the old file's mode; a new file gets what any
    // new file gets.
    Path temp;
    const int fd = CreateBeside(target, exists ? 0600 : 0666, temp);
    if (fd < 0) return errno;
    int error = FillNewFile(fd, bytes, size, exists ? &old : nullptr);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temp, target) != 0) error = errno;
    if (error != 0) {
        unlink(temp);
        return error;
    }
    SyncFolder(target);
    return 0;
}
