// The options of the benchmarks that time one thing at several sizes:
// "--lines N" (repeatable; another name where the sizes are not lines) for
// the sizes, "--check" to fail on a slow one.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <wx/cmdargs.h>

struct SizeOptions {
    std::vector<int> sizes;  // `defaults` when none was given
    bool check = false;
};

inline SizeOptions ReadSizeOptions(int argc, const wxCmdLineArgsArray& argv, int smallest,
                                   std::vector<int> defaults, const wxString& sizeOption = wxT("--lines"))
{
    SizeOptions options;
    for (int i = 1; i < argc; ++i) {
        const wxString arg = argv[i];
        if (arg == sizeOption && i + 1 < argc)
            options.sizes.push_back(std::max(smallest, std::atoi(argv[++i].utf8_str())));
        else if (arg == wxT("--check"))
            options.check = true;
    }
    if (options.sizes.empty()) options.sizes = std::move(defaults);
    return options;
}
