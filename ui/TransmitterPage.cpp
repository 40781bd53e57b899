#include "ui/KalvorinFrm.h"

void KalvorinFrm::RefreshTransmitterPage() {}
void KalvorinFrm::StoreEditsToTable() {}
void KalvorinFrm::OnPage1Select(wxCommandEvent&) {}
void KalvorinFrm::OnPage2Select(wxCommandEvent&) {}
void KalvorinFrm::OnPage3Select(wxCommandEvent&) {}
void KalvorinFrm::OnPage4Select(wxCommandEvent&) {}
void KalvorinFrm::OnDeleteClick(wxCommandEvent&) {}
