// "Pager -> PC": reads the 64 slots and the settings into the window in one
// run, yielding between commands so the window keeps painting.
#include <cstdio>
#include <cstring>
#include <string>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/richtext/richtextctrl.h>

#include "data/Cp1252.h"
#include "data/State.h"
#include "link/Protocol.h"
#include "ui/KalvorinFrm.h"

void KalvorinFrm::OnPagerToPcClick(wxCommandEvent&)
{
    // A click that comes in another run's yield or box starts nothing.
    if (ExclusiveRunActive()) return;
    // A close in one of the yields or in the error box leaves this window
    // alive (hidden) until we return; SendCommand then fails at once, so
    // the run ends through its ordinary failure path.
    RunScope scope(*this);
    const ExclusiveRun run(*this, ExclusiveRun::kLoadsTable);
    FocusKeeper focus(*this);

    EnableControls(false);
    tmrPoll->Stop();

    int progress = 0;
    int failed = 0;
    const unsigned slots = SlotsInUse();
    const size_t textLength = g_textLength < kMaxTextLength ? g_textLength : kMaxTextLength;

    for (unsigned slot = 0; slot < slots && failed == 0; ++slot) {
        TransmitterRecord& record = g_transmitters[slot];

        wxYield();
        proto::SlotReadTextCommand(g_command, sizeof g_command, slot);
        if (SendCommand(g_command)) {
            if (progress < static_cast<int>(g_slotCount)) WxGaugeDaten->SetValue(++progress);
            char text[kMaxTextLength + 1];
            // An answer without "Pos:" or "Ende" fails the slot, which keeps
            // its old text, address and type. Its address is not asked for:
            // a late answer to the text could pass for the address answer.
            if (!proto::SlotText(g_answer, text)) {
                failed = 1;
                break;
            }
            SetSlotText(record, text, textLength);
        } else {
            AppendToLog(WxRichTextRX, wxT("USB Write ERR"), LogRefresh::None);
        }

        wxYield();
        proto::SlotReadAddressCommand(g_command, sizeof g_command, slot);
        failed = 1;
        if (SendCommand(g_command)) {
            uint8_t address[16];
            uint8_t type = 0;
            // A short or broken answer fails the slot; it is never read past its end.
            if (proto::SlotAddress(g_answer, address, &type)) {
                std::memcpy(record.address, address, sizeof record.address);
                record.type = type;
                failed = 0;
            }
        }
    }
    // Only a table read whole counts as data to write back without asking.
    if (failed == 0) g_dataEntered = 1;

    wxYield();
    if (failed == 0) {
        SetCommand(proto::kListKonfiguration);
        if (SendCommand(g_command)) {
            WxGaugeDaten->SetValue(++progress);
            if (proto::Contains(g_answer, proto::kKeyKonfiguration))
                ShowChargingBits(proto::SingleDigitValue(g_answer));
            else
                failed = 1;
        } else {
            failed = 1;
        }
    }

    wxYield();
    if (failed == 0) {
        SetCommand(proto::kListAdresstext);
        if (SendCommand(g_command)) {
            WxGaugeDaten->SetValue(++progress);
            if (proto::Contains(g_answer, proto::kKeyAdresstext))
                TakePagerName(FromCp1252(proto::PagerName(g_answer)));
            else
                failed = 1;
        } else {
            failed = 1;
        }
    }

    wxYield();
    if (failed == 0) {
        SetCommand(proto::kListDebug);
        if (SendCommand(g_command)) {
            WxGaugeDaten->SetValue(++progress);
            if (proto::Contains(g_answer, proto::kKeyDebug))
                WxCheckBoxBatteriespannung->SetValue((proto::DebugValue(g_answer) & 1) != 0);
            else
                failed = 1;
        } else {
            failed = 1;
        }
    }

    wxYield();
    if (failed != 0) {
        ShowLinkError();
    } else {
        SetCommand(proto::kListEVibration);
        if (!SendCommand(g_command)) {
            ShowLinkError();
        } else {
            WxGaugeDaten->SetValue(progress + 1);
            if (!proto::EVibrationAccepted(g_answer)) {
                ShowLinkError();
            } else {
                // The whole number, as after a connection: the low bits of
                // one digit would turn 12 (LEDs, buzzer silent) into 2.
                g_eVibration = proto::EVibrationValue(g_answer);
                const char third = proto::EVibrationThirdChar(g_answer);
                ShowEVibrationBits();
                AppendToLog(WxRichTextRX, FromCp1252(std::string("v:") + third), LogRefresh::None);

                SetCommand(proto::kListSprache);
                if (SendCommand(g_command) && proto::Contains(g_answer, proto::kKeySprache))
                    WxChoiceSprache->SetSelection(proto::SingleDigitValue(g_answer) != 0 ? 1 : 0);
                else
                    ShowLinkError();
            }
        }
    }

    wxYield();
    EnableControls(true);
    focus.Return();
    RefreshTransmitterPage();
    WxGaugeDaten->SetValue(0);
    StartPollTimer();
}
