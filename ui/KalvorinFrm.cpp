/*
 * Builds the window, routes its events and shuts it down without letting a running handler resume
 * on a destroyed frame. The event table sends each close, timer tick, click and choice to its
 * handler by id. On close the pager device is closed, m_closing is set and the timers stop; the
 * window is then destroyed at once, or only hidden while m_runDepth counts open RunScopes, the
 * last of which destroys it. ExclusiveRun keeps the counts in m_exclusiveRuns and m_loadRuns, and
 * FocusKeeper holds a weak reference to the control that had the focus.
 */
#include "ui/KalvorinFrm.h"

#include <hidapi.h>

#include <wx/msgdlg.h>

#include "data/State.h"

// clang-format off
wxBEGIN_EVENT_TABLE(KalvorinFrm, wxFrame)
    EVT_CLOSE(KalvorinFrm::OnClose)
    EVT_TIMER(ID_TMRPOLL, KalvorinFrm::OnPollTimer)
    EVT_TIMER(ID_TMRRECONNECT, KalvorinFrm::OnReconnectTimer)
    EVT_TIMER(ID_TMRLEARN, KalvorinFrm::OnLearnTimer)
    EVT_BUTTON(ID_WXBUTTONBOOTLOADER, KalvorinFrm::OnBootloaderClick)
    EVT_RADIOBUTTON(ID_WXRADIOBUTTON49B64, KalvorinFrm::OnPage4Select)
    EVT_RADIOBUTTON(ID_WXRADIOBUTTON33B48, KalvorinFrm::OnPage3Select)
    EVT_RADIOBUTTON(ID_WXRADIOBUTTON17B32, KalvorinFrm::OnPage2Select)
    EVT_RADIOBUTTON(ID_WXRADIOBUTTON1B16, KalvorinFrm::OnPage1Select)
    EVT_BUTTON(1240, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1239, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1238, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1237, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1236, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1235, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1234, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1233, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1204, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1203, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1202, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1201, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1194, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1193, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1191, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1190, KalvorinFrm::OnDeleteClick)
    EVT_BUTTON(1189, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1188, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1187, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1186, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1185, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1184, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1183, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1182, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1153, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1152, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1151, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1150, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1143, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1142, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1140, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(1139, KalvorinFrm::OnLearnClick)
    EVT_BUTTON(ID_WXBUTTONSPEICHERN, KalvorinFrm::OnSaveFileClick)
    EVT_BUTTON(ID_WXBUTTONOEFFNEN, KalvorinFrm::OnOpenFileClick)
    EVT_BUTTON(ID_WXBUTTONPCPAGER, KalvorinFrm::OnPcToPagerClick)
    EVT_BUTTON(ID_WXBUTTONPAGERPC, KalvorinFrm::OnPagerToPcClick)
    EVT_CHOICE(ID_WXCHOICESPRACHE, KalvorinFrm::OnLanguageSelect)
    EVT_CHOICE(ID_WXCHOICESUMMER, KalvorinFrm::OnBuzzerSelect)
    EVT_CHECKBOX(ID_WXCHECKBOXANBLEIBEN, KalvorinFrm::OnStayOnAfterChargingClick)
    EVT_CHECKBOX(ID_WXCHECKBOXLADEEMPFANG, KalvorinFrm::OnReceiveWhileChargingClick)
    EVT_CHECKBOX(ID_WXCHECKBOXLEDS, KalvorinFrm::OnLedsClick)
    EVT_CHECKBOX(ID_WXCHECKBOXVIBRATIONSMOTOR, KalvorinFrm::OnVibrationClick)
    EVT_CHECKBOX(ID_WXCHECKBOXBATTERIESPANNUNG, KalvorinFrm::OnBatteryVoltageClick)
wxEND_EVENT_TABLE()
// clang-format on

KalvorinFrm::KalvorinFrm(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, wxT("frame"))
{
    // CreateGUIControls also calls Connect and RefreshTransmitterPage, so the constructor already
    // tries to reach the pager.
    CreateGUIControls();
}

KalvorinFrm::~KalvorinFrm()
{
    // The timers are stopped before the three objects created with new in CreateGUIControls are
    // deleted here.
    StopAllTimers();
    delete tmrLearn;
    delete tmrReconnect;
    delete tmrPoll;
    // The global enumeration list is released and reset to null, so nothing keeps a pointer to the
    // freed list.
    hid_free_enumeration(g_devList);
    g_devList = nullptr;
}

void KalvorinFrm::OnClose(wxCloseEvent&)
{
    // The device is closed and nulled first, so a handler that resumes after a yield finds g_dev
    // null.
    if (g_dev) {
        hid_close(g_dev);
        g_dev = nullptr;
    }
    // m_closing is set before the timers stop. The message box checks it, and the header says the
    // keep-alive start does too, so nothing shows or restarts afterwards.
    m_closing = true;
    StopAllTimers();
    // A handler that is still running (in a yield or a message box) must not
    // come back to a deleted window: hide now, destroy when it has ended.
    if (m_runDepth > 0)
        Hide();
    else
        Destroy();
}

void KalvorinFrm::StopAllTimers()
{
    for (wxTimer* timer : {tmrLearn, tmrReconnect, tmrPoll})
        if (timer) timer->Stop();
}

void KalvorinFrm::ShowMessageBox(const wxString& text, const wxString& caption)
{
    // A handler winding down after the window was hidden shows nothing.
    if (m_closing) return;
    // The modal loop can deliver a close, so the scope holds the window alive until the box
    // returns.
    RunScope scope(*this);
    wxMessageDialog box(this, wxGetTranslation(text), wxGetTranslation(caption), wxOK);
    box.ShowModal();
}

KalvorinFrm::RunScope::RunScope(KalvorinFrm& frame) : m_frame(frame)
{
    ++m_frame.m_runDepth;
}

KalvorinFrm::RunScope::~RunScope()
{
    // Example: a close during a box inside a transfer finds m_runDepth at 2 and only hides the
    // window. The box's scope brings the count to 1, and the transfer's scope brings it to 0 and
    // destroys the window.
    if (--m_frame.m_runDepth == 0 && m_frame.m_closing) {
        m_frame.StopAllTimers();
        m_frame.Destroy();
    }
}

KalvorinFrm::ExclusiveRun::ExclusiveRun(KalvorinFrm& frame, Kind kind) : m_frame(frame), m_kind(kind)
{
    ++m_frame.m_exclusiveRuns;
    // Loads are counted on their own as well, so m_loadRuns > 0 tells that the table is being
    // filled while the rows still show the old one.
    if (m_kind == kLoadsTable) ++m_frame.m_loadRuns;
}

KalvorinFrm::ExclusiveRun::~ExclusiveRun()
{
    // This undoes exactly what the constructor added, by the same kind, so nested runs balance.
    --m_frame.m_exclusiveRuns;
    if (m_kind == kLoadsTable) --m_frame.m_loadRuns;
}

KalvorinFrm::FocusKeeper::FocusKeeper(KalvorinFrm& frame) : m_frame(frame)
{
    // Only a control of this window is ours to give the focus back to.
    wxWindow* focus = wxWindow::FindFocus();
    // Focus held by another top-level window, such as a dialog, is not kept. m_focus then stays
    // null and Return does nothing.
    if (focus && wxGetTopLevelParent(focus) == &m_frame) m_focus = focus;
}

void KalvorinFrm::FocusKeeper::Return()
{
    if (m_frame.IsClosing()) return;
    // The weak reference reads null once the control is destroyed, so it is read once into a plain
    // pointer before the checks.
    wxWindow* focus = m_focus;
    if (focus && focus->IsShownOnScreen() && focus->IsEnabled()) focus->SetFocus();
}
