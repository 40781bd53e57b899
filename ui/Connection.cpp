// The link to the pager: opening it, the one synchronous command exchange,
// the keep-alive, reconnecting, the firmware version and the bootloader.
// What the window does; link/HidLink talks to the device.
#include <hidapi.h>

#include <cstring>
#include <initializer_list>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include "data/Cp1252.h"
#include "data/State.h"
#include "link/HidLink.h"
#include "link/Protocol.h"
#include "ui/KalvorinFrm.h"

namespace {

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

    hidlink::Steps steps;
    steps.commandWritten = [this](const char* sent, size_t length) {
        AppendToLog(WxRichTextTX, FromCp1252(sent, length) + wxT("\n"));
    };
    steps.abandon = [this] { return m_closing; };
    steps.answered = [this](const char* answer) {
        AppendToLog(WxRichTextRX, FromCp1252(answer, std::strlen(answer)) + wxT("\n"));
    };
    g_busy = 1;
    const hidlink::Outcome outcome = hidlink::Exchange(g_dev, text, steps);
    g_busy = 0;
    if (outcome == hidlink::Outcome::Answered) return 1;
    // Found dead before the command: the next link-error box says so.
    if (outcome == hidlink::Outcome::KeepAliveWriteFailed) g_lossNoticeShown = 0;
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

void KalvorinFrm::SwitchControlsForLoss(bool inExchange)
{
    EnableAll({WxCheckBoxBatteriespannung, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS,
               WxCheckBoxLadeEmpfang, WxCheckBoxAnbleiben, WxChoiceSummer, WxChoiceSprache,
               WxEditPagername, WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc,
               WxButtonPcPager},
              false);
    // Found in an exchange the buzzer choice goes out of sight, as during a
    // transfer; found by the keep-alive it stays visible.
    if (inExchange) WxChoiceSummer->Show(false);
}

bool KalvorinFrm::TryOpenPager()
{
    g_devList = hidlink::ListPagers(g_devList);
    if (!g_devList) return false;

    g_dev = hidlink::OpenPager();
    if (!g_dev) {
        g_linkUp = 0;
        return false;
    }
    g_linkUp = 1;
    SetConnectionStatus(1);
    EnableAll({WxCheckBoxBatteriespannung, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS,
               WxCheckBoxLadeEmpfang, WxChoiceSprache, WxEditPagername, WxButtonOeffnen,
               WxButtonSpeichern, WxButtonPagerPc, WxButtonPcPager},
              true);
    return true;
}

// Version query, text limits and settings after every opening. While one
// runs (its error box included) reconnect ticks wait, so a pager that opens
// but never answers brings one box at a time, not a growing stack of them.
void KalvorinFrm::RunConnectSequence()
{
    RunScope scope(*this);
    const ExclusiveRun run(*this);
    QueryFirmwareVersion();
    SetTextLimits();
    ReadSettings();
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
    // A transfer, a file read or another connect sequence ends first.
    if (ExclusiveRunActive() || m_closing) return;
    if (!TryOpenPager()) return;
    tmrReconnect->Stop();
    RunConnectSequence();
    StartPollTimer();
}

void KalvorinFrm::OnPollTimer(wxTimerEvent&)
{
    if (g_busy == 1 || !g_dev) return;

    if (hidlink::KeepAlive(g_dev)) return;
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
    // Shown too: a loss found in an exchange hid it.
    ShowAll({WxChoiceSummer, WxRadioButton33B48, WxRadioButton49B64}, true);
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
               WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc, WxButtonPcPager},
              false);
    SetConnectionStatus(0);
}
