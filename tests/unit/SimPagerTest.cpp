// The simulated pager that the window tests run against: its switches, its
// record and its handles. If a switch does not do what it says, a write is
// forgotten or a dead handle kept alive, every test built on it proves
// nothing. What it answers, in the device's own terms, is the business of
// the contract test. The pager's clock is held here and moved by the tests,
// so "not before its time, there after it" holds however busy the machine.
#include <gtest/gtest.h>

#include <hidapi.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/SimPager.h"

namespace {

constexpr unsigned short kVendor = 0x20A0;
constexpr unsigned short kProduct = 0x4102;
const std::string kNone = "<none>";
constexpr int kToolWaitMs = 2500;  // as long as the tool waits for an answer

// A 65-byte output report: report number 0, the text, zeros.
std::vector<unsigned char> Frame(const std::string& text)
{
    std::vector<unsigned char> report(65, 0);
    std::memcpy(report.data() + 1, text.data(), std::min<size_t>(text.size(), 63));
    return report;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SimPagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::UseManualClock();
        sim::Plug();
        dev = hid_open(kVendor, kProduct, nullptr);
        ASSERT_NE(nullptr, dev);
        ASSERT_EQ(0, hid_set_nonblocking(dev, 1));
    }
    void TearDown() override
    {
        if (dev) hid_close(dev);
        sim::Reset();
    }

    int Write(const std::string& text)
    {
        const auto report = Frame(text);
        return hid_write(dev, report.data(), report.size());
    }

    // The text of the next input report (up to its NUL), or kNone when none
    // is waiting.
    std::string Read()
    {
        unsigned char buffer[65];
        std::memset(buffer, 0xEE, sizeof buffer);
        const int got = hid_read(dev, buffer, sizeof buffer);
        if (got == 0) return kNone;
        if (got < 0) return "<error>";
        EXPECT_EQ(64, got);
        const auto* end = static_cast<const unsigned char*>(std::memchr(buffer, 0, 64));
        return std::string(reinterpret_cast<char*>(buffer), end ? end - buffer : 64);
    }

    // The next report within `ms` milliseconds of the pager's clock, read
    // every millisecond, or kNone.
    std::string ReadWithin(int ms)
    {
        std::string text = Read();
        for (int waited = 0; text == kNone && waited < ms; ++waited) {
            sim::AdvanceClockMs(1);
            text = Read();
        }
        return text;
    }

    // One command and its answer as the tool makes the exchange: the
    // keep-alive, whatever waits dropped, the command, then as long a wait
    // for the answer as the tool's.
    std::string Exchange(const std::string& command)
    {
        EXPECT_EQ(65, Write("Poll!"));
        while (Read() != kNone) {
        }
        EXPECT_EQ(65, Write(command)) << command;
        return ReadWithin(kToolWaitMs);
    }

    // Nothing to read now, nor a minute later.
    void ExpectNothingEver()
    {
        EXPECT_EQ(kNone, Read());
        sim::AdvanceClockMs(60000);
        EXPECT_EQ(kNone, Read());
    }

    hid_device* dev = nullptr;
};

TEST(SimPagerDevice, EnumeratesOnlyThePagerAndOnlyWhenPresent)
{
    struct Case {
        bool present;
        unsigned short vendor, product;
        bool listed;
    } cases[] = {
        {true, kVendor, kProduct, true}, {true, 0, 0, true},        {true, kVendor, 0, true},
        {true, 0x20A1, kProduct, false}, {true, kVendor, 0x4103, false}, {false, kVendor, kProduct, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present << " " << c.vendor << ":" << c.product);
        sim::Reset();
        if (c.present) sim::Plug();
        hid_device_info* list = hid_enumerate(c.vendor, c.product);
        ASSERT_EQ(c.listed, list != nullptr);
        if (list) {
            EXPECT_EQ(kVendor, list->vendor_id);
            EXPECT_EQ(kProduct, list->product_id);
            EXPECT_EQ(nullptr, list->next);
        }
        hid_free_enumeration(list);  // also for none
        EXPECT_EQ(1, sim::EnumerateCount());
    }
    sim::Reset();
}

TEST(SimPagerDevice, EachOpenGivesItsOwnHandleAndCloseReleasesIt)
{
    sim::Reset();
    EXPECT_EQ(nullptr, hid_open(kVendor, kProduct, nullptr));  // absent
    sim::Plug();
    sim::SetOpenFails(true);
    EXPECT_EQ(nullptr, hid_open(kVendor, kProduct, nullptr));
    hid_device_info* list = hid_enumerate(kVendor, kProduct);
    EXPECT_NE(nullptr, list) << "a pager whose open fails is still listed";
    hid_free_enumeration(list);
    sim::SetOpenFails(false);
    EXPECT_FALSE(sim::HandleOpen());

    hid_device* first = hid_open(kVendor, kProduct, nullptr);
    hid_device* second = hid_open(kVendor, kProduct, nullptr);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(2, sim::OpenCount());
    hid_close(first);
    EXPECT_TRUE(sim::HandleOpen());
    hid_close(second);
    EXPECT_FALSE(sim::HandleOpen());
    EXPECT_EQ(2, sim::CloseCount());
    hid_close(nullptr);  // allowed, as in hidapi
    sim::Reset();
}

TEST(SimPagerDeathTest, UseOfAClosedHandleStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sim::Reset();
    sim::Plug();
    hid_device* dev = hid_open(kVendor, kProduct, nullptr);
    ASSERT_NE(nullptr, dev);
    hid_close(dev);
    const auto report = Frame(">@");
    unsigned char buffer[65];
    EXPECT_DEATH(hid_write(dev, report.data(), report.size()), "not open");
    EXPECT_DEATH(hid_read(dev, buffer, sizeof buffer), "not open");
    EXPECT_DEATH(hid_read(nullptr, buffer, sizeof buffer), "not open");
    EXPECT_DEATH(hid_close(dev), "not open");
    sim::Reset();
}

TEST_F(SimPagerTest, ReadDeliversOneReportOfSixtyFourBytesAndNeverMoreThanAsked)
{
    sim::SetWording(sim::Wording::Terse);
    EXPECT_EQ(kNone, Read());
    const std::string text = "Report one, twenty-six ch";
    sim::QueueReport(text);

    unsigned char small[12];
    std::memset(small, 0xEE, sizeof small);
    EXPECT_EQ(8, hid_read(dev, small, 8));
    EXPECT_EQ(0, std::memcmp(small, text.data(), 8));
    for (size_t i = 8; i < sizeof small; ++i) EXPECT_EQ(0xEE, small[i]) << i;
    EXPECT_EQ(kNone, Read());  // the report was consumed whole

    sim::QueueReport(text);
    unsigned char full[65];
    std::memset(full, 0xEE, sizeof full);
    ASSERT_EQ(64, hid_read(dev, full, sizeof full));
    EXPECT_EQ(0, std::memcmp(full, text.data(), text.size()));
    for (size_t i = text.size(); i < 64; ++i) EXPECT_EQ(0, full[i]) << i;  // Terse: zeros
    EXPECT_EQ(0xEE, full[64]);
}

// Wordy leaves the bytes after a report's NUL as the previous report left
// them: only the text up to the NUL is the answer.
TEST_F(SimPagerTest, WordyKeepsTheLastReportsBytesBehindTheNul)
{
    sim::SetWording(sim::Wording::Wordy);
    sim::QueueReport(std::string(40, 'L'));
    sim::QueueReport("short");
    unsigned char buffer[64];
    ASSERT_EQ(64, hid_read(dev, buffer, sizeof buffer));
    ASSERT_EQ(64, hid_read(dev, buffer, sizeof buffer));
    EXPECT_EQ(0, std::memcmp(buffer, "short\0", 6));
    EXPECT_EQ(std::string(34, 'L'), std::string(reinterpret_cast<char*>(buffer) + 6, 34));
    EXPECT_EQ(0, buffer[40]);
    EXPECT_EQ((std::vector<std::string>{std::string(40, 'L'), "short"}), sim::Delivered());
}

TEST_F(SimPagerTest, UnplugKillsTheOpenHandleUntilItIsClosed)
{
    ASSERT_EQ(65, Write(">@"));  // an answer is on its way
    sim::Unplug();
    EXPECT_EQ(-1, Write(">@"));
    EXPECT_EQ("<error>", Read());
    EXPECT_EQ(nullptr, hid_enumerate(kVendor, kProduct));
    EXPECT_EQ(nullptr, hid_open(kVendor, kProduct, nullptr));
    EXPECT_TRUE(sim::HandleOpen());

    // Plugged in again, the old handle stays dead; a new one works and
    // nothing of the old device's input is left.
    sim::Plug();
    EXPECT_EQ(-1, Write(">@"));
    hid_close(dev);
    dev = hid_open(kVendor, kProduct, nullptr);
    ASSERT_NE(nullptr, dev);
    hid_set_nonblocking(dev, 1);
    ExpectNothingEver();
    EXPECT_TRUE(Has(Exchange(">@"), sim::GetMemory().firmware));
}

TEST_F(SimPagerTest, RecordKeepsEveryReportAndCommandsLeaveOutKeepAlives)
{
    Write("Poll!");
    Write(">List Debug");
    Write("Poll!");
    std::vector<unsigned char> longer = Frame(">@");
    longer[10] = 'x';  // after the NUL: not part of the text
    hid_write(dev, longer.data(), longer.size());

    ASSERT_EQ(4u, sim::WrittenReports().size());
    EXPECT_EQ(longer, sim::WrittenReports()[3]);
    EXPECT_EQ((std::vector<std::string>{">List Debug", ">@"}), sim::Commands());
    EXPECT_EQ(2, sim::PollCount());
    EXPECT_EQ(4, sim::WriteCount());

    sim::ClearRecord();
    EXPECT_TRUE(sim::WrittenReports().empty());
    EXPECT_TRUE(sim::Delivered().empty());
    EXPECT_EQ(0, sim::PollCount());
    EXPECT_EQ(0, sim::ReadCount());
}

// Delivered() holds every report hid_read handed out, in order: keep-alive
// replies, answers and unasked reports; nothing that was not read.
TEST_F(SimPagerTest, DeliveredRecordsWhatWasReadInOrder)
{
    sim::SetPollAnswer("reply");
    sim::QueueReport("unasked");
    const std::string answer = Exchange(">List Sprache");
    Write("Poll!");  // its reply is never read
    EXPECT_EQ((std::vector<std::string>{"unasked", "reply", answer}), sim::Delivered());
}

// By default each keep-alive is replied to at once; the reply can be
// changed, delayed or switched off.
TEST_F(SimPagerTest, KeepAliveReplyAtOnceByDefaultAndAsTheSwitchSays)
{
    Write("Poll!");
    EXPECT_EQ("Poll ok", Read());
    EXPECT_EQ(kNone, Read());

    sim::SetPollAnswer("");
    Write("Poll!");
    ExpectNothingEver();

    sim::SetPollAnswer("late", 200);
    Write("Poll!");
    sim::AdvanceClockMs(199);
    EXPECT_EQ(kNone, Read());
    sim::AdvanceClockMs(1);
    EXPECT_EQ("late", Read());
    EXPECT_EQ(kNone, Read());
}

// Not a millisecond early, and there the moment its time has come; an
// unasked report is not held back behind it.
TEST_F(SimPagerTest, AnswerBecomesReadableOnlyAfterTheLatency)
{
    for (const int latencyMs : {1, 80, kToolWaitMs}) {
        SCOPED_TRACE(testing::Message() << latencyMs << " ms");
        sim::SetLatencyMs(latencyMs);
        ASSERT_EQ(65, Write(">@"));
        sim::QueueReport("unasked");
        EXPECT_EQ("unasked", Read());
        EXPECT_EQ(kNone, Read());
        sim::AdvanceClockMs(latencyMs - 1);
        EXPECT_EQ(kNone, Read());
        sim::AdvanceClockMs(1);
        const std::string answer = Read();
        EXPECT_TRUE(Has(answer, sim::GetMemory().firmware)) << answer;
        EXPECT_EQ(kNone, Read());
    }
}

// On the real clock (the window tests') an answer is there once its
// latency has passed.
TEST(SimPagerDevice, OnTheRealClockAnAnswerIsThereAfterItsLatency)
{
    sim::Reset();
    sim::Plug();
    sim::SetLatencyMs(30);
    hid_device* dev = hid_open(kVendor, kProduct, nullptr);
    ASSERT_NE(nullptr, dev);
    hid_set_nonblocking(dev, 1);
    const auto report = Frame(">@");
    ASSERT_EQ(65, hid_write(dev, report.data(), report.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    unsigned char buffer[65] = {};
    EXPECT_EQ(64, hid_read(dev, buffer, sizeof buffer));
    EXPECT_TRUE(Has(reinterpret_cast<char*>(buffer), sim::GetMemory().firmware));
    hid_close(dev);
    sim::Reset();
}

// Reports come in the order they become readable, whatever the order of
// the writes; two due at the same moment keep the order they were queued in.
TEST_F(SimPagerTest, ReportsComeInTheOrderTheyBecomeReadable)
{
    sim::SetLatencyMs(20);
    sim::SetPollAnswer("late reply", 300);
    Write("Poll!");
    Write(">List Debug");
    sim::AdvanceClockMs(300);  // both are due
    const std::string first = Read();
    EXPECT_TRUE(Has(first, "Debug")) << first;
    EXPECT_EQ("late reply", Read());

    sim::SetLatencyMs(50);
    sim::SetPollAnswer("early reply", 5);
    Write(">List Debug");
    sim::AdvanceClockMs(10);
    Write("Poll!");  // due at 15, the answer at 50
    sim::AdvanceClockMs(100);
    EXPECT_EQ("early reply", Read());
    EXPECT_TRUE(Has(Read(), "Debug"));

    sim::SetLatencyMs(0);
    sim::SetPollAnswer("same moment", 0);
    Write("Poll!");
    Write(">List Debug");
    sim::QueueReport("queued last");
    EXPECT_EQ("same moment", Read());
    EXPECT_TRUE(Has(Read(), "Debug"));
    EXPECT_EQ("queued last", Read());
}

// A timed read waits its time or until a report is due, whichever comes
// first; a blocking read waits as long as a queued report needs.
TEST_F(SimPagerTest, BlockingReadsWaitForALateAnswer)
{
    const std::string firmware = sim::GetMemory().firmware;
    unsigned char buffer[65];
    sim::SetLatencyMs(30);
    ASSERT_EQ(65, Write(">@"));
    EXPECT_EQ(0, hid_read_timeout(dev, buffer, sizeof buffer, 29));
    sim::AdvanceClockMs(1);
    EXPECT_TRUE(Has(Read(), firmware)) << "the timed read waited its 29 ms";

    sim::SetPollAnswer("late reply", 100);
    Write("Poll!");
    ASSERT_EQ(65, Write(">@"));
    ASSERT_EQ(64, hid_read_timeout(dev, buffer, sizeof buffer, 1000));
    EXPECT_TRUE(Has(reinterpret_cast<char*>(buffer), firmware));
    sim::AdvanceClockMs(69);
    EXPECT_EQ(kNone, Read()) << "the timed read waited only until the answer was due";
    sim::AdvanceClockMs(1);
    EXPECT_EQ("late reply", Read());

    ASSERT_EQ(65, Write(">@"));
    hid_set_nonblocking(dev, 0);
    EXPECT_EQ(64, hid_read(dev, buffer, sizeof buffer));
    EXPECT_EQ(0, hid_read(dev, buffer, sizeof buffer)) << "nothing queued: no endless wait";
}

TEST_F(SimPagerTest, SilenceStartsAtTheNthCommandAndIgnoresKeepAlives)
{
    sim::SetSilentFromCommand(2);
    Write("Poll!");
    EXPECT_EQ("Poll ok", Read());
    EXPECT_TRUE(Has(Exchange(">List Debug"), "Debug"));
    EXPECT_EQ(kNone, Exchange(">Setze Debug:001"));
    EXPECT_EQ(0, sim::GetMemory().debug) << "a silent pager takes nothing";
    Write("Poll!");
    ExpectNothingEver();
    EXPECT_EQ(kNone, Exchange(">@"));

    sim::SetSilentFromCommand(0);
    EXPECT_TRUE(Has(Exchange(">List Debug"), "Debug"));
    sim::SetSilentFromCommand(1);  // counted from now: the very next command
    EXPECT_EQ(kNone, Exchange(">List Debug"));
}

TEST_F(SimPagerTest, WritesFailFromTheNthOnKeepAlivesCounted)
{
    Write(">@");  // before the switch: not counted
    sim::SetWriteFailFromWrite(3);
    EXPECT_EQ(65, Write("Poll!"));
    EXPECT_EQ(65, Write(">List Debug"));
    EXPECT_EQ(-1, Write("Poll!"));
    EXPECT_EQ(-1, Write(">List Sprache"));
    EXPECT_EQ((std::vector<std::string>{">@", ">List Debug"}), sim::Commands());
    EXPECT_EQ(5, sim::WriteCount());
    sim::SetWriteFailFromWrite(0);
    EXPECT_EQ(65, Write(">@"));
}

TEST_F(SimPagerTest, ReplacementAnswersByLongestPrefixAndMayKeepTheWriteOut)
{
    sim::SetReplacement(">Setze", "Fehler");
    sim::SetReplacement(">Setze Konfiguration", "Setze uebernommen", false);
    EXPECT_EQ("Setze uebernommen", Exchange(">Setze Konfiguration:3"));
    EXPECT_EQ(0, sim::GetMemory().konfiguration);
    EXPECT_EQ("Fehler", Exchange(">Setze Debug:001"));
    EXPECT_EQ(1, sim::GetMemory().debug) << "the write still takes effect";

    sim::SetReplacement(">Setze", "");  // set again: replaced, now no answer
    EXPECT_EQ(kNone, Exchange(">Setze Debug:000"));
    EXPECT_EQ(0, sim::GetMemory().debug);

    sim::ClearReplacements();
    const std::string own = Exchange(">Setze Konfiguration:3");
    EXPECT_TRUE(Has(own, "Konfiguration") && Has(own, "uebernommen")) << own;
    EXPECT_EQ(3, sim::GetMemory().konfiguration);
}

TEST_F(SimPagerTest, AnswerOfSixtyFourCharactersComesWithoutNul)
{
    sim::SetReplacement(">X", std::string(70, 'A'));
    EXPECT_EQ(std::string(64, 'A'), Exchange(">X"));
}

TEST_F(SimPagerTest, OnCommandHookSeesCommandsNotKeepAlivesAndMayUnplug)
{
    std::vector<std::string> seen;
    sim::SetOnCommand([&](const std::string& text) {
        seen.push_back(text);
        if (text == ">Bootloader") sim::Unplug();
    });
    Write("Poll!");
    EXPECT_TRUE(Has(Exchange(">List Debug"), "Debug"));
    EXPECT_EQ(65, Write(">Bootloader"));  // the write itself went through
    EXPECT_EQ("<error>", Read());
    EXPECT_EQ((std::vector<std::string>{">List Debug", ">Bootloader"}), seen);
}

// Every write command lands in the memory; the address command's type is
// the byte after the digits as the command carries it, 0 when it ends
// there.
TEST_F(SimPagerTest, WriteCommandsChangeTheMemory)
{
    sim::Memory& m = sim::GetMemory();
    m.slots[5].type = 'C';
    m.slots[5].address[0] = 0x42;
    const struct {
        std::string command;
        const char* keyWord;
    } commands[] = {
        {">SetzeT:63 \x02K\xFC" "che\x03 Ende", "uebernommen"},
        {">SetzeA:63 \x03" "00112233445566778899AABBCCDDEEFFB Ende", "uebernommen"},
        {">SetzeT:0 \x02\x03 Ende", "uebernommen"},
        {">SetzeA:5 \x03" + std::string(32, '0'), "uebernommen"},  // a cleared slot: no type
        {">SetzeA:6 \x03" "0123456789abcdef0123456789ABCDEFX Ende", "uebernommen"},
        {">Setze E_Vibration:013", "uebernommen"},
        {">Setze Konfiguration:2", "Konfiguration"},
        {">Setze Adresstext:Werkstatt", "uebernommen"},
        {">Setze Debug:001", "uebernommen"},
        {">Setze englisch\n", "uebernommen"},
        {">Setze Lernmodus:1", "Lernmodus"},
    };
    for (const auto& c : commands) {
        const std::string answer = Exchange(c.command);
        EXPECT_TRUE(Has(answer, c.keyWord)) << c.command << " -> " << answer;
    }

    const uint8_t address[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ("K\xFC" "che", m.slots[63].text);
    EXPECT_EQ(0, std::memcmp(address, m.slots[63].address, 16));
    EXPECT_EQ('B', m.slots[63].type);
    EXPECT_EQ("", m.slots[0].text);
    EXPECT_EQ(0, std::memcmp(sim::Slot().address, m.slots[5].address, 16));
    EXPECT_EQ(0, m.slots[5].type);
    EXPECT_EQ(0xAB, m.slots[6].address[5]);
    EXPECT_EQ('X', m.slots[6].type);
    EXPECT_EQ(13, m.eVibration);
    EXPECT_EQ(2, m.konfiguration);
    EXPECT_EQ("Werkstatt", m.name);
    EXPECT_EQ(1, m.debug);
    EXPECT_EQ(1, m.sprache);
    EXPECT_TRUE(m.learnMode);

    EXPECT_TRUE(Has(Exchange(">Setze deutsch\n"), "uebernommen"));
    EXPECT_TRUE(Has(Exchange(">Setze Debug:000"), "uebernommen"));
    EXPECT_TRUE(Has(Exchange(">Setze Lernmodus:0"), "Lernmodus : 0"));
    Exchange(">Setze Adresstext:");
    EXPECT_EQ(0, m.sprache);
    EXPECT_EQ(0, m.debug);
    EXPECT_FALSE(m.learnMode);
    EXPECT_EQ("", m.name);
}

// A command the pager cannot take is refused and changes nothing.
TEST_F(SimPagerTest, MalformedCommandsAreRefusedAndChangeNothing)
{
    const char* commands[] = {
        ">Setze deutsch",  // the line feed belongs to the command
        ">LeseT:64",
        ">LeseA:",
        ">SetzeT:64 \x02x\x03 Ende",
        ">SetzeT:1 x Ende",
        ">SetzeA:1 \x03" "0011",
        ">SetzeA:1 \x03" "00112233445566778899AABBCCDDEEGG0 Ende",
        ">Setze E_Vibration:abc",
        ">Setze E_Vibration:256",
        ">List debug",
        "",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        const std::string answer = Exchange(command);
        EXPECT_NE(kNone, answer);
        EXPECT_FALSE(Has(answer, "uebernommen") || Has(answer, "Pos")) << answer;
    }
    const sim::Memory fresh;
    const sim::Memory& m = sim::GetMemory();
    EXPECT_EQ(fresh.eVibration, m.eVibration);
    EXPECT_EQ(fresh.sprache, m.sprache);
    for (const sim::Slot& slot : m.slots) {
        EXPECT_EQ("", slot.text);
        EXPECT_EQ(0, slot.type);
    }
}

// The two wordings differ only in the pager's own text around what the
// tool reads: each Wordy answer is the Terse one with words before it that
// hold no colon, 0x03 or line end (so every first colon, first 0x03 and
// first "Text:" stays where it was) and, room permitting, words after it.
TEST_F(SimPagerTest, WordyWrapsTheTerseAnswerWithoutMovingWhatTheToolReads)
{
    sim::Memory& m = sim::GetMemory();
    m.name = "Werkstatt";
    m.eVibration = 12;
    m.slots[17].text = "Tor Nord";
    m.slots[17].address[3] = 0x5C;
    m.slots[17].type = 'K';
    m.slots[18].text = std::string(26, 'T');
    const std::string commands[] = {
        ">@", ">List Adresstext", ">List Debug", ">List E_Vibration", ">List Konfiguration",
        ">List Sprache", ">LeseT:17", ">LeseA:17", ">LeseT:18", ">LeseA:18",  // slot 18: type 0
        ">Setze Debug:000", ">Setze E_Vibration:012", ">Setze Konfiguration:0",
        ">Setze Adresstext:Werkstatt", ">Setze deutsch\n", ">Setze Lernmodus:1", ">Setze Lernmodus:0",
        ">SetzeT:17 \x02Tor Nord\x03 Ende", ">SetzeA:17 \x03" "0000005C000000000000000000000000K Ende",
        ">Bootloader", ">unknown",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        sim::SetWording(sim::Wording::Terse);
        const std::string terse = Exchange(command);
        sim::SetWording(sim::Wording::Wordy);
        const std::string wordy = Exchange(command);
        const size_t at = wordy.find(terse);
        ASSERT_NE(std::string::npos, at) << wordy;
        EXPECT_EQ(std::string::npos, wordy.substr(0, at).find_first_of(":\x03\r\n")) << wordy;
        EXPECT_GT(wordy.size(), terse.size()) << wordy;
    }
    // The learn report the same way.
    sim::SetWording(sim::Wording::Terse);
    const std::string terse = sim::LearnReport(m.slots[17].address, 'K');
    sim::SetWording(sim::Wording::Wordy);
    const std::string wordy = sim::LearnReport(m.slots[17].address, 'K');
    const size_t at = wordy.find(terse);
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(std::string::npos, wordy.substr(0, at).find_first_of(":\x03\r\n"));
    EXPECT_GT(wordy.size(), terse.size());
}

// Whatever the memory holds, no answer outgrows one report, and the parts
// the tool reads survive the cut: the name keeps its CR, a text its 0x03.
TEST_F(SimPagerTest, LongContentIsCutToFitOneReport)
{
    for (const sim::Wording wording : {sim::Wording::Terse, sim::Wording::Wordy}) {
        sim::SetWording(wording);
        sim::GetMemory().name = std::string(70, 'N');
        std::string answer = Exchange(">List Adresstext");
        EXPECT_LE(answer.size(), 64u);
        EXPECT_TRUE(Has(answer, "Adresstext: " + std::string(50, 'N') + "\r")) << answer;

        sim::GetMemory().slots[40].text = std::string(70, 'T');
        answer = Exchange(">LeseT:40");
        EXPECT_LE(answer.size(), 64u);
        EXPECT_TRUE(Has(answer, "Text:" + std::string(26, 'T')));
        EXPECT_TRUE(Has(answer, "\x03")) << answer;
    }

    // The pager keeps at most 26 characters of a slot text.
    const std::string longText = ">SetzeT:3 \x02" + std::string(30, 'L') + "\x03 Ende";
    EXPECT_TRUE(Has(Exchange(longText), "uebernommen"));
    EXPECT_EQ(std::string(26, 'L'), sim::GetMemory().slots[3].text);
}

// Reset gives the hard defaults: a blank memory, answers 2 ms late on the
// real clock, every keep-alive replied to at once, Wordy; no fault, no
// record.
TEST_F(SimPagerTest, ResetPutsEverythingBackToTheHardDefaults)
{
    sim::GetMemory().eVibration = 9;
    sim::GetMemory().slots[4].type = 'A';
    sim::SetSilentFromCommand(1);
    sim::SetWriteFailFromWrite(5);
    sim::SetReplacement(">@", "x");
    sim::SetPollAnswer("p", 30);
    sim::SetLatencyMs(500);
    sim::SetWording(sim::Wording::Terse);
    sim::SetOpenFails(true);
    Write(">@");
    sim::QueueReport("left over");
    sim::SetOnCommand([](const std::string&) { FAIL() << "hook kept over a reset"; });

    sim::Reset();
    EXPECT_FALSE(sim::Present());
    EXPECT_TRUE(sim::WrittenReports().empty());
    EXPECT_EQ(0, sim::WriteCount());
    const sim::Memory& m = sim::GetMemory();
    EXPECT_EQ(0, m.eVibration);
    EXPECT_EQ("", m.name);
    for (const sim::Slot& slot : m.slots) {
        EXPECT_EQ("", slot.text);
        EXPECT_EQ(0, std::memcmp(sim::Slot().address, slot.address, 16));
        EXPECT_EQ(0, slot.type);
    }
    // The handle from before the reset is dead but still closable.
    EXPECT_EQ(-1, Write(">@"));
    hid_close(dev);
    dev = nullptr;

    sim::Plug();
    dev = hid_open(kVendor, kProduct, nullptr);
    ASSERT_NE(nullptr, dev);
    hid_set_nonblocking(dev, 1);
    EXPECT_EQ(kNone, Read());
    Write("Poll!");
    EXPECT_EQ("Poll ok", Read());
    // The real clock runs again: the answer is there 2 ms later.
    Write(">@");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::string answer = Read();
    // Not earlier, on a clock that the test holds.
    sim::UseManualClock();
    Write(">@");
    sim::AdvanceClockMs(1);
    EXPECT_EQ(kNone, Read());
    sim::AdvanceClockMs(1);
    EXPECT_TRUE(Has(Read(), m.firmware));
    sim::SetWording(sim::Wording::Terse);
    EXPECT_EQ(m.firmware, Exchange(">@"));
    EXPECT_NE(m.firmware, answer) << "Wordy adds the pager's own text";
    EXPECT_TRUE(Has(answer, m.firmware));
}

}  // namespace
