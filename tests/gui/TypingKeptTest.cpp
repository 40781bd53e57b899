// Texts typed into the rows and not stored yet survive every refresh that
// brings no new slot data: a reconnect's settings read and a learn report.
// A pager name typed and not stored yet survives every refresh that brings
// no new name, a page switch included; a name the pager has just given is
// never overwritten by the edit's older one.
#include "tests/support/GuiTest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "data/Cp1252.h"
#include "data/State.h"

namespace {

const wxString kSuccess = wxT("Data transfer successful.");
const wxString kOverwriteQuestion =
    wxT("No data has been entered yet. Are you sure you want to overwrite the pager's memory?");

void FillAddress(uint8_t address[16], uint8_t seed)
{
    for (int i = 0; i < 16; ++i) address[i] = static_cast<uint8_t>(seed + 1 + i * 0x11);
}

class TypingKeptTest : public GuiTest {
protected:
    // "PC -> Pager" run to its success box; `ask`: the overwrite question
    // comes first and is answered Yes.
    void WriteToPager(bool ask)
    {
        if (ask) {
            wxTEST_DIALOG(Click(frame->WxButtonPcPager),
                          ExpectBox(kOverwriteQuestion, wxT("Notice"), wxID_YES),
                          ExpectBox(kSuccess, wxT("Success")));
        } else {
            wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kSuccess, wxT("Success")));
        }
    }
};

// ---- A reconnect reads the settings, not the slots ----

// How the pager goes and comes back.
enum class Reconnect {
    kAfterKeepAliveLoss,  // the keep-alive finds it gone; reconnect ticks bring it back
    kInsideAnErrorBox,    // a setting changed meanwhile; back while that change's error box is up
};

void PrintTo(Reconnect way, std::ostream* os)
{
    *os << (way == Reconnect::kAfterKeepAliveLoss ? "AfterKeepAliveLoss" : "InsideAnErrorBoxOnPage2");
}

class TypingKeptReconnectTest : public TypingKeptTest, public ::testing::WithParamInterface<Reconnect> {
protected:
    void UnplugAndReconnect()
    {
        sim::Unplug();
        if (GetParam() == Reconnect::kAfterKeepAliveLoss) {
            Tick(frame->tmrPoll);
            ASSERT_EQ(nullptr, g_dev);
            Tick(frame->tmrReconnect);
            ASSERT_EQ(nullptr, g_dev);
            sim::Plug();
            Tick(frame->tmrReconnect);
            return;
        }
        wxTEST_DIALOG(Click(frame->WxCheckBoxBatteriespannung), ExpectBox(kLongLossNotice).WhileShown([&] {
            sim::Plug();
            Tick(frame->tmrReconnect);
        }));
    }
};

TEST_P(TypingKeptReconnectTest, TextsSurviveAndAreWritten)
{
    const bool secondPage = GetParam() == Reconnect::kInsideAnErrorBox;
    sim::GetMemory().name = "Im Pager";
    MakeConnectedFrame();
    if (secondPage) Click(frame->WxRadioButton17B32);
    const unsigned base = secondPage ? 16 : 0;
    frame->WxEditT[0]->ChangeValue(wxT("Erste Zeile"));
    frame->WxEditT[15]->ChangeValue(wxString::FromUTF8("Letzte Zeile \xC3\xA4"));
    frame->WxEditPagername->ChangeValue(wxT("Getippt"));
    sim::GetMemory().name = "Neu im Pager";

    UnplugAndReconnect();
    ASSERT_NE(nullptr, g_dev);
    ASSERT_FALSE(frame->tmrReconnect->IsRunning());

    EXPECT_EQ(wxT("Erste Zeile"), frame->WxEditT[0]->GetValue());
    EXPECT_EQ(wxString::FromUTF8("Letzte Zeile \xC3\xA4"), frame->WxEditT[15]->GetValue());
    // The pager name is the one the pager has just given.
    EXPECT_EQ(FromCp1252(sim::GetMemory().name), frame->WxEditPagername->GetValue());

    // The loss forgot that data was entered: the question comes first.
    WriteToPager(true);
    const sim::Memory& pager = sim::GetMemory();
    EXPECT_EQ("Erste Zeile", pager.slots[base].text);
    EXPECT_EQ("Letzte Zeile \xE4", pager.slots[base + 15].text);
    EXPECT_EQ("Neu im Pager", pager.name);
}

INSTANTIATE_TEST_SUITE_P(Ways, TypingKeptReconnectTest,
                         ::testing::Values(Reconnect::kAfterKeepAliveLoss, Reconnect::kInsideAnErrorBox),
                         [](const ::testing::TestParamInfo<Reconnect>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// ---- A page switch brings no name ----

TEST_F(TypingKeptTest, TypedNameSurvivesPageThreeAndBackAndIsWritten)
{
    sim::GetMemory().name = "Im Pager";
    MakeConnectedFrame();
    ASSERT_EQ(wxT("Im Pager"), frame->WxEditPagername->GetValue());
    ASSERT_TRUE(frame->WxRadioButton33B48->IsShown());
    frame->WxEditPagername->ChangeValue(wxT("Getippt"));

    Click(frame->WxRadioButton33B48);
    EXPECT_EQ(wxT("Getippt"), frame->WxEditPagername->GetValue());
    Click(frame->WxRadioButton1B16);
    EXPECT_EQ(wxT("Getippt"), frame->WxEditPagername->GetValue());

    WriteToPager(true);
    EXPECT_EQ("Getippt", sim::GetMemory().name);
    EXPECT_EQ(wxT("Getippt"), frame->WxEditPagername->GetValue());
}

// ---- A learn report stores the edits before the page is redrawn ----

class TypingKeptLearnTest : public TypingKeptTest, public ::testing::WithParamInterface<bool> {};

// Text typed while the countdown runs, in the learning row and in another,
// and a pager name: all kept, whether the transmitter is stored or refused
// as one the table holds already.
TEST_P(TypingKeptLearnTest, TypingDuringTheCountdownIsKept)
{
    const bool duplicate = GetParam();
    MakeConnectedFrame();
    uint8_t address[16];
    FillAddress(address, 0x40);
    if (duplicate) {
        std::memcpy(g_transmitters[40].address, address, 16);
        g_transmitters[40].type = 'B';
    }
    Click(frame->WxButtonL[2]);
    ASSERT_TRUE(frame->tmrLearn->IsRunning());
    Tick(frame->tmrLearn, 5);

    frame->WxEditT[2]->ChangeValue(wxT("Garage"));
    frame->WxEditT[4]->ChangeValue(wxT("Keller"));
    frame->WxEditPagername->ChangeValue(wxT("Haus"));
    sim::QueueReport(sim::LearnReport(address, 'B'));
    if (duplicate) {
        wxTEST_DIALOG(Tick(frame->tmrLearn),
                      ExpectBox(wxT("The Transmitter already exist at position 41"), wxT("Notice")));
    } else {
        Tick(frame->tmrLearn);
    }
    ASSERT_FALSE(frame->tmrLearn->IsRunning());

    EXPECT_EQ(wxT("Garage"), frame->WxEditT[2]->GetValue());
    EXPECT_EQ(wxT("Keller"), frame->WxEditT[4]->GetValue());
    EXPECT_EQ(wxT("Haus"), frame->WxEditPagername->GetValue());
    EXPECT_STREQ("Garage", g_transmitters[2].text);
    EXPECT_STREQ("Keller", g_transmitters[4].text);
    EXPECT_EQ(wxT("Haus"), g_addressText);
    EXPECT_EQ(duplicate ? wxT("free") : wxT("full"), frame->WxEditID[2]->GetValue());
    if (duplicate) return;

    // The text and the learned address reach the pager together.
    WriteToPager(false);
    const sim::Slot& slot = sim::GetMemory().slots[2];
    EXPECT_EQ("Garage", slot.text);
    EXPECT_EQ(0, std::memcmp(address, slot.address, 16));
    EXPECT_EQ('B', slot.type);
    EXPECT_EQ("Keller", sim::GetMemory().slots[4].text);
    EXPECT_EQ("Haus", sim::GetMemory().name);
}

INSTANTIATE_TEST_SUITE_P(Reports, TypingKeptLearnTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Duplicate" : "Stored");
                         });

// ---- While a load fills the table, the rows show the old one ----

// A learn report that comes in a yield of "Pager -> PC", once slots 0..9
// have been read: the rows still show what was there before the run, and
// storing them would overwrite the texts just read.
TEST_F(TypingKeptTest, LearnReportDuringPagerToPcKeepsWhatWasRead)
{
    sim::Memory& pager = sim::GetMemory();
    for (unsigned slot = 0; slot < kSlotCount; ++slot) pager.slots[slot].text = "Pager " + std::to_string(slot);
    MakeConnectedFrame();
    Click(frame->WxButtonL[1]);
    ASSERT_TRUE(frame->tmrLearn->IsRunning());
    HoldTimer(frame->tmrLearn);
    frame->WxEditT[0]->ChangeValue(wxT("vorher"));
    uint8_t address[16];
    FillAddress(address, 0x60);
    int seen = 0;
    sim::SetOnCommand([&](const std::string&) {
        if (++seen != 20) return;
        // In the next yield, once the answer to slot 9's address is read.
        wxTheApp->CallAfter([&] {
            sim::QueueReport(sim::LearnReport(address, 'L'));
            Tick(frame->tmrLearn);
        });
    });

    Click(frame->WxButtonPagerPc);
    sim::SetOnCommand(nullptr);

    ASSERT_FALSE(frame->tmrLearn->IsRunning()) << "the report was not handled";
    EXPECT_EQ(0, std::memcmp(address, g_transmitters[1].address, 16));
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ("Pager " + std::to_string(slot), std::string(g_transmitters[slot].text)) << "slot " << slot;
    EXPECT_EQ(wxT("Pager 0"), frame->WxEditT[0]->GetValue());
}

// A learn report that comes in the yield after "Pager -> PC" has read the
// pager name: neither the rows, which still show the table from before the
// run, nor the name edit, which still shows the name from before, may go
// over what the run has read. Texts, addresses and name are the pager's
// (the learned slot's address excepted), in the table and on the screen.
TEST_F(TypingKeptTest, LearnReportAfterPagerToPcReadTheNameKeepsWhatWasRead)
{
    sim::Memory& pager = sim::GetMemory();
    pager.name = "Im Pager";
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        pager.slots[slot].text = "Pager " + std::to_string(slot);
        FillAddress(pager.slots[slot].address, static_cast<uint8_t>(slot));
        pager.slots[slot].type = 'P';
    }
    MakeConnectedFrame();
    ASSERT_EQ(wxT("Im Pager"), frame->WxEditPagername->GetValue());
    Click(frame->WxButtonL[1]);
    ASSERT_TRUE(frame->tmrLearn->IsRunning());
    HoldTimer(frame->tmrLearn);
    frame->WxEditT[0]->ChangeValue(wxT("vorher"));
    pager.name = "Neu im Pager";
    uint8_t learned[16];
    FillAddress(learned, 0x90);
    sim::SetOnCommand([&](const std::string& command) {
        if (command != ">List Adresstext") return;
        // In the next yield, once the name's answer is read.
        wxTheApp->CallAfter([&] {
            sim::QueueReport(sim::LearnReport(learned, 'L'));
            Tick(frame->tmrLearn);
        });
    });

    RunInEventLoop([&] { Click(frame->WxButtonPagerPc); });
    sim::SetOnCommand(nullptr);

    ASSERT_FALSE(frame->tmrLearn->IsRunning()) << "the report was not handled";
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const TransmitterRecord& record = g_transmitters[slot];
        EXPECT_EQ(pager.slots[slot].text, std::string(record.text)) << "slot " << slot;
        const uint8_t* address = slot == 1 ? learned : pager.slots[slot].address;
        EXPECT_EQ(0, std::memcmp(address, record.address, 16)) << "slot " << slot;
        EXPECT_EQ(slot == 1 ? 'L' : 'P', record.type) << "slot " << slot;
    }
    for (int row = 0; row < kRowCount; ++row)
        EXPECT_EQ(FromCp1252(pager.slots[row].text), frame->WxEditT[row]->GetValue()) << "row " << row + 1;
    EXPECT_EQ(wxT("Neu im Pager"), g_addressText);
    EXPECT_EQ(wxT("Neu im Pager"), frame->WxEditPagername->GetValue());
}

// A learn report while the box of a settings read is up: the read has just
// taken the pager's new name, which the edit does not show yet.
TEST_F(TypingKeptTest, LearnReportInsideTheSettingsReadsBoxKeepsTheNewName)
{
    sim::GetMemory().name = "Im Pager";
    MakeConnectedFrame();
    Click(frame->WxButtonL[0]);
    ASSERT_TRUE(frame->tmrLearn->IsRunning());
    Tick(frame->tmrLearn, 2);
    sim::Unplug();
    Tick(frame->tmrPoll);
    ASSERT_EQ(nullptr, g_dev);
    sim::GetMemory().name = "Neu im Pager";
    sim::Plug();
    sim::SetReplacement(">List Sprache", "Language:1");
    uint8_t learned[16];
    FillAddress(learned, 0x91);

    wxTEST_DIALOG(Tick(frame->tmrReconnect), ExpectBox(kDataTransferError).WhileShown([&] {
        sim::QueueReport(sim::LearnReport(learned, 'L'));
        Tick(frame->tmrLearn);
    }));

    ASSERT_NE(nullptr, g_dev);
    ASSERT_FALSE(frame->tmrLearn->IsRunning()) << "the report was not handled";
    EXPECT_EQ(0, std::memcmp(learned, g_transmitters[0].address, 16));
    EXPECT_EQ(wxT("Neu im Pager"), g_addressText);
    EXPECT_EQ(wxT("Neu im Pager"), frame->WxEditPagername->GetValue());
}

// A learn report while the box of a file read that stopped at an unknown
// line is up: the rows show the file's texts only after the box.
TEST_F(TypingKeptTest, LearnReportInsideAFileReadsBoxKeepsWhatWasRead)
{
    MakeConnectedFrame();
    Click(frame->WxButtonL[1]);
    ASSERT_TRUE(frame->tmrLearn->IsRunning());
    HoldTimer(frame->tmrLearn);
    frame->WxEditT[0]->ChangeValue(wxT("vorher"));
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/data.pag";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs(("Eintrag:000 Geladen\t" + std::string(32, '7') + "A\r\nUnsinn\r\n").c_str(), file);
    std::fclose(file);
    uint8_t address[16];
    FillAddress(address, 0x61);

    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)),
                  ExpectBox(wxT("Unknown data in file, abort.")).WhileShown([&] {
                      sim::QueueReport(sim::LearnReport(address, 'L'));
                      Tick(frame->tmrLearn);
                  }));

    ASSERT_FALSE(frame->tmrLearn->IsRunning()) << "the report was not handled";
    EXPECT_EQ(0, std::memcmp(address, g_transmitters[1].address, 16));
    EXPECT_STREQ("Geladen", g_transmitters[0].text);
    EXPECT_EQ(wxT("Geladen"), frame->WxEditT[0]->GetValue());
}

}  // namespace
