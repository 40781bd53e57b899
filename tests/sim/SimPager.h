// A simulated pager behind the hidapi C API. Test executables link this in
// place of the system's hidapi: hid_enumerate, hid_open, hid_write, hid_read,
// ... then talk to an in-memory pager that answers as the real one does, and
// whose switches let a test unplug it, silence it or make it answer wrongly.
//
// What the device leaves open (how fast it answers, whether it replies to
// the keep-alive, the text around the key words) is a switch. Reset() sets
// the hardest choices a legal pager may make and the tool can meet:
//   - every answer comes 2 ms after its command (SetLatencyMs), so the
//     tool's answer wait really waits;
//   - every keep-alive is replied to at once with "Poll ok" (SetPollAnswer),
//     which the drain before each command must take away;
//   - Wordy wording (SetWording): the key words and values wrapped in more
//     of the pager's own text and line ends, and the bytes after an input
//     report's NUL left as the previous report left them;
//   - a blank memory: every slot free with type 0 and no text, no pager
//     name, every setting 0, firmware "Zindelbox Pager V2.3";
//   - the real steady clock, not a manual one (UseManualClock).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct Slot {
    std::string text;           // bytes, at most 26
    uint8_t address[16] = {};   // all zero: free
    uint8_t type = 0;           // the byte after the digits of the address
                                // command, 0 when the command ended there
};

// What the pager keeps. Texts are single-byte (Windows-1252) strings.
struct Memory {
    std::string name;
    int debug = 0;
    int eVibration = 0;
    int konfiguration = 0;
    int sprache = 0;
    std::string firmware = "Zindelbox Pager V2.3";
    Slot slots[64];
    bool learnMode = false;
};

// Back to the start: pager absent, memory blank, the switches at the hard
// defaults above (no fault armed), every record and counter cleared.
void Reset();

// Present or absent, at any moment. Unplugging makes an open handle dead:
// its writes and reads fail until it is closed.
void Plug();
void Unplug();
bool Present();
// True while the tool holds an open handle that has not been closed.
bool HandleOpen();

Memory& GetMemory();

// hid_open gives none although the pager is listed.
void SetOpenFails(bool fails);
// From the Nth command on (counted from 1 from this call, keep-alives not
// counted) no answer comes, to keep-alives neither, and the commands are not
// applied. 0 switches it off.
void SetSilentFromCommand(int n);
// The Nth call of hid_write and every later one fail (counted from 1 from
// this call, keep-alives included); a failed write is not recorded. 0
// switches it off.
void SetWriteFailFromWrite(int n);
// Answer a command whose text starts with `commandPrefix` with `answer`
// instead of the pager's own answer (the write still takes effect unless
// `apply` is false). An empty answer means: no answer at all. Of several
// matching prefixes the longest wins; setting a prefix again replaces it.
void SetReplacement(const std::string& commandPrefix, const std::string& answer, bool apply = true);
void ClearReplacements();
// A reply to each keep-alive ("Poll!"), readable `delayMs` after it was
// written (0: at once); an empty text means no reply at all.
void SetPollAnswer(const std::string& answer, int delayMs = 0);
// The text around the key words and values, which is the pager's own.
// Both wordings carry every key word and value where the tool looks for
// them: a settings value right after the answer's first colon (the pager
// name after one blank, up to a CR), a slot text between the first "Text:"
// and the first 0x03, the address digits and type right after the first
// 0x03, a learned address right after the report's first colon. Terse
// gives little more than that, with zeros after each report's NUL; Wordy
// adds words before the key words and line ends and words after the values
// (as far as the report has room), and leaves the bytes after a report's
// NUL as the previous report left them.
enum class Wording { Terse, Wordy };
void SetWording(Wording wording);
// Answers become readable only this many milliseconds after the command.
void SetLatencyMs(int ms);
// The clock that says when a report becomes readable. Reset gives the real
// steady clock, which the window tests run on. UseManualClock stops it where
// it stands: from then on it moves only when the test moves it
// (AdvanceClockMs) and when a read waits for a report (hid_read_timeout, a
// blocking hid_read), which moves it on by the wait instead of sleeping. A
// test can then say "not readable before its time, readable after it"
// however fast or slow the machine runs.
void UseManualClock();
// Lets `ms` milliseconds pass for the pager: moves the manual clock on, or
// sleeps that long on the real one.
void AdvanceClockMs(int ms);
// An unasked input report (a learn report, a stray answer), readable at once.
// Reports are read in the order they become readable; unplugging drops them.
void QueueReport(const std::string& text);
// Called with each command's text right after it was written (not for
// keep-alives); the test may unplug, queue reports or close the window there.
void SetOnCommand(std::function<void(const std::string&)> hook);

// The record: every report written (65 bytes each, as given to hid_write).
// A use of a handle that is not open (closed, or never opened) stops the
// program with a message: it is a fault of the tool.
const std::vector<std::vector<uint8_t>>& WrittenReports();
// The texts of the written reports (up to their first NUL), keep-alives left out.
std::vector<std::string> Commands();
// The texts of the input reports that hid_read delivered, in order: answers,
// keep-alive replies and unasked reports alike (each up to its first NUL).
std::vector<std::string> Delivered();
// The number of keep-alives written.
int PollCount();
int ReadCount();       // calls of hid_read
int WriteCount();      // calls of hid_write, failed ones included
int EnumerateCount();  // calls of hid_enumerate
int OpenCount();       // successful hid_open
int CloseCount();      // hid_close
// Empties the record and sets the counters back to 0 (switches stay).
void ClearRecord();

// The pager's answer formats in the present wording, for tests that build
// their own answers.
std::string SlotTextAnswer(unsigned slot, const std::string& text);
std::string SlotAddressAnswer(unsigned slot, const uint8_t address[16], uint8_t type);
std::string LearnReport(const uint8_t address[16], uint8_t type);

}  // namespace sim
