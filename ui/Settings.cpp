// The pager's settings: reading all of them after a connection, and the
// handlers that send a changed check box or choice to the pager at once.
#include <cstdio>
#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/richtext/richtextctrl.h>

#include "data/Cp1252.h"
#include "data/SettingsBits.h"
#include "data/State.h"
#include "link/Protocol.h"
#include "ui/KalvorinFrm.h"

namespace {

// Sends the text in g_command. True when an answer came and holds `key`.
bool Exchange(KalvorinFrm& frame, const char* key)
{
    return frame.SendCommand(g_command) == 1 && proto::Contains(g_answer, key);
}

// One settings change: the command already stands in g_command.
void SendSetting(KalvorinFrm& frame, const char* key)
{
    if (!Exchange(frame, key)) frame.ShowLinkError();
}

// Both charging handlers send what both boxes show now, so a click on one
// never sends a stale state of the other.
void SendCharging(KalvorinFrm& frame)
{
    uint8_t byte = WithBit(g_konfiguration, kBitReceiveWhileCharging,
                           frame.WxCheckBoxLadeEmpfang->GetValue());
    g_konfiguration = WithBit(byte, kBitStayOnAfterCharging, frame.WxCheckBoxAnbleiben->GetValue());
    proto::KonfigurationCommand(g_command, sizeof g_command, g_konfiguration);
    SendSetting(frame, proto::kKeyKonfiguration);
}

}  // namespace

void KalvorinFrm::ReadSettings()
{
    RunScope scope(*this);
    tmrPoll->Stop();
    bool stepFailed = false;

    SetCommand(proto::kListAdresstext);
    if (Exchange(*this, proto::kKeyAdresstext))
        TakePagerName(FromCp1252(proto::PagerName(g_answer)));
    else
        stepFailed = true;

    SetCommand(proto::kListDebug);
    if (Exchange(*this, proto::kKeyDebug))
        WxCheckBoxBatteriespannung->SetValue((proto::DebugValue(g_answer) & 1) != 0);
    else
        stepFailed = true;

    SetCommand(proto::kListEVibration);
    if (Exchange(*this, proto::kKeyEVibration) && proto::EVibrationAccepted(g_answer)) {
        g_eVibration = proto::EVibrationValue(g_answer);
        if (g_firmwareVersion > 19) {
            char line[16];
            std::snprintf(line, sizeof line, "v:%03i\r\n", static_cast<int>(g_eVibration));
            AppendToLog(WxRichTextRX, FromCp1252(std::string(line)), LogRefresh::None);
        }
        ShowEVibrationBits();
    } else {
        stepFailed = true;
    }

    // The charging boxes show the pager's bits; g_konfiguration keeps the
    // byte last sent.
    SetCommand(proto::kListKonfiguration);
    if (Exchange(*this, proto::kKeyKonfiguration))
        ShowChargingBits(proto::SingleDigitValue(g_answer));
    else
        stepFailed = true;

    // One box at most, after the last exchange.
    SetCommand(proto::kListSprache);
    if (Exchange(*this, proto::kKeySprache)) {
        WxChoiceSprache->SetSelection(proto::SingleDigitValue(g_answer) != 0 ? 1 : 0);
        if (stepFailed) ShowLinkError();
    } else {
        ShowLinkError();
    }

    // A settings read brings no slot data: texts typed and not stored yet
    // stay. The name edit shows the pager's name if one came, else it keeps
    // what was typed.
    StoreMessageEdits();
    RefreshTransmitterPage();
    StartPollTimer();
}

// The buzzer choice follows the pager only with firmware that reports its
// buzzer bits; vibration and LEDs follow it always.
void KalvorinFrm::ShowEVibrationBits()
{
    if (g_firmwareVersion > 19) WxChoiceSummer->SetSelection(BuzzerItemFromByte(g_eVibration));
    WxCheckBoxVibrationsmotor->SetValue((g_eVibration & kBitVibration) != 0);
    WxCheckBoxLEDS->SetValue((g_eVibration & kBitLeds) != 0);
}

void KalvorinFrm::ShowChargingBits(int konfiguration)
{
    WxCheckBoxLadeEmpfang->SetValue((konfiguration & kBitReceiveWhileCharging) != 0);
    WxCheckBoxAnbleiben->SetValue((konfiguration & kBitStayOnAfterCharging) != 0);
}

void KalvorinFrm::OnBatteryVoltageClick(wxCommandEvent&)
{
    RunScope scope(*this);
    SetCommand(WxCheckBoxBatteriespannung->GetValue() ? proto::kSetDebugOn : proto::kSetDebugOff);
    SendSetting(*this, proto::kTakenOver);
}

void KalvorinFrm::OnVibrationClick(wxCommandEvent&)
{
    RunScope scope(*this);
    g_eVibration = WithBit(g_eVibration, kBitVibration, WxCheckBoxVibrationsmotor->GetValue());
    proto::EVibrationCommand(g_command, sizeof g_command, g_eVibration);
    SendSetting(*this, proto::kTakenOver);
}

void KalvorinFrm::OnLedsClick(wxCommandEvent&)
{
    RunScope scope(*this);
    g_eVibration = WithBit(g_eVibration, kBitLeds, WxCheckBoxLEDS->GetValue());
    proto::EVibrationCommand(g_command, sizeof g_command, g_eVibration);
    SendSetting(*this, proto::kTakenOver);
}

void KalvorinFrm::OnReceiveWhileChargingClick(wxCommandEvent&)
{
    RunScope scope(*this);
    SendCharging(*this);
}

void KalvorinFrm::OnStayOnAfterChargingClick(wxCommandEvent&)
{
    RunScope scope(*this);
    SendCharging(*this);
}

void KalvorinFrm::OnBuzzerSelect(wxCommandEvent&)
{
    RunScope scope(*this);
    g_eVibration = WithBuzzerItem(g_eVibration, WxChoiceSummer->GetSelection());
    proto::EVibrationCommand(g_command, sizeof g_command, g_eVibration);
    // Kept aside: a reconnect inside the error box rewrites g_command.
    const std::string sent(g_command);
    SendSetting(*this, proto::kTakenOver);
    AppendToLog(WxRichTextRX, FromCp1252(sent) + wxT("\n"));
}

void KalvorinFrm::OnLanguageSelect(wxCommandEvent&)
{
    RunScope scope(*this);
    SetCommand(WxChoiceSprache->GetSelection() == 0 ? proto::kSetGerman : proto::kSetEnglish);
    SendSetting(*this, proto::kTakenOver);
}
