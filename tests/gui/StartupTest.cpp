// Start-up: the command line's one option, the table the window starts
// with, and the logs holding exactly the start-up exchange.
#include "tests/support/GuiTest.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textfile.h>
#include <wx/timer.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/Cp1252.h"
#include "data/State.h"

namespace {

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

struct OptionCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    bool pager;
    bool shown;
};

const OptionCase kOptions[] = {
    {"NoArguments", {}, false, false},
    {"DashB", {"-b"}, false, true},
    {"DashBWithPager", {"-b"}, true, true},
    {"DashBThenMore", {"-b", "file.pag"}, false, true},
    {"UpperCase", {"-B"}, false, false},
    {"DoubleDash", {"--b"}, false, false},
    {"Slash", {"/b"}, false, false},
    {"DashBSecond", {"x", "-b"}, false, false},
    {"DashBWithTail", {"-bx"}, false, false},
    {"Empty", {""}, false, false},
};

void PrintTo(const OptionCase& option, std::ostream* out) { *out << option.name; }

}  // namespace

class BootloaderOptionTest : public GuiTest, public ::testing::WithParamInterface<OptionCase> {
protected:
    void TearDown() override
    {
        GuiTest::TearDown();
        g_showBootloader = 0;
        wxTheApp->argc = 0;
        wxTheApp->argv.Init(0, static_cast<char**>(nullptr));
    }
};

// The application's own start-up, run on the test's application object.
TEST_P(BootloaderOptionTest, ShowsTheButtonOnlyForDashBFirst)
{
    const OptionCase& option = GetParam();
    if (option.pager) sim::Plug();
    g_showBootloader = 0;

    std::vector<std::string> words = {"kalvorin"};
    words.insert(words.end(), option.args.begin(), option.args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    wxTheApp->argc = static_cast<int>(words.size());
    wxTheApp->argv.Init(static_cast<int>(words.size()), argv.data());

    ASSERT_NE(nullptr, StartProgram());

    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(option.shown, frame->WxButtonBootloader->IsShown());
    // Shown, it is usable whether or not a pager is there.
    EXPECT_TRUE(frame->WxButtonBootloader->IsThisEnabled());
}

INSTANTIATE_TEST_SUITE_P(CommandLine, BootloaderOptionTest, ::testing::ValuesIn(kOptions),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// Starts from the program's start values even when several tests share a
// process.
class StartupTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        g_page2 = g_page3 = g_page4 = 0;
        g_addressText = wxT("  Zindelbox  ");
        g_showBootloader = 0;
    }
};

// Construction clears address, type and as many text bytes as a text can
// have; the last text bytes are not its business.
TEST_F(StartupTest, ConstructionClearsTheTableAsFarAsATextReaches)
{
    for (uint8_t textLength : {uint8_t(26), uint8_t(5)}) {
        SCOPED_TRACE("text length " + std::to_string(textLength));
        g_textLength = textLength;
        for (TransmitterRecord& record : g_transmitters) {
            std::memset(record.text, 'q', sizeof record.text);
            std::memset(record.address, 0x5A, sizeof record.address);
            record.type = 'T';
        }

        MakeFrame();

        for (unsigned slot = 0; slot < kSlotCount; ++slot) {
            const TransmitterRecord& record = g_transmitters[slot];
            EXPECT_TRUE(SlotIsFree(record)) << slot;
            EXPECT_EQ(0, record.type) << slot;
            for (unsigned i = 0; i < sizeof record.text; ++i)
                EXPECT_EQ(i < textLength ? '\0' : 'q', record.text[i]) << "slot " << slot << " byte " << i;
        }
        frame->Destroy();
        frame = nullptr;
        Flush();
    }
    g_textLength = 26;
}

TEST_F(StartupTest, WithoutAPagerTheWindowShowsAnEmptyFirstPageAndEmptyLogs)
{
    MakeFrame();
    EXPECT_EQ("", Utf8(frame->WxRichTextTX->GetValue()));
    EXPECT_EQ("", Utf8(frame->WxRichTextRX->GetValue()));
    EXPECT_EQ("  Zindelbox  ", Utf8(frame->WxEditPagername->GetValue()));
    for (int row = 0; row < kRowCount; ++row) {
        EXPECT_EQ("", Utf8(frame->WxEditT[row]->GetValue()));
        EXPECT_EQ("free", Utf8(frame->WxEditID[row]->GetValue()));
        EXPECT_EQ(std::to_string(row + 1), Utf8(frame->WxStaticTextRow[row]->GetLabel()));
    }
    EXPECT_FALSE(frame->tmrLearn->IsRunning());
    EXPECT_FALSE(frame->tmrPoll->IsRunning());
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
    EXPECT_EQ(ID_TMRLEARN, frame->tmrLearn->GetId());
    EXPECT_EQ(ID_TMRRECONNECT, frame->tmrReconnect->GetId());
    EXPECT_EQ(ID_TMRPOLL, frame->tmrPoll->GetId());
    EXPECT_EQ(frame, frame->tmrPoll->GetOwner());
}

// The logs are emptied before connecting: they start with the start-up
// exchange, not with their own names. The name the pager reports reaches the
// program and the window.
TEST_F(StartupTest, WithAPagerTheLogsHoldExactlyTheStartUpExchange)
{
    sim::GetMemory().name = "Sp\xE4tdienst 7";
    // An answer is the first report delivered after its command.
    std::vector<size_t> answerIndex;
    sim::SetOnCommand([&](const std::string&) { answerIndex.push_back(sim::Delivered().size()); });
    MakeConnectedFrame();
    sim::SetOnCommand(nullptr);

    const std::vector<std::string> commands = sim::Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(">@", commands.front());
    std::string sent;
    for (const std::string& command : commands) sent += command + "\n";
    EXPECT_EQ(sent, TxLog());

    const std::vector<std::string> delivered = sim::Delivered();
    const std::string rx = RxLog();
    EXPECT_EQ(std::string::npos, rx.find("WxRichText")) << rx;
    ASSERT_EQ(commands.size(), answerIndex.size());
    size_t from = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        ASSERT_LT(answerIndex[i], delivered.size()) << commands[i];
        // As the log gives it back: a line end of any kind is one '\n'.
        const std::string line = ToCp1252(wxTextFile::Translate(
            FromCp1252(delivered[answerIndex[i]] + "\n"), wxTextFileType_Unix));
        const size_t at = rx.find(line, from);
        ASSERT_NE(std::string::npos, at) << "no answer to " << commands[i] << " in\n" << rx;
        from = at + line.size();
    }

    const wxString name = FromCp1252(sim::GetMemory().name);
    EXPECT_EQ(name, g_addressText);
    EXPECT_EQ(name, frame->WxEditPagername->GetValue());
}

TEST_F(StartupTest, TheFileDialogsAreReadyWithTheirTitlesAndFilter)
{
    MakeFrame();
    ASSERT_NE(nullptr, frame->dlgSave);
    ASSERT_NE(nullptr, frame->dlgOpen);
    EXPECT_EQ("Speichern unter...", Utf8(frame->dlgSave->GetMessage()));
    EXPECT_EQ(Utf8(wxString::FromUTF8("Datei öffnen")), Utf8(frame->dlgOpen->GetMessage()));
    EXPECT_EQ("*.pag", Utf8(frame->dlgSave->GetWildcard()));
    EXPECT_EQ("*.pag", Utf8(frame->dlgOpen->GetWildcard()));
    EXPECT_TRUE(frame->dlgSave->HasFlag(wxFD_SAVE));
    EXPECT_TRUE(frame->dlgSave->HasFlag(wxFD_OVERWRITE_PROMPT));
    EXPECT_TRUE(frame->dlgOpen->HasFlag(wxFD_OPEN));
    EXPECT_EQ("filedlg", Utf8(frame->dlgSave->GetName()));
    EXPECT_EQ("filedlg", Utf8(frame->dlgOpen->GetName()));
}
