/*
 * Frames command texts into output reports, copies answer texts out of input reports and reads the
 * firmware version code from an answer.
 */
#include "link/Protocol.h"

#include <cstring>

namespace proto {

bool Contains(const char* answer, const char* key)
{
    return std::strstr(answer, key) != nullptr;
}

size_t FrameReport(unsigned char report[kReportLength], const char* text)
{
    size_t length = 0;
    while (length < kMaxCommandLength && text[length] != '\0') ++length;
    report[0] = 0;
    std::memcpy(report + 1, text, length);
    // length is at most 63, so this NUL is at most index 64, the last byte of the 65.
    report[1 + length] = 0;
    return length;
}

void CopyAnswer(char* answer, const unsigned char* report, size_t reportLength)
{
    // With 64 characters and the NUL, answer needs 65 bytes.
    const size_t limit = reportLength < 64 ? reportLength : 64;
    size_t length = 0;
    while (length < limit && report[length] != 0) ++length;
    std::memcpy(answer, report, length);
    answer[length] = '\0';
}

uint8_t FirmwareVersion(const char* answer, uint8_t current)
{
    static const char* const kVersions[] = {"V2.0", "V2.1", "V2.2", "V2.3", "V2.4", "V2.5"};
    uint8_t code = current;
    for (int i = 0; i < 6; ++i)
        if (Contains(answer, kVersions[i])) code = static_cast<uint8_t>(20 + i);
    return code;
}

}  // namespace proto
