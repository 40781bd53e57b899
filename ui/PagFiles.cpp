// Saving and opening .pag files. The format itself lives in data/PagFormat;
// these handlers only move data between it, the file dialogs and the
// controls. Files are plain bytes both ways; texts cross into the controls
// through the Windows-1252 conversion.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/crt.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/Cp1252.h"
#include "data/PagFormat.h"
#include "data/SettingsBits.h"
#include "data/State.h"
#include "ui/KalvorinFrm.h"

namespace {

const wxChar kNotOpened[] = wxT("The selected file could not be opened.");
const wxChar kNotRead[] = wxT("The selected file could not be read.");
const wxChar kNotWritten[] = wxT("The selected file could not be written.");
const wxChar kUnknownData[] = wxT("Unknown data in file, abort.");
const wxChar kReplaceQuestion[] = wxT("A file named \"%s\" already exists. Do you want to replace it?");

// A marker line in the RX log, without repainting the window.
void LogMarker(wxRichTextCtrl* log, const wxString& text)
{
    KalvorinFrm::AppendToLog(log, text + wxT("\n"), KalvorinFrm::LogRefresh::None);
}

const wxChar* BuzzerMarker(int item)
{
    switch (item) {
    case kBuzzerLoud: return wxT("SUMMER LAUT");
    case kBuzzerSilent: return wxT("SUMMER LEISE");
    default: return wxT("SUMMER AUS");
    }
}

// Moves what one line set into the table and the controls, with the log's
// markers; `entryCount` is the reader's count after the line.
void ShowLine(KalvorinFrm& frame, const pag::LineEffect& line, unsigned entryCount)
{
    wxRichTextCtrl* log = frame.WxRichTextRX;
    switch (line.key) {
    case pag::Key::None:
        break;

    case pag::Key::Pagername:
        g_addressText = FromCp1252(line.pagerName);
        frame.ShowPagerName();
        LogMarker(log, wxT("PAGERNAME"));
        break;

    case pag::Key::Summer: {
        g_eVibration = line.eVibration;
        const int item = BuzzerItemFromByte(g_eVibration);
        frame.WxChoiceSummer->SetSelection(item);
        LogMarker(log, BuzzerMarker(item));
        frame.WxCheckBoxVibrationsmotor->SetValue((g_eVibration & kBitVibration) != 0);
        frame.WxCheckBoxLEDS->SetValue((g_eVibration & kBitLeds) != 0);
        LogMarker(log, wxT("SUMMER"));
        break;
    }

    case pag::Key::Batterie:
        if (line.battery) {
            frame.WxCheckBoxBatteriespannung->SetValue(true);
        } else {
            frame.WxCheckBoxBatteriespannung->SetValue(false);
            LogMarker(log, wxT("BATTERIE"));
        }
        break;

    case pag::Key::LEmpfang:
        frame.ShowChargingBits(static_cast<int>(line.charging));
        LogMarker(log, wxT("LEMPFANG"));
        break;

    case pag::Key::Sprache:
        frame.WxChoiceSprache->SetSelection(line.english ? 1 : 0);
        LogMarker(log, wxT("SPRACHE"));
        break;

    case pag::Key::Eintrag: {
        // Lines past the last slot are only echoed.
        if (!line.counted) break;
        if (line.accepted) {
            TransmitterRecord& record = g_transmitters[line.slot];
            SetSlotText(record, line.entry.text.data(), line.entry.text.size());
            std::memcpy(record.address, line.entry.address, sizeof record.address);
            record.type = line.entry.type;
        }
        frame.AppendToLog(log, wxString::Format(wxT("TN:%u\n"), entryCount), KalvorinFrm::LogRefresh::Paced);
        break;
    }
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
    const std::string& bytes = image.bytes;

    // A file that was not written must not pass for saved.
    std::FILE* file = wxFopen(name.GetFullPath(), wxT("wb"));
    if (!file) {
        ShowMessageBox(kNotWritten, wxT("Error"));
        return;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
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
    const ExclusiveRun reading(*this, ExclusiveRun::kLoadsTable);

    std::FILE* file = wxFopen(dlgOpen->GetPath(), wxT("rb"));
    if (!file) {
        ShowMessageBox(kNotRead, wxT("Error"));
        return;
    }

    pag::LineReader reader(SlotsInUse());
    bool loaded = false;
    char piece[pag::kPieceSize + 1];
    for (size_t length; (length = pag::ReadPiece(file, piece)) > 0;) {
        AppendToLog(WxRichTextRX, FromCp1252(pag::EchoText(piece, length)), LogRefresh::Paced);
        const pag::LineEffect line = reader.Read(piece, length);
        if (line.key == pag::Key::None) {
            ShowMessageBox(kUnknownData, wxT("Error"));
            break;
        }
        ShowLine(*this, line, reader.EntryCount());
        loaded = loaded || line.TookEffect();
    }

    // A read error (a directory, a failing disk) must not pass for the end
    // of the file.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) ShowMessageBox(kNotRead, wxT("Error"));

    RefreshTransmitterPage();
    // Only a file that set something stands for data entered: a failed or
    // empty one must keep the overwrite question armed.
    if (loaded) g_dataEntered = 1;
}
