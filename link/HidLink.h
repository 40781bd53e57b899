// The pager over hidapi, without a window: finding and opening it, the
// keep-alive and the one synchronous command exchange. Reports go through
// the program's exchange buffers (g_txReport, g_rxReport, g_answer), so a
// report keeps the tail that an earlier, longer one left. What the window
// does between the steps of an exchange is handed in.
#pragma once

#include <cstddef>
#include <functional>

struct hid_device_;
typedef struct hid_device_ hid_device;
struct hid_device_info;

namespace hidlink {

constexpr unsigned short kVendorId = 0x20A0;
constexpr unsigned short kProductId = 0x4102;

// Releases `previous` and lists the pagers attached now; nullptr when none is.
hid_device_info* ListPagers(hid_device_info* previous);
// Opens the first pager listed, with reads that do not block; nullptr when
// it cannot be opened.
hid_device* OpenPager();

// Every wait of the link is a plain sleep of the thread: nothing else of
// the program runs during an exchange.
using Sleep = std::function<void(int milliseconds)>;
void SleepMs(int milliseconds);

// Writes "Poll!" and, when that worked, drops what waits to be read: at
// most five reports, 1 ms apart; a read error does not end it. False when
// the write failed.
bool KeepAlive(hid_device* device, const Sleep& sleep = SleepMs);

enum class Outcome {
    Answered,              // the answer's text is in g_answer
    NoDevice,              // nothing written, nothing read
    KeepAliveWriteFailed,  // the command was not written
    CommandWriteFailed,
    Abandoned,             // the caller gave up after the command went out
    NoAnswer,              // 500 reads, each followed by 5 ms, found nothing
};

// What the caller does between the steps of an exchange. The three
// callbacks may be left empty.
struct Steps {
    // Right after the command's write, whether it worked or not: the text
    // as framed (cut to 63 characters).
    std::function<void(const char* text, size_t length)> commandWritten;
    // Asked after that; true ends the exchange without waiting for an answer.
    std::function<bool()> abandon;
    // With g_answer, once it holds the answer.
    std::function<void(const char* answer)> answered;
    Sleep sleep = SleepMs;
};

// One command and its answer: the keep-alive, the drain, the command, then
// up to 500 reads until a report comes, whose text (up to its first NUL, at
// most 64 characters) is copied into g_answer. g_answer changes only when
// an answer came.
Outcome Exchange(hid_device* device, const char* text, const Steps& steps);

}  // namespace hidlink
