// The simulated pager that the window tests run against: if it answers in
// the wrong format, forgets a write or keeps a dead handle alive, every test
// built on it proves nothing.
#include <gtest/gtest.h>

#include <hidapi.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "link/Protocol.h"
#include "tests/sim/SimPager.h"

namespace {

constexpr unsigned short kVendor = 0x20A0;
constexpr unsigned short kProduct = 0x4102;

// A 65-byte output report as the tool frames it.
std::vector<unsigned char> Frame(const std::string& text)
{
    std::vector<unsigned char> report(65, 0);
    std::memcpy(report.data() + 1, text.data(), std::min<size_t>(text.size(), 63));
    return report;
}

class SimPagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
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

    // The text of the next input report, or "<none>" when none is waiting.
    std::string Read()
    {
        unsigned char buffer[65];
        std::memset(buffer, 0xEE, sizeof buffer);
        const int got = hid_read(dev, buffer, sizeof buffer);
        if (got == 0) return "<none>";
        if (got < 0) return "<error>";
        EXPECT_EQ(64, got);
        const auto* end = static_cast<const unsigned char*>(std::memchr(buffer, 0, 64));
        return std::string(reinterpret_cast<char*>(buffer), end ? end - buffer : 64);
    }

    // One command and its answer, as the tool's exchange sees it.
    std::string Exchange(const std::string& command)
    {
        EXPECT_EQ(65, Write(command)) << command;
        return Read();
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
    EXPECT_EQ("<none>", Read());
    ASSERT_EQ(65, Write(">@"));

    unsigned char small[12];
    std::memset(small, 0xEE, sizeof small);
    EXPECT_EQ(8, hid_read(dev, small, 8));
    EXPECT_EQ(0, std::memcmp(small, "Zindelbo", 8));
    for (size_t i = 8; i < sizeof small; ++i) EXPECT_EQ(0xEE, small[i]) << i;
    EXPECT_EQ("<none>", Read());  // the report was consumed whole

    ASSERT_EQ(65, Write(">@"));
    unsigned char full[65];
    std::memset(full, 0xEE, sizeof full);
    ASSERT_EQ(64, hid_read(dev, full, sizeof full));
    const std::string firmware = "Zindelbox Pager V2.3";
    EXPECT_EQ(0, std::memcmp(full, firmware.data(), firmware.size()));
    for (size_t i = firmware.size(); i < 64; ++i) EXPECT_EQ(0, full[i]) << i;
    EXPECT_EQ(0xEE, full[64]);
}

TEST_F(SimPagerTest, UnplugKillsTheOpenHandleUntilItIsClosed)
{
    ASSERT_EQ(65, Write(">@"));  // an answer waits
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
    EXPECT_EQ("<none>", Read());
    EXPECT_EQ("Zindelbox Pager V2.3", Exchange(">@"));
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
    EXPECT_EQ(0, sim::PollCount());
    EXPECT_EQ(0, sim::ReadCount());
}

TEST_F(SimPagerTest, KeepAliveIsUnansweredUnlessAskedFor)
{
    Write("Poll!");
    EXPECT_EQ("<none>", Read());
    sim::SetPollAnswer("Poll ok");
    Write("Poll!");
    EXPECT_EQ("Poll ok", Read());
}

TEST_F(SimPagerTest, AnswerBecomesReadableOnlyAfterTheLatency)
{
    sim::SetLatencyMs(80);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(65, Write(">@"));
    sim::QueueReport("unasked");  // not held back by the pending answer
    EXPECT_EQ("unasked", Read());
    std::string answer = Read();
    EXPECT_EQ("<none>", answer);
    while (answer == "<none>" && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        answer = Read();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
    EXPECT_EQ("Zindelbox Pager V2.3", answer);
}

TEST_F(SimPagerTest, BlockingReadsWaitForALateAnswer)
{
    sim::SetLatencyMs(30);
    ASSERT_EQ(65, Write(">@"));
    unsigned char buffer[65];
    EXPECT_EQ(0, hid_read_timeout(dev, buffer, sizeof buffer, 1));
    EXPECT_EQ(64, hid_read_timeout(dev, buffer, sizeof buffer, 1000));
    ASSERT_EQ(65, Write(">@"));
    hid_set_nonblocking(dev, 0);
    EXPECT_EQ(64, hid_read(dev, buffer, sizeof buffer));
    EXPECT_EQ(0, hid_read(dev, buffer, sizeof buffer)) << "nothing queued: no endless wait";
}

TEST_F(SimPagerTest, SilenceStartsAtTheNthCommandAndIgnoresKeepAlives)
{
    sim::SetPollAnswer("Poll ok");
    sim::SetSilentFromCommand(2);
    Write("Poll!");
    EXPECT_EQ("Poll ok", Read());
    EXPECT_EQ("Debug:0", Exchange(">List Debug"));
    EXPECT_EQ("<none>", Exchange(">Setze Debug:001"));
    EXPECT_EQ(0, sim::GetMemory().debug) << "a silent pager takes nothing";
    Write("Poll!");
    EXPECT_EQ("<none>", Read());
    EXPECT_EQ("<none>", Exchange(">@"));

    sim::SetSilentFromCommand(0);
    EXPECT_EQ("Debug:0", Exchange(">List Debug"));
    sim::SetSilentFromCommand(1);  // counted from now: the very next command
    EXPECT_EQ("<none>", Exchange(">List Debug"));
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
    EXPECT_EQ("<none>", Exchange(">Setze Debug:000"));
    EXPECT_EQ("Debug:0", Exchange(">List Debug"));

    sim::ClearReplacements();
    EXPECT_EQ("Setze Konfiguration uebernommen", Exchange(">Setze Konfiguration:3"));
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
    EXPECT_EQ("Debug:0", Exchange(">List Debug"));
    EXPECT_EQ(65, Write(">Bootloader"));  // the write itself went through
    EXPECT_EQ("<error>", Read());
    EXPECT_EQ((std::vector<std::string>{">List Debug", ">Bootloader"}), seen);
}

// Every write command lands in the pager's memory where the tool's own
// command formatters put it.
TEST_F(SimPagerTest, WriteCommandsChangeTheMemory)
{
    char command[96];
    const uint8_t address[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    proto::SlotTextCommand(command, sizeof command, 63, "K\xFC" "che");
    EXPECT_EQ("Pos:63 Text uebernommen", Exchange(command));
    proto::SlotAddressCommand(command, sizeof command, 63, address, 'B');
    EXPECT_EQ("Pos:63 Adresse uebernommen", Exchange(command));
    proto::SlotTextCommand(command, sizeof command, 0, "");
    EXPECT_EQ("Pos:0 Text uebernommen", Exchange(command));
    proto::EVibrationCommand(command, sizeof command, 13);
    EXPECT_EQ("Setze E_Vibration uebernommen", Exchange(command));
    proto::KonfigurationCommand(command, sizeof command, 2);
    EXPECT_EQ("Setze Konfiguration uebernommen", Exchange(command));
    proto::PagerNameCommand(command, sizeof command, "Werkstatt");
    EXPECT_EQ("Setze Adresstext uebernommen", Exchange(command));
    EXPECT_EQ("Setze Debug uebernommen", Exchange(proto::kSetDebugOn));
    EXPECT_EQ("Setze Sprache uebernommen", Exchange(proto::kSetEnglish));
    EXPECT_EQ("Setze Lernmodus : 1 uebernommen", Exchange(proto::kLearnModeOn));

    const sim::Memory& m = sim::GetMemory();
    EXPECT_EQ("K\xFC" "che", m.slots[63].text);
    EXPECT_EQ(0, std::memcmp(address, m.slots[63].address, 16));
    EXPECT_EQ('B', m.slots[63].type);
    EXPECT_EQ("", m.slots[0].text);
    EXPECT_EQ(13, m.eVibration);
    EXPECT_EQ(2, m.konfiguration);
    EXPECT_EQ("Werkstatt", m.name);
    EXPECT_EQ(1, m.debug);
    EXPECT_EQ(1, m.sprache);
    EXPECT_TRUE(m.learnMode);

    EXPECT_EQ("Setze Sprache uebernommen", Exchange(proto::kSetGerman));
    EXPECT_EQ("Setze Debug uebernommen", Exchange(proto::kSetDebugOff));
    EXPECT_EQ("Setze Lernmodus : 0 uebernommen", Exchange(proto::kLearnModeOff));
    proto::PagerNameCommand(command, sizeof command, "");
    Exchange(command);
    EXPECT_EQ(0, m.sprache);
    EXPECT_EQ(0, m.debug);
    EXPECT_FALSE(m.learnMode);
    EXPECT_EQ("", m.name);
}

TEST_F(SimPagerTest, AddressCommandWithoutTypeStoresTypeZeroCharacter)
{
    const uint8_t zero[16] = {};
    sim::GetMemory().slots[5].type = 'C';
    sim::GetMemory().slots[5].address[0] = 0x42;
    char command[96];
    proto::SlotAddressCommand(command, sizeof command, 5, zero, 0);  // ends after the digits
    EXPECT_EQ("Pos:5 Adresse uebernommen", Exchange(command));
    EXPECT_EQ('0', sim::GetMemory().slots[5].type);
    EXPECT_EQ(0, std::memcmp(zero, sim::GetMemory().slots[5].address, 16));

    // The pager reads lower-case digits the same.
    std::string lower = std::string(">SetzeA:6 \x03") + "0123456789abcdef0123456789ABCDEF" + "X Ende";
    EXPECT_EQ("Pos:6 Adresse uebernommen", Exchange(lower));
    EXPECT_EQ(0xAB, sim::GetMemory().slots[6].address[5]);
    EXPECT_EQ('X', sim::GetMemory().slots[6].type);
}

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
        EXPECT_EQ("Fehler: unbekannter Befehl", Exchange(command));
    }
    const sim::Memory fresh;
    const sim::Memory& m = sim::GetMemory();
    EXPECT_EQ(fresh.eVibration, m.eVibration);
    EXPECT_EQ(fresh.sprache, m.sprache);
    for (const sim::Slot& slot : m.slots) {
        EXPECT_EQ("", slot.text);
        EXPECT_EQ('0', slot.type);
    }
}

// The answers read back with the tool's own parsers: what the pager holds
// is what the tool gets.
TEST_F(SimPagerTest, ReadAnswersParseWithTheToolsParsers)
{
    sim::Memory& m = sim::GetMemory();
    m.name = "Werkstatt";
    m.debug = 1;
    m.eVibration = 12;
    m.konfiguration = 3;
    m.sprache = 1;
    m.slots[17].text = "Tor Nord";
    const uint8_t address[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    std::memcpy(m.slots[17].address, address, 16);
    m.slots[17].type = '2';

    std::string answer = Exchange(proto::kListAdresstext);
    EXPECT_TRUE(proto::Contains(answer.c_str(), proto::kKeyAdresstext));
    EXPECT_EQ("Werkstatt", proto::PagerName(answer.c_str()));
    answer = Exchange(proto::kListDebug);
    EXPECT_TRUE(proto::Contains(answer.c_str(), proto::kKeyDebug));
    EXPECT_EQ(1, proto::DebugValue(answer.c_str()));
    answer = Exchange(proto::kListEVibration);
    EXPECT_TRUE(proto::EVibrationAccepted(answer.c_str()));
    EXPECT_EQ(12, proto::EVibrationValue(answer.c_str()));
    answer = Exchange(proto::kListKonfiguration);
    EXPECT_TRUE(proto::Contains(answer.c_str(), proto::kKeyKonfiguration));
    EXPECT_EQ(3, proto::SingleDigitValue(answer.c_str()));
    answer = Exchange(proto::kListSprache);
    EXPECT_TRUE(proto::Contains(answer.c_str(), proto::kKeySprache));
    EXPECT_EQ(1, proto::SingleDigitValue(answer.c_str()));
    EXPECT_EQ(23, proto::FirmwareVersion(Exchange(proto::kVersionQuery).c_str(), 1));

    char command[96];
    proto::SlotReadTextCommand(command, sizeof command, 17);
    char text[30];
    ASSERT_TRUE(proto::SlotText(Exchange(command).c_str(), text));
    EXPECT_STREQ("Tor Nord", text);
    proto::SlotReadAddressCommand(command, sizeof command, 17);
    uint8_t read[16] = {};
    uint8_t type = 0;
    ASSERT_TRUE(proto::SlotAddress(Exchange(command).c_str(), read, &type));
    EXPECT_EQ(0, std::memcmp(address, read, 16));
    EXPECT_EQ('2', type);

    // A free slot reads back free, with type '0'.
    proto::SlotReadAddressCommand(command, sizeof command, 0);
    ASSERT_TRUE(proto::SlotAddress(Exchange(command).c_str(), read, &type));
    EXPECT_EQ(0, std::memcmp(sim::Slot().address, read, 16));
    EXPECT_EQ('0', type);

    sim::QueueReport(sim::LearnReport(address, 'A'));
    uint8_t learned[16] = {};
    ASSERT_TRUE(proto::LearnReport(Read().c_str(), learned, &type));
    EXPECT_EQ(0, std::memcmp(address, learned, 16));
    EXPECT_EQ('A', type);
}

TEST_F(SimPagerTest, DefaultsReadBackAsThePagerStartsAndEVibrationIsZeroPadded)
{
    EXPECT_EQ("  Zindelbox  ", proto::PagerName(Exchange(proto::kListAdresstext).c_str()));
    EXPECT_EQ("E_Vibration:000", Exchange(proto::kListEVibration));
    sim::GetMemory().eVibration = 5;
    const std::string answer = Exchange(proto::kListEVibration);
    EXPECT_EQ("E_Vibration:005", answer);
    EXPECT_TRUE(proto::EVibrationAccepted(answer.c_str()));
}

// Whatever the memory holds, no answer outgrows one report, and the parts
// the tool reads survive the cut.
TEST_F(SimPagerTest, LongContentIsCutToFitOneReport)
{
    sim::GetMemory().name = std::string(70, 'N');
    std::string answer = Exchange(proto::kListAdresstext);
    EXPECT_LE(answer.size(), 64u);
    EXPECT_EQ("\r\n", answer.substr(answer.size() - 2));
    EXPECT_EQ(std::string(50, 'N'), proto::PagerName(answer.c_str()));

    sim::GetMemory().slots[40].text = std::string(70, 'T');
    char command[96];
    proto::SlotReadTextCommand(command, sizeof command, 40);
    answer = Exchange(command);
    EXPECT_LE(answer.size(), 64u);
    char text[30];
    ASSERT_TRUE(proto::SlotText(answer.c_str(), text));
    EXPECT_EQ(std::string(26, 'T'), text);

    // The pager keeps at most 26 characters of a slot text.
    const std::string longText = ">SetzeT:3 \x02" + std::string(30, 'L') + "\x03 Ende";
    EXPECT_EQ("Pos:3 Text uebernommen", Exchange(longText));
    EXPECT_EQ(std::string(26, 'L'), sim::GetMemory().slots[3].text);
}

TEST_F(SimPagerTest, ResetPutsEverythingBack)
{
    sim::GetMemory().eVibration = 9;
    sim::SetSilentFromCommand(1);
    sim::SetWriteFailFromWrite(5);
    sim::SetReplacement(">@", "x");
    sim::SetPollAnswer("p");
    sim::SetLatencyMs(500);
    sim::SetOpenFails(true);
    Write(">@");
    sim::QueueReport("left over");
    sim::SetOnCommand([](const std::string&) { FAIL() << "hook kept over a reset"; });

    sim::Reset();
    EXPECT_FALSE(sim::Present());
    EXPECT_TRUE(sim::WrittenReports().empty());
    EXPECT_EQ(0, sim::WriteCount());
    EXPECT_EQ(0, sim::GetMemory().eVibration);
    // The handle from before the reset is dead but still closable.
    EXPECT_EQ(-1, Write(">@"));
    hid_close(dev);
    dev = nullptr;

    sim::Plug();
    dev = hid_open(kVendor, kProduct, nullptr);
    ASSERT_NE(nullptr, dev);
    hid_set_nonblocking(dev, 1);
    EXPECT_EQ("<none>", Read());
    Write("Poll!");
    EXPECT_EQ("<none>", Read());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("Zindelbox Pager V2.3", Exchange(">@"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

}  // namespace
