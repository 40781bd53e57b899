// Any text as a message edit or the pager-name edit keeps it: only
// characters with a Windows-1252 byte and no control character but Tab,
// never longer than the text, at most the room asked for and then the start
// of what the whole text gives, and unchanged when kept a second time (the
// edit's text handler sees a paste again once it shows).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "data/Cp1252.h"
#include "data/EditText.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Code points of every kind, combining marks and controls often: the
// characters that composing joins, reorders or splits, and those the rule
// blanks. Surrogates and codes past Unicode come too.
wxString AnyText(FuzzedDataProvider& in)
{
    wxString text;
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 300);
    for (size_t i = 0; i < length && in.remaining_bytes() > 0; ++i) {
        unsigned code = 0;
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: code = in.ConsumeIntegralInRange<unsigned>(0x0300, 0x036F); break;  // marks
        case 1: code = in.ConsumeIntegralInRange<unsigned>(0, 0x20); break;         // controls
        case 2: code = in.ConsumeIntegralInRange<unsigned>(0x41, 0x7A); break;      // letters
        case 3: code = in.ConsumeIntegralInRange<unsigned>(0x00C0, 0x024F); break;  // precomposed
        case 4: code = in.ConsumeIntegralInRange<unsigned>(0x1E00, 0x1FFF); break;  // more of them
        default: code = in.ConsumeIntegralInRange<unsigned>(1, 0x10FFFF + 16); break;
        }
        text += wxUniChar(code);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const size_t room = in.ConsumeIntegralInRange<size_t>(0, 40);
    const wxString text = AnyText(in);

    const wxString kept = AsEditKeepsIt(text);
    Check(kept.length() <= text.length(), "the text grew");
    Check(ComposeLetters(text).length() == kept.length(), "a character was kept other than one for one");
    for (wxUniChar ch : kept) {
        Check(HasCp1252Byte(ch), "a character without a byte");
        Check(ch.GetValue() >= 0x20 || ch == '\t', "a control character");
    }
    Check(AsEditKeepsIt(kept) == kept, "kept a second time, it changed");

    const wxString start = AsEditKeepsIt(text, room);
    Check(start.length() <= room, "longer than the room");
    Check(start == kept.Left(room), "the room's part is not the start of the whole");
    return 0;
}
