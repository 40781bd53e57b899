#include "ui/KalvorinFrm.h"

void KalvorinFrm::ReadSettings()
{
    tmrPoll->Stop();
    RefreshTransmitterPage();
    StartPollTimer();
}
void KalvorinFrm::OnLanguageSelect(wxCommandEvent&) {}
void KalvorinFrm::OnBuzzerSelect(wxCommandEvent&) {}
void KalvorinFrm::OnStayOnAfterChargingClick(wxCommandEvent&) {}
void KalvorinFrm::OnReceiveWhileChargingClick(wxCommandEvent&) {}
void KalvorinFrm::OnLedsClick(wxCommandEvent&) {}
void KalvorinFrm::OnVibrationClick(wxCommandEvent&) {}
void KalvorinFrm::OnBatteryVoltageClick(wxCommandEvent&) {}
