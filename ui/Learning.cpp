// Learning mode: a Learn click switches the pager into its learning mode and
// starts a countdown; the next transmitter the pager reports goes into the
// slot of the clicked row, unless its address and type already stand in the
// table. Only the tool's table changes: the pager learns of it with the next
// "PC -> Pager".
#include <hidapi.h>

#include <cstdio>
#include <cstring>

#include <wx/stattext.h>

#include "data/State.h"
#include "link/Protocol.h"
#include "ui/KalvorinFrm.h"

namespace {

constexpr int kTickMs = 100;
constexpr int kTicksPerSecond = 10;  // plus the tick that turns the second over
constexpr int kCountdownSeconds = 10;

// Both ends of a countdown leave the counters ready for the next one.
void ResetCounters()
{
    g_learnTicks = kTicksPerSecond;
    g_learnSeconds = kCountdownSeconds;
}

void ShowCountdownLabels(KalvorinFrm& frame, bool show)
{
    frame.WxStaticTextZeit->Show(show);
    frame.WxStaticTextLernen->Show(show);
}

// ">Setze Lernmodus:0"; a failure is reported and the caller goes on.
void SwitchLearnModeOff(KalvorinFrm& frame)
{
    SetCommand(proto::kLearnModeOff);
    if (!frame.SendCommand(g_command) || !proto::Contains(g_answer, proto::kTakenOver) ||
        !proto::Contains(g_answer, proto::kKeyLernmodusOff))
        frame.ShowLinkError();
}

void FinishLearning(KalvorinFrm& frame)
{
    ResetCounters();
    ShowCountdownLabels(frame, false);
    frame.tmrLearn->Stop();
    frame.StartPollTimer();
}

void ExpireCountdown(KalvorinFrm& frame)
{
    frame.tmrLearn->Stop();
    SwitchLearnModeOff(frame);
    frame.ShowMessageBox(
        wxT("The time has expired. No Transmitter has been added into the system."),
        wxT("Notice"));
    FinishLearning(frame);
}

// The first slot (0-based) holding this address and type, or -1.
int FindTransmitter(const uint8_t address[16], uint8_t type)
{
    const unsigned count = SlotsInUse();
    for (unsigned slot = 0; slot < count; ++slot) {
        const TransmitterRecord& record = g_transmitters[slot];
        if (record.type == type && std::memcmp(record.address, address, 16) == 0)
            return static_cast<int>(slot);
    }
    return -1;
}

// The report now in g_answer. Anything but a whole learn report is dropped
// and the countdown goes on.
void HandleLearnReport(KalvorinFrm& frame)
{
    if (!proto::Contains(g_answer, proto::kKeyEmpfangen) ||
        !proto::Contains(g_answer, proto::kKeyAdresse))
        return;
    uint8_t address[16] = {};
    uint8_t type = 0;
    // A report cut short before its 32 digits, or one that filled the whole
    // report and ends right after them, is no transmitter; a shorter one that
    // ends right after them has type 0.
    if (!proto::LearnReport(g_answer, address, &type)) return;

    frame.tmrLearn->Stop();
    SwitchLearnModeOff(frame);

    const int existing = FindTransmitter(address, type);
    if (existing >= 0) {
        char text[64];
        std::snprintf(text, sizeof text, "The Transmitter already exist at position %u",
                      static_cast<unsigned>(existing + 1));
        frame.ShowMessageBox(wxString::FromAscii(text), wxT("Notice"));
    } else if (g_learnSlot < kSlotCount) {
        TransmitterRecord& record = g_transmitters[g_learnSlot];
        std::memcpy(record.address, address, sizeof record.address);
        record.type = type;
        g_dataEntered = 1;
    }

    FinishLearning(frame);
    // Typed during the countdown: kept, in the learned slot too.
    frame.StoreEditsToTable();
    frame.RefreshTransmitterPage();
}

}  // namespace

void KalvorinFrm::OnLearnClick(wxCommandEvent& event)
{
    RunScope scope(*this);
    StoreEditsToTable();

    const int row = RowOfId(kLearnButtonIds, event.GetId());
    if (row < 0) return;
    // Taken over only once the pager is learning: a click that fails leaves
    // a running countdown on its own slot.
    const auto slot = static_cast<uint8_t>(PageBase() + static_cast<unsigned>(row));

    if (!g_dev) {
        ShowMessageBox(wxT("There is no pager connected"), wxT("Notice"));
        return;
    }

    SetCommand(proto::kLearnModeOn);
    if (!SendCommand(g_command) || !proto::Contains(g_answer, proto::kTakenOver) ||
        !proto::Contains(g_answer, proto::kKeyLernmodus)) {
        ShowLinkError();
        return;
    }
    if (IsClosing()) return;

    // A click during a countdown starts it afresh for the new slot: the
    // seconds go back to 10 too, so the label never jumps back down.
    g_learnSlot = slot;
    ResetCounters();
    WxStaticTextZeit->Show(true);
    WxStaticTextLernen->SetLabel(wxT("10 seconds"));
    WxStaticTextLernen->Show(true);
    tmrLearn->Start(kTickMs);
}

void KalvorinFrm::OnLearnTimer(wxTimerEvent&)
{
    RunScope scope(*this);
    // A tick that was already on its way when learning ended (or the window
    // closed) must not read: the report it took would be lost.
    if (IsClosing() || !tmrLearn->IsRunning()) return;

    if (g_learnTicks != 0) {
        --g_learnTicks;
    } else {
        --g_learnSeconds;
        g_learnTicks = kTicksPerSecond;
    }
    // The keep-alive's drain would throw the learn report away.
    tmrPoll->Stop();

    if (g_learnSeconds == 0) {
        ExpireCountdown(*this);
        return;
    }
    char label[32];
    std::snprintf(label, sizeof label, "%2u seconds", static_cast<unsigned>(g_learnSeconds));
    WxStaticTextLernen->SetLabel(wxString::FromAscii(label));

    if (g_learnTicks == 0 || !g_dev) return;
    const int got = hid_read(g_dev, g_rxReport, sizeof g_rxReport);
    if (got <= 0) return;
    proto::CopyAnswer(g_answer, g_rxReport, static_cast<size_t>(got));
    HandleLearnReport(*this);
}
