// Saving and opening .pag files through the real window and its dialogs.
#include "tests/support/GuiTest.h"

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "data/Cp1252.h"
#include "data/PagFormat.h"
#include "data/SettingsBits.h"
#include "data/State.h"
#include "tests/support/FifoWriter.h"
#include "tests/support/FileCalls.h"
#include "tests/support/FolderState.h"
#include "tests/support/PaddedPag.h"

using namespace std::string_literals;

namespace {

const wxString kNotOpened = wxT("The selected file could not be opened.");
const wxString kNotRead = wxT("The selected file could not be read.");
const wxString kNotWritten = wxT("The selected file could not be written.");
const wxString kUnknownData = wxT("Unknown data in file, abort.");
const wxString kTooLarge = wxT("The selected file is too large.");

wxString ReplaceQuestion(const wxString& fullName)
{
    return wxT("A file named \"") + fullName + wxT("\" already exists. Do you want to replace it?");
}

std::string Hex32(uint8_t byte)
{
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    std::string out;
    for (int i = 0; i < 16; ++i) out += pair;
    return out;
}

std::string EntryLine(unsigned slot, const std::string& text, const std::string& hex, const std::string& type,
                      const char* end = "\r\n")
{
    char head[16];
    std::snprintf(head, sizeof head, "Eintrag:%03u ", slot);
    return head + text + "\t" + hex + type + end;
}

void ExpectRecord(unsigned slot, const std::string& text, uint8_t addressByte, uint8_t type)
{
    SCOPED_TRACE("slot " + std::to_string(slot));
    const TransmitterRecord& r = g_transmitters[slot];
    EXPECT_EQ(text, std::string(r.text));
    for (uint8_t b : r.address) EXPECT_EQ(addressByte, b);
    EXPECT_EQ(type, r.type);
}

void ExpectTable(const TransmitterRecord (&expected)[kSlotCount])
{
    for (unsigned s = 0; s < kSlotCount; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        EXPECT_STREQ(expected[s].text, g_transmitters[s].text);
        EXPECT_EQ(0, std::memcmp(expected[s].address, g_transmitters[s].address, 16));
        EXPECT_EQ(expected[s].type, g_transmitters[s].type);
    }
}

// The state every open starts from: each slot "alt<n>" with address bytes
// n + 1 and type 'Q'.
void ExpectPresetSlot(unsigned slot)
{
    ExpectRecord(slot, "alt" + std::to_string(slot), uint8_t(slot + 1), 'Q');
}

bool Contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

size_t Count(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The largest file this process may write, for as long as it lives. What a
// write beyond it does is the program's business: the signal it raises is
// left as the process has it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

// What the kernel reports of the names in a folder, from now on: whatever
// call made the change, and whichever code made the call.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO), 0);
    }
    ~FolderWatch()
    {
        if (m_fd >= 0) close(m_fd);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // What happened to `name` so far, in order: "create", "delete", "moved
    // from", "moved to".
    std::vector<std::string> EventsOn(const std::string& name)
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) m_events.emplace_back(event->mask, std::string(event->name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        std::vector<std::string> on;
        for (const auto& [mask, eventName] : m_events) {
            if (eventName != name) continue;
            on.push_back(mask & IN_CREATE ? "create" : mask & IN_DELETE ? "delete" : mask & IN_MOVED_FROM ? "moved from" : "moved to");
        }
        return on;
    }

private:
    int m_fd;
    std::vector<std::pair<uint32_t, std::string>> m_events;
};

}  // namespace

class PagFilesTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        dir = TempFolder();
        ASSERT_FALSE(dir.empty());
        // Start values, whatever ran before in this process.
        std::memset(g_transmitters, 0, sizeof g_transmitters);
        g_eVibration = 0;
        g_konfiguration = 0;
        g_addressText = wxT("  Zindelbox  ");
        g_dataEntered = 0;
        g_page2 = g_page3 = g_page4 = 0;
        MakeFrame();
    }


    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    static bool ReadFile(const std::string& path, std::string* bytes)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        bytes->clear();
        for (int c; (c = std::getc(f)) != EOF;) *bytes += char(c);
        std::fclose(f);
        return true;
    }

    void Save(const std::string& path)
    {
        wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(wxString::FromUTF8(path)));
    }

    void Open(const std::string& path)
    {
        wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)));
    }

    // A known state in the table and the controls, shown, and then typing
    // that was not stored: an open must replace it.
    void Preset()
    {
        for (unsigned s = 0; s < kSlotCount; ++s) {
            TransmitterRecord& r = g_transmitters[s];
            const std::string text = "alt" + std::to_string(s);
            SetSlotText(r, text.data(), text.size());
            std::memset(r.address, int(s + 1), sizeof r.address);
            r.type = 'Q';
        }
        g_addressText = wxT("Vorher");
        g_eVibration = 3;
        frame->WxChoiceSummer->SetSelection(kBuzzerLoud);
        frame->WxCheckBoxVibrationsmotor->SetValue(true);
        frame->WxCheckBoxLEDS->SetValue(false);
        frame->WxCheckBoxBatteriespannung->SetValue(true);
        frame->WxCheckBoxLadeEmpfang->SetValue(true);
        frame->WxCheckBoxAnbleiben->SetValue(false);
        frame->WxChoiceSprache->SetSelection(0);
        frame->RefreshTransmitterPage();
        frame->ShowPagerName();
        frame->WxEditT[0]->SetValue(wxT("getippt"));
        frame->WxEditPagername->SetValue(wxT("Getippt"));
    }

    // A pager plugged in, the preset table, and a countdown on row `row`
    // (which stores the typing first) that only the test's ticks count down.
    void LearnOnPresetTable(int row)
    {
        sim::Plug();
        Tick(frame->tmrReconnect);
        ASSERT_NE(nullptr, g_dev);
        Preset();
        Click(frame->WxButtonL[row]);
        ASSERT_TRUE(frame->tmrLearn->IsRunning());
        HoldTimer(frame->tmrLearn);
    }

    // The pager reports transmitter 5C..5C of type 'L', and the next tick
    // takes it: run inside a box, as events that arrive then are.
    std::function<void()> LearnReportArrives()
    {
        return [this] {
            uint8_t learned[16];
            std::memset(learned, 0x5C, sizeof learned);
            sim::QueueReport(sim::LearnReport(learned, 'L'));
            Tick(frame->tmrLearn);
        };
    }

    // A save over `path` whose calls of kind `op` fail with `error`, which
    // ends in the box; the calls it made in the test's folder.
    std::vector<filecalls::Call> SaveFailing(const std::string& path, filecalls::Op op, int error)
    {
        filecalls::Watch(dir);
        filecalls::Fail(op, error);
        wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(wxString::FromUTF8(path)), ExpectBox(kNotWritten));
        const std::vector<filecalls::Call> calls = filecalls::Calls();
        filecalls::Unwatch();
        return calls;
    }

    std::string dir;
};

// ---- Saving ----

TEST_F(PagFilesTest, SaveWritesTheExactBytes)
{
    frame->WxEditPagername->SetValue(wxString::FromUTF8("Küche €"));
    frame->WxEditT[0]->SetValue(wxString::FromUTF8("Küche €"));
    frame->WxEditT[1]->SetValue(wxT("Alt"));
    g_eVibration = 0xC5;  // bits beyond the controls are written too
    frame->WxCheckBoxBatteriespannung->SetValue(true);
    frame->WxCheckBoxLadeEmpfang->SetValue(false);
    frame->WxCheckBoxAnbleiben->SetValue(true);
    frame->WxChoiceSprache->SetSelection(1);
    const uint8_t full[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                              0x00, 0x0A, 0x10, 0xA0, 0xFF, 0x7F, 0x80, 0x09};
    std::memcpy(g_transmitters[0].address, full, 16);
    g_transmitters[0].type = '1';

    const std::string path = PathOf("out.pag");
    Save(path);

    std::string expected =
        "Pagername:K\xFC" "che \x80\r\n"
        "Summer:197\r\n"
        "Batterie:1\r\n"
        "LEmpfang:2\r\n"
        "Sprache:1\r\n"
        "Eintrag:000 K\xFC" "che \x80\t0123456789ABCDEF000A10A0FF7F8009" "1\r\n"
        "Eintrag:001 Alt\t00000000000000000000000000000000\0\r\n"s;
    for (unsigned s = 2; s < 64; ++s) expected += EntryLine(s, "", Hex32(0), "\0"s);

    std::string written;
    ASSERT_TRUE(ReadFile(path, &written));
    EXPECT_EQ(expected, written);
    EXPECT_EQ(0, g_dataEntered);
}

TEST_F(PagFilesTest, CancelledSaveStoresEditsAndShowsNothing)
{
    frame->WxEditT[3]->SetValue(wxT("getippt"));
    frame->WxEditPagername->SetValue(wxT("Neu"));
    wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(wxString(), wxID_CANCEL));

    EXPECT_STREQ("getippt", g_transmitters[3].text);
    EXPECT_EQ(wxT("Neu"), g_addressText);
    std::string bytes;
    EXPECT_FALSE(ReadFile(PathOf("x.pag"), &bytes));
}

// The toolkit's dialog does not add the extension; the tool does, and only
// to a name that has none.
TEST_F(PagFilesTest, ExtensionIsAddedOnlyToANameWithoutOne)
{
    struct Case {
        const char* typed;
        const char* written;
        const char* absent;
    };
    const Case cases[] = {
        {"config", "config.pag", "config"},
        {"notes.txt", "notes.txt", "notes.txt.pag"},
        {"plain.pag", "plain.pag", "plain.pag.pag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Save(PathOf(c.typed));
        std::string bytes;
        ASSERT_TRUE(ReadFile(PathOf(c.written), &bytes));
        EXPECT_EQ(0u, bytes.find("Pagername:  Zindelbox  \r\nSummer:0\r\n"));
        EXPECT_FALSE(ReadFile(PathOf(c.absent), &bytes));
    }
}

TEST_F(PagFilesTest, ReplacingAnExistingPagFileIsAskedFirst)
{
    const std::string path = PathOf("config.pag");
    WriteFile(path, "old");
    std::string bytes;

    wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(wxString::FromUTF8(PathOf("config"))),
                  ExpectBox(ReplaceQuestion(wxT("config.pag")), wxT("Notice"), wxID_NO));
    ASSERT_TRUE(ReadFile(path, &bytes));
    EXPECT_EQ("old", bytes);

    wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(wxString::FromUTF8(PathOf("config"))),
                  ExpectBox(ReplaceQuestion(wxT("config.pag")), wxT("Notice"), wxID_YES));
    ASSERT_TRUE(ReadFile(path, &bytes));
    EXPECT_EQ(0u, bytes.find("Pagername:"));
    EXPECT_EQ(69u, Count(bytes, "\r\n"));
}

// A file that cannot be written must not look saved.
TEST_F(PagFilesTest, UnwritableFileIsReported)
{
    const std::string path = PathOf("taken.pag");
    ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(wxString::FromUTF8(path)), ExpectBox(kNotWritten));
    EXPECT_EQ(std::vector<std::string>{"taken.pag"}, FolderEntries(dir));
}

// A save past the process's file-size limit fails as one on a full disk
// does: the one box, the old file byte for byte, no new file beside it, and
// the program runs on. The window is made by the program's own start-up,
// which decides what such a write does to the process: nothing here touches
// the signal the write raises, whose default would end the process.
TEST_F(PagFilesTest, SavePastTheFileSizeLimitFailsAndTheProgramRunsOn)
{
    struct sigaction inherited {};
    ASSERT_EQ(0, sigaction(SIGXFSZ, nullptr, &inherited));
    ASSERT_EQ(SIG_DFL, inherited.sa_handler) << "started with SIGXFSZ already handled: this proves nothing";
    frame->Destroy();
    Flush();
    ASSERT_NE(nullptr, StartProgram());

    struct Case {
        const char* what;
        bool longTexts;  // 4,806 bytes in all; empty texts 3,142
        const char* old;  // nullptr: no file there before
    };
    const Case cases[] = {
        {"long texts over an old file", true, "Pagername:alt\r\nSprache:0\r\n"},
        {"empty texts over an old file", false, "Pagername:alt\r\nSprache:0\r\n"},
        {"long texts, no old file", true, nullptr},
        {"empty texts, no old file", false, nullptr},
    };
    const std::string path = PathOf("config.pag");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path.c_str());
        const std::vector<std::string> before = FolderEntries(dir);
        if (c.old) {
            WriteFile(path, c.old);
            ASSERT_EQ(0, chmod(path.c_str(), 0644));
        }
        for (unsigned s = 0; s < kSlotCount; ++s) {
            const std::string text = c.longTexts ? std::string(26, char('a' + s % 26)) : std::string();
            SetSlotText(g_transmitters[s], text.data(), text.size());
        }
        frame->RefreshTransmitterPage();
        {
            const FileSizeLimit limit(1024);
            wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(wxString::FromUTF8(path)),
                          ExpectBox(kNotWritten));
        }
        std::string bytes;
        if (c.old) {
            ASSERT_TRUE(ReadFile(path, &bytes));
            EXPECT_EQ(c.old, bytes);
            struct stat st;
            ASSERT_EQ(0, stat(path.c_str(), &st));
            EXPECT_EQ(0644u, st.st_mode & 07777);
            EXPECT_EQ(std::vector<std::string>{"config.pag"}, FolderEntries(dir));
        } else {
            EXPECT_FALSE(ReadFile(path, &bytes));
            EXPECT_EQ(before, FolderEntries(dir));
        }
    }

    // Without the limit, the same save writes the file.
    Save(path);
    std::string bytes;
    ASSERT_TRUE(ReadFile(path, &bytes));
    EXPECT_EQ(0u, bytes.find("Pagername:"));
    EXPECT_EQ(std::vector<std::string>{"config.pag"}, FolderEntries(dir));
}

// The saved file has the mode of the file it replaces, or that of any new
// file (the umask), and nothing else is left beside it.
TEST_F(PagFilesTest, SavedFileTakesTheModeOfTheOldFileOrOfANewOne)
{
    struct Case {
        const char* what;
        mode_t old;  // 0: no file there before
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {
        {"new file", 0, 022, 0644},
        {"new file, strict umask", 0, 077, 0600},
        {"replaces a 0644 file", 0644, 077, 0644},
        {"replaces a 0640 file", 0640, 022, 0640},
        {"replaces a 0664 file", 0664, 022, 0664},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = PathOf("case" + std::to_string(n++));
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        const std::string path = folder + "/mode.pag";
        if (c.old) {
            WriteFile(path, "old");
            ASSERT_EQ(0, chmod(path.c_str(), c.old));
        }
        const mode_t before = umask(c.umask);
        Save(path);
        umask(before);

        struct stat st;
        ASSERT_EQ(0, stat(path.c_str(), &st));
        EXPECT_EQ(c.expected, st.st_mode & 07777);
        std::string bytes;
        ASSERT_TRUE(ReadFile(path, &bytes));
        EXPECT_EQ(0u, bytes.find("Pagername:"));
        EXPECT_EQ(std::vector<std::string>{"mode.pag"}, FolderEntries(folder));
    }
}

TEST_F(PagFilesTest, NonAsciiPathIsSavedAndOpened)
{
    frame->WxEditT[0]->SetValue(wxT("hin"));
    const std::string path = PathOf("Küche €.pag");
    Save(path);
    std::string bytes;
    ASSERT_TRUE(ReadFile(path, &bytes));  // under exactly that UTF-8 name

    std::memset(g_transmitters, 0, sizeof g_transmitters);
    frame->RefreshTransmitterPage();
    Open(path);
    EXPECT_STREQ("hin", g_transmitters[0].text);
}

// The name holds the old file or the whole new one at every moment: the new
// file is synced and then renamed onto the name, once; the name is never
// removed. Both the calls and the kernel's report of the folder show it.
TEST_F(PagFilesTest, SavingOverAFileRenamesTheSyncedNewFileOntoItOnce)
{
    frame->WxEditT[0]->SetValue(wxT("neu"));
    Save(PathOf("fresh.pag"));
    std::string fresh;
    ASSERT_TRUE(ReadFile(PathOf("fresh.pag"), &fresh));

    const std::string folder = PathOf("over");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const std::string path = folder + "/config.pag";
    WriteFile(path, "Pagername:alt\r\n");
    ASSERT_EQ(0, chmod(path.c_str(), 0604));
    FolderWatch watch(folder);
    filecalls::Watch(folder);
    Save(path);
    const std::vector<filecalls::Call> calls = filecalls::Calls();
    filecalls::Unwatch();

    EXPECT_EQ("", filecalls::ReplaceFault(calls, path)) << filecalls::Describe(calls);
    EXPECT_EQ(std::vector<std::string>{"moved to"}, watch.EventsOn("config.pag"));
    EXPECT_EQ(std::vector<std::string>{"config.pag"}, FolderEntries(folder));
    std::string bytes;
    ASSERT_TRUE(ReadFile(path, &bytes));
    EXPECT_EQ(fresh, bytes);
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0604u, st.st_mode & 07777);
}

// A rename that fails leaves the old file where it was, byte for byte, and
// nothing beside it; the one box says so.
TEST_F(PagFilesTest, FailedRenameLeavesTheOldFileAndShowsOneBox)
{
    const std::string path = PathOf("config.pag");
    WriteFile(path, "Pagername:alt\r\nSprache:0\r\n");
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    const std::string before = FolderState(dir);
    const std::vector<filecalls::Call> calls = SaveFailing(path, filecalls::Op::Rename, EIO);

    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const filecalls::Call& call) {
        return call.op == filecalls::Op::Rename && call.to == path;
    })) << filecalls::Describe(calls);
    EXPECT_EQ(before, FolderState(dir));
}

// A file the user may not write is refused with the box before anything is
// written. The tests run as root, who may write any file, so the file's open
// for writing is made to fail as it does for its user (a forked child that is
// not root shows that case for the replace alone).
TEST_F(PagFilesTest, FileTheUserMayNotWriteIsRefusedBeforeAnythingIsWritten)
{
    const std::string path = PathOf("config.pag");
    WriteFile(path, "Pagername:alt\r\n");
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    const std::string before = FolderState(dir);
    const std::vector<filecalls::Call> calls = SaveFailing(path, filecalls::Op::OpenForWriting, EACCES);

    // Asked, and refused: nothing created, written, renamed or removed.
    EXPECT_TRUE(filecalls::Has(calls, filecalls::Op::OpenForWriting, path)) << filecalls::Describe(calls);
    EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const filecalls::Call& call) {
        return call.op == filecalls::Op::OpenForWriting || call.op == filecalls::Op::Close;
    })) << filecalls::Describe(calls);
    EXPECT_EQ(before, FolderState(dir));
}

// Saving over a symbolic link writes the file it points at, in that file's
// own folder and by the same steps; the link stays the same link. A link to
// no file gets that file, as an open for writing would create it.
TEST_F(PagFilesTest, SavingThroughALinkWritesTheFileItPointsAt)
{
    frame->WxEditT[0]->SetValue(wxT("neu"));
    Save(PathOf("fresh.pag"));
    std::string fresh;
    ASSERT_TRUE(ReadFile(PathOf("fresh.pag"), &fresh));
    const mode_t mask = umask(022);
    umask(mask);

    struct Case {
        const char* what;
        bool absolute;  // the link holds a full path
        bool hop;       // through a second link, relative to that link's own folder
        bool old;       // the file is there before
    };
    const Case cases[] = {
        {"relative link to a file in another folder", false, false, true},
        {"absolute link", true, false, true},
        {"link to a link", false, true, true},
        {"link to no file yet", false, false, false},
        {"link to a link to no file yet", true, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tag = std::to_string(n++);
        const std::string links = PathOf("links" + tag);
        const std::string files = PathOf("files" + tag);
        ASSERT_EQ(0, mkdir(links.c_str(), 0700));
        ASSERT_EQ(0, mkdir(files.c_str(), 0700));
        const std::string target = files + "/config.pag";
        if (c.old) {
            WriteFile(target, "Pagername:alt\r\n");
            ASSERT_EQ(0, chmod(target.c_str(), 0640));
        }
        if (c.hop) {
            ASSERT_EQ(0, symlink("config.pag", (files + "/hop.pag").c_str()));
        }
        const std::string pointsAt = (c.absolute ? files : "../files" + tag) + (c.hop ? "/hop.pag" : "/config.pag");
        const std::string link = links + "/save.pag";
        ASSERT_EQ(0, symlink(pointsAt.c_str(), link.c_str()));
        const std::string linksBefore = FolderState(links);

        filecalls::Watch(dir);
        Save(link);
        const std::vector<filecalls::Call> calls = filecalls::Calls();
        filecalls::Unwatch();

        EXPECT_EQ(linksBefore, FolderState(links));  // the same link, nothing beside it
        std::string bytes;
        ASSERT_TRUE(ReadFile(target, &bytes));
        EXPECT_EQ(fresh, bytes);
        struct stat st;
        ASSERT_EQ(0, lstat(target.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(c.old ? 0640u : 0666u & ~mask, st.st_mode & 07777);
        std::vector<std::string> entries{"config.pag"};
        if (c.hop) entries.push_back("hop.pag");
        EXPECT_EQ(entries, FolderEntries(files));
        EXPECT_EQ("", filecalls::ReplaceFault(calls, target)) << filecalls::Describe(calls);
    }
}

// ---- Save, then open ----

TEST_F(PagFilesTest, SaveThenOpenRestoresEverything)
{
    // Texts that must not disturb the line: key words, TABs, non-ASCII.
    const char* texts[] = {"", "K\xFC" "che \x80", "Sprache:1", "Pagername:x", "a\tb", "\t",
                           "abcdefghijklmnopqrstuvwxyz", "Eintrag:7 Summer:3"};
    for (unsigned s = 0; s < kSlotCount; ++s) {
        TransmitterRecord& r = g_transmitters[s];
        const char* t = texts[s % (sizeof texts / sizeof *texts)];
        SetSlotText(r, t, std::strlen(t));
        for (unsigned i = 0; i < 16; ++i) r.address[i] = uint8_t(s * 16 + i);
        r.type = uint8_t("1\0\x09 \rAZ\xFF"[s % 8]);
    }
    // A deleted slot and a full slot of type 0.
    std::memset(g_transmitters[20].address, 0, 16);
    g_transmitters[20].type = 0;
    g_transmitters[21].type = 0;
    g_addressText = wxString::FromUTF8("Küche €");
    g_eVibration = 13;
    frame->WxChoiceSummer->SetSelection(kBuzzerSilent);
    frame->WxCheckBoxVibrationsmotor->SetValue(true);
    frame->WxCheckBoxLEDS->SetValue(true);
    frame->WxCheckBoxBatteriespannung->SetValue(true);
    frame->WxCheckBoxLadeEmpfang->SetValue(false);
    frame->WxCheckBoxAnbleiben->SetValue(true);
    frame->WxChoiceSprache->SetSelection(1);
    frame->RefreshTransmitterPage();
    frame->ShowPagerName();

    TransmitterRecord saved[kSlotCount];
    std::memcpy(saved, g_transmitters, sizeof saved);
    const std::string path = PathOf("all.pag");
    Save(path);

    // Something else everywhere.
    for (TransmitterRecord& r : g_transmitters) {
        SetSlotText(r, "zz", 2);
        std::memset(r.address, 0x55, 16);
        r.type = 'x';
    }
    g_addressText = wxT("anders");
    g_eVibration = 0;
    frame->WxChoiceSummer->SetSelection(kBuzzerOff);
    frame->WxCheckBoxVibrationsmotor->SetValue(false);
    frame->WxCheckBoxLEDS->SetValue(false);
    frame->WxCheckBoxBatteriespannung->SetValue(false);
    frame->WxCheckBoxLadeEmpfang->SetValue(true);
    frame->WxCheckBoxAnbleiben->SetValue(false);
    frame->WxChoiceSprache->SetSelection(0);
    frame->RefreshTransmitterPage();
    frame->ShowPagerName();

    Open(path);

    EXPECT_EQ(1, g_dataEntered);
    EXPECT_EQ(wxString::FromUTF8("Küche €"), g_addressText);
    EXPECT_EQ(wxString::FromUTF8("Küche €"), frame->WxEditPagername->GetValue());
    EXPECT_EQ(13, g_eVibration);
    EXPECT_EQ(kBuzzerSilent, frame->WxChoiceSummer->GetSelection());
    EXPECT_TRUE(frame->WxCheckBoxVibrationsmotor->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxLEDS->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxBatteriespannung->GetValue());
    EXPECT_FALSE(frame->WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxAnbleiben->GetValue());
    EXPECT_EQ(1, frame->WxChoiceSprache->GetSelection());
    ExpectTable(saved);
    // The shown page reflects what was loaded.
    EXPECT_EQ(wxString::FromUTF8("Küche €"), frame->WxEditT[1]->GetValue());
    EXPECT_EQ(wxT("full"), frame->WxEditID[0]->GetValue());
    EXPECT_TRUE(Contains(RxLog(), "TN:64"));
}

// A LF in a text or type (only a pager's answer gives one) and a name too
// long for one line: the file holds the nearest values that read back, the
// RX log says so, and the file opens whole.
TEST_F(PagFilesTest, WhatCannotBeWrittenAsItIsReadsBackAsTheNearestValue)
{
    Preset();
    // On page 3, which is not shown, so the save's store leaves them.
    SetSlotText(g_transmitters[40], "zwei\nZeilen\n", 12);
    g_transmitters[41].type = '\n';
    std::string name;
    for (int i = 0; i < 600; ++i) name += char('a' + i % 26);
    g_addressText = FromCp1252(name);
    frame->WxChoiceSprache->SetSelection(1);
    frame->RefreshTransmitterPage();
    frame->ShowPagerName();
    ASSERT_EQ(600u, frame->WxEditPagername->GetValue().length());

    const std::string path = PathOf("lf.pag");
    Save(path);

    std::string bytes;
    ASSERT_TRUE(ReadFile(path, &bytes));
    EXPECT_EQ(69u, Count(bytes, "\n"));
    EXPECT_EQ(69u, Count(bytes, "\r\n"));
    const std::string rx = RxLog();
    EXPECT_TRUE(Contains(rx, "Saved: pager name of 600 bytes cut to its first 499\n")) << rx;
    EXPECT_TRUE(Contains(rx, "Saved: line feed in the text of slot 41 written as a blank\n"));
    EXPECT_TRUE(Contains(rx, "Saved: type line feed of slot 42 written as 0\n"));
    // The tool itself keeps what it holds.
    EXPECT_STREQ("zwei\nZeilen\n", g_transmitters[40].text);
    EXPECT_EQ(600u, g_addressText.length());

    TransmitterRecord expected[kSlotCount];
    std::memcpy(expected, g_transmitters, sizeof expected);
    SetSlotText(expected[40], "zwei Zeilen ", 12);
    expected[41].type = 0;

    std::memset(g_transmitters, 0, sizeof g_transmitters);
    g_addressText = wxT("anders");
    g_eVibration = 0;
    frame->WxCheckBoxBatteriespannung->SetValue(false);
    frame->WxCheckBoxLadeEmpfang->SetValue(false);
    frame->WxChoiceSprache->SetSelection(0);
    frame->RefreshTransmitterPage();
    frame->ShowPagerName();

    Open(path);  // no abort box

    EXPECT_EQ(FromCp1252(name.substr(0, 499)), g_addressText);
    EXPECT_EQ(FromCp1252(name.substr(0, 499)), frame->WxEditPagername->GetValue());
    EXPECT_EQ(3, g_eVibration);
    EXPECT_TRUE(frame->WxCheckBoxBatteriespannung->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_EQ(1, frame->WxChoiceSprache->GetSelection());
    ExpectTable(expected);
    EXPECT_TRUE(Contains(RxLog(), "TN:64"));
    EXPECT_EQ(1, g_dataEntered);
}

// ---- Opening: failures ----

TEST_F(PagFilesTest, CancelledOpenIsReported)
{
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString(), wxID_CANCEL),
                  ExpectBox(kNotOpened));
    EXPECT_EQ(0, g_dataEntered);
}

// The chosen file is gone by the time it is opened.
TEST_F(PagFilesTest, MissingFileIsReported)
{
    Preset();
    const std::string path = PathOf("gone.pag");
    WriteFile(path, "Sprache:1\r\n");
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen),
                  ExpectFile(wxString::FromUTF8(path), wxID_OK, [&] { std::remove(path.c_str()); }),
                  ExpectBox(kNotRead));
    EXPECT_EQ(0, g_dataEntered);
    // Nothing refreshed: the typing is still there.
    EXPECT_EQ(wxT("getippt"), frame->WxEditT[0]->GetValue());
}

// A folder is no file to read: that must not pass for an empty file.
TEST_F(PagFilesTest, UnreadableFileIsReported)
{
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(dir)), ExpectBox(kNotRead));
}

// ---- Opening: the overwrite question stays armed unless a whole file brought entries ----

const wxString kOverwriteQuestion =
    wxT("No data has been entered yet. Are you sure you want to overwrite the pager's memory?");
const wxString kSuccess = wxT("Data transfer successful.");

const std::string kSettingsLines = "Pagername:Aus Datei\r\nSummer:5\r\nBatterie:0\r\nLEmpfang:3\r\nSprache:1\r\n";

std::string ThreeEntries()
{
    return EntryLine(0, "eins", Hex32(0x11), "1") + EntryLine(1, "zwei", Hex32(0x22), "2") +
           EntryLine(2, "drei", Hex32(0x33), "3");
}

// A file opened at start-up, the box it shows (none: empty), and whether it
// lets the next "PC -> Pager" go without the question.
struct ArmingOpen {
    const char* id;
    std::string file;  // written to in.pag; "Folder" opens the test's folder, "Saved" the tool's own file
    wxString box;
    bool arms;
};

void PrintTo(const ArmingOpen& c, std::ostream* os) { *os << c.id; }

class PagOpenArmingTest : public PagFilesTest, public ::testing::WithParamInterface<ArmingOpen> {
protected:
    void OpenTheFile()
    {
        const ArmingOpen& c = GetParam();
        std::string path = dir;
        if (std::string(c.id) == "Saved") {
            path = PathOf("in.pag");
            SaveATable(path);
        } else if (std::string(c.id) != "Folder") {
            path = PathOf("in.pag");
            WriteFile(path, c.file);
        }
        if (c.box.empty()) {
            Open(path);
        } else {
            wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)), ExpectBox(c.box));
        }
    }

    // The tool writes a whole file of slot 3 and the settings, then holds
    // something else, so what reaches the pager shows where it came from.
    void SaveATable(const std::string& path)
    {
        const int entered = g_dataEntered;
        SetSlotText(g_transmitters[3], "aus Datei", 9);
        std::memset(g_transmitters[3].address, 0x33, 16);
        g_transmitters[3].type = 'D';
        frame->RefreshTransmitterPage();
        Save(path);
        ASSERT_EQ(entered, g_dataEntered);  // saving enters nothing
        std::memset(g_transmitters, 0, sizeof g_transmitters);
        frame->RefreshTransmitterPage();
    }
};

// Only a file read to its end with an entry for the table lets the write go
// unasked; after any other, No leaves the pager's memory as it was.
TEST_P(PagOpenArmingTest, PcToPagerAsksUnlessTheFileBroughtATable)
{
    const ArmingOpen& c = GetParam();
    sim::GetMemory().slots[5].text = "im Pager";
    sim::GetMemory().name = "Pagername";
    sim::Plug();
    Tick(frame->tmrReconnect);
    ASSERT_NE(nullptr, g_dev);
    ASSERT_EQ(0, g_dataEntered);
    const sim::Memory before = sim::GetMemory();

    OpenTheFile();
    EXPECT_EQ(c.arms ? 1 : 0, g_dataEntered);

    sim::ClearRecord();
    if (!c.arms) {
        wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kOverwriteQuestion, wxT("Notice"), wxID_NO));
        ExpectSamePagerData(before, sim::GetMemory());
        const std::vector<std::string> commands = sim::Commands();
        EXPECT_EQ(0, std::count_if(commands.begin(), commands.end(),
                                   [](const std::string& command) { return command.rfind(">Setze", 0) == 0; }));
        return;
    }
    // The only box is the success box: the question would fail here.
    wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kSuccess, wxT("Success")));
    const sim::Slot& written = sim::GetMemory().slots[3];
    EXPECT_EQ("aus Datei", written.text);
    for (uint8_t b : written.address) EXPECT_EQ(0x33, b);
    EXPECT_EQ('D', written.type);
    EXPECT_EQ("", sim::GetMemory().slots[5].text);
}

// The flag stays as it was: one set by earlier data is not cleared.
TEST_P(PagOpenArmingTest, EarlierDataStaysEntered)
{
    g_dataEntered = 1;
    OpenTheFile();
    EXPECT_EQ(1, g_dataEntered);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PagOpenArmingTest,
    ::testing::Values(
        ArmingOpen{"FirstLineAborts", "Hallo\r\nSprache:1\r\n", kUnknownData, false},
        ArmingOpen{"SettingsThenUnknownLine", kSettingsLines + "Hallo\r\n", kUnknownData, false},
        ArmingOpen{"SettingsAndEntriesThenUnknownLine", kSettingsLines + ThreeEntries() + "Hallo\r\n", kUnknownData,
                   false},
        ArmingOpen{"Folder", "", kNotRead, false}, ArmingOpen{"Empty", "", wxString(), false},
        ArmingOpen{"SettingsOnly", kSettingsLines, wxString(), false},
        ArmingOpen{"OnlyEntriesNotLoaded",
                   EntryLine(0, std::string(27, 'x'), Hex32(1), "1") +
                       EntryLine(1, std::string(30, 'y'), Hex32(2), "2"),
                   wxString(), false},
        ArmingOpen{"Saved", "", wxString(), true}),
    [](const ::testing::TestParamInfo<ArmingOpen>& info) { return std::string(info.param.id); });

// ---- Opening: files refused whole or from their first piece ----

// The tool's own file of a table and settings unlike Preset's, and what it
// holds.
class PagLargeOrBrokenFileTest : public PagFilesTest {
protected:
    std::string SavedFile()
    {
        for (unsigned s = 0; s < kSlotCount; ++s) {
            const std::string text = "Datei " + std::to_string(s);
            SetSlotText(g_transmitters[s], text.data(), text.size());
            std::memset(g_transmitters[s].address, 0xA0 + s % 16, 16);
            g_transmitters[s].type = 'D';
        }
        g_addressText = wxT("Aus Datei");
        g_eVibration = 12;
        frame->WxCheckBoxBatteriespannung->SetValue(false);
        frame->WxCheckBoxLadeEmpfang->SetValue(false);
        frame->WxCheckBoxAnbleiben->SetValue(true);
        frame->WxChoiceSprache->SetSelection(1);
        frame->RefreshTransmitterPage();
        frame->ShowPagerName();
        const std::string path = PathOf("saved.pag");
        Save(path);
        std::string bytes;
        EXPECT_TRUE(ReadFile(path, &bytes));
        std::remove(path.c_str());
        return bytes;
    }

    static void ExpectSavedTable()
    {
        for (unsigned s = 0; s < kSlotCount; ++s) ExpectRecord(s, "Datei " + std::to_string(s), 0xA0 + s % 16, 'D');
    }

    // Preset's settings, table and pager name, as Preset left them.
    void ExpectPresetKept()
    {
        for (unsigned s = 0; s < kSlotCount; ++s) ExpectPresetSlot(s);
        EXPECT_EQ(wxT("Vorher"), g_addressText);
        EXPECT_EQ(wxT("Getippt"), frame->WxEditPagername->GetValue());
        EXPECT_EQ(3, g_eVibration);
        EXPECT_EQ(kBuzzerLoud, frame->WxChoiceSummer->GetSelection());
        EXPECT_TRUE(frame->WxCheckBoxVibrationsmotor->GetValue());
        EXPECT_FALSE(frame->WxCheckBoxLEDS->GetValue());
        EXPECT_TRUE(frame->WxCheckBoxBatteriespannung->GetValue());
        EXPECT_TRUE(frame->WxCheckBoxLadeEmpfang->GetValue());
        EXPECT_FALSE(frame->WxCheckBoxAnbleiben->GetValue());
        EXPECT_EQ(0, frame->WxChoiceSprache->GetSelection());
    }
};

// Every CR LF of `bytes` as CR alone.
std::string CrAlone(const std::string& bytes)
{
    std::string out;
    for (size_t at = 0; at < bytes.size(); ++at)
        if (!(bytes[at] == '\n' && at > 0 && bytes[at - 1] == '\r')) out += bytes[at];
    return out;
}

// The tool's five settings lines, of the name "FileName" and the buzzer
// byte 2, with CR alone for their line ends: 60 bytes, one piece and no LF.
std::string CrAloneSettings(const std::string&)
{
    pag::Settings settings;
    settings.pagerName = "FileName";
    settings.eVibration = 2;
    return CrAlone(pag::SettingsLines(settings));
}

struct RefusedOpen {
    const char* id;
    std::string (*file)(const std::string& saved);  // from the tool's own file
    wxString box;
};

void PrintTo(const RefusedOpen& c, std::ostream* os) { *os << c.id; }

class PagRefusedOpenTest : public PagLargeOrBrokenFileTest, public ::testing::WithParamInterface<RefusedOpen> {};

// The tool's own file with CR alone for its line ends, its settings lines
// alone in a short file of that kind, and the tool's own file grown one
// byte over the bound: the box, nothing applied, and "PC -> Pager" still
// asks; No leaves the pager as it was.
TEST_P(PagRefusedOpenTest, ChangesNothingAndTheWriteStillAsks)
{
    const RefusedOpen& c = GetParam();
    sim::GetMemory().slots[5].text = "im Pager";
    sim::Plug();
    Tick(frame->tmrReconnect);
    ASSERT_NE(nullptr, g_dev);
    const std::string file = c.file(SavedFile());
    const std::string path = PathOf("in.pag");
    WriteFile(path, file);
    Preset();
    const sim::Memory pager = sim::GetMemory();
    const std::string rx = RxLog();

    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)), ExpectBox(c.box));

    ExpectPresetKept();
    EXPECT_EQ(0, g_dataEntered);
    if (c.box == kTooLarge) {
        // Not even refreshed: the typing is still there.
        EXPECT_EQ(wxT("getippt"), frame->WxEditT[0]->GetValue());
        EXPECT_EQ(rx, RxLog());
    } else {
        // Only the first piece (the whole of a short file) was read:
        // echoed, then refused.
        EXPECT_EQ(wxT("alt0"), frame->WxEditT[0]->GetValue());
        EXPECT_EQ(rx + AsLogged(file.substr(0, pag::kPieceSize)), RxLog());
    }

    sim::ClearRecord();
    wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kOverwriteQuestion, wxT("Notice"), wxID_NO));
    ExpectSamePagerData(pager, sim::GetMemory());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PagRefusedOpenTest,
    ::testing::Values(RefusedOpen{"CrAloneLineEnds", CrAlone, kUnknownData},
                      RefusedOpen{"ShortCrAloneFile", CrAloneSettings, kUnknownData},
                      RefusedOpen{"OneByteOverTheBound",
                                  [](const std::string& saved) { return PaddedTo(saved, pag::kMaxFileBytes + 1); },
                                  kTooLarge}),
    [](const ::testing::TestParamInfo<RefusedOpen>& info) { return std::string(info.param.id); });

// A file of exactly the bound opens as any other.
TEST_F(PagLargeOrBrokenFileTest, FileOfExactlyTheBoundIsRead)
{
    const std::string file = PaddedTo(SavedFile(), pag::kMaxFileBytes);
    ASSERT_EQ(pag::kMaxFileBytes, file.size());
    const std::string path = PathOf("in.pag");
    WriteFile(path, file);
    Preset();

    Open(path);

    ExpectSavedTable();
    EXPECT_EQ(FromCp1252(LastPaddedName(file)), g_addressText);
    EXPECT_EQ(12, g_eVibration);
    EXPECT_EQ(1, frame->WxChoiceSprache->GetSelection());
    EXPECT_EQ(1, g_dataEntered);
}

// A FIFO is refused at once, and nothing changes: no log line, no setting,
// no slot, no refresh. Its writer comes only once the open is over, or
// after 30 s with a line that sets the name: an open that waits for a
// writer is seen waiting instead of hanging the test.
TEST_F(PagLargeOrBrokenFileTest, FifoIsRefusedWithoutWaiting)
{
    const std::string path = PathOf("fifo.pag");
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    Preset();
    const std::string rx = RxLog();
    {
        FifoWriter writer(path, "Pagername:Fifo\r\n", std::chrono::seconds(30));
        wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)), ExpectBox(kNotRead));
        writer.Release();
        writer.Stop();
        EXPECT_FALSE(writer.CameByDeadline()) << "the open waited for a writer";
    }

    ExpectPresetKept();
    EXPECT_EQ(0, g_dataEntered);
    EXPECT_EQ(wxT("getippt"), frame->WxEditT[0]->GetValue());
    EXPECT_EQ(rx, RxLog());
}

// ---- Opening: what each line does ----

struct OpenCase {
    const char* id;
    std::string file;
    bool aborts;
    bool arms;  // read to its end with an entry accepted: data entered
    void (*check)(KalvorinFrm* f, const std::string& rx);
    std::optional<std::string> name = std::nullopt;  // the pager name the file sets, its bytes
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.id; }

class PagOpenTest : public PagFilesTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PagOpenTest, OpensFile)
{
    const OpenCase& c = GetParam();
    Preset();
    const std::string path = PathOf("in.pag");
    WriteFile(path, c.file);
    if (c.aborts) {
        wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)), ExpectBox(kUnknownData));
    } else {
        Open(path);
    }

    EXPECT_EQ(c.arms ? 1 : 0, g_dataEntered);
    // The page was refreshed: untyped, it shows the table.
    EXPECT_EQ(FromCp1252(std::string(g_transmitters[0].text)), frame->WxEditT[0]->GetValue());
    // A name from the file replaces the typed one; without one the typing stays.
    EXPECT_EQ(c.name ? FromCp1252(*c.name) : wxString(wxT("Vorher")), g_addressText);
    EXPECT_EQ(c.name ? FromCp1252(*c.name) : wxString(wxT("Getippt")), frame->WxEditPagername->GetValue());
    c.check(frame, RxLog());
}

const std::string kHex = "0123456789ABCDEF0123456789abcdef";

void ExpectSlotHex(unsigned slot, const std::string& text, uint8_t type)
{
    SCOPED_TRACE("slot " + std::to_string(slot));
    const uint8_t want[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(text, std::string(g_transmitters[slot].text));
    EXPECT_EQ(0, std::memcmp(want, g_transmitters[slot].address, 16));
    EXPECT_EQ(type, g_transmitters[slot].type);
}

std::string SixtyFiveEntries()
{
    std::string file;
    for (unsigned s = 0; s < 65; ++s) file += EntryLine(s, "e" + std::to_string(s), kHex, "1");
    return file;
}

const OpenCase kOpenCases[] = {
    {"EmptyFile", "", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         for (unsigned s = 0; s < 64; ++s) ExpectPresetSlot(s);
         EXPECT_EQ(wxT("Vorher"), g_addressText);
         EXPECT_EQ(3, g_eVibration);
         EXPECT_TRUE(f->WxCheckBoxBatteriespannung->GetValue());
         EXPECT_FALSE(Contains(rx, "TN:"));
     }},
    {"EmptyLineEndsReading", "Sprache:1\r\n\r\nBatterie:0\r\n", true, false,
     [](KalvorinFrm* f, const std::string&) {
         EXPECT_EQ(1, f->WxChoiceSprache->GetSelection());
         EXPECT_TRUE(f->WxCheckBoxBatteriespannung->GetValue());
     }},
    {"TrailingEmptyLineAfterLastEntry", EntryLine(0, "neu", kHex, "1") + "\r\n", true, false,
     [](KalvorinFrm*, const std::string& rx) {
         ExpectSlotHex(0, "neu", '1');
         EXPECT_TRUE(Contains(rx, "TN:1"));
     }},
    // What came before the unknown line holds, though it enters no data.
    {"SettingsAndEntriesBeforeAnUnknownLineStay",
     kSettingsLines + ThreeEntries() + "Hallo\r\n" + EntryLine(3, "vier", Hex32(0x44), "4"), true, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_EQ(5, g_eVibration);
         EXPECT_EQ(kBuzzerOff, f->WxChoiceSummer->GetSelection());
         EXPECT_FALSE(f->WxCheckBoxBatteriespannung->GetValue());
         EXPECT_TRUE(f->WxCheckBoxLadeEmpfang->GetValue());
         EXPECT_TRUE(f->WxCheckBoxAnbleiben->GetValue());
         EXPECT_EQ(1, f->WxChoiceSprache->GetSelection());
         ExpectRecord(0, "eins", 0x11, '1');
         ExpectRecord(1, "zwei", 0x22, '2');
         ExpectRecord(2, "drei", 0x33, '3');
         ExpectPresetSlot(3);
         EXPECT_TRUE(Contains(rx, "Hallo\n")) << rx;
         EXPECT_FALSE(Contains(rx, "vier"));
         EXPECT_FALSE(Contains(rx, "TN:4"));
     },
     "Aus Datei"},
    {"LineWithoutKeyEndsReading", "Hallo\r\nSprache:1\r\n", true, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_EQ(0, f->WxChoiceSprache->GetSelection());
         EXPECT_TRUE(Contains(rx, "Hallo"));
         EXPECT_FALSE(Contains(rx, "Sprache"));
     }},
    {"Summer12", "Summer:12\r\n", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_EQ(12, g_eVibration);
         EXPECT_EQ(kBuzzerSilent, f->WxChoiceSummer->GetSelection());
         EXPECT_TRUE(f->WxCheckBoxLEDS->GetValue());
         EXPECT_FALSE(f->WxCheckBoxVibrationsmotor->GetValue());
         EXPECT_TRUE(Contains(rx, "SUMMER LEISE\nSUMMER\n"));
     }},
    {"Summer5", "Summer:5\r\n", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_EQ(5, g_eVibration);
         EXPECT_EQ(kBuzzerOff, f->WxChoiceSummer->GetSelection());
         EXPECT_TRUE(f->WxCheckBoxLEDS->GetValue());
         EXPECT_TRUE(f->WxCheckBoxVibrationsmotor->GetValue());
         EXPECT_TRUE(Contains(rx, "SUMMER AUS\nSUMMER\n"));
     }},
    {"Summer10", "Summer:10\r\n", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_EQ(10, g_eVibration);
         EXPECT_EQ(kBuzzerLoud, f->WxChoiceSummer->GetSelection());
         EXPECT_FALSE(f->WxCheckBoxLEDS->GetValue());
         EXPECT_FALSE(f->WxCheckBoxVibrationsmotor->GetValue());
         EXPECT_TRUE(Contains(rx, "SUMMER LAUT\nSUMMER\n"));
     }},
    {"SummerKeepsLowFourBits", "Summer:244\r\n", false, false,
     [](KalvorinFrm* f, const std::string&) {
         EXPECT_EQ(4, g_eVibration);
         EXPECT_EQ(kBuzzerOff, f->WxChoiceSummer->GetSelection());
     }},
    {"Batterie1", "Batterie:1\r\n", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_TRUE(f->WxCheckBoxBatteriespannung->GetValue());
         EXPECT_FALSE(Contains(rx, "BATTERIE"));
     }},
    {"Batterie0", "Batterie:0\r\n", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_FALSE(f->WxCheckBoxBatteriespannung->GetValue());
         EXPECT_TRUE(Contains(rx, "Batterie:0\nBATTERIE\n")) << rx;
     }},
    {"LastOfTwoBatterieLinesWins", "Batterie:0\r\nBatterie:1\r\n", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_TRUE(f->WxCheckBoxBatteriespannung->GetValue());
         EXPECT_EQ(1u, Count(rx, "BATTERIE"));
     }},
    {"LEmpfang2", "LEmpfang:2\r\n", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_FALSE(f->WxCheckBoxLadeEmpfang->GetValue());
         EXPECT_TRUE(f->WxCheckBoxAnbleiben->GetValue());
         EXPECT_EQ(0, g_konfiguration);
         EXPECT_TRUE(Contains(rx, "LEMPFANG"));
     }},
    {"LEmpfang3", "LEmpfang:3\r\n", false, false,
     [](KalvorinFrm* f, const std::string&) {
         EXPECT_TRUE(f->WxCheckBoxLadeEmpfang->GetValue());
         EXPECT_TRUE(f->WxCheckBoxAnbleiben->GetValue());
         EXPECT_EQ(0, g_konfiguration);
     }},
    {"LEmpfangOther", "LEmpfang:x\r\n", false, false,
     [](KalvorinFrm* f, const std::string&) {
         EXPECT_FALSE(f->WxCheckBoxLadeEmpfang->GetValue());
         EXPECT_FALSE(f->WxCheckBoxAnbleiben->GetValue());
     }},
    {"SpracheEmptyIsEnglish", "Sprache:\r\n", false, false,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_EQ(1, f->WxChoiceSprache->GetSelection());
         EXPECT_TRUE(Contains(rx, "SPRACHE"));
     }},
    {"KeyNotAtLineStart", "  Sprache:1\r\n", false, false,
     [](KalvorinFrm* f, const std::string&) { EXPECT_EQ(1, f->WxChoiceSprache->GetSelection()); }},
    {"Text27IsCountedButNotLoaded",
     EntryLine(0, std::string(27, 'x'), kHex, "1") + EntryLine(1, std::string(26, 'y'), kHex, "2"), false, true,
     [](KalvorinFrm*, const std::string& rx) {
         ExpectPresetSlot(0);
         ExpectSlotHex(1, std::string(26, 'y'), '2');
         EXPECT_TRUE(Contains(rx, "TN:1"));
         EXPECT_TRUE(Contains(rx, "TN:2"));
     }},
    {"OnlyEntriesThatAreNotLoaded",
     EntryLine(0, std::string(27, 'x'), kHex, "1") + "Eintrag:001\t" + kHex + "1\r\n", false, false,
     [](KalvorinFrm*, const std::string& rx) {
         ExpectPresetSlot(0);
         ExpectPresetSlot(1);
         EXPECT_TRUE(Contains(rx, "TN:2"));
     }},
    {"EntriesWithoutAddressAreCountedButNotLoaded",
     "Eintrag:000 kein Tab\r\nEintrag:001 kurz\t0123\r\nEintrag:002\t" + kHex + "1\r\n" +
         EntryLine(3, "gut", kHex, "4"),
     false, true,
     [](KalvorinFrm*, const std::string& rx) {
         ExpectPresetSlot(0);
         ExpectPresetSlot(1);
         ExpectPresetSlot(2);
         ExpectSlotHex(3, "gut", '4');
         EXPECT_TRUE(Contains(rx, "TN:4"));
     }},
    {"Number042GoesToSlot0", EntryLine(42, "zweiundvierzig", kHex, "1"), false, true,
     [](KalvorinFrm*, const std::string&) {
         ExpectSlotHex(0, "zweiundvierzig", '1');
         ExpectPresetSlot(42);
     }},
    {"EntriesFillSlotsInFileOrderAmongSettings",
     EntryLine(9, "a", kHex, "1") + "Sprache:1\r\n" + EntryLine(3, "b", kHex, "2"), false, true,
     [](KalvorinFrm* f, const std::string&) {
         ExpectSlotHex(0, "a", '1');
         ExpectSlotHex(1, "b", '2');
         ExpectPresetSlot(2);
         EXPECT_EQ(1, f->WxChoiceSprache->GetSelection());
     }},
    {"SixtyFifthEntryIsOnlyEchoed", SixtyFiveEntries(), false, true,
     [](KalvorinFrm*, const std::string& rx) {
         ExpectSlotHex(0, "e0", '1');
         ExpectSlotHex(63, "e63", '1');
         EXPECT_TRUE(Contains(rx, "TN:64"));
         EXPECT_FALSE(Contains(rx, "TN:65"));
         EXPECT_TRUE(Contains(rx, "Eintrag:064 e64"));
     }},
    {"FewerEntriesLeaveTheRest",
     EntryLine(0, "a", kHex, "1") + EntryLine(1, "b", kHex, "1") + EntryLine(2, "c", kHex, "1"), false, true,
     [](KalvorinFrm*, const std::string&) {
         ExpectSlotHex(2, "c", '1');
         for (unsigned s = 3; s < 64; ++s) ExpectPresetSlot(s);
     }},
    {"LfOnlyLineEnds",
     "Pagername:Lf\nSummer:12\nBatterie:0\nLEmpfang:3\nSprache:1\n" + EntryLine(0, "a", kHex, "1", "\n") +
         EntryLine(1, "b", kHex, "\0"s, "\n"),
     false, true,
     [](KalvorinFrm* f, const std::string&) {
         EXPECT_EQ(12, g_eVibration);
         EXPECT_FALSE(f->WxCheckBoxBatteriespannung->GetValue());
         EXPECT_TRUE(f->WxCheckBoxAnbleiben->GetValue());
         EXPECT_EQ(1, f->WxChoiceSprache->GetSelection());
         ExpectSlotHex(0, "a", '1');
         ExpectSlotHex(1, "b", 0);
     },
     "Lf"},
    {"LastLineWithoutLineEnd", "Sprache:1\r\n" + EntryLine(0, "ende", kHex, "7", ""), false, true,
     [](KalvorinFrm*, const std::string& rx) {
         ExpectSlotHex(0, "ende", '7');
         EXPECT_TRUE(Contains(rx, "TN:1"));
     }},
    {"FreeSlotOfTypeZero", EntryLine(0, "frei", Hex32(0), "\0"s), false, true,
     [](KalvorinFrm* f, const std::string& rx) {
         ExpectRecord(0, "frei", 0, 0);
         EXPECT_EQ(wxT("free"), f->WxEditID[0]->GetValue());
         // The echo stops at the NUL.
         EXPECT_TRUE(Contains(rx, "Eintrag:000 frei\t" + Hex32(0) + "TN:1")) << rx;
     }},
    {"LineOver510BytesIsCut", "Pagername:" + std::string(600, 'n') + "\r\n", true, false,
     [](KalvorinFrm*, const std::string&) {},
     std::string(501, 'n')},
    // The rest of a cut line is no line, whatever key it holds.
    {"RestOfALongLineHoldsAKey", "Pagername:" + std::string(501, 'n') + "Sprache:1\r\nBatterie:0\r\n", true, false,
     [](KalvorinFrm* f, const std::string&) {
         EXPECT_EQ(0, f->WxChoiceSprache->GetSelection());
         EXPECT_TRUE(f->WxCheckBoxBatteriespannung->GetValue());
     },
     std::string(501, 'n')},
    {"LongPagerNameIsShownWhole", "Pagername:Ein sehr langer Pagername\r\n", false, false,
     [](KalvorinFrm*, const std::string& rx) { EXPECT_TRUE(Contains(rx, "PAGERNAME")); },
     "Ein sehr langer Pagername"},
    {"NonAsciiPagerName", "Pagername:K\xFC" "che \x80\r\n", false, false,
     [](KalvorinFrm*, const std::string&) { EXPECT_EQ(wxString::FromUTF8("Küche €"), g_addressText); },
     "K\xFC" "che \x80"},
    // A key word inside a text keeps its entry line an entry line.
    {"KeyWordsInTexts",
     EntryLine(0, "Pagername:neu", kHex, "1") + EntryLine(1, "Summer:5", kHex, "2") +
         EntryLine(2, "Sprache:1 drin", kHex, "3") + EntryLine(3, "danach", kHex, "4"),
     false, true,
     [](KalvorinFrm* f, const std::string& rx) {
         EXPECT_EQ(wxT("Vorher"), g_addressText);
         EXPECT_EQ(3, g_eVibration);
         EXPECT_EQ(0, f->WxChoiceSprache->GetSelection());
         ExpectSlotHex(0, "Pagername:neu", '1');
         ExpectSlotHex(1, "Summer:5", '2');
         ExpectSlotHex(2, "Sprache:1 drin", '3');
         ExpectSlotHex(3, "danach", '4');
         EXPECT_TRUE(Contains(rx, "TN:4"));
         EXPECT_FALSE(Contains(rx, "PAGERNAME"));
     }},
    // A TAB inside a text does not move the address.
    {"TabsInTexts",
     EntryLine(0, "a\tb", kHex, "1") + EntryLine(1, "\t", kHex, "\t") + EntryLine(2, "x\t", kHex, "\0"s) +
         EntryLine(3, "danach", kHex, "4"),
     false, true,
     [](KalvorinFrm*, const std::string&) {
         ExpectSlotHex(0, "a\tb", '1');
         ExpectSlotHex(1, "\t", '\t');
         ExpectSlotHex(2, "x\t", 0);
         ExpectSlotHex(3, "danach", '4');
     }},
};

INSTANTIATE_TEST_SUITE_P(Lines, PagOpenTest, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.id); });

// While the abort box is up, a long name read before it is already shown
// whole: the edit's typing limit does not drop it.
TEST_F(PagFilesTest, LongNameIsShownWholeWhileTheAbortBoxIsUp)
{
    const std::string path = PathOf("in.pag");
    WriteFile(path, "Pagername:Ein sehr langer Pagername\r\n\r\n");
    wxString shown;
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)),
                  ExpectBox(kUnknownData).WhileShown([&] { shown = frame->WxEditPagername->GetValue(); }));
    EXPECT_EQ(wxT("Ein sehr langer Pagername"), shown);
}

// A learn report handled while the abort box is up: the rows still show the
// table from before the file, and storing them would put the old texts over
// the ones the file brought in.
TEST_F(PagFilesTest, LearnReportInsideTheAbortBoxKeepsWhatTheFileBrought)
{
    ASSERT_NO_FATAL_FAILURE(LearnOnPresetTable(5));  // learns into slot 5
    ASSERT_STREQ("getippt", g_transmitters[0].text);
    const std::string path = PathOf("in.pag");
    WriteFile(path, kSettingsLines + ThreeEntries() + "Hallo\r\n");

    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)),
                  ExpectBox(kUnknownData).WhileShown(LearnReportArrives()));

    ASSERT_FALSE(frame->tmrLearn->IsRunning()) << "the report was not handled";
    ExpectRecord(0, "eins", 0x11, '1');
    ExpectRecord(1, "zwei", 0x22, '2');
    ExpectRecord(2, "drei", 0x33, '3');
    ExpectRecord(5, "alt5", 0x5C, 'L');
    ExpectPresetSlot(6);
    EXPECT_EQ(wxT("Aus Datei"), g_addressText);
    EXPECT_EQ(wxT("Aus Datei"), frame->WxEditPagername->GetValue());
    EXPECT_EQ(wxT("eins"), frame->WxEditT[0]->GetValue());
    EXPECT_EQ(wxT("full"), frame->WxEditID[5]->GetValue());
}

// A learn report handled while the abort box is up, into a slot that the
// file also sets: the file's entries are in the table before the box, so
// the learned transmitter goes over them and stays. The file frees that
// slot, so an entry stored after the box would show it free.
TEST_F(PagFilesTest, LearnReportInsideTheAbortBoxIntoASlotTheFileSetsKeepsTheTransmitter)
{
    ASSERT_NO_FATAL_FAILURE(LearnOnPresetTable(1));  // learns into slot 1
    const std::string path = PathOf("in.pag");
    WriteFile(path, kSettingsLines + EntryLine(0, "eins", Hex32(0x11), "1") + EntryLine(1, "frei", Hex32(0), "\0"s) +
                        EntryLine(2, "drei", Hex32(0x33), "3") + "Hallo\r\n");

    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)),
                  ExpectBox(kUnknownData).WhileShown(LearnReportArrives()));

    ASSERT_FALSE(frame->tmrLearn->IsRunning()) << "the report was not handled";
    ExpectRecord(0, "eins", 0x11, '1');
    ExpectRecord(1, "frei", 0x5C, 'L');
    ExpectRecord(2, "drei", 0x33, '3');
    EXPECT_EQ(wxT("frei"), frame->WxEditT[1]->GetValue());
    EXPECT_EQ(wxT("full"), frame->WxEditID[1]->GetValue());
}

// A box that loads nothing guards nothing: a learn report handled inside it
// stores what was typed in the rows since the Learn click, as it would
// outside any box, and the learned transmitter lands in its slot.
class PagNothingLoadedBoxTest : public PagLargeOrBrokenFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PagNothingLoadedBoxTest, LearnReportInsideTheBoxKeepsTheTyping)
{
    const bool tooLarge = GetParam();
    const std::string path = PathOf("in.pag");
    // The missing file is there for the dialog and gone once it has closed.
    WriteFile(path, tooLarge ? PaddedTo(SavedFile(), pag::kMaxFileBytes + 1) : std::string("Sprache:1\r\n"));
    ASSERT_NO_FATAL_FAILURE(LearnOnPresetTable(1));  // learns into slot 1, stores "getippt"
    frame->WxEditT[0]->SetValue(wxT("weiter getippt"));

    const std::function<void()> removeIfMissing = [&] {
        if (!tooLarge) std::remove(path.c_str());
    };
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path), wxID_OK, removeIfMissing),
                  ExpectBox(tooLarge ? kTooLarge : kNotRead).WhileShown(LearnReportArrives()));

    ASSERT_FALSE(frame->tmrLearn->IsRunning()) << "the report was not handled";
    ExpectRecord(0, "weiter getippt", 1, 'Q');
    ExpectRecord(1, "alt1", 0x5C, 'L');
    EXPECT_EQ(wxT("weiter getippt"), frame->WxEditT[0]->GetValue());
    EXPECT_EQ(wxT("full"), frame->WxEditID[1]->GetValue());
}

INSTANTIATE_TEST_SUITE_P(Files, PagNothingLoadedBoxTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TooLarge" : "Missing");
                         });

// ---- Closing the window inside a dialog or box ----

TEST_F(PagFilesTest, CloseInOpenDialogReadsNothing)
{
    const std::string path = PathOf("in.pag");
    WriteFile(path, "Sprache:1\r\n");
    wxWeakRef<KalvorinFrm> alive(frame);
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path), wxID_OK, [&] { frame->Close(); }));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_EQ(0, g_dataEntered);
    EXPECT_EQ(0, frame->WxChoiceSprache->GetSelection());
    Flush();
    EXPECT_FALSE(alive);
    frame = nullptr;
}

TEST_F(PagFilesTest, CloseInSaveDialogWritesNothing)
{
    wxWeakRef<KalvorinFrm> alive(frame);
    wxTEST_DIALOG(Click(frame->WxButtonSpeichern),
                  ExpectFile(wxString::FromUTF8(PathOf("x.pag")), wxID_OK, [&] { frame->Close(); }));
    std::string bytes;
    EXPECT_FALSE(ReadFile(PathOf("x.pag"), &bytes));
    Flush();
    EXPECT_FALSE(alive);
    frame = nullptr;
}

TEST_F(PagFilesTest, CloseInAbortBoxEndsTheReadingAndThenTheWindow)
{
    const std::string path = PathOf("in.pag");
    WriteFile(path, "Sprache:1\r\n\r\nBatterie:0\r\n");
    wxWeakRef<KalvorinFrm> alive(frame);
    frame->WxCheckBoxBatteriespannung->SetValue(true);
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)),
                  ExpectBox(kUnknownData).WhileShown([&] { frame->Close(); }));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_EQ(1, frame->WxChoiceSprache->GetSelection());
    EXPECT_TRUE(frame->WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(0, g_dataEntered);  // an aborted file enters nothing
    Flush();
    EXPECT_FALSE(alive);
    frame = nullptr;
}
