// Feeds arbitrary bytes to the .pag reader's functions, and checks that
// whatever entry or pager name can be written reads back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/PagFormat.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

void ReadLikeTheWindow(const char* data, size_t size)
{
    constexpr unsigned kSlots = 64;
    pag::LineReader reader(kSlots);
    unsigned counted = 0;
    size_t pos = 0;
    while (pos < size) {
        const size_t length = pag::PieceLength(data + pos, size - pos);
        Check(length > 0 && length <= pag::kPieceSize, "piece length");
        const char* piece = data + pos;
        pos += length;

        const std::string echo = pag::EchoText(piece, length);
        Check(echo.size() <= length && echo.find('\0') == std::string::npos, "echo");
        const std::string value = pag::ValueOf(piece, length);
        Check(value.size() < length, "value inside its piece");

        const pag::LineEffect line = reader.Read(piece, length);
        Check(line.key == pag::KeyOf(piece, length), "key");
        switch (line.key) {
        case pag::Key::None: Check(!line.TookEffect(), "no key, no effect"); return;
        case pag::Key::Summer: Check(line.eVibration <= 15, "summer bits"); break;
        case pag::Key::LEmpfang: Check(line.charging <= 3, "charging bits"); break;
        case pag::Key::Eintrag: {
            // Slots fill in file order; past the last one nothing counts.
            if (line.counted) Check(line.slot == counted++, "slot in file order");
            else Check(counted == kSlots && !line.accepted, "only past the last slot uncounted");
            Check(reader.EntryCount() == counted, "entry count");
            Check(line.TookEffect() == line.accepted, "an entry takes effect when accepted");
            if (!line.accepted) break;
            const std::string& text = line.entry.text;
            Check(text.size() <= pag::kMaxEntryText, "text bound");
            Check(text.find('\0') == std::string::npos, "text ends at its NUL");
            // What was read can be written and read again, unless it holds a
            // LF, which the writer changes (fuzz_pag_roundtrip covers that).
            if (text.find('\n') != std::string::npos || line.entry.type == '\n') break;
            const std::string written = pag::EntryLine(7, line.entry);
            Check(pag::PieceLength(written.data(), written.size()) == written.size(), "one piece");
            pag::LineReader again(1);
            const pag::LineEffect back = again.Read(written.data(), written.size());
            Check(back.key == pag::Key::Eintrag && back.accepted, "written entry accepted");
            Check(back.entry.text == text, "text round trip");
            Check(std::memcmp(back.entry.address, line.entry.address, 16) == 0, "address");
            Check(back.entry.type == line.entry.type, "type round trip");
            break;
        }
        default: Check(line.TookEffect(), "a settings line takes effect"); break;
        }
    }
}

// The file reader must cut where the in-memory splitter cuts.
void ReadFromFile(const char* data, size_t size)
{
    if (size == 0) return;
    std::FILE* file = fmemopen(const_cast<char*>(data), size, "rb");
    if (!file) return;
    char piece[pag::kPieceSize + 1];
    size_t pos = 0;
    for (size_t n; (n = pag::ReadPiece(file, piece)) > 0; pos += n) {
        Check(n == pag::PieceLength(data + pos, size - pos), "file piece length");
        Check(std::memcmp(piece, data + pos, n) == 0, "file piece bytes");
    }
    Check(pos == size, "whole file read");
    std::fclose(file);
}

// Any pager name the line can carry reads back whole.
void NameRoundTrip(const char* data, size_t size)
{
    pag::Settings settings;
    settings.pagerName.assign(data, size < 499 ? size : 499);
    if (settings.pagerName.find('\0') != std::string::npos ||
        settings.pagerName.find('\n') != std::string::npos)
        return;
    const std::string lines = pag::SettingsLines(settings);
    const size_t length = pag::PieceLength(lines.data(), lines.size());
    Check(pag::KeyOf(lines.data(), length) == pag::Key::Pagername, "name key");
    Check(pag::ValueOf(lines.data(), length) == settings.pagerName, "name round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    ReadLikeTheWindow(data, size);
    ReadFromFile(data, size);
    NameRoundTrip(data, size);
    return 0;
}
