#include "ui/KalvorinFrm.h"

void KalvorinFrm::CreateGUIControls() {}
void KalvorinFrm::EnableControls(bool) {}
void KalvorinFrm::SetTextLimits() {}
