// A pager that replies to its keep-alive late, after the command was
// written. The drain before a command drops only what waits at that
// moment; a report that arrives after it is taken as the command's answer,
// the late reply included. These tests record what the user then sees and
// what reaches the table and the pager.
#include "tests/support/GuiTest.h"

#include <cstring>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>

#include "data/State.h"

namespace {

constexpr char kReply[] = "Poll ok";

void FillAddress(uint8_t address[16], unsigned seed)
{
    for (int i = 0; i < 16; ++i) address[i] = static_cast<uint8_t>(seed * 3 + i * 19 + 1);
}

class LateKeepAliveReplyTest : public GuiTest {
protected:
    // A pager with content, connected while it replies at once. Then each
    // keep-alive's reply comes only once the command after it was written,
    // and each answer 200 ms after its command: every reply arrives after
    // the drain and before the answer, however busy the machine.
    void ConnectThenDelayTheReplies()
    {
        sim::Memory& pager = sim::GetMemory();
        pager.name = "Pager name";
        for (unsigned slot = 0; slot < kSlotCount; ++slot) {
            pager.slots[slot].text = "Pager " + std::to_string(slot);
            FillAddress(pager.slots[slot].address, slot);
            pager.slots[slot].type = 'P';
        }
        MakeConnectedFrame();
        ASSERT_NE(nullptr, g_dev);

        for (unsigned slot = 0; slot < kSlotCount; ++slot) {
            TransmitterRecord& record = g_transmitters[slot];
            const std::string text = "Tool " + std::to_string(slot);
            SetSlotText(record, text.data(), text.size());
            FillAddress(record.address, slot + 100);
            record.type = 'T';
        }
        g_addressText = wxT("Tool name");
        frame->RefreshTransmitterPage();
        frame->ShowPagerName();
        frame->WxRichTextRX->Clear();

        sim::SetLatencyMs(200);
        sim::SetPollAnswer("");
        sim::SetOnCommand([](const std::string&) { sim::QueueReport(kReply); });
        sim::ClearRecord();
    }
};

// "Pager -> PC" stops at slot 0 with the link error: the reply came in as
// the answer to ">LeseT:0" (no "Pos:"), which fails the slot, so its
// address is not asked for (the text's late answer would come in as that
// answer). Nothing of the table or the settings changes; the link stays up.
TEST_F(LateKeepAliveReplyTest, PagerToPcFailsAtTheFirstSlotAndChangesNothing)
{
    ConnectThenDelayTheReplies();
    TransmitterRecord before[kSlotCount];
    std::memcpy(before, g_transmitters, sizeof before);

    wxTEST_DIALOG(Click(frame->WxButtonPagerPc), ExpectBox(kDataTransferError));

    EXPECT_EQ((std::vector<std::string>{">LeseT:0"}), sim::Commands());
    EXPECT_EQ(0, RxLog().rfind(std::string(kReply) + "\n", 0)) << RxLog();
    EXPECT_EQ(0, std::memcmp(before, g_transmitters, sizeof before)) << "the table changed";
    EXPECT_EQ(wxString(wxT("Tool name")), g_addressText);
    EXPECT_NE(nullptr, g_dev);
}

// "PC -> Pager" stops after slot 0 with the link error, although the pager
// took both of its commands: the text's answer was the reply (no
// "uebernommen"). Slot 0 is written, nothing else.
TEST_F(LateKeepAliveReplyTest, PcToPagerFailsAfterTheFirstSlotThatThePagerTook)
{
    ConnectThenDelayTheReplies();
    g_dataEntered = 1;
    const sim::Memory before = sim::GetMemory();

    wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kDataTransferError));

    const std::vector<std::string> commands = sim::Commands();
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(0u, commands[0].rfind(">SetzeT:0 ", 0));
    EXPECT_EQ(0u, commands[1].rfind(">SetzeA:0 ", 0));
    EXPECT_EQ(0, RxLog().rfind(std::string(kReply) + "\n", 0)) << RxLog();

    sim::Memory expected = before;
    expected.slots[0].text = g_transmitters[0].text;
    std::memcpy(expected.slots[0].address, g_transmitters[0].address, 16);
    expected.slots[0].type = g_transmitters[0].type;
    ExpectSameSlots(expected, sim::GetMemory());
    ExpectSameSettings(before, sim::GetMemory());
    EXPECT_NE(nullptr, g_dev);
}

}  // namespace
