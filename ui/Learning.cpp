#include "ui/KalvorinFrm.h"

void KalvorinFrm::OnLearnClick(wxCommandEvent&) {}
void KalvorinFrm::OnLearnTimer(wxTimerEvent&) {}
