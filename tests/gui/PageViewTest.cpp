// The 16 rows as a view of the table: page switching, storing typed texts,
// freeing a slot, the free/full display and the texts' single-byte form.
#include "tests/support/GuiTest.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "data/State.h"

namespace {

// Converts to UTF-8 so that wx strings can be compared with narrow literals in EXPECT_EQ.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }
// The CSS form gives "rgb(r, g, b)", the same shape as the two colour constants below.
std::string Rgb(const wxColour& colour) { return Utf8(colour.GetAsString(wxC2S_CSS_SYNTAX)); }

// The background of a free row's ID field; kRed on the next line is the background of a full
// row's.
const std::string kLimeGreen = "rgb(50, 204, 50)";
const std::string kRed = "rgb(255, 0, 0)";

// Reads the record's text up to its first NUL.
std::string SlotText(unsigned index) { return std::string(g_transmitters[index].text); }

// Every slot gets the text "Slot N" (N counted from 1); odd indexes hold an
// address.
void FillTable()
{
    // Clearing each record first leaves even slots with a zero address, so they stay free; odd
    // slots get address[0] = i, which is never zero, so they are full (slot 1 holds byte 1, slot 3
    // byte 3).
    for (unsigned i = 0; i < kSlotCount; ++i) {
        TransmitterRecord& record = g_transmitters[i];
        std::memset(&record, 0, sizeof record);
        std::snprintf(record.text, sizeof record.text, "Slot %u", i + 1);
        if (i % 2) {
            record.address[0] = static_cast<uint8_t>(i);
            record.type = '1';
        }
    }
}

// One page other than the first: the radio button that selects it, the first slot its rows show,
// and the values g_page2..g_page4 must hold after the click.
struct PageCase {
    const char* name;
    // A pointer to a member, so the same table works with the frame that each test creates.
    wxRadioButton* KalvorinFrm::*button;
    unsigned base;
    int page2, page3, page4;
};

const PageCase kPages[] = {
    {"Page2", &KalvorinFrm::WxRadioButton17B32, 16, 1, 0, 0},
    {"Page3", &KalvorinFrm::WxRadioButton33B48, 32, 0, 1, 0},
    {"Page4", &KalvorinFrm::WxRadioButton49B64, 48, 0, 0, 1},
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

}  // namespace

// Starts from the program's start values even when several tests share a
// process.
class PageViewTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Several tests change these globals, so each test puts them back here.
        g_page2 = g_page3 = g_page4 = 0;
        g_dataEntered = 0;
        g_addressText = wxT("  Zindelbox  ");
    }
};

// Runs the switch test once for each entry of kPages.
class PageSwitchTest : public PageViewTest, public ::testing::WithParamInterface<PageCase> {};

// The buttons of pages 3 and 4 are hidden without a pager; their events
// still switch.
TEST_P(PageSwitchTest, ShowsTheNewPageKeepsTypedTextsAndComesBack)
{
    const PageCase& page = GetParam();
    MakeFrame();
    FillTable();
    // Rows 1..16 hold "typed 1".."typed 16" while page 1 is shown.
    for (int row = 0; row < kRowCount; ++row)
        frame->WxEditT[row]->SetValue(wxString::Format(wxT("typed %d"), row + 1));

    // Dereferences the member pointer on this test's frame.
    Click(frame->*page.button);

    EXPECT_EQ(page.page2, g_page2);
    EXPECT_EQ(page.page3, g_page3);
    EXPECT_EQ(page.page4, g_page4);
    for (int row = 0; row < kRowCount; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        // Row r of a page shows slot base + r. On Page3, row 0 is slot 32: its text is "Slot 33",
        // its label is "33", and it is odd, so it shows full in red.
        const unsigned slot = page.base + row;
        // The typing went into page 1's slots before the switch.
        EXPECT_EQ("typed " + std::to_string(row + 1), SlotText(row));
        EXPECT_EQ("Slot " + std::to_string(slot + 1), Utf8(frame->WxEditT[row]->GetValue()));
        EXPECT_EQ(std::to_string(slot + 1), Utf8(frame->WxStaticTextRow[row]->GetLabel()));
        // Only odd slots got an address in FillTable.
        const bool full = slot % 2;
        EXPECT_EQ(full ? "full" : "free", Utf8(frame->WxEditID[row]->GetValue()));
        EXPECT_EQ(full ? kRed : kLimeGreen, Rgb(frame->WxEditID[row]->GetBackgroundColour()));
    }

    // Typing on this page goes to its own slots.
    frame->WxEditT[4]->SetValue(wxT("on this page"));
    // Going back stores this page's texts, so on Page2 row 4's text lands in slot 16 + 4 = 20.
    Click(frame->WxRadioButton1B16);

    EXPECT_EQ(0, g_page2);
    EXPECT_EQ(0, g_page3);
    EXPECT_EQ(0, g_page4);
    EXPECT_EQ("on this page", SlotText(page.base + 4));
    for (int row = 0; row < kRowCount; ++row) {
        // Page 1 shows again the texts that the first switch stored.
        EXPECT_EQ("typed " + std::to_string(row + 1), Utf8(frame->WxEditT[row]->GetValue()));
        EXPECT_EQ(std::to_string(row + 1), Utf8(frame->WxStaticTextRow[row]->GetLabel()));
    }
}

// Names each instance after its PageCase, for example Pages/PageSwitchTest.Page2.
INSTANTIATE_TEST_SUITE_P(Pages, PageSwitchTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The switch stores the texts only; a typed pager name stays in its edit,
// there and back.
TEST_F(PageViewTest, PageSwitchKeepsAnUnstoredPagerNameInItsEdit)
{
    MakeFrame();
    g_addressText = wxT("Stored");
    // Puts the stored name into the edit before the edit is changed by hand.
    frame->ShowPagerName();
    frame->WxEditPagername->SetValue(wxT("Typed"));

    Click(frame->WxRadioButton17B32);

    // The switch did not copy the edit into g_addressText.
    EXPECT_EQ("Stored", Utf8(g_addressText));
    EXPECT_EQ("Typed", Utf8(frame->WxEditPagername->GetValue()));

    Click(frame->WxRadioButton1B16);

    EXPECT_EQ("Stored", Utf8(g_addressText));
    EXPECT_EQ("Typed", Utf8(frame->WxEditPagername->GetValue()));
}

TEST_F(PageViewTest, DeleteOnPageThreeFreesSlotFortyEightAndKeepsItsText)
{
    MakeFrame();
    // Page 3 shows slots 32..47, so row 16 (index 15) is slot 47, labelled "48".
    Click(frame->WxRadioButton33B48);
    TransmitterRecord& target = g_transmitters[47];
    std::snprintf(target.text, sizeof target.text, "%s", "Haustuer");
    // A non-zero address makes the slot full; the type is also set, so the test can check that
    // delete clears it.
    std::memset(target.address, 0xAB, sizeof target.address);
    target.type = 'C';
    // The slot next to the target is made full as well, to prove the delete stays on its own row.
    g_transmitters[46].address[3] = 7;
    // The table was changed directly, so the rows are redrawn before their state is checked.
    frame->RefreshTransmitterPage();
    ASSERT_EQ("full", Utf8(frame->WxEditID[15]->GetValue()));
    EXPECT_EQ("48", Utf8(frame->WxStaticTextRow[15]->GetLabel()));

    // Typing not yet stored must survive the delete's refresh.
    frame->WxEditT[2]->SetValue(wxT("typed row 3"));
    frame->WxEditPagername->SetValue(wxT("Typed name"));
    // Cleared so the check below shows that the delete itself sets the flag.
    g_dataEntered = 0;

    Click(frame->WxButtonE[15]);

    EXPECT_TRUE(SlotIsFree(target));
    // Freeing clears the address and the type, but not the text.
    EXPECT_EQ(0, target.type);
    EXPECT_EQ("Haustuer", SlotText(47));
    EXPECT_EQ("Haustuer", Utf8(frame->WxEditT[15]->GetValue()));
    EXPECT_EQ("free", Utf8(frame->WxEditID[15]->GetValue()));
    EXPECT_EQ(kLimeGreen, Rgb(frame->WxEditID[15]->GetBackgroundColour()));
    EXPECT_FALSE(SlotIsFree(g_transmitters[46])) << "only the clicked row's slot is freed";

    // Row 3 on page 3 is slot 32 + 2 = 34; the delete stored the typing before it redrew the rows.
    EXPECT_EQ("typed row 3", SlotText(34));
    EXPECT_EQ("typed row 3", Utf8(frame->WxEditT[2]->GetValue()));
    EXPECT_EQ("Typed name", Utf8(g_addressText));
    EXPECT_EQ("Typed name", Utf8(frame->WxEditPagername->GetValue()));
    EXPECT_EQ(1, g_dataEntered);
}

TEST_F(PageViewTest, EachDeleteButtonFreesOnlyItsOwnRowsSlot)
{
    MakeFrame();
    Click(frame->WxRadioButton17B32);
    // Every record gets a non-zero last address byte, so every slot starts full with type 'B'.
    for (TransmitterRecord& record : g_transmitters) {
        record.address[15] = 1;
        record.type = 'B';
    }
    for (int row = 0; row < kRowCount; ++row) {
        Click(frame->WxButtonE[row]);
        for (unsigned slot = 0; slot < kSlotCount; ++slot) {
            // The deletes add up: after the button of row r on page 2, slots 16..16+r are free.
            // After row 2, for example, slots 16, 17 and 18 are free and all the others are still
            // 'B'.
            const bool freed = slot >= 16 && slot <= 16u + row;
            EXPECT_EQ(freed, SlotIsFree(g_transmitters[slot])) << "after button " << row + 1 << ", slot " << slot;
            EXPECT_EQ(freed ? 0 : 'B', g_transmitters[slot].type) << "after button " << row + 1 << ", slot " << slot;
        }
        EXPECT_EQ("free", Utf8(frame->WxEditID[row]->GetValue()));
    }
}

TEST_F(PageViewTest, DeletingAFreeSlotStillCountsAsEnteredData)
{
    MakeFrame();
    g_dataEntered = 0;
    // A fresh table has slot 0 free; the delete should still count as entered data.
    ASSERT_TRUE(SlotIsFree(g_transmitters[0]));
    Click(frame->WxButtonE[0]);
    EXPECT_EQ(1, g_dataEntered);
    EXPECT_TRUE(SlotIsFree(g_transmitters[0]));
}

TEST_F(PageViewTest, DeleteFromAnUnknownIdDoesNothing)
{
    MakeFrame();
    g_transmitters[2].address[0] = 9;
    g_transmitters[2].type = 'A';
    frame->RefreshTransmitterPage();
    frame->WxEditT[0]->SetValue(wxT("not stored"));
    g_dataEntered = 0;

    // Ids that belong to no delete button, plus wxID_ANY, are sent straight to the handler.
    for (int id : {1192, 1139, 1241, static_cast<int>(wxID_ANY)}) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        frame->OnDeleteClick(event);
    }

    EXPECT_FALSE(SlotIsFree(g_transmitters[2]));
    EXPECT_EQ('A', g_transmitters[2].type);
    // Not even a store happened: row 1's typing never reached slot 0.
    EXPECT_EQ("", SlotText(0));
    EXPECT_EQ(0, g_dataEntered);
}

TEST_F(PageViewTest, FreeAndFullFollowTheAddressAloneInTheirColours)
{
    struct Case {
        const char* what;
        // The index of the single byte set to 0x80, or -1 to leave the address all zero.
        int addressByte;  // -1: all zero
        uint8_t type;
        bool full;
    };
    const Case cases[] = {
        {"zero address, zero type", -1, 0, false},
        {"zero address, non-zero type", -1, '5', false},
        {"first byte set, zero type", 0, 0, true},
        {"last byte set", 15, '3', true},
        {"middle byte set", 7, 0, true},
    };
    MakeFrame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Case i uses slot i, which row i of page 1 shows.
        TransmitterRecord& record = g_transmitters[i];
        if (cases[i].addressByte >= 0) record.address[cases[i].addressByte] = 0x80;
        record.type = cases[i].type;
    }
    frame->RefreshTransmitterPage();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(cases[i].full ? "full" : "free", Utf8(frame->WxEditID[i]->GetValue()));
        EXPECT_EQ(cases[i].full ? kRed : kLimeGreen, Rgb(frame->WxEditID[i]->GetBackgroundColour()));
    }

    // A slot that turns free again turns green again.
    std::memset(g_transmitters[2].address, 0, 16);
    frame->RefreshTransmitterPage();
    EXPECT_EQ("free", Utf8(frame->WxEditID[2]->GetValue()));
    EXPECT_EQ(kLimeGreen, Rgb(frame->WxEditID[2]->GetBackgroundColour()));
}

TEST_F(PageViewTest, TextsGoIntoTheTableAsSingleBytesAndComeBackUnchanged)
{
    MakeFrame();
    const wxString greeting = wxString::FromUTF8("Grüße €");
    // 26 characters, eight of them beyond ASCII: 26 bytes in the table.
    const wxString text26 = wxString::FromUTF8("ÄÖÜäöüß€abcdefghijklmnopqr");
    // length() counts characters, not UTF-8 bytes, so the text is exactly at the 26-character
    // limit.
    ASSERT_EQ(26u, text26.length());
    frame->WxEditT[0]->SetValue(greeting);
    frame->WxEditT[1]->SetValue(text26);
    ASSERT_EQ(text26, frame->WxEditT[1]->GetValue());

    // The switch stores the texts and converts each character to a single byte.
    Click(frame->WxRadioButton17B32);

    EXPECT_EQ(std::string("Gr\xFC\xDF" "e \x80"), SlotText(0));
    // Bounded by the array's size, because a 26-byte text leaves no room to search further.
    EXPECT_EQ(26u, strnlen(g_transmitters[1].text, sizeof g_transmitters[1].text));
    EXPECT_EQ(std::string("\xC4\xD6\xDC\xE4\xF6\xFC\xDF\x80" "abcdefghijklmnopqr"), SlotText(1));

    // Coming back converts the bytes back into exactly the same wide strings.
    Click(frame->WxRadioButton1B16);

    EXPECT_EQ(greeting, frame->WxEditT[0]->GetValue());
    EXPECT_EQ(text26, frame->WxEditT[1]->GetValue());
}

TEST_F(PageViewTest, StoreNeverPutsMoreThanTwentySixBytesIntoASlot)
{
    MakeFrame();
    // Only the program can place a longer text; lift the limit to do so.
    frame->WxEditT[0]->SetMaxLength(0);
    frame->WxEditT[0]->SetValue(wxString(wxT('z'), 29));
    ASSERT_EQ(29u, frame->WxEditT[0]->GetValue().length());
    // Characters with no single-byte form become '?', one each, so "a中b😀c" is stored as "a?b?c".
    frame->WxEditT[1]->SetValue(wxString::FromUTF8("a中b\U0001F600c"));

    // Stores without switching pages.
    frame->StoreEditsToTable();

    EXPECT_EQ(std::string(26, 'z'), SlotText(0));
    EXPECT_EQ("a?b?c", SlotText(1));
}

// A record whose text holds no NUL where it should: the row shows the 26
// characters a text can have and reads nothing beyond.
TEST_F(PageViewTest, AnUnterminatedTextShowsOnlyItsTwentySixCharacters)
{
    MakeFrame();
    std::memset(g_transmitters[0].text, 'x', sizeof g_transmitters[0].text);
    std::memset(g_transmitters[0].address, 'y', sizeof g_transmitters[0].address);
    frame->RefreshTransmitterPage();
    // Exactly 26 characters are shown, even though no NUL ends the text.
    EXPECT_EQ(std::string(26, 'x'), Utf8(frame->WxEditT[0]->GetValue()));
}

// Names read from a pager or a file can exceed the 14 typed characters; the
// edit must show them whole and give them back whole.
TEST_F(PageViewTest, APagerNameLongerThanTheTypingLimitIsShownAndStoredWhole)
{
    MakeFrame();
    const wxString longName = wxString::FromUTF8("Empfänger Haus Nord 2");
    // Guards the premise that the name is longer than the 14-character typing limit.
    ASSERT_GT(longName.length(), 14u);
    g_addressText = longName;
    frame->ShowPagerName();
    EXPECT_EQ(longName, frame->WxEditPagername->GetValue());

    // Storing must not cut the long name down to the typing limit.
    frame->StoreEditsToTable();
    EXPECT_EQ(longName, g_addressText);

    // Back to a short name, typing is limited to 14 again.
    g_addressText = wxT("Kurz");
    frame->ShowPagerName();
    EXPECT_EQ("Kurz", Utf8(frame->WxEditPagername->GetValue()));
    frame->WxEditPagername->SetValue(wxEmptyString);
    // WriteText acts like typing, so it is subject to the limit, which a short name puts back in
    // place.
    frame->WxEditPagername->WriteText(wxString(wxT('n'), 15));
    EXPECT_LE(frame->WxEditPagername->GetValue().length(), 14u);
}

TEST_F(PageViewTest, StoreTakesTheWholePagerNameAndTheShownPagesTexts)
{
    MakeFrame();
    // Page 4 shows slots 48..63: row 16 is slot 63 and row 1 is slot 48.
    Click(frame->WxRadioButton49B64);
    frame->WxEditT[15]->SetValue(wxT("last slot"));
    frame->WxEditT[0]->SetValue(wxT("slot 49"));
    frame->WxEditPagername->SetValue(wxString::FromUTF8("Zentrale Süd"));

    frame->StoreEditsToTable();

    EXPECT_EQ("last slot", SlotText(63));
    EXPECT_EQ("slot 49", SlotText(48));
    // Slot 0 belongs to page 1, which is not shown, so its text stays empty.
    EXPECT_EQ("", SlotText(0));
    EXPECT_EQ(wxString::FromUTF8("Zentrale Süd"), g_addressText);
}
