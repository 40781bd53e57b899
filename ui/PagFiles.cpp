// Saving and opening .pag files. The format itself lives in data/PagFormat;
// these handlers only move data between it, the file dialogs and the
// controls. Opening reads the whole file first (data/PagOpen: a regular
// file only, without waiting), then applies what it gave: the RX log
// lines, the settings, the entries, the box if the reading stopped short,
// the refresh. Files are plain bytes both ways; texts cross into the
// controls through the Windows-1252 conversion. A save reaches the disk
// through data/ReplaceFile, which never leaves the name without a whole
// file.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/Cp1252.h"
#include "data/PagFormat.h"
#include "data/PagOpen.h"
#include "data/ReplaceFile.h"
#include "data/SettingsBits.h"
#include "data/State.h"
#include "ui/KalvorinFrm.h"

namespace {

const wxChar kNotOpened[] = wxT("The selected file could not be opened.");
const wxChar kNotRead[] = wxT("The selected file could not be read.");
const wxChar kNotWritten[] = wxT("The selected file could not be written.");
const wxChar kUnknownData[] = wxT("Unknown data in file, abort.");
const wxChar kTooLarge[] = wxT("The selected file is too large.");
const wxChar kReplaceQuestion[] = wxT("A file named \"%s\" already exists. Do you want to replace it?");

// A marker line in the RX log, without repainting the window.
void LogMarker(wxRichTextCtrl* log, const wxString& text)
{
    KalvorinFrm::AppendToLog(log, text + wxT("\n"), KalvorinFrm::LogRefresh::None);
}

// A file's lines as read, each followed by its markers. The lines and the
// counts bring the window up to date once a frame; the markers leave it.
void LogFileLines(wxRichTextCtrl* log, const std::vector<pag::LogLine>& lines)
{
    for (const pag::LogLine& line : lines) {
        const auto refresh = line.kind == pag::LogLine::Kind::Marker ? KalvorinFrm::LogRefresh::None
                                                                      : KalvorinFrm::LogRefresh::Paced;
        KalvorinFrm::AppendToLog(log, FromCp1252(line.text), refresh);
    }
}

// The settings a file set, into their controls and globals. The buzzer
// choice is set whatever the firmware; g_konfiguration keeps the byte last
// sent.
void ShowFileSettings(KalvorinFrm& frame, const pag::FileRead& read)
{
    if (read.pagerName) {
        g_addressText = FromCp1252(*read.pagerName);
        frame.ShowPagerName();
    }
    if (read.eVibration) {
        g_eVibration = *read.eVibration;
        frame.WxChoiceSummer->SetSelection(BuzzerItemFromByte(g_eVibration));
        frame.WxCheckBoxVibrationsmotor->SetValue((g_eVibration & kBitVibration) != 0);
        frame.WxCheckBoxLEDS->SetValue((g_eVibration & kBitLeds) != 0);
    }
    if (read.battery) frame.WxCheckBoxBatteriespannung->SetValue(*read.battery);
    if (read.charging) frame.ShowChargingBits(static_cast<int>(*read.charging));
    if (read.english) frame.WxChoiceSprache->SetSelection(*read.english ? 1 : 0);
}

// The accepted entries into their slots; the other slots keep theirs.
void StoreFileEntries(const pag::FileRead& read)
{
    for (size_t slot = 0; slot < read.entries.size() && slot < kSlotCount; ++slot) {
        if (!read.entries[slot]) continue;
        const pag::Entry& entry = *read.entries[slot];
        TransmitterRecord& record = g_transmitters[slot];
        SetSlotText(record, entry.text.data(), entry.text.size());
        std::memcpy(record.address, entry.address, sizeof record.address);
        record.type = entry.type;
    }
}

}  // namespace

void KalvorinFrm::OnSaveFileClick(wxCommandEvent&)
{
    RunScope scope(*this);
    // Stored even when the dialog is cancelled.
    StoreEditsToTable();
    if (dlgSave->ShowModal() != wxID_OK || IsClosing()) return;

    // The toolkit's save dialog leaves a name typed without an extension as
    // it is; the file gets ".pag", and since the dialog asked about the name
    // as typed, replacing an existing "name.pag" is asked here.
    wxFileName name(dlgSave->GetPath());
    if (name.HasName() && !name.HasExt()) {
        name.SetExt(wxT("pag"));
        if (name.FileExists()) {
            wxMessageDialog question(
                this, wxString::Format(wxGetTranslation(kReplaceQuestion), name.GetFullName()),
                wxGetTranslation(wxT("Notice")), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
            if (question.ShowModal() != wxID_YES || IsClosing()) return;
        }
    }

    pag::Settings settings;
    settings.pagerName = ToCp1252(g_addressText);
    settings.eVibration = g_eVibration;
    settings.battery = WxCheckBoxBatteriespannung->GetValue();
    settings.receiveWhileCharging = WxCheckBoxLadeEmpfang->GetValue();
    settings.stayOnAfterCharging = WxCheckBoxAnbleiben->GetValue();
    settings.english = WxChoiceSprache->GetSelection() != 0;

    std::vector<pag::Entry> entries(SlotsInUse());
    for (size_t slot = 0; slot < entries.size(); ++slot) {
        const TransmitterRecord& record = g_transmitters[slot];
        entries[slot].text.assign(record.text, strnlen(record.text, sizeof record.text));
        std::memcpy(entries[slot].address, record.address, sizeof record.address);
        entries[slot].type = record.type;
    }
    const pag::FileImage image = pag::FileBytes(settings, entries.data(), entries.size());

    // A file that was not written must not pass for saved. The path goes
    // over in the file system's encoding.
    const wxCharBuffer path = name.GetFullPath().fn_str();
    if (ReplaceFile(path.data(), image.bytes.data(), image.bytes.size()) != 0) {
        ShowMessageBox(kNotWritten, wxT("Error"));
        return;
    }
    // The file differs from what the tool holds wherever a byte could not
    // be written as it is.
    for (const pag::WriteChange& change : image.changes)
        LogMarker(WxRichTextRX, FromCp1252(pag::ChangeNote(change)));
}

void KalvorinFrm::OnOpenFileClick(wxCommandEvent&)
{
    RunScope scope(*this);
    if (dlgOpen->ShowModal() != wxID_OK) {
        ShowMessageBox(kNotOpened, wxT("Error"));
        return;
    }
    if (IsClosing()) return;

    const std::optional<pag::FileRead> opened = pag::ReadRegularFile(dlgOpen->GetPath().fn_str(), SlotsInUse());
    if (!opened) {
        ShowMessageBox(kNotRead, wxT("Error"));
        return;
    }
    const pag::FileRead& read = *opened;
    // Refused whole, before any of it reaches the logs or the controls: the
    // window stays as it was, the overwrite question too.
    if (read.stop == pag::Stop::TooLarge) {
        ShowMessageBox(kTooLarge, wxT("Error"));
        return;
    }

    // Held from the first line applied until after the box: the rows show
    // the old table until the refresh, and nothing run inside the box may
    // store them over the file. Not before: a box that loads nothing leaves
    // the rows' typing to whatever runs inside it, as every other box does.
    const ExclusiveRun reading(*this, ExclusiveRun::kLoadsTable);

    LogFileLines(WxRichTextRX, read.log);
    ShowFileSettings(*this, read);
    StoreFileEntries(read);
    if (read.stop == pag::Stop::UnknownLine) ShowMessageBox(kUnknownData, wxT("Error"));
    if (read.stop == pag::Stop::ReadError) ShowMessageBox(kNotRead, wxT("Error"));

    RefreshTransmitterPage();
    // A broken file, or one without a slot, holds nothing of the pager's
    // slots: the overwrite question stays armed.
    if (pag::ArmsWrite(read)) g_dataEntered = 1;
}
