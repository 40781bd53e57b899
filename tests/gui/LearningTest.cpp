// Learning mode: the countdown, the learn report, refusing a transmitter the
// table already holds, and the ways a countdown can end.
#include "tests/support/GuiTest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "data/State.h"

namespace {

using Address = std::array<uint8_t, 16>;

const wxString kExpired =
    wxT("The time has expired. No Transmitter has been added into the system.");
const char kLearnOn[] = ">Setze Lernmodus:1";
const char kLearnOff[] = ">Setze Lernmodus:0";

// Distinct, non-zero bytes, different for each seed.
Address MakeAddress(uint8_t seed)
{
    Address a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(seed * 16 + i * 7 + 1);
    return a;
}

std::string Hex(const Address& a)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : a) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

void PutTransmitter(unsigned slot, const Address& a, uint8_t type)
{
    std::memcpy(g_transmitters[slot].address, a.data(), 16);
    g_transmitters[slot].type = type;
}

bool Holds(unsigned slot, const Address& a, uint8_t type)
{
    return std::memcmp(g_transmitters[slot].address, a.data(), 16) == 0 &&
           g_transmitters[slot].type == type;
}

int CountCommand(const std::string& text)
{
    const std::vector<std::string> commands = sim::Commands();
    return static_cast<int>(std::count(commands.begin(), commands.end(), text));
}

std::string Label(wxStaticText* text)
{
    return text->GetLabel().ToStdString();
}

// An answer put in place of the pager's own, with a name for the test list.
struct NamedAnswer {
    const char* name;
    const char* answer;
};

void PrintTo(const NamedAnswer& a, std::ostream* os) { *os << a.answer; }

std::string AnswerName(const ::testing::TestParamInfo<NamedAnswer>& info)
{
    return info.param.name;
}

// A box during which the user closes the window.
// What the pager had seen at that moment goes to `writes` and `reads`.
class CloseDuringBox : public wxExpectModalBase<wxMessageDialog, CloseDuringBox> {
public:
    CloseDuringBox(KalvorinFrm* frame, const wxString& text, size_t* writes, int* reads)
        : m_frame(frame), m_text(text), m_writes(writes), m_reads(reads)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(m_text, dialog->GetMessage());
        m_frame->Close();
        *m_writes = sim::WrittenReports().size();
        *m_reads = sim::ReadCount();
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override
    {
        return wxT("message box \"") + m_text + wxT("\" closed with the window");
    }

private:
    KalvorinFrm* m_frame;
    wxString m_text;
    size_t* m_writes;
    int* m_reads;
};

}  // namespace

class LearningTest : public GuiTest {
protected:
    // A connected window with the countdown started on `row` (1..16).
    void StartLearning(int row)
    {
        if (!frame) MakeConnectedFrame();
        Click(frame->WxButtonL[row - 1]);
        ASSERT_TRUE(frame->tmrLearn->IsRunning()) << "no countdown after the Learn click";
    }

    void ExpectIdle()
    {
        EXPECT_FALSE(frame->tmrLearn->IsRunning());
        EXPECT_FALSE(frame->WxStaticTextZeit->IsShown());
        EXPECT_FALSE(frame->WxStaticTextLernen->IsShown());
        EXPECT_EQ(10, g_learnTicks);
        EXPECT_EQ(10, g_learnSeconds);
    }

    void ExpectKeepAliveRunning()
    {
        EXPECT_TRUE(frame->tmrPoll->IsRunning());
        EXPECT_EQ(1000, frame->tmrPoll->GetInterval());
    }

    void ExpectStillCounting()
    {
        EXPECT_TRUE(frame->tmrLearn->IsRunning());
        EXPECT_TRUE(frame->WxStaticTextLernen->IsShown());
        EXPECT_EQ(0, CountCommand(kLearnOff));
    }

    // The next report ends the countdown in `slot`; `other` stays free.
    void ExpectNextReportIn(unsigned slot, unsigned other, uint8_t seed)
    {
        const Address a = MakeAddress(seed);
        sim::QueueReport(sim::LearnReport(a.data(), 'B'));
        Tick(frame->tmrLearn);
        EXPECT_TRUE(Holds(slot, a, 'B'));
        EXPECT_TRUE(SlotIsFree(g_transmitters[other]));
        ExpectIdle();
    }
};

// The label for each tick, a read on exactly 99 ticks (none on the tick that
// turns a second over), and the expiry on tick 110.
TEST_F(LearningTest, CountdownShowsEachSecondForElevenTicksAndExpiresOnTick110)
{
    StartLearning(1);
    EXPECT_EQ(kLearnOn, sim::Commands().back());
    EXPECT_TRUE(frame->WxStaticTextZeit->IsShown());
    EXPECT_TRUE(frame->WxStaticTextLernen->IsShown());
    EXPECT_EQ("10 seconds", Label(frame->WxStaticTextLernen));
    EXPECT_EQ(100, frame->tmrLearn->GetInterval());
    EXPECT_FALSE(frame->tmrLearn->IsOneShot());

    g_dataEntered = 0;
    TransmitterRecord before[kSlotCount];
    std::memcpy(before, g_transmitters, sizeof before);
    const size_t commandsBefore = sim::Commands().size();

    const struct {
        int tick;
        const char* label;
    } kLabels[] = {{1, "10 seconds"},  {9, "10 seconds"},  {10, "10 seconds"}, {11, " 9 seconds"},
                   {21, " 9 seconds"}, {22, " 8 seconds"}, {98, " 2 seconds"}, {99, " 1 seconds"},
                   {108, " 1 seconds"}, {109, " 1 seconds"}};

    int reads = 0;
    for (int tick = 1; tick <= 109; ++tick) {
        // Another handler may start the keep-alive meanwhile; the next tick
        // stops it again.
        if (tick == 50) frame->StartPollTimer();
        const int readsBefore = sim::ReadCount();
        Tick(frame->tmrLearn);
        const int readsNow = sim::ReadCount() - readsBefore;
        const bool turnsSecond = tick % 11 == 10;
        EXPECT_EQ(turnsSecond ? 0 : 1, readsNow) << "tick " << tick;
        reads += readsNow;
        EXPECT_FALSE(frame->tmrPoll->IsRunning()) << "keep-alive running after tick " << tick;
        for (const auto& expected : kLabels) {
            if (expected.tick == tick) {
                EXPECT_EQ(expected.label, Label(frame->WxStaticTextLernen)) << "tick " << tick;
            }
        }
    }
    EXPECT_EQ(99, reads);
    EXPECT_EQ(commandsBefore, sim::Commands().size()) << "a tick sent a command";
    EXPECT_TRUE(frame->tmrLearn->IsRunning());

    // A report waiting at the expiry is not taken by learning: the tick
    // expires instead of reading.
    const Address late = MakeAddress(9);
    sim::QueueReport(sim::LearnReport(late.data(), 'B'));
    wxTEST_DIALOG(Tick(frame->tmrLearn), ExpectBox(kExpired, wxT("Notice")));

    EXPECT_EQ(kLearnOff, sim::Commands().back());
    ExpectIdle();
    ExpectKeepAliveRunning();
    EXPECT_EQ(0, std::memcmp(before, g_transmitters, sizeof before)) << "the table changed";
    EXPECT_EQ(0, g_dataEntered);

    // A stray tick after the end reads nothing and shows nothing.
    const int readsAfter = sim::ReadCount();
    Tick(frame->tmrLearn);
    EXPECT_EQ(readsAfter, sim::ReadCount());
    EXPECT_FALSE(frame->WxStaticTextLernen->IsShown());
}

TEST_F(LearningTest, ReportedTransmitterIsStoredInTheChosenSlotKeepingItsText)
{
    MakeConnectedFrame();
    // Typed but not stored: the click must store it before learning.
    frame->WxEditT[3]->ChangeValue(wxT("Kitchen"));
    g_dataEntered = 0;
    StartLearning(4);
    EXPECT_EQ(3, g_learnSlot);

    const Address a = MakeAddress(1);
    Tick(frame->tmrLearn, 4);
    sim::QueueReport(sim::LearnReport(a.data(), 'B'));
    Tick(frame->tmrLearn);

    EXPECT_EQ(kLearnOff, sim::Commands().back());
    EXPECT_TRUE(Holds(3, a, 'B'));
    EXPECT_STREQ("Kitchen", g_transmitters[3].text);
    EXPECT_EQ(1, g_dataEntered);
    ExpectIdle();
    ExpectKeepAliveRunning();
    EXPECT_EQ(wxT("full"), frame->WxEditID[3]->GetValue());
    EXPECT_EQ(wxT("Kitchen"), frame->WxEditT[3]->GetValue());
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        if (slot != 3) {
            EXPECT_TRUE(SlotIsFree(g_transmitters[slot])) << "slot " << slot;
        }
    }
}

// The duplicate search compares address and type over all 64 slots, takes
// the lowest match, and numbers slots from 1.
struct LearnDuplicateCase {
    const char* name;
    std::vector<std::pair<unsigned, uint8_t>> holding;  // slots holding the address, with a type
    const char* box;                                    // nullptr: stored, no box
};

void PrintTo(const LearnDuplicateCase& c, std::ostream* os) { *os << c.name; }

class LearningDuplicateTest : public LearningTest,
                              public ::testing::WithParamInterface<LearnDuplicateCase> {};

TEST_P(LearningDuplicateTest, RefusesOnlyAddressAndTypeTogether)
{
    const LearnDuplicateCase& c = GetParam();
    const Address a = MakeAddress(2);
    MakeConnectedFrame();
    for (const auto& held : c.holding) PutTransmitter(held.first, a, held.second);
    PutTransmitter(20, MakeAddress(3), 'B');  // another address with the same type
    g_dataEntered = 0;
    TransmitterRecord before[kSlotCount];
    std::memcpy(before, g_transmitters, sizeof before);

    StartLearning(1);
    Tick(frame->tmrLearn, 2);
    sim::QueueReport(sim::LearnReport(a.data(), 'B'));
    if (c.box) {
        wxTEST_DIALOG(Tick(frame->tmrLearn), ExpectBox(wxString::FromAscii(c.box), wxT("Notice")));
        EXPECT_EQ(0, std::memcmp(before, g_transmitters, sizeof before)) << "something was stored";
        EXPECT_EQ(0, g_dataEntered);
    } else {
        Tick(frame->tmrLearn);
        EXPECT_TRUE(Holds(0, a, 'B'));
        EXPECT_EQ(1, g_dataEntered);
    }
    EXPECT_EQ(1, CountCommand(kLearnOff));
    ExpectIdle();
    ExpectKeepAliveRunning();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LearningDuplicateTest,
    ::testing::Values(
        LearnDuplicateCase{"LowestOfTwoMatches", {{36, 'B'}, {50, 'B'}},
                      "The Transmitter already exist at position 37"},
        LearnDuplicateCase{"MatchInTheLastSlot", {{63, 'B'}}, "The Transmitter already exist at position 64"},
        LearnDuplicateCase{"SameAddressOtherType", {{36, 'C'}}, nullptr},
        LearnDuplicateCase{"OtherTypeBelowAMatch", {{5, 'C'}, {40, 'B'}},
                      "The Transmitter already exist at position 41"}),
    [](const ::testing::TestParamInfo<LearnDuplicateCase>& info) { return std::string(info.param.name); });

TEST_F(LearningTest, RowThreeOnThirdPageLearnsIntoSlot34)
{
    MakeConnectedFrame();
    Click(frame->WxRadioButton33B48);
    const Address a = MakeAddress(4);
    StartLearning(3);
    EXPECT_EQ(34, g_learnSlot);

    // The page shown when the report comes does not matter.
    Click(frame->WxRadioButton1B16);
    Tick(frame->tmrLearn, 7);
    sim::QueueReport(sim::LearnReport(a.data(), 'K'));
    Tick(frame->tmrLearn);

    EXPECT_TRUE(Holds(34, a, 'K'));
    EXPECT_TRUE(SlotIsFree(g_transmitters[2]));
    // The redraw shows the page selected now: row 3 of page 1 is slot 2.
    EXPECT_EQ(wxT("free"), frame->WxEditID[2]->GetValue());
    ExpectIdle();
}

TEST_F(LearningTest, LearningIntoTheSlotThatHoldsTheTransmitterNamesThatSlot)
{
    MakeConnectedFrame();
    const Address a = MakeAddress(5);
    PutTransmitter(34, a, 'K');
    Click(frame->WxRadioButton33B48);
    g_dataEntered = 0;
    StartLearning(3);

    Tick(frame->tmrLearn);
    sim::QueueReport(sim::LearnReport(a.data(), 'K'));
    wxTEST_DIALOG(Tick(frame->tmrLearn),
                  ExpectBox(wxT("The Transmitter already exist at position 35"), wxT("Notice")));
    EXPECT_TRUE(Holds(34, a, 'K'));
    EXPECT_EQ(0, g_dataEntered);
    ExpectIdle();
}

// Which reports count, and where the digits are taken from.
struct LearnReportCase {
    const char* name;
    std::string report;
    bool taken;
    Address address;
    uint8_t type;
};

void PrintTo(const LearnReportCase& c, std::ostream* os) { *os << c.name; }

class LearningReportTest : public LearningTest,
                           public ::testing::WithParamInterface<LearnReportCase> {};

TEST_P(LearningReportTest, TakesOnlyWholeLearnReports)
{
    const LearnReportCase& c = GetParam();
    StartLearning(1);
    Tick(frame->tmrLearn, 3);
    // Stale text behind the report's end: a parser that reads past the end
    // would find a whole address there.
    std::snprintf(g_answer, sizeof g_answer, "Sender empfangen Adresse:%sZ",
                  Hex(MakeAddress(15)).c_str());
    sim::QueueReport(c.report);
    Tick(frame->tmrLearn);
    if (c.taken) {
        EXPECT_TRUE(Holds(0, c.address, c.type));
        EXPECT_EQ(1, CountCommand(kLearnOff));
        ExpectIdle();
        return;
    }
    ExpectStillCounting();
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        EXPECT_TRUE(SlotIsFree(g_transmitters[slot])) << "slot " << slot;
    // The countdown goes on and still takes a proper report.
    const Address a = MakeAddress(6);
    sim::QueueReport(sim::LearnReport(a.data(), 'Q'));
    Tick(frame->tmrLearn);
    EXPECT_TRUE(Holds(0, a, 'Q'));
    ExpectIdle();
}

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

const Address kReported = MakeAddress(6);
const Address kEarlier = MakeAddress(7);

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, LearningReportTest,
    ::testing::Values(
        LearnReportCase{"Plain", "Sender empfangen Adresse:" + Hex(kReported) + "Q", true, kReported, 'Q'},
        LearnReportCase{"LowerCaseDigits", "Sender empfangen Adresse:" + Lower(Hex(kReported)) + "Q", true,
                   kReported, 'Q'},
        LearnReportCase{"ColonBeforeTheKeyWord",
                   "Kanal:" + Hex(kEarlier) + "R empfangen Adresse:" + Hex(kReported) + "Q", true,
                   kEarlier, 'R'},
        LearnReportCase{"NoAdresse", "Sender empfangen Adr " + Hex(kReported) + "Q", false, {}, 0},
        LearnReportCase{"NoEmpfangen", "Sender gesehen Adresse:" + Hex(kReported) + "Q", false, {}, 0},
        LearnReportCase{"OrdinaryAnswer", "Setze Debug uebernommen", false, {}, 0},
        // A report that ends after the digits is a transmitter of type 0.
        LearnReportCase{"DigitsWithoutType", "Sender empfangen Adresse:" + Hex(kReported), true, kReported, 0},
        // 64 characters, so no NUL came: the type after the digits was cut off.
        LearnReportCase{"FullReportTypeCutOff", std::string(7, 'w') + "Sender empfangen Adresse:" + Hex(kReported),
                        false, {}, 0},
        LearnReportCase{"DigitsOneShort", "Sender empfangen Adresse:" + Hex(kReported).substr(0, 31), false,
                        {}, 0},
        LearnReportCase{"CutShort", "Sender empfangen Adresse:0A1B", false, {}, 0},
        LearnReportCase{"NothingAfterTheColon", "Sender empfangen Adresse:", false, {}, 0}),
    [](const ::testing::TestParamInfo<LearnReportCase>& info) { return std::string(info.param.name); });

TEST_F(LearningTest, ClickWithoutPagerOnlyTellsSo)
{
    MakeFrame();
    g_learnSlot = 9;
    wxTEST_DIALOG(Click(frame->WxButtonL[6]),
                  ExpectBox(wxT("There is no pager connected"), wxT("Notice")));
    EXPECT_TRUE(sim::Commands().empty());
    EXPECT_EQ(9, g_learnSlot);  // a click that starts nothing chooses no slot
    ExpectIdle();
}

class LearningRefusedTest : public LearningTest,
                            public ::testing::WithParamInterface<NamedAnswer> {};

// ">Setze Lernmodus:1" answered, but without both key words.
TEST_P(LearningRefusedTest, IsALinkErrorThatStartsNothingAndKeepsTheLink)
{
    MakeConnectedFrame();
    sim::SetReplacement(kLearnOn, GetParam().answer);
    wxTEST_DIALOG(Click(frame->WxButtonL[0]), ExpectBox(kDataTransferError));
    ExpectIdle();
    EXPECT_NE(nullptr, g_dev);
    EXPECT_TRUE(sim::HandleOpen());
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Answers, LearningRefusedTest,
                         ::testing::Values(NamedAnswer{"NoLernmodus", "Setze uebernommen"},
                                           NamedAnswer{"NoUebernommen", "Setze Lernmodus : 1"}),
                         AnswerName);

TEST_F(LearningTest, PagerUnpluggedDuringCountdownEndsInLinkErrorThenExpiry)
{
    StartLearning(2);
    Tick(frame->tmrLearn, 3);
    sim::Unplug();
    Tick(frame->tmrLearn, 106);  // the failing reads are ignored
    EXPECT_TRUE(frame->tmrLearn->IsRunning());
    EXPECT_EQ(" 1 seconds", Label(frame->WxStaticTextLernen));

    wxTEST_DIALOG(Tick(frame->tmrLearn), ExpectBox(kLongLossNotice),
                  ExpectBox(kExpired, wxT("Notice")));
    EXPECT_EQ(nullptr, g_dev);
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
    ExpectIdle();
}

// ">Setze Lernmodus:0" after a report, answered without both key words: the
// link-error box, and the transmitter is still stored.
class LearningOffRefusedTest : public LearningTest,
                               public ::testing::WithParamInterface<NamedAnswer> {};

TEST_P(LearningOffRefusedTest, ReportIsStoredAfterTheLinkError)
{
    StartLearning(1);
    g_dataEntered = 0;
    sim::SetReplacement(kLearnOff, GetParam().answer);
    const Address a = MakeAddress(8);
    sim::QueueReport(sim::LearnReport(a.data(), 'B'));
    wxTEST_DIALOG(Tick(frame->tmrLearn), ExpectBox(kDataTransferError));
    EXPECT_TRUE(Holds(0, a, 'B'));
    EXPECT_EQ(1, g_dataEntered);
    ExpectIdle();
    ExpectKeepAliveRunning();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LearningOffRefusedTest,
    ::testing::Values(NamedAnswer{"UnknownCommand", "Fehler: unbekannter Befehl"},
                      NamedAnswer{"StillLearning", "Setze Lernmodus : 1 uebernommen"},
                      NamedAnswer{"NoUebernommen", "Setze Lernmodus : 0"}),
    AnswerName);

// Another handler's exchange finds the pager gone: the countdown goes on
// without reading, and after the reconnect a report is still taken.
TEST_F(LearningTest, LinkLostDuringCountdownPausesReadingOnly)
{
    StartLearning(1);
    Tick(frame->tmrLearn, 2);
    sim::Unplug();
    EXPECT_EQ(0, frame->SendCommand(">List Debug"));
    ASSERT_EQ(nullptr, g_dev);

    const int reads = sim::ReadCount();
    Tick(frame->tmrLearn, 20);
    EXPECT_EQ(reads, sim::ReadCount()) << "read without a device";
    EXPECT_TRUE(frame->tmrLearn->IsRunning());
    EXPECT_EQ(" 8 seconds", Label(frame->WxStaticTextLernen));

    sim::Plug();
    Tick(frame->tmrReconnect);
    ASSERT_NE(nullptr, g_dev);
    ASSERT_TRUE(frame->tmrPoll->IsRunning());
    Tick(frame->tmrLearn);
    EXPECT_FALSE(frame->tmrPoll->IsRunning()) << "the keep-alive would drain the report";

    const Address a = MakeAddress(13);
    sim::QueueReport(sim::LearnReport(a.data(), 'B'));
    Tick(frame->tmrLearn);
    EXPECT_TRUE(Holds(0, a, 'B'));
    ExpectIdle();
    ExpectKeepAliveRunning();
}

TEST_F(LearningTest, ClickDuringCountdownRestartsItForTheNewSlot)
{
    StartLearning(1);
    Tick(frame->tmrLearn, 15);
    ASSERT_EQ(" 9 seconds", Label(frame->WxStaticTextLernen));

    Click(frame->WxButtonL[1]);
    EXPECT_EQ(2, CountCommand(kLearnOn));
    EXPECT_EQ(1, g_learnSlot);
    EXPECT_EQ("10 seconds", Label(frame->WxStaticTextLernen));
    EXPECT_EQ(10, g_learnTicks);
    EXPECT_EQ(10, g_learnSeconds);

    // A full ten-second display again: no jump back to a lower number.
    Tick(frame->tmrLearn, 10);
    EXPECT_EQ("10 seconds", Label(frame->WxStaticTextLernen));
    Tick(frame->tmrLearn);
    EXPECT_EQ(" 9 seconds", Label(frame->WxStaticTextLernen));

    ExpectNextReportIn(1, 0, 10);
}

// A Learn click during a countdown that does not get the pager learning
// changes nothing: the countdown goes on for the slot it was started for,
// and the next report lands there.
enum class FailedClick { kNoLernmodus, kNoUebernommen, kCommandNotSent, kNoPager };

std::string FailedClickName(FailedClick failure)
{
    switch (failure) {
    case FailedClick::kNoLernmodus: return "NoLernmodus";
    case FailedClick::kNoUebernommen: return "NoUebernommen";
    case FailedClick::kCommandNotSent: return "CommandNotSent";
    case FailedClick::kNoPager: return "NoPager";
    }
    return "";
}

void PrintTo(FailedClick failure, std::ostream* os) { *os << FailedClickName(failure); }

class LearningFailedClickTest : public LearningTest, public ::testing::WithParamInterface<FailedClick> {
protected:
    // The click on row 6, failing as the case says. True when the link
    // was lost on the way.
    bool FailingClick()
    {
        switch (GetParam()) {
        case FailedClick::kNoLernmodus:
        case FailedClick::kNoUebernommen:
            sim::SetReplacement(kLearnOn, GetParam() == FailedClick::kNoLernmodus ? "Setze uebernommen"
                                                                                  : "Setze Lernmodus : 1");
            wxTEST_DIALOG(Click(frame->WxButtonL[5]), ExpectBox(kDataTransferError));
            sim::ClearReplacements();
            return false;
        case FailedClick::kCommandNotSent:
            sim::SetWriteFailFromWrite(2);  // its keep-alive goes, the command does not
            wxTEST_DIALOG(Click(frame->WxButtonL[5]), ExpectBox(kDataTransferError));
            sim::SetWriteFailFromWrite(0);
            return true;
        case FailedClick::kNoPager:
            sim::Unplug();
            wxTEST_DIALOG(Click(frame->WxCheckBoxBatteriespannung), ExpectBox(kLongLossNotice));
            wxTEST_DIALOG(Click(frame->WxButtonL[5]),
                          ExpectBox(wxT("There is no pager connected"), wxT("Notice")));
            sim::Plug();
            return true;
        }
        return false;
    }
};

TEST_P(LearningFailedClickTest, CountdownKeepsItsSlot)
{
    StartLearning(1);
    Tick(frame->tmrLearn, 15);
    ASSERT_EQ(" 9 seconds", Label(frame->WxStaticTextLernen));
    const int ticks = g_learnTicks;

    const bool linkLost = FailingClick();

    EXPECT_EQ(0, g_learnSlot);
    EXPECT_EQ(ticks, g_learnTicks);
    EXPECT_EQ(9, g_learnSeconds);
    EXPECT_EQ(" 9 seconds", Label(frame->WxStaticTextLernen));
    ExpectStillCounting();
    if (linkLost) {
        ASSERT_EQ(nullptr, g_dev);
        Tick(frame->tmrReconnect);
        ASSERT_NE(nullptr, g_dev);
    }

    Tick(frame->tmrLearn);
    ExpectNextReportIn(0, 5, 14);
}

INSTANTIATE_TEST_SUITE_P(Ways, LearningFailedClickTest,
                         ::testing::Values(FailedClick::kNoLernmodus, FailedClick::kNoUebernommen,
                                           FailedClick::kCommandNotSent, FailedClick::kNoPager),
                         [](const ::testing::TestParamInfo<FailedClick>& info) {
                             return FailedClickName(info.param);
                         });

TEST_F(LearningTest, ClosingDuringCountdownStopsReadingAndWriting)
{
    StartLearning(1);
    Tick(frame->tmrLearn, 3);
    wxWeakRef<wxFrame> alive(frame);
    const size_t writes = sim::WrittenReports().size();
    const int reads = sim::ReadCount();

    CloseWindow();
    EXPECT_EQ(nullptr, g_dev);
    EXPECT_FALSE(sim::HandleOpen());
    EXPECT_FALSE(frame->tmrLearn->IsRunning());
    EXPECT_FALSE(frame->tmrPoll->IsRunning());
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());
    // Ticks still on their way when the window closed: nothing happens.
    sim::QueueReport(sim::LearnReport(MakeAddress(11).data(), 'B'));
    Tick(frame->tmrLearn, 120);
    EXPECT_EQ(writes, sim::WrittenReports().size());
    EXPECT_EQ(reads, sim::ReadCount());
    EXPECT_FALSE(frame->tmrPoll->IsRunning());

    Flush();
    EXPECT_FALSE(alive) << "the window was not destroyed";
    frame = nullptr;
}

// The user closes the window while a box of the tick is open: the rest of
// the tick shows no further box, sends and reads nothing, starts no timer,
// and the window goes once the tick has returned.
class LearningCloseInBoxTest : public LearningTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LearningCloseInBoxTest, WindsDownQuietly)
{
    const bool atExpiry = GetParam();
    StartLearning(1);
    sim::SetReplacement(kLearnOff, "Fehler: unbekannter Befehl");
    if (atExpiry)
        Tick(frame->tmrLearn, 109);
    else
        sim::QueueReport(sim::LearnReport(MakeAddress(12).data(), 'B'));
    wxWeakRef<wxFrame> alive(frame);

    size_t writes = 0;
    int reads = 0;
    // An unexpected further box (the expiry or duplicate box) fails here.
    wxTEST_DIALOG(Tick(frame->tmrLearn), CloseDuringBox(frame, kDataTransferError, &writes, &reads));
    EXPECT_EQ(1, CountCommand(kLearnOff));
    EXPECT_EQ(writes, sim::WrittenReports().size()) << "written after the close";
    EXPECT_EQ(reads, sim::ReadCount()) << "read after the close";
    EXPECT_EQ(nullptr, g_dev);
    EXPECT_FALSE(frame->tmrPoll->IsRunning());
    EXPECT_FALSE(frame->tmrLearn->IsRunning());
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());

    Flush();
    EXPECT_FALSE(alive) << "the window was not destroyed";
    frame = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Moments, LearningCloseInBoxTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AtExpiry" : "AfterReport");
                         });
