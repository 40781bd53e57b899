/*
 * Drives the pager over hidapi. The device is listed and opened with reads that do not block. Each
 * Exchange then writes the "Poll!" keep-alive, drains waiting reports, writes the framed command
 * and polls for one answer report. All traffic passes through g_txReport, g_rxReport and g_answer.
 */
#include "link/HidLink.h"

#include <hidapi.h>

#include <chrono>
#include <thread>

#include "data/State.h"
#include "link/Protocol.h"

namespace hidlink {

namespace {

constexpr int kDrainReads = 5;
constexpr int kDrainSleepMs = 1;
constexpr int kAnswerReads = 500;
constexpr int kAnswerSleepMs = 5;

int WriteReport(hid_device* device, const char* text)
{
    proto::FrameReport(g_txReport, text);
    return hid_write(device, g_txReport, g_reportLength);
}

// What waits before a command is dropped; the sixth report waiting, or one
// that comes later, is taken for the answer.
void Drain(hid_device* device, const Sleep& sleep)
{
    for (int read = 0; read < kDrainReads; ++read) {
        // The sleep comes only between reads, so a full drain waits 4 ms in all.
        if (read > 0) sleep(kDrainSleepMs);
        // With non-blocking reads, 0 means nothing waits and ends the drain; a negative error does
        // not.
        if (hid_read(device, g_rxReport, sizeof g_rxReport) == 0) break;
    }
}

}  // namespace

hid_device_info* ListPagers(hid_device_info* previous)
{
    hid_free_enumeration(previous);
    return hid_enumerate(kVendorId, kProductId);
}

hid_device* OpenPager()
{
    hid_device* device = hid_open(kVendorId, kProductId, nullptr);
    if (device) hid_set_nonblocking(device, 1);
    return device;
}

void SleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool KeepAlive(hid_device* device, const Sleep& sleep)
{
    if (WriteReport(device, proto::kPoll) < 0) return false;
    Drain(device, sleep);
    return true;
}

Outcome Exchange(hid_device* device, const char* text, const Steps& steps)
{
    if (!device) return Outcome::NoDevice;
    if (!KeepAlive(device, steps.sleep)) return Outcome::KeepAliveWriteFailed;

    const size_t length = proto::FrameReport(g_txReport, text);
    // g_reportLength bytes go out (65 by default), not just the framed text, so the tail an
    // earlier report left after the NUL is sent too.
    const int written = hid_write(device, g_txReport, g_reportLength);
    // The report number in byte 0 is skipped, so the callback sees only the text.
    if (steps.commandWritten) steps.commandWritten(reinterpret_cast<const char*>(g_txReport + 1), length);
    if (written < 0) return Outcome::CommandWriteFailed;
    if (steps.abandon && steps.abandon()) return Outcome::Abandoned;

    for (int attempt = 0; attempt < kAnswerReads; ++attempt) {
        const int got = hid_read(device, g_rxReport, sizeof g_rxReport);
        if (got > 0) {
            proto::CopyAnswer(g_answer, g_rxReport, static_cast<size_t>(got));
            if (steps.answered) steps.answered(g_answer);
            return Outcome::Answered;
        }
        // At most 500 sleeps of 5 ms, about 2.5 s, before NoAnswer.
        steps.sleep(kAnswerSleepMs);
    }
    return Outcome::NoAnswer;
}

}  // namespace hidlink
