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

        switch (pag::KeyOf(piece, length)) {
        case pag::Key::None: return;
        case pag::Key::Summer: Check(pag::SummerBits(value) <= 15, "summer bits"); break;
        case pag::Key::LEmpfang: Check(pag::ChargingBits(value) <= 3, "charging bits"); break;
        case pag::Key::Eintrag: {
            const pag::ParsedEntry parsed = pag::ParseEntryValue(value);
            if (!parsed.accepted) break;
            const std::string& text = parsed.entry.text;
            Check(text.size() <= pag::kMaxEntryText, "text bound");
            // What was read can be written and read again, unless it holds a
            // byte the line format cannot carry.
            if (text.find('\0') != std::string::npos || text.find('\n') != std::string::npos ||
                parsed.entry.type == '\n')
                break;
            const std::string line = pag::EntryLine(7, parsed.entry);
            Check(pag::PieceLength(line.data(), line.size()) == line.size(), "one piece");
            Check(pag::KeyOf(line.data(), line.size()) == pag::Key::Eintrag, "entry key");
            const pag::ParsedEntry again = pag::ParseEntryValue(pag::ValueOf(line.data(), line.size()));
            Check(again.accepted, "written entry accepted");
            Check(again.entry.text == text, "text round trip");
            Check(std::memcmp(again.entry.address, parsed.entry.address, 16) == 0, "address");
            Check(again.entry.type == parsed.entry.type, "type round trip");
            break;
        }
        default: break;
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
