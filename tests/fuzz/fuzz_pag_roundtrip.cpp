// Writes any pager name, settings and table with the .pag writer and opens
// the bytes as a file with the reader the window runs: the name, the
// settings the controls show and every slot come back, except for the bytes
// that the writer reports it wrote as the nearest value a line can carry,
// and the file stands for data entered.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/Cp1252.h"
#include "data/PagFormat.h"

namespace {

constexpr size_t kSlots = 64;
constexpr size_t kLongestName = 2000;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Any bytes but NUL, which neither a name nor a text can hold; a NUL of the
// input becomes a LF, so the byte that needs care comes often. When the
// input runs short, what it gave is repeated up to the length asked for, so
// that short inputs reach long names too.
std::string AnyText(FuzzedDataProvider& in, size_t longest)
{
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, longest);
    std::string text = in.ConsumeBytesAsString(length);
    for (char& c : text)
        if (c == '\0') c = '\n';
    for (size_t i = 0; !text.empty() && text.size() < length; ++i) text += text[i];
    return text;
}

std::string Blanked(std::string text, bool* hadLineFeed)
{
    *hadLineFeed = false;
    for (char& c : text) {
        if (c != '\n') continue;
        c = ' ';
        *hadLineFeed = true;
    }
    return text;
}

using Kind = pag::WriteChange::Kind;

struct Expected {
    pag::Settings settings;
    std::vector<pag::Entry> table;
    std::vector<pag::WriteChange> changes;
};

// What a file of these values must open to: a LF in the name or a text is
// a blank, a type LF is 0, a name keeps its first kMaxPagerName bytes, and
// the settings byte its low four bits (the ones its controls show).
Expected ExpectedBack(const pag::Settings& settings, const std::vector<pag::Entry>& table)
{
    Expected out;
    out.settings = settings;
    out.settings.eVibration = settings.eVibration & 0x0F;
    std::string name = settings.pagerName;
    if (name.size() > pag::kMaxPagerName) {
        out.changes.push_back({Kind::NameCut, 0, name.size()});
        name.resize(pag::kMaxPagerName);
    }
    bool lineFeed = false;
    out.settings.pagerName = Blanked(name, &lineFeed);
    if (lineFeed) out.changes.push_back({Kind::NameLineFeed, 0, 0});

    out.table = table;
    for (unsigned slot = 0; slot < table.size(); ++slot) {
        pag::Entry& entry = out.table[slot];
        entry.text = Blanked(entry.text, &lineFeed);
        if (lineFeed) out.changes.push_back({Kind::TextLineFeed, slot, 0});
        if (entry.type == '\n') {
            entry.type = 0;
            out.changes.push_back({Kind::TypeLineFeed, slot, 0});
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);

    pag::Settings settings;
    settings.pagerName = AnyText(in, kLongestName);
    settings.eVibration = in.ConsumeIntegral<uint8_t>();
    settings.battery = in.ConsumeBool();
    settings.receiveWhileCharging = in.ConsumeBool();
    settings.stayOnAfterCharging = in.ConsumeBool();
    settings.english = in.ConsumeBool();
    std::vector<pag::Entry> table(kSlots);
    for (pag::Entry& entry : table) {
        entry.text = AnyText(in, pag::kMaxEntryText);
        in.ConsumeData(entry.address, sizeof entry.address);
        entry.type = in.ConsumeIntegral<uint8_t>();
    }
    // The window holds the name as a string; bytes cross it unchanged.
    Check(ToCp1252(FromCp1252(settings.pagerName)) == settings.pagerName, "name through the string");

    const pag::FileImage image = pag::FileBytes(settings, table.data(), table.size());

    std::string bytes = image.bytes;
    std::FILE* file = fmemopen(&bytes[0], bytes.size(), "rb");
    Check(file != nullptr, "file of the written bytes");
    const pag::FileRead read = pag::ReadFile(file, kSlots);
    std::fclose(file);

    Check(read.stop == pag::Stop::EndOfFile, "the reading ran to the end");
    Check(read.lines == 5 + kSlots, "one piece per line");
    Check(read.entryCount == kSlots, "every entry counted");
    Check(pag::ArmsWrite(read), "a written file arms the write");

    const Expected expected = ExpectedBack(settings, table);
    const unsigned charging = (settings.receiveWhileCharging ? 1u : 0u) + (settings.stayOnAfterCharging ? 2u : 0u);
    Check(read.pagerName == expected.settings.pagerName, "pager name");
    Check(read.eVibration == expected.settings.eVibration, "E_Vibration bits");
    Check(read.battery == settings.battery, "battery");
    Check(read.charging == charging, "charging");
    Check(read.english == settings.english, "language");
    for (size_t slot = 0; slot < kSlots; ++slot) {
        const pag::Entry& want = expected.table[slot];
        Check(read.entries[slot].has_value(), "entry accepted");
        const pag::Entry& got = *read.entries[slot];
        Check(got.text == want.text, "text");
        Check(std::memcmp(got.address, want.address, sizeof got.address) == 0, "address");
        Check(got.type == want.type, "type");
    }

    // Every difference is reported, and nothing else.
    Check(image.changes.size() == expected.changes.size(), "number of changes");
    for (size_t i = 0; i < image.changes.size(); ++i) {
        const pag::WriteChange& got = image.changes[i];
        const pag::WriteChange& want = expected.changes[i];
        Check(got.kind == want.kind && got.slot == want.slot && got.length == want.length, "change");
        Check(!pag::ChangeNote(got).empty(), "change note");
    }
    return 0;
}
