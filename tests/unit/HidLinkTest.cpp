// The exchange with the pager, without a window, against the simulated
// pager: the bytes of every report, the drain, the answer copy, the reads
// and sleeps of the wait, and each way an exchange ends.
#include <gtest/gtest.h>

#include <hidapi.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/State.h"
#include "link/HidLink.h"
#include "tests/sim/SimPager.h"

namespace {

using hidlink::Outcome;

const char kCommand[] = ">List Debug";
const char kAnswer[] = "answer to the command";

// `text` framed over the 65 bytes `before`: report number 0, the text, its
// NUL; the bytes after the NUL stay as they were.
std::vector<uint8_t> Framed(const std::string& text, std::vector<uint8_t> before)
{
    before.resize(65, 0);
    before[0] = 0;
    std::memcpy(before.data() + 1, text.data(), text.size());
    before[1 + text.size()] = 0;
    return before;
}

class HidLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        // Every answer is the test's own: the keep-alive gets none, the
        // command gets kAnswer at once.
        sim::SetPollAnswer("");
        sim::SetLatencyMs(0);
        sim::SetReplacement(kCommand, kAnswer, false);
        sim::Plug();
        std::memset(g_txReport, 0, sizeof g_txReport);
        std::snprintf(g_answer, sizeof g_answer, "before");

        list = hidlink::ListPagers(nullptr);
        ASSERT_NE(nullptr, list);
        dev = hidlink::OpenPager();
        ASSERT_NE(nullptr, dev);
        sim::ClearRecord();

        steps.commandWritten = [this](const char* text, size_t length) { logged.emplace_back(text, length); };
        steps.answered = [this](const char* answer) { answers.emplace_back(answer); };
        steps.sleep = [this](int ms) {
            sleeps.push_back(ms);
            if (onSleep) onSleep();
        };
    }

    void TearDown() override
    {
        if (dev) hid_close(dev);
        hid_free_enumeration(list);
        sim::Reset();
    }

public:
    Outcome Send(const char* text = kCommand) { return hidlink::Exchange(dev, text, steps); }

    hid_device_info* list = nullptr;
    hid_device* dev = nullptr;
    hidlink::Steps steps;
    std::vector<std::string> logged;   // what commandWritten was given
    std::vector<std::string> answers;  // what answered was given
    std::vector<int> sleeps;           // every sleep, in ms
    std::function<void()> onSleep;
};

TEST_F(HidLinkTest, ReportsAreSixtyFiveBytesAndKeepTheTailOfLongerOnes)
{
    sim::SetReplacement(">@", "V", false);
    ASSERT_EQ(Outcome::Answered, Send(kCommand));
    ASSERT_EQ(Outcome::Answered, Send(">@"));
    ASSERT_TRUE(hidlink::KeepAlive(dev, steps.sleep));

    const std::vector<uint8_t> poll = Framed("Poll!", {});
    const std::vector<uint8_t> command = Framed(kCommand, poll);
    const std::vector<uint8_t> pollAfterCommand = Framed("Poll!", command);
    const std::vector<uint8_t> version = Framed(">@", pollAfterCommand);
    const std::vector<std::vector<uint8_t>> expected = {poll, command, pollAfterCommand, version,
                                                        Framed("Poll!", version)};
    EXPECT_EQ(expected, sim::WrittenReports());

    // Spelled out once: ">@", its NUL, then what "Poll!" and ">List Debug"
    // left behind, then the zeros no report reached.
    std::vector<uint8_t> bytes = {0, '>', '@', 0, 'l', '!', 0, 'D', 'e', 'b', 'u', 'g', 0};
    bytes.resize(65, 0);
    EXPECT_EQ(bytes, version);
}

TEST_F(HidLinkTest, CommandOverSixtyThreeCharactersIsCutAndLoggedAsCut)
{
    const std::string text = ">" + std::string(80, 'x');
    sim::SetReplacement(">x", kAnswer, false);
    ASSERT_EQ(Outcome::Answered, Send(text.c_str()));
    EXPECT_EQ(Framed(text.substr(0, 63), Framed("Poll!", {})), sim::WrittenReports().back());
    EXPECT_EQ(std::vector<std::string>{text.substr(0, 63)}, logged);
}

struct DrainCase {
    int waiting;            // reports queued before the exchange
    const char* answer;     // what the exchange takes for the answer
    int reads;              // all reads of the exchange
    std::vector<int> sleeps;
};

class HidDrainTest : public HidLinkTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(HidDrainTest, DropsUpToFiveWaitingReports)
{
    const DrainCase& c = GetParam();
    for (int i = 1; i <= c.waiting; ++i) sim::QueueReport("stray " + std::to_string(i));

    ASSERT_EQ(Outcome::Answered, Send());
    EXPECT_STREQ(c.answer, g_answer);
    EXPECT_EQ(std::vector<std::string>{c.answer}, answers);
    EXPECT_EQ(c.reads, sim::ReadCount());
    EXPECT_EQ(c.sleeps, sleeps);
}

INSTANTIATE_TEST_SUITE_P(Waiting, HidDrainTest,
                         ::testing::Values(DrainCase{0, kAnswer, 2, {}},
                                           DrainCase{1, kAnswer, 3, {1}},
                                           DrainCase{5, kAnswer, 6, {1, 1, 1, 1}},
                                           DrainCase{6, "stray 6", 6, {1, 1, 1, 1}}),
                         [](const ::testing::TestParamInfo<DrainCase>& info) {
                             return "Reports" + std::to_string(info.param.waiting);
                         });

// Pulled out after the first waiting report: every later read of the drain
// fails, and the drain still makes all five.
TEST_F(HidLinkTest, ReadErrorDoesNotEndTheDrain)
{
    sim::QueueReport("stray");
    onSleep = [] { sim::Unplug(); };
    EXPECT_EQ(Outcome::CommandWriteFailed, Send());
    EXPECT_EQ(5, sim::ReadCount());
    EXPECT_EQ(std::vector<int>(4, 1), sleeps);
}

TEST_F(HidLinkTest, KeepAliveDrainsItsReplyAndFailsWithoutReadingWhenItsWriteFails)
{
    sim::SetPollAnswer("poll reply");
    EXPECT_TRUE(hidlink::KeepAlive(dev, steps.sleep));
    EXPECT_EQ(std::vector<std::string>{"poll reply"}, sim::Delivered());
    EXPECT_EQ(2, sim::ReadCount());  // the reply, then nothing
    EXPECT_EQ(std::vector<int>{1}, sleeps);

    sim::SetWriteFailFromWrite(1);
    const int reads = sim::ReadCount();
    EXPECT_FALSE(hidlink::KeepAlive(dev, steps.sleep));
    EXPECT_EQ(reads, sim::ReadCount());
    EXPECT_EQ(Framed("Poll!", {}), sim::WrittenReports().back());
}

struct AnswerCase {
    const char* name;
    std::string sent;      // the report's text as the pager sends it
    std::string expected;  // g_answer afterwards
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class HidAnswerCopyTest : public HidLinkTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HidAnswerCopyTest, CopiesUpToTheFirstNulAndAtMostSixtyFourCharacters)
{
    const AnswerCase& c = GetParam();
    std::memset(g_answer, 'Z', sizeof g_answer);
    sim::SetReplacement(kCommand, c.sent, false);
    ASSERT_EQ(Outcome::Answered, Send());
    EXPECT_EQ(c.expected, std::string(g_answer));
    EXPECT_EQ(std::vector<std::string>{c.expected}, answers);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HidAnswerCopyTest,
    ::testing::Values(AnswerCase{"Short", "Debug:1", "Debug:1"},
                      AnswerCase{"SixtyFourWithoutNul", std::string(64, 'A'), std::string(64, 'A')},
                      AnswerCase{"NulInside", std::string("Deb\0ug:1", 8), "Deb"},
                      AnswerCase{"NulFirst", std::string("\0Debug", 6), ""}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// A report that comes during the wait is the answer up to the 500th read;
// after the last sleep nothing reads it.
TEST_F(HidLinkTest, AnswerCountsUpToTheFiveHundredthRead)
{
    sim::SetReplacement(kCommand, "", false);  // no answer of its own
    for (const size_t arrivesAfterSleep : {499u, 500u}) {
        SCOPED_TRACE(arrivesAfterSleep);
        sim::ClearRecord();
        sleeps.clear();
        std::snprintf(g_answer, sizeof g_answer, "before");
        onSleep = [this, arrivesAfterSleep] {
            if (sleeps.size() == arrivesAfterSleep) sim::QueueReport("late");
        };
        const bool inTime = arrivesAfterSleep < 500;
        EXPECT_EQ(inTime ? Outcome::Answered : Outcome::NoAnswer, Send());
        EXPECT_STREQ(inTime ? "late" : "before", g_answer);
        EXPECT_EQ(1 + 500, sim::ReadCount());
        EXPECT_EQ(std::vector<int>(arrivesAfterSleep, 5), sleeps);
    }
}

// Every way an exchange ends without an answer, and what it did up to there.
struct FailureCase {
    const char* name;
    std::function<void(HidLinkTest&)> arrange;
    Outcome outcome;
    int writes;              // calls of hid_write, failed ones included
    bool commandLogged;
    int reads;
    std::vector<int> sleeps;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class HidExchangeFailureTest : public HidLinkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HidExchangeFailureTest, EndsWhereItFailsAndLeavesTheAnswerAlone)
{
    const FailureCase& c = GetParam();
    c.arrange(*this);

    EXPECT_EQ(c.outcome, Send());
    EXPECT_EQ(c.writes, sim::WriteCount());
    EXPECT_EQ(c.commandLogged ? std::vector<std::string>{kCommand} : std::vector<std::string>{}, logged);
    EXPECT_EQ(c.reads, sim::ReadCount());
    EXPECT_EQ(c.sleeps, sleeps);
    EXPECT_TRUE(answers.empty());
    EXPECT_STREQ("before", g_answer);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HidExchangeFailureTest,
    ::testing::Values(
        FailureCase{"NoDevice",
                    [](HidLinkTest& t) {
                        hid_close(t.dev);
                        t.dev = nullptr;
                    },
                    Outcome::NoDevice, 0, false, 0, {}},
        FailureCase{"KeepAliveWriteFails", [](HidLinkTest&) { sim::SetWriteFailFromWrite(1); },
                    Outcome::KeepAliveWriteFailed, 1, false, 0, {}},
        FailureCase{"CommandWriteFails", [](HidLinkTest&) { sim::SetWriteFailFromWrite(2); },
                    Outcome::CommandWriteFailed, 2, true, 1, {}},
        FailureCase{"Abandoned", [](HidLinkTest& t) { t.steps.abandon = [] { return true; }; },
                    Outcome::Abandoned, 2, true, 1, {}},
        FailureCase{"NoAnswer", [](HidLinkTest&) { sim::SetReplacement(kCommand, "", false); },
                    Outcome::NoAnswer, 2, true, 1 + 500, std::vector<int>(500, 5)},
        // every read of the wait fails
        FailureCase{"UnpluggedAfterTheCommand",
                    [](HidLinkTest&) { sim::SetOnCommand([](const std::string&) { sim::Unplug(); }); },
                    Outcome::NoAnswer, 2, true, 1 + 500, std::vector<int>(500, 5)}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(HidLinkTest, OpensOnlyAListedPagerAndReadsWithoutBlocking)
{
    sim::SetLatencyMs(10000);
    unsigned char report[65] = {0, '>', '@'};
    ASSERT_EQ(65, hid_write(dev, report, sizeof report));
    const int reads = sim::ReadCount();
    EXPECT_EQ(0, hid_read(dev, report, sizeof report));  // a blocking read would wait for the answer
    EXPECT_EQ(reads + 1, sim::ReadCount());

    sim::SetOpenFails(true);
    EXPECT_EQ(nullptr, hidlink::OpenPager());
    sim::Unplug();
    list = hidlink::ListPagers(list);
    EXPECT_EQ(nullptr, list);
}

}  // namespace
