#include "ui/KalvorinFrm.h"

void KalvorinFrm::OnPcToPagerClick(wxCommandEvent&) {}
