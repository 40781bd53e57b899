// Replacing a file's bytes on disk so that a crash, a full disk or a failed
// step never costs the old file. Plain POSIX, nothing of the toolkit: a
// forked child may call it.
#pragma once

#include <cstddef>

// Puts `size` bytes at `path`. A symbolic link stays a link: the file it
// points at is replaced, or created where it points at none. The bytes go to
// a new file in that file's folder, which is synced and given the old file's
// permission bits (and its owner and group, where the user may) or those of
// a new file under the umask; one rename then puts it onto the name, and the
// folder is synced. The name holds the old file or the whole new one at every
// moment; it is never removed. A file the user may not write, or that is not
// a regular file, is refused before anything is written. On any failure the
// new file is removed and the old one stays byte for byte.
// Returns 0 once the bytes are at the name, else the errno of the step that
// failed.
int ReplaceFile(const char* path, const void* bytes, size_t size);
