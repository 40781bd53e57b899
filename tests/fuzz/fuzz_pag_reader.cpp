// Feeds arbitrary bytes to the .pag reader, from memory and through a file
// as the window opens one, and checks what it gives line by line against
// the format; whatever entry or pager name it read must write and read back
// unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/PagFormat.h"

namespace {

constexpr unsigned kSlots = 64;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

bool SameEntry(const pag::Entry& a, const pag::Entry& b)
{
    return a.text == b.text && std::memcmp(a.address, b.address, sizeof a.address) == 0 && a.type == b.type;
}

bool SameRead(const pag::FileRead& a, const pag::FileRead& b)
{
    if (a.pagerName != b.pagerName || a.eVibration != b.eVibration || a.battery != b.battery ||
        a.charging != b.charging || a.english != b.english || a.entryCount != b.entryCount ||
        a.stop != b.stop || a.lines != b.lines || a.entries.size() != b.entries.size() ||
        a.log.size() != b.log.size())
        return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        if (a.entries[i].has_value() != b.entries[i].has_value()) return false;
        if (a.entries[i] && !SameEntry(*a.entries[i], *b.entries[i])) return false;
    }
    for (size_t i = 0; i < a.log.size(); ++i)
        if (a.log[i].kind != b.log[i].kind || a.log[i].text != b.log[i].text) return false;
    return true;
}

// Walks the pieces again: each read line is echoed, then only its own
// markers follow; entry lines count up to the last slot; a line without a
// key is the last one read, and so is a piece that is no line: one that
// follows a piece cut at full size without a LF, or a piece without a LF
// with a CR that no LF follows (lines ended by CR alone). A CR that ends
// the file's last piece ends its last line.
void CheckLineByLine(const char* data, size_t size, const pag::FileRead& read)
{
    if (size > pag::kMaxFileBytes) {
        Check(read.stop == pag::Stop::TooLarge && read.lines == 0 && read.log.empty(), "too large: nothing");
        return;
    }
    Check(read.stop != pag::Stop::TooLarge, "within the bound");
    size_t pos = 0;
    size_t at = 0;  // in read.log
    unsigned counted = 0;
    bool afterCut = false;
    for (size_t line = 1; line <= read.lines; ++line) {
        Check(pos < size, "no line past the end");
        const size_t length = pag::PieceLength(data + pos, size - pos);
        Check(length > 0 && length <= pag::kPieceSize, "piece length");
        const char* piece = data + pos;
        pos += length;
        const bool noLineFeed = std::memchr(piece, '\n', length) == nullptr;
        const bool cut = length == pag::kPieceSize && noLineFeed && pos < size;
        bool crAlone = false;
        for (size_t i = 0; noLineFeed && i < length; ++i) {
            const char next = i + 1 < length ? piece[i + 1] : cut ? data[pos] : '\n';
            if (piece[i] == '\r' && next != '\n') crAlone = true;
        }
        const bool noLine = afterCut || crAlone;
        afterCut = cut;

        Check(at < read.log.size() && read.log[at].kind == pag::LogLine::Kind::Echo, "echo first");
        const std::string& echo = read.log[at++].text;
        Check(echo == pag::EchoText(piece, length) && echo.find('\0') == std::string::npos, "echo");
        const pag::Key key = noLine ? pag::Key::None : pag::KeyOf(piece, length);
        if (key == pag::Key::None) Check(line == read.lines && read.stop == pag::Stop::UnknownLine, "stop");

        size_t markers = 0;
        for (; at < read.log.size() && read.log[at].kind != pag::LogLine::Kind::Echo; ++at, ++markers) {
            const std::string& text = read.log[at].text;
            Check(!text.empty() && text.back() == '\n', "a marker is one line");
            Check((read.log[at].kind == pag::LogLine::Kind::Count) == (key == pag::Key::Eintrag), "count kind");
        }
        switch (key) {
        case pag::Key::None: Check(markers == 0, "no key, no marker"); break;
        case pag::Key::Summer: Check(markers == 2, "buzzer and SUMMER"); break;
        case pag::Key::Batterie: Check(markers <= 1, "BATTERIE when off"); break;
        case pag::Key::Eintrag:
            if (counted < kSlots) {
                ++counted;
                Check(markers == 1 && read.log[at - 1].text == "TN:" + std::to_string(counted) + "\n", "TN");
            } else {
                Check(markers == 0, "past the last slot only echoed");
            }
            break;
        default: Check(markers == 1, "one marker"); break;
        }
    }
    Check(at == read.log.size(), "nothing logged after the last line");
    Check(read.stop != pag::Stop::EndOfFile || pos == size, "end of file means all of it");
    Check(read.stop != pag::Stop::ReadError, "bytes read without error");
    Check(read.entryCount == counted, "entry count");
}

void CheckValues(const pag::FileRead& read)
{
    Check(read.entries.size() == kSlots, "one entry per slot");
    if (read.eVibration) Check(*read.eVibration <= 15, "summer bits");
    if (read.charging) Check(*read.charging <= 3, "charging bits");
    if (read.pagerName) Check(read.pagerName->find('\0') == std::string::npos, "name ends at its NUL");

    bool anyEntry = false;
    for (size_t slot = 0; slot < read.entries.size(); ++slot) {
        if (!read.entries[slot]) continue;
        anyEntry = true;
        Check(slot < read.entryCount, "accepted only into counted slots");
        const pag::Entry& entry = *read.entries[slot];
        Check(entry.text.size() <= pag::kMaxEntryText, "text bound");
        Check(entry.text.find('\0') == std::string::npos, "text ends at its NUL");
        // What was read can be written and read again, unless it holds a
        // LF, which the writer changes (fuzz_pag_roundtrip covers that).
        if (entry.text.find('\n') != std::string::npos || entry.type == '\n') continue;
        const std::string written = pag::EntryLine(7, entry);
        const pag::FileRead again = pag::ReadBytes(written, 1);
        Check(again.stop == pag::Stop::EndOfFile && again.lines == 1, "one line");
        Check(again.entries[0] && SameEntry(*again.entries[0], entry), "entry round trip");
    }
    Check(pag::ArmsWrite(read) == (read.stop == pag::Stop::EndOfFile && anyEntry), "arms the write");
}

// The file the window opens reads as its bytes do.
void CheckThroughFile(const char* data, size_t size, const pag::FileRead& read)
{
    if (size == 0) return;
    std::string copy(data, size);
    std::FILE* file = fmemopen(&copy[0], size, "rb");
    if (!file) return;
    const pag::FileRead fromFile = pag::ReadFile(file, kSlots);
    std::fclose(file);
    Check(SameRead(read, fromFile), "a file reads as its bytes");
}

// Any pager name the line can carry reads back whole.
void NameRoundTrip(const char* data, size_t size)
{
    pag::Settings settings;
    settings.pagerName.assign(data, size < pag::kMaxPagerName ? size : pag::kMaxPagerName);
    if (settings.pagerName.find('\0') != std::string::npos ||
        settings.pagerName.find('\n') != std::string::npos)
        return;
    const pag::FileRead read = pag::ReadBytes(pag::SettingsLines(settings), 0);
    Check(read.stop == pag::Stop::EndOfFile && read.lines == 5, "five settings lines");
    Check(read.pagerName == settings.pagerName, "name round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    const pag::FileRead read = pag::ReadBytes(std::string(data, size), kSlots);
    CheckLineByLine(data, size, read);
    CheckValues(read);
    CheckThroughFile(data, size, read);
    NameRoundTrip(data, size);
    return 0;
}
