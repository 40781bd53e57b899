// A .pag file grown to an exact size with valid lines, for the tests of the
// bound on the size of a file that is opened.
#pragma once

#include <cstddef>
#include <string>

#include "data/PagFormat.h"

// `head`, then "Pagername:" lines of at most one piece each up to exactly
// `size` bytes: names that would show, were the file read. The last line's
// name is the file's last name. `size` is head's size or at least 12 more.
inline std::string PaddedTo(std::string head, size_t size)
{
    const size_t shortest = sizeof "Pagername:\r\n" - 1;
    while (head.size() < size) {
        const size_t rest = size - head.size();
        size_t line = rest;
        if (rest > pag::kPieceSize) line = rest - pag::kPieceSize >= shortest ? pag::kPieceSize : rest - shortest;
        head += pag::kKeyPagername + std::string(line - shortest, 'p') + "\r\n";
    }
    return head;
}

// The name of the last line of a file that PaddedTo grew.
inline std::string LastPaddedName(const std::string& padded)
{
    const size_t name = padded.rfind(pag::kKeyPagername) + sizeof pag::kKeyPagername - 1;
    return padded.substr(name, padded.size() - 2 - name);
}
