#include "data/PagOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace pag {

std::optional<FileRead> ReadRegularFile(const char* path, unsigned slotCount)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer. It changes nothing for the reads of a regular file.
    // O_NOCTTY: a terminal chosen by name must not become ours.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return std::nullopt;
    }
    FileRead read = ReadFile(file, slotCount);
    std::fclose(file);
    return read;
}

}  // namespace pag
