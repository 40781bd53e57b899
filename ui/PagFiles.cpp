#include "ui/KalvorinFrm.h"

void KalvorinFrm::OnSaveFileClick(wxCommandEvent&) {}
void KalvorinFrm::OnOpenFileClick(wxCommandEvent&) {}
