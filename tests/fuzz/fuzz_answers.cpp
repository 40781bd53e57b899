// Feeds arbitrary pager answers to every answer reader and the command
// texts built from what they read. Each input is treated as a real answer:
// cut to 64 characters and NUL-terminated, then copied into a heap block of
// exactly its size so that any read past the NUL trips the sanitizer.
#include "link/Protocol.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

// A command must fit one report and frame without touching anything past it.
void CheckCommand(const char* command, size_t limit)
{
    const size_t length = std::strlen(command);
    Require(length <= limit);
    std::vector<unsigned char> report(proto::kReportLength, 0xAA);
    Require(proto::FrameReport(report.data(), command) == length);
    Require(report[0] == 0 && report[1 + length] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char buffer[96];
    proto::CopyAnswer(buffer, data, size);
    const size_t length = std::strlen(buffer);
    Require(length <= 64 && length <= size);

    std::vector<char> exact(buffer, buffer + length + 1);
    const char* answer = exact.data();

    const char* after = proto::AfterColon(answer);
    Require(after >= answer && after <= answer + length);

    const std::string name = proto::PagerName(answer);
    Require(name.size() <= length && name.find('\r') == std::string::npos);

    const int debug = proto::DebugValue(answer);
    Require(debug >= 0 && debug <= 9);
    const int digit = proto::SingleDigitValue(answer);
    Require(digit >= 0 && digit <= 9);

    const bool accepted = proto::EVibrationAccepted(answer);
    const uint8_t vibration = proto::EVibrationValue(answer);
    const char third = proto::EVibrationThirdChar(answer);
    Require(!accepted || (third > 0x20 && proto::Contains(answer, proto::kKeyEVibration)));

    const unsigned slot = size > 0 ? data[0] % 64u : 0u;

    std::vector<char> text(27, 'Z');
    const bool haveText = proto::SlotText(answer, text.data());
    if (haveText) {
        Require(std::memchr(text.data(), '\0', text.size()) != nullptr);
        Require(std::strlen(text.data()) <= 26);
    }

    char command[96];
    proto::SlotTextCommand(command, sizeof command, slot, haveText ? text.data() : answer);
    CheckCommand(command, 44);

    uint8_t address[16] = {};
    uint8_t type = 0;
    const bool haveSlot = proto::SlotAddress(answer, address, &type);
    uint8_t learned[16] = {};
    uint8_t learnedType = 0;
    const bool haveLearned = proto::LearnReport(answer, learned, &learnedType);

    // What the address command writes must read back as the same address.
    for (int pass = 0; pass < 2; ++pass) {
        const bool have = pass == 0 ? haveSlot : haveLearned;
        if (!have) continue;
        const uint8_t* bytes = pass == 0 ? address : learned;
        const uint8_t kind = pass == 0 ? type : learnedType;
        proto::SlotAddressCommand(command, sizeof command, slot, bytes, kind);
        CheckCommand(command, 50);
        const std::string back = std::string("Pos:0 Ende") + std::strchr(command, '\x03');
        uint8_t again[16] = {};
        uint8_t againType = 0;
        Require(proto::SlotAddress(back.c_str(), again, &againType));
        Require(std::memcmp(again, bytes, 16) == 0 && againType == kind);
    }
    proto::SlotAddressCommand(command, sizeof command, slot, address, 0);
    CheckCommand(command, 44);

    if (length >= 2) {
        const char pair[3] = {answer[0], answer[1], '\0'};
        Require(proto::HexPair(pair[0], pair[1]) ==
                static_cast<uint8_t>(std::strtol(pair, nullptr, 16) & 0xFF));
    }

    proto::EVibrationCommand(command, sizeof command, vibration);
    CheckCommand(command, 22);
    proto::KonfigurationCommand(command, sizeof command, static_cast<uint8_t>(digit));
    CheckCommand(command, 22);
    proto::PagerNameCommand(command, sizeof command, name);
    CheckCommand(command, proto::kMaxCommandLength);
    proto::SlotReadTextCommand(command, sizeof command, slot);
    CheckCommand(command, 9);
    proto::SlotReadAddressCommand(command, sizeof command, slot);
    CheckCommand(command, 9);

    // The answer itself framed as a command: over 63 characters it is cut.
    std::vector<unsigned char> report(proto::kReportLength, 0xAA);
    const size_t framed = proto::FrameReport(report.data(), answer);
    Require(framed == (length < 63 ? length : 63));

    uint8_t version = proto::FirmwareVersion(answer, 1);
    Require(version == 1 || (version >= 20 && version <= 25));
    return 0;
}
