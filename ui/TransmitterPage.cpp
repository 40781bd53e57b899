// The 16 rows as a view of one page of the transmitter table, the page
// switch and freeing a slot.
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>

#include "data/Cp1252.h"
#include "data/State.h"
#include "ui/KalvorinFrm.h"

namespace {

// The classic "LIME GREEN" and "RED"; the toolkit's colour table now gives a
// green of 205 for the first name.
wxColour FreeColour() { return wxColour(50, 204, 50); }
wxColour FullColour() { return wxColour(255, 0, 0); }

constexpr unsigned long kPagerNameLimit = 14;

}  // namespace

void KalvorinFrm::RefreshTransmitterPage()
{
    const unsigned base = PageBase();
    for (int row = 0; row < kRowCount; ++row) {
        const TransmitterRecord& record = g_transmitters[base + row];
        // Bounded: a record never shows more than a text can hold.
        WxEditT[row]->SetValue(FromCp1252(record.text, strnlen(record.text, kMaxTextLength)));
        if (SlotIsFree(record)) {
            WxEditID[row]->SetValue(wxT("free"));
            WxEditID[row]->SetBackgroundColour(FreeColour());
        } else {
            WxEditID[row]->SetValue(wxT("full"));
            WxEditID[row]->SetBackgroundColour(FullColour());
        }
    }
    // Only a name the pager has just given replaces the edit's value: a name
    // typed and not stored yet stays through every other refresh.
    if (m_pagerNameWaiting) ShowPagerName();
}

// The toolkit drops a value longer than an edit's limit altogether. A name
// read from a pager or a file may be longer than the 14 characters the user
// may type, so the limit widens to admit it: shown whole, it is stored whole
// again.
void KalvorinFrm::ShowPagerName()
{
    const unsigned long length = g_addressText.length();
    WxEditPagername->SetMaxLength(length > kPagerNameLimit ? length : kPagerNameLimit);
    WxEditPagername->SetValue(g_addressText);
    m_pagerNameWaiting = false;
}

// A name read from the pager. The edit shows it at the next refresh; until
// then the edit holds an older name, which no store may put over it.
void KalvorinFrm::TakePagerName(const wxString& name)
{
    g_addressText = name;
    m_pagerNameWaiting = true;
}

// The message edits into the slots of the page shown now. While the pager
// or a file is read into the table, the rows still show the old table:
// storing them would overwrite what came in, which the load's own refresh
// shows at its end.
void KalvorinFrm::StoreMessageEdits()
{
    if (m_loadRuns > 0) return;
    const unsigned base = PageBase();
    for (int row = 0; row < kRowCount; ++row) {
        const std::string bytes = ToCp1252(WxEditT[row]->GetValue());
        SetSlotText(g_transmitters[base + row], bytes.data(), bytes.size());
    }
}

void KalvorinFrm::StoreEditsToTable()
{
    StoreMessageEdits();
    if (!m_pagerNameWaiting) g_addressText = WxEditPagername->GetValue();
}

// Typed texts go with the old page; a typed pager name is not stored and
// stays in its edit.
void KalvorinFrm::SwitchPage(int page2, int page3, int page4)
{
    StoreMessageEdits();
    g_page2 = page2;
    g_page3 = page3;
    g_page4 = page4;
    RefreshTransmitterPage();
    const unsigned base = PageBase();
    for (int row = 0; row < kRowCount; ++row)
        WxStaticTextRow[row]->SetLabel(wxString::Format(wxT("%u"), base + row + 1));
}

void KalvorinFrm::OnPage1Select(wxCommandEvent&) { SwitchPage(0, 0, 0); }
void KalvorinFrm::OnPage2Select(wxCommandEvent&) { SwitchPage(1, 0, 0); }
void KalvorinFrm::OnPage3Select(wxCommandEvent&) { SwitchPage(0, 1, 0); }
void KalvorinFrm::OnPage4Select(wxCommandEvent&) { SwitchPage(0, 0, 1); }

// Frees the row's slot in the table only; the pager hears of it with the
// next "PC -> Pager".
void KalvorinFrm::OnDeleteClick(wxCommandEvent& event)
{
    const int row = RowOfId(kDeleteButtonIds, event.GetId());
    if (row < 0) return;

    StoreEditsToTable();
    TransmitterRecord& record = g_transmitters[PageBase() + row];
    std::memset(record.address, 0, sizeof record.address);
    record.type = 0;
    RefreshTransmitterPage();
    g_dataEntered = 1;
}
