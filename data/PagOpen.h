// Opening a .pag file by its path, as the open handler does: only a regular
// file is read, and the open never waits. Plain POSIX, no toolkit.
#pragma once

#include <optional>

#include "data/PagFormat.h"

namespace pag {

// Reads the file at `path` (in the file system's encoding) for `slotCount`
// slots, as ReadFile reads it. Nothing when it cannot be opened or is no
// regular file: a FIFO, a device, a socket or a folder. Such a file is
// opened without waiting and closed unread, so a FIFO without a writer, or
// a device, cannot hold the window.
std::optional<FileRead> ReadRegularFile(const char* path, unsigned slotCount);

}  // namespace pag
