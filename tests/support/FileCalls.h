// The file calls of a test program, as the program makes them. The program
// that links this holds its own open, write, fsync, fdatasync, fchmod, close,
// rename, renameat, unlink, unlinkat and remove; they stand before the C
// library's, so the calls of the tool's code and of the libraries reach them. Each logs a call on a path in
// the watched folder and passes it on to the C library's, or fails it where
// the test asked for a fault.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace filecalls {

enum class Op {
    Create,          // an open that may create the file
    OpenForWriting,  // an open for writing of a file that is there
    Write,
    Fsync,
    Fchmod,
    Close,
    Rename,
    Unlink,
    Remove,
};

struct Call {
    Op op;
    std::string path;  // with its folder's links resolved; for the calls on a descriptor, the file's
    std::string to;    // for a rename, where to
};

// Logs the calls on paths in `folder` or below it, and on the folder itself,
// from now on; forgets the calls and faults of before.
void Watch(const std::string& folder);
// Logs nothing more, and fails nothing.
void Unwatch();
std::vector<Call> Calls();

// From now on every call of that kind on a watched path fails with `error`.
// A failed close has closed the file all the same, as the kernel's does.
void Fail(Op op, int error);
// From now on every write on a watched path is interrupted once before it
// writes anything (EINTR), and then writes at most `most` bytes.
void ChopWrites(size_t most);

// Whether `calls` hold one of kind `op`, on `path` when one is given.
bool Has(const std::vector<Call>& calls, Op op, const std::string& path = std::string());

const char* Name(Op op);
// The calls, one a line ("fsync /tmp/x/.new"), for a failure message.
std::string Describe(const std::vector<Call>& calls);

// What in `calls` breaks a replace of `target` (a resolved path) that keeps
// the name at every moment: one rename onto it, from a new file in its
// folder that was synced after its last write, the folder synced after the
// rename, and the name never removed nor moved away. Empty when nothing does.
std::string ReplaceFault(const std::vector<Call>& calls, const std::string& target);

}  // namespace filecalls
