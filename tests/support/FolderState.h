// What a folder holds, as text to compare before and after: a change to any
// name, type, mode, owner, inode, link or byte shows.
#pragma once

#include <string>

// One line a name, sorted: type, mode, owner, inode, then a file's bytes
// (their count, a hash, the first few escaped) or a link's target.
std::string FolderState(const std::string& folder);
