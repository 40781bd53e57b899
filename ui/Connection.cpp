// The link to the pager: opening it, the one synchronous command exchange,
// the keep-alive, reconnecting, the firmware version and the bootloader.
#include <hidapi.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "data/Cp1252.h"
#include "data/State.h"
#include "link/Protocol.h"
#include "ui/KalvorinFrm.h"

namespace {

constexpr unsigned short kPagerVendorId = 0x20A0;
constexpr unsigned short kPagerProductId = 0x4102;
constexpr int kAnswerReads = 500;
constexpr int kAnswerSleepMs = 5;
constexpr int kDrainReads = 5;
constexpr int kReconnectMs = 100;

void EnableAll(std::initializer_list<wxWindow*> windows, bool on)
{
    for (wxWindow* window : windows) window->Enable(on);
}

void ShowAll(std::initializer_list<wxWindow*> windows, bool on)
{
    for (wxWindow* window : windows) window->Show(on);
}

}  // namespace

int KalvorinFrm::SendCommand(const char* text)
{
    // After a close the device is gone for good: fail without starting
    // anything that would outlive the window.
    if (m_closing) return 0;
    if (!g_dev) return FailExchange();

    g_busy = 1;
    proto::FrameReport(g_txReport, proto::kPoll);
    if (hid_write(g_dev, g_txReport, g_reportLength) < 0) {
        g_lossNoticeShown = 0;
        return FailExchange();
    }
    DrainInput();

    const size_t length = proto::FrameReport(g_txReport, text);
    const int written = hid_write(g_dev, g_txReport, g_reportLength);
    AppendToLog(WxRichTextTX, FromCp1252(reinterpret_cast<const char*>(g_txReport + 1), length) + wxT("\n"));
    if (written < 0 || m_closing) return FailExchange();

    for (int attempt = 0; attempt < kAnswerReads; ++attempt) {
        const int got = hid_read(g_dev, g_rxReport, sizeof g_rxReport);
        if (got > 0) {
            proto::CopyAnswer(g_answer, g_rxReport, static_cast<size_t>(got));
            AppendToLog(WxRichTextRX, FromCp1252(g_answer, std::strlen(g_answer)) + wxT("\n"));
            g_busy = 0;
            return 1;
        }
        wxMilliSleep(kAnswerSleepMs);
    }
    return FailExchange();
}

int KalvorinFrm::FailExchange()
{
    g_busy = 0;
    if (m_closing) return 0;  // the close has already shut everything down
    if (g_dev) hid_close(g_dev);
    g_dev = nullptr;
    g_dataEntered = 0;
    SwitchControlsForLoss(true);
    SetConnectionStatus(0);
    tmrReconnect->Start(kReconnectMs);
    g_linkUp = 0;
    return 0;
}

// Reads and drops what waits before a command: at most five reports, and
// a read error does not end it.
void KalvorinFrm::DrainInput()
{
    for (int read = 0; read < kDrainReads; ++read) {
        if (read > 0) wxMilliSleep(1);
        if (hid_read(g_dev, g_rxReport, sizeof g_rxReport) == 0) break;
    }
}

void KalvorinFrm::SwitchControlsForLoss(bool inExchange)
{
    EnableAll({WxCheckBoxBatteriespannung, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS,
               WxCheckBoxLadeEmpfang, WxCheckBoxAnbleiben, WxChoiceSummer, WxChoiceSprache,
               WxEditPagername, WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc,
               WxButtonPcPager, WxGaugeDaten},
              false);
    // Found in an exchange the buzzer choice goes out of sight, as during a
    // transfer; found by the keep-alive it stays visible.
    if (inExchange) WxChoiceSummer->Show(false);
}

bool KalvorinFrm::TryOpenPager()
{
    hid_free_enumeration(g_devList);
    g_devList = hid_enumerate(kPagerVendorId, kPagerProductId);
    if (!g_devList) return false;

    g_dev = hid_open(kPagerVendorId, kPagerProductId, nullptr);
    if (!g_dev) {
        g_linkUp = 0;
        return false;
    }
    hid_set_nonblocking(g_dev, 1);
    g_linkUp = 1;
    SetConnectionStatus(1);
    EnableAll({WxCheckBoxBatteriespannung, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS,
               WxCheckBoxLadeEmpfang, WxChoiceSprache, WxEditPagername, WxButtonOeffnen,
               WxButtonSpeichern, WxButtonPagerPc, WxButtonPcPager, WxGaugeDaten},
              true);
    return true;
}

// Version query, text limits and settings after every opening. While one
// runs (its error box included) reconnect ticks wait, so a pager that opens
// but never answers brings one box at a time, not a growing stack of them.
void KalvorinFrm::RunConnectSequence()
{
    RunScope scope(*this);
    m_connectSequenceRunning = true;
    QueryFirmwareVersion();
    SetTextLimits();
    ReadSettings();
    m_connectSequenceRunning = false;
}

void KalvorinFrm::Connect()
{
    if (TryOpenPager()) {
        RunConnectSequence();
        return;
    }
    EnableAll({WxCheckBoxBatteriespannung, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS,
               WxCheckBoxLadeEmpfang, WxChoiceSummer, WxChoiceSprache, WxEditPagername},
              false);
    WxChoiceSummer->Show(true);
    ShowAll({WxRadioButton33B48, WxRadioButton49B64}, false);
    tmrReconnect->Start(kReconnectMs);
}

void KalvorinFrm::OnReconnectTimer(wxTimerEvent&)
{
    if (m_connectSequenceRunning || m_closing) return;
    if (!TryOpenPager()) return;
    tmrReconnect->Stop();
    RunConnectSequence();
    StartPollTimer();
}

void KalvorinFrm::OnPollTimer(wxTimerEvent&)
{
    if (g_busy == 1 || !g_dev) return;

    proto::FrameReport(g_txReport, proto::kPoll);
    if (hid_write(g_dev, g_txReport, g_reportLength) >= 0) {
        DrainInput();
        return;
    }
    hid_close(g_dev);
    g_dev = nullptr;
    g_dataEntered = 0;
    g_linkUp = 0;
    SetConnectionStatus(0);
    SwitchControlsForLoss(false);
    tmrPoll->Stop();
    tmrReconnect->Start(kReconnectMs);
}

void KalvorinFrm::StartPollTimer()
{
    if (!m_closing) tmrPoll->Start(1000);
}

void KalvorinFrm::QueryFirmwareVersion()
{
    SetCommand(proto::kVersionQuery);
    if (SendCommand(g_command))
        g_firmwareVersion = proto::FirmwareVersion(g_answer, g_firmwareVersion);

    g_slotCount = 64;
    WxGaugeDaten->SetRange(68);
    g_textLength = 26;
    for (wxWindow* window : {static_cast<wxWindow*>(WxCheckBoxVibrationsmotor),
                             static_cast<wxWindow*>(WxCheckBoxLEDS),
                             static_cast<wxWindow*>(WxCheckBoxLadeEmpfang),
                             static_cast<wxWindow*>(WxCheckBoxAnbleiben)}) {
        window->Enable(true);
        window->Show(true);
    }
    EnableAll({WxChoiceSummer, WxChoiceSprache}, true);
    ShowAll({WxRadioButton33B48, WxRadioButton49B64}, true);
}

void KalvorinFrm::ShowLinkError()
{
    if (g_lossNoticeShown == 1) {
        ShowMessageBox(wxT("Data transfer error"), wxT("Error"));
        return;
    }
    ShowMessageBox(wxT("The last connected pager does not answer. An attempt is made to "
                       "establish a new connection."),
                   wxT("Error"));
    g_lossNoticeShown = 1;
}

void KalvorinFrm::SetConnectionStatus(int state)
{
    if (state == 1) {
        WxRadioButtonVerbindung->SetLabel(wxT("Connection established"));
        WxRadioButtonVerbindung->SetValue(true);
        WxRadioButtonVerbindung->Enable(true);
    } else {
        WxRadioButtonVerbindung->SetLabel(wxT("not connected"));
        m_connectionOff->SetValue(true);  // unchecks WxRadioButtonVerbindung
        WxRadioButtonVerbindung->Enable(false);
    }
}

void KalvorinFrm::OnBootloaderClick(wxCommandEvent&)
{
    RunScope scope(*this);
    SetCommand(proto::kBootloader);
    if (!SendCommand(g_command)) {
        ShowLinkError();
        return;
    }
    hid_close(g_dev);
    g_dev = nullptr;
    EnableAll({WxCheckBoxBatteriespannung, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS,
               WxCheckBoxLadeEmpfang, WxCheckBoxAnbleiben, WxChoiceSprache, WxEditPagername,
               WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc, WxButtonPcPager,
               WxGaugeDaten},
              false);
    SetConnectionStatus(0);
}
