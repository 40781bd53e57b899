#include "ui/KalvorinFrm.h"

void KalvorinFrm::OnPagerToPcClick(wxCommandEvent&) {}
