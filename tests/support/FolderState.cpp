/*
 * Describes a folder's direct entries as text, one line each in name order: the type letter, the
 * permission bits with setuid, setgid and sticky, owner and group, the inode, and for a regular
 * file its size, a hash of its bytes and its first 40 bytes, or for a link its target. Two
 * descriptions are the same only when all of these match, so a file rewritten in place and one
 * replaced under its name differ by inode.
 */
#include "tests/support/FolderState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A file's bytes: their count, a hash of all of them, and the first few, so
// that a message stays short.
std::string Bytes(const std::string& bytes)
{
    // The 64-bit FNV-1a offset basis and prime; the hash covers every byte, while only the first
    // 40 are shown.
    uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211u;
    char head[64];
    std::snprintf(head, sizeof head, "%zu bytes, hash %016llx: ", bytes.size(), static_cast<unsigned long long>(hash));
    std::string text = head;
    for (const unsigned char c : bytes.substr(0, 40)) {
        char part[8];
        // A backslash is escaped like an unprintable byte, so "\x0A" in the text always means one
        // byte; a newline is shown that way.
        std::snprintf(part, sizeof part, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02X", c);
        text += part;
    }
    return bytes.size() > 40 ? text + "..." : text;
}

}  // namespace

std::string FolderState(const std::string& folder)
{
    std::vector<std::string> names;
    // The iterator skips "." and ".." and gives no set order, hence the sort; it throws when the
    // folder cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::string state;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st;
        // lstat so that a link is described, not followed; an entry gone since the listing is left
        // out.
        if (lstat(path.c_str(), &st) != 0) continue;
        char head[128];
        const char type = S_ISREG(st.st_mode) ? 'f' : S_ISLNK(st.st_mode) ? 'l' : S_ISDIR(st.st_mode) ? 'd' : '?';
        std::snprintf(head, sizeof head, " %c %04o %u:%u inode %llu ", type, unsigned(st.st_mode & 07777),
                      unsigned(st.st_uid), unsigned(st.st_gid), static_cast<unsigned long long>(st.st_ino));
        state += name + head;
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            // A file that cannot be read is described as 0 bytes.
            state += Bytes(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        } else if (S_ISLNK(st.st_mode)) {
            state += "-> " + std::filesystem::read_symlink(path).string();
        }
        state += "\n";
    }
    return state;
}
