// The simulated pager. Everything runs on the caller's thread: a "device"
// is an in-memory queue of input reports, each readable from a moment on the
// pager's clock (the latency), and a memory that the write commands change.
#include "tests/sim/SimPager.h"

#include <hidapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <thread>

// A handle the tool holds. Freed by hid_close, so a use after close is
// caught by AddressSanitizer, and before that by the open-handle check.
struct hid_device_ {
    bool dead = false;
    bool nonBlocking = false;
};

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned short kVendorId = 0x20A0;
constexpr unsigned short kProductId = 0x4102;
constexpr size_t kDataBytes = 64;   // data bytes of one input report
constexpr size_t kMaxTextLength = 26;
constexpr char kPoll[] = "Poll!";
constexpr char kUnknown[] = "Fehler: unbekannter Befehl";
// Reset's hard choices (see the header).
constexpr char kDefaultPollAnswer[] = "Poll ok";
constexpr int kDefaultLatencyMs = 2;

struct PendingReport {
    std::string text;
    Clock::time_point readyAt;
};

struct Replacement {
    std::string prefix;
    std::string answer;
    bool apply;
};

struct State {
    bool present = false;
    Memory memory;
    std::set<hid_device*> handles;  // open, dead ones included, until hid_close
    std::deque<PendingReport> reports;  // in the order they become readable

    bool openFails = false;
    int silentFrom = 0;        // counted in commands since it was set
    int commandsSinceSilentSet = 0;
    int writeFailFrom = 0;     // counted in writes since it was set
    int writesSinceFailSet = 0;
    std::vector<Replacement> replacements;
    std::string pollAnswer = kDefaultPollAnswer;
    int pollDelayMs = 0;
    Wording wording = Wording::Wordy;
    int latencyMs = kDefaultLatencyMs;
    bool manualClock = false;
    Clock::time_point manualNow;  // the manual clock's time
    std::function<void(const std::string&)> onCommand;
    unsigned char lastReport[kDataBytes] = {};  // what the last input report left

    std::vector<std::vector<uint8_t>> written;
    std::vector<std::string> delivered;
    int polls = 0;
    int reads = 0;
    int writes = 0;
    int enumerations = 0;
    int opens = 0;
    int closes = 0;
};

State& S()
{
    static State state;
    return state;
}

Clock::time_point Now() { return S().manualClock ? S().manualNow : Clock::now(); }

// A wait of the pager's time until `until`: the manual clock jumps there,
// the real one is slept on.
void WaitUntil(Clock::time_point until)
{
    if (S().manualClock)
        S().manualNow = std::max(S().manualNow, until);
    else
        std::this_thread::sleep_until(until);
}

// A report the tool uses without holding it open is a fault in the tool:
// stop at once with a message rather than answer for a closed device.
void RequireOpen(hid_device* dev, const char* function)
{
    if (dev && S().handles.count(dev)) return;
    std::fprintf(stderr, "simulated pager: %s on a handle that is not open (%p)\n", function,
                 static_cast<void*>(dev));
    std::abort();
}

// Keeps the queue in the order of readiness; reports ready at the same
// moment keep the order in which they were queued.
void Enqueue(const std::string& text, int delayMs)
{
    PendingReport report{text.substr(0, kDataBytes), Now() + std::chrono::milliseconds(delayMs)};
    auto& queue = S().reports;
    auto at = std::upper_bound(queue.begin(), queue.end(), report.readyAt,
                               [](Clock::time_point t, const PendingReport& r) { return t < r.readyAt; });
    queue.insert(at, std::move(report));
}

bool ParseUnsigned(const std::string& digits, unsigned limit, unsigned* value)
{
    if (digits.empty() || digits.size() > 5) return false;
    unsigned result = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + static_cast<unsigned>(c - '0');
    }
    if (result > limit) return false;
    *value = result;
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Hex(const uint8_t address[16])
{
    char digits[33];
    for (int i = 0; i < 16; ++i) std::snprintf(digits + 2 * i, 3, "%02X", address[i]);
    return std::string(digits, 32);
}

std::string Fit(std::string text)
{
    if (text.size() > kDataBytes) text.resize(kDataBytes);
    return text;
}

// An answer: `core` holds everything the tool reads (key words, values and
// their places). Terse gives the core alone; Wordy adds the pager's own
// words before and after it, as far as the report has room (the words
// after it go first). The core itself is never changed.
std::string Say(const std::string& core, const std::string& before, const std::string& after)
{
    if (S().wording == Wording::Wordy) {
        for (const std::string& text : {before + core + after, before + core})
            if (text.size() <= kDataBytes) return text;
    }
    return Fit(core);
}

// The acknowledgement of a write command.
std::string Taken(const std::string& core) { return Say(core, "Befehl ", "\r\nOK"); }

// The answer to a settings read: the value right after the colon.
std::string Listed(const std::string& core) { return Say(core, "List ", "\r\nOK"); }

// The answer to a command the pager does not know or cannot take.
std::string Refused() { return Say(kUnknown, "", "\r\n"); }

// ">SetzeT:N \x02text\x03 Ende": the slot after the colon, the text between
// 0x02 and 0x03.
std::string SetSlotText(const std::string& command, bool apply)
{
    const size_t start = command.find('\x02');
    const size_t end = start == std::string::npos ? start : command.find('\x03', start + 1);
    if (end == std::string::npos) return Refused();
    const size_t colon = std::strlen(">SetzeT:");
    size_t digitsEnd = colon;
    while (digitsEnd < start && command[digitsEnd] >= '0' && command[digitsEnd] <= '9') ++digitsEnd;
    unsigned slot = 0;
    if (!ParseUnsigned(command.substr(colon, digitsEnd - colon), 63, &slot)) return Refused();
    if (apply) {
        std::string text = command.substr(start + 1, end - start - 1);
        if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
        S().memory.slots[slot].text = text;
    }
    return Taken("Pos:" + std::to_string(slot) + " Text uebernommen");
}

// ">SetzeA:N \x03<32 hex>[<type> Ende]": the slot after the colon, the 32
// digits after 0x03 and the type byte right after them, 0 when the command
// ends after the digits (a cleared slot's type 0 is its NUL).
std::string SetSlotAddress(const std::string& command, bool apply)
{
    const size_t marker = command.find('\x03');
    if (marker == std::string::npos || command.size() < marker + 33) return Refused();
    const size_t colon = std::strlen(">SetzeA:");
    size_t digitsEnd = colon;
    while (digitsEnd < marker && command[digitsEnd] >= '0' && command[digitsEnd] <= '9') ++digitsEnd;
    unsigned slot = 0;
    if (!ParseUnsigned(command.substr(colon, digitsEnd - colon), 63, &slot)) return Refused();
    uint8_t address[16];
    for (int i = 0; i < 16; ++i) {
        const int high = HexDigit(command[marker + 1 + 2 * i]);
        const int low = HexDigit(command[marker + 2 + 2 * i]);
        if (high < 0 || low < 0) return Refused();
        address[i] = static_cast<uint8_t>(high * 16 + low);
    }
    const uint8_t type = command.size() > marker + 33 ? static_cast<uint8_t>(command[marker + 33]) : 0;
    if (apply) {
        Slot& target = S().memory.slots[slot];
        std::memcpy(target.address, address, sizeof address);
        target.type = type;
    }
    return Taken("Pos:" + std::to_string(slot) + " Adresse uebernommen");
}

// A number setting: ">Setze <key>:<digits>".
bool SetNumber(const std::string& command, const char* prefix, unsigned limit, int* target,
               bool apply)
{
    if (!StartsWith(command, prefix)) return false;
    unsigned value = 0;
    if (!ParseUnsigned(command.substr(std::strlen(prefix)), limit, &value)) return false;
    if (apply) *target = static_cast<int>(value);
    return true;
}

// The pager's own answer to a command; applies it when `apply` is set.
std::string Answer(const std::string& command, bool apply)
{
    Memory& m = S().memory;
    char buffer[80];
    if (command == ">@") return Say(m.firmware, "Firmware ", "\r\nOK");
    if (command == ">Bootloader") return Say("Bootloader gestartet", "", "\r\nVerbindung getrennt");
    if (command == ">List Adresstext") {
        // Cut the name, not the line end, when it is too long for one report.
        const std::string head = "Adresstext: ";
        return Listed(head + m.name.substr(0, kDataBytes - head.size() - 2) + "\r\n");
    }
    if (command == ">List Debug") {
        std::snprintf(buffer, sizeof buffer, "Debug:%d", m.debug);
        return Listed(buffer);
    }
    if (command == ">List E_Vibration") {
        std::snprintf(buffer, sizeof buffer, "E_Vibration:%03d", m.eVibration);
        return Listed(buffer);
    }
    if (command == ">List Konfiguration") {
        std::snprintf(buffer, sizeof buffer, "Konfiguration:%d", m.konfiguration);
        return Listed(buffer);
    }
    if (command == ">List Sprache") {
        std::snprintf(buffer, sizeof buffer, "Sprache:%d", m.sprache);
        return Listed(buffer);
    }
    if (SetNumber(command, ">Setze Debug:", 255, &m.debug, apply)) return Taken("Setze Debug uebernommen");
    if (SetNumber(command, ">Setze E_Vibration:", 255, &m.eVibration, apply))
        return Taken("Setze E_Vibration uebernommen");
    if (SetNumber(command, ">Setze Konfiguration:", 255, &m.konfiguration, apply))
        return Taken("Setze Konfiguration uebernommen");
    if (command == ">Setze deutsch\n" || command == ">Setze englisch\n") {
        if (apply) m.sprache = command == ">Setze deutsch\n" ? 0 : 1;
        return Taken("Setze Sprache uebernommen");
    }
    if (StartsWith(command, ">Setze Adresstext:")) {
        if (apply) m.name = command.substr(std::strlen(">Setze Adresstext:"));
        return Taken("Setze Adresstext uebernommen");
    }
    if (command == ">Setze Lernmodus:1" || command == ">Setze Lernmodus:0") {
        const bool on = command.back() == '1';
        if (apply) m.learnMode = on;
        return Taken(on ? "Setze Lernmodus : 1 uebernommen" : "Setze Lernmodus : 0 uebernommen");
    }
    if (StartsWith(command, ">LeseT:") || StartsWith(command, ">LeseA:")) {
        unsigned slot = 0;
        if (!ParseUnsigned(command.substr(std::strlen(">LeseT:")), 63, &slot)) return Refused();
        const Slot& s = m.slots[slot];
        return command[5] == 'T' ? SlotTextAnswer(slot, s.text)
                                 : SlotAddressAnswer(slot, s.address, s.type);
    }
    if (StartsWith(command, ">SetzeT:")) return SetSlotText(command, apply);
    if (StartsWith(command, ">SetzeA:")) return SetSlotAddress(command, apply);
    return Refused();
}

const Replacement* FindReplacement(const std::string& command)
{
    const Replacement* best = nullptr;
    for (const Replacement& r : S().replacements)
        if (StartsWith(command, r.prefix.c_str()) && (!best || r.prefix.size() > best->prefix.size()))
            best = &r;
    return best;
}

// One input report into `data`: the text and a NUL when there is room; the
// rest zeros (Terse) or what the previous report left there (Wordy).
int Deliver(unsigned char* data, size_t length)
{
    auto& queue = S().reports;
    if (queue.empty() || queue.front().readyAt > Now()) return 0;
    unsigned char report[kDataBytes] = {};
    if (S().wording == Wording::Wordy) std::memcpy(report, S().lastReport, kDataBytes);
    const std::string& text = queue.front().text;
    std::memcpy(report, text.data(), std::min(text.size(), kDataBytes));
    if (text.size() < kDataBytes) report[text.size()] = 0;
    std::memcpy(S().lastReport, report, kDataBytes);
    S().delivered.emplace_back(text.c_str());
    queue.pop_front();
    const size_t count = std::min(length, kDataBytes);
    std::memcpy(data, report, count);
    return static_cast<int>(count);
}

// milliseconds < 0: wait as long as a queued report needs (a blocking read
// with nothing queued returns 0: nothing else could ever queue one).
int Read(hid_device* dev, unsigned char* data, size_t length, int milliseconds, const char* name)
{
    RequireOpen(dev, name);
    ++S().reads;
    if (dev->dead) return -1;
    if (!data || length == 0) return -1;
    if (milliseconds != 0 && !S().reports.empty()) {
        Clock::time_point until = S().reports.front().readyAt;
        if (milliseconds > 0)
            until = std::min(until, Now() + std::chrono::milliseconds(milliseconds));
        WaitUntil(until);
    }
    return Deliver(data, length);
}

}  // namespace

void Reset()
{
    // Handles the tool still holds stay valid to close (and dead, like an
    // unplugged device's), so a test's leftover never crashes the next one.
    std::set<hid_device*> handles = std::move(S().handles);
    S() = State();
    for (hid_device* dev : handles) dev->dead = true;
    S().handles = std::move(handles);
}

void Plug() { S().present = true; }

void Unplug()
{
    S().present = false;
    S().reports.clear();
    for (hid_device* dev : S().handles) dev->dead = true;
}

bool Present() { return S().present; }
bool HandleOpen() { return !S().handles.empty(); }
Memory& GetMemory() { return S().memory; }

void SetOpenFails(bool fails) { S().openFails = fails; }

void SetSilentFromCommand(int n)
{
    S().silentFrom = n;
    S().commandsSinceSilentSet = 0;
}

void SetWriteFailFromWrite(int n)
{
    S().writeFailFrom = n;
    S().writesSinceFailSet = 0;
}

void SetReplacement(const std::string& commandPrefix, const std::string& answer, bool apply)
{
    auto& list = S().replacements;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Replacement& r) { return r.prefix == commandPrefix; }),
               list.end());
    list.push_back({commandPrefix, answer, apply});
}

void ClearReplacements() { S().replacements.clear(); }
void SetPollAnswer(const std::string& answer, int delayMs)
{
    S().pollAnswer = answer;
    S().pollDelayMs = delayMs < 0 ? 0 : delayMs;
}
void SetWording(Wording wording) { S().wording = wording; }
std::vector<std::string> Delivered() { return S().delivered; }
void SetLatencyMs(int ms) { S().latencyMs = ms < 0 ? 0 : ms; }

void UseManualClock()
{
    if (S().manualClock) return;
    S().manualNow = Clock::now();  // what is queued keeps its place in time
    S().manualClock = true;
}

void AdvanceClockMs(int ms)
{
    if (ms > 0) WaitUntil(Now() + std::chrono::milliseconds(ms));
}

void QueueReport(const std::string& text) { Enqueue(text, 0); }
void SetOnCommand(std::function<void(const std::string&)> hook) { S().onCommand = std::move(hook); }

const std::vector<std::vector<uint8_t>>& WrittenReports() { return S().written; }

std::vector<std::string> Commands()
{
    std::vector<std::string> commands;
    for (const auto& report : S().written) {
        if (report.empty()) continue;
        const auto end = std::find(report.begin() + 1, report.end(), uint8_t(0));
        std::string text(report.begin() + 1, end);
        if (text != kPoll) commands.push_back(std::move(text));
    }
    return commands;
}

int PollCount() { return S().polls; }
int ReadCount() { return S().reads; }
int WriteCount() { return S().writes; }
int EnumerateCount() { return S().enumerations; }
int OpenCount() { return S().opens; }
int CloseCount() { return S().closes; }

void ClearRecord()
{
    State& s = S();
    s.written.clear();
    s.delivered.clear();
    s.polls = s.reads = s.writes = s.enumerations = s.opens = s.closes = 0;
}

std::string SlotTextAnswer(unsigned slot, const std::string& text)
{
    const std::string head = "Pos:" + std::to_string(slot) + " Text:";
    const std::string tail = "\x03 Ende";
    const size_t room = kDataBytes > head.size() + tail.size() ? kDataBytes - head.size() - tail.size() : 0;
    return Say(head + text.substr(0, room) + tail, "Lesen ", "\r\n");
}

// "Pos:" and "Ende" stand before the 0x03: a type of 0 ends the answer
// right after the digits (what follows its NUL is not part of the text).
std::string SlotAddressAnswer(unsigned slot, const uint8_t address[16], uint8_t type)
{
    std::string answer = "Pos:" + std::to_string(slot) + " Ende\x03" + Hex(address);
    answer.push_back(static_cast<char>(type));
    return Say(answer, "Lesen ", "\r\n");
}

std::string LearnReport(const uint8_t address[16], uint8_t type)
{
    std::string report = "Sender empfangen Adresse:" + Hex(address);
    report.push_back(static_cast<char>(type));
    return Say(report, "Funk ", " Kanal 1\r\n");
}

}  // namespace sim

extern "C" {

int hid_init(void) { return 0; }
int hid_exit(void) { return 0; }

struct hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    sim::State& s = sim::S();
    ++s.enumerations;
    if (!s.present) return nullptr;
    if ((vendor_id != 0 && vendor_id != sim::kVendorId) ||
        (product_id != 0 && product_id != sim::kProductId))
        return nullptr;
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (!info) return nullptr;
    static const char kPath[] = "/dev/hidraw-sim";
    info->path = static_cast<char*>(std::malloc(sizeof kPath));
    if (info->path) std::memcpy(info->path, kPath, sizeof kPath);
    info->vendor_id = sim::kVendorId;
    info->product_id = sim::kProductId;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

void hid_free_enumeration(struct hid_device_info* devs)
{
    while (devs) {
        hid_device_info* next = devs->next;
        std::free(devs->path);
        std::free(devs->serial_number);
        std::free(devs->manufacturer_string);
        std::free(devs->product_string);
        std::free(devs);
        devs = next;
    }
}

hid_device* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number)
{
    sim::State& s = sim::S();
    if (!s.present || s.openFails || serial_number) return nullptr;
    if ((vendor_id != 0 && vendor_id != sim::kVendorId) ||
        (product_id != 0 && product_id != sim::kProductId))
        return nullptr;
    hid_device* dev = new hid_device_();
    s.handles.insert(dev);
    ++s.opens;
    return dev;
}

hid_device* hid_open_path(const char*) { return nullptr; }

int hid_set_nonblocking(hid_device* dev, int nonblock)
{
    sim::RequireOpen(dev, "hid_set_nonblocking");
    dev->nonBlocking = nonblock != 0;
    return 0;
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    sim::RequireOpen(dev, "hid_write");
    sim::State& s = sim::S();
    ++s.writes;
    ++s.writesSinceFailSet;
    if (dev->dead) return -1;
    if (s.writeFailFrom > 0 && s.writesSinceFailSet >= s.writeFailFrom) return -1;
    if (!data || length == 0) return -1;

    s.written.emplace_back(data, data + length);
    // Byte 0 is the report number; the text runs from byte 1 to its NUL,
    // within the 64 data bytes.
    const size_t limit = std::min(length, sim::kDataBytes + 1);
    size_t end = 1;
    while (end < limit && data[end] != 0) ++end;
    const std::string text(reinterpret_cast<const char*>(data) + 1, end > 1 ? end - 1 : 0);

    if (text == sim::kPoll) {
        ++s.polls;
        const bool silent = s.silentFrom > 0 && s.commandsSinceSilentSet >= s.silentFrom;
        if (!silent && !s.pollAnswer.empty()) sim::Enqueue(s.pollAnswer, s.pollDelayMs);
        return static_cast<int>(length);
    }

    ++s.commandsSinceSilentSet;
    const bool silent = s.silentFrom > 0 && s.commandsSinceSilentSet >= s.silentFrom;
    // A silent pager has hung: it neither answers nor takes the command.
    if (!silent) {
        const sim::Replacement* replacement = sim::FindReplacement(text);
        std::string answer;
        if (replacement) {
            answer = replacement->answer;
            if (replacement->apply) sim::Answer(text, true);
        } else {
            answer = sim::Answer(text, true);
        }
        if (!answer.empty()) sim::Enqueue(answer, s.latencyMs);
    }
    // Last: the hook may unplug or close the handle, which must not be
    // touched after it.
    if (s.onCommand) {
        auto hook = s.onCommand;
        hook(text);
    }
    return static_cast<int>(length);
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    return sim::Read(dev, data, length, milliseconds, "hid_read_timeout");
}

int hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    sim::RequireOpen(dev, "hid_read");
    return sim::Read(dev, data, length, dev->nonBlocking ? 0 : -1, "hid_read");
}

int hid_send_feature_report(hid_device*, const unsigned char*, size_t) { return -1; }
int hid_get_feature_report(hid_device*, unsigned char*, size_t) { return -1; }
int hid_get_input_report(hid_device*, unsigned char*, size_t) { return -1; }

void hid_close(hid_device* dev)
{
    if (!dev) return;
    sim::RequireOpen(dev, "hid_close");
    sim::S().handles.erase(dev);
    ++sim::S().closes;
    delete dev;
}

int hid_get_manufacturer_string(hid_device*, wchar_t*, size_t) { return -1; }
int hid_get_product_string(hid_device*, wchar_t*, size_t) { return -1; }
int hid_get_serial_number_string(hid_device*, wchar_t*, size_t) { return -1; }
struct hid_device_info* hid_get_device_info(hid_device*) { return nullptr; }
int hid_get_indexed_string(hid_device*, int, wchar_t*, size_t) { return -1; }

// hidapi promises a text here, never none.
const wchar_t* hid_error(hid_device*) { return L"simulated pager: no error text"; }

const struct hid_api_version* hid_version(void)
{
    static const hid_api_version version = {HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR,
                                            HID_API_VERSION_PATCH};
    return &version;
}

const char* hid_version_str(void) { return HID_API_VERSION_STR; }

}  // extern "C"
