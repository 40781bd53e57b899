// The program's one window. Its member functions are all of the program's
// operations; they are spread over files by concern:
//   ui/KalvorinFrm.cpp      event table, construction, close, message boxes,
//                           the focus kept across a transfer
//   ui/Layout.cpp           controls (the text edits hold Windows-1252 only
//                           and cut a paste to fit), EnableControls,
//                           SetTextLimits
//   ui/TransmitterPage.cpp  page view, store, delete
//   ui/Connection.cpp       connect, exchange, keep-alive, link loss, reconnect,
//                           version, bootloader, link-error box
//   ui/Logs.cpp             the append to the two protocol logs
//   ui/Settings.cpp         settings read and the settings handlers
//   ui/PagerToPc.cpp        "Pager -> PC"
//   ui/PcToPager.cpp        "PC -> Pager"
//   ui/Learning.cpp         learning mode
//   ui/PagFiles.cpp         save and open .pag files
// The hidapi side of the link is link/HidLink, the protocol texts are
// link/Protocol: neither knows the window. An opened file comes from the
// disk through data/PagOpen, a saved one reaches it through
// data/ReplaceFile. What the text edits keep of a text, typed, pasted or
// dropped, is data/EditText.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>

#include "ui/Ids.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxFileDialog;
class wxGauge;
class wxPanel;
class wxRadioButton;
class wxRichTextCtrl;
class wxStaticText;
class wxTextCtrl;

constexpr long kKalvorinFrameStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN;

// The one-second pause of "PC -> Pager" before the language (a plain sleep
// of the GUI thread); tests put their own in its place.
extern void (*g_pauseBeforeLanguage)();
// The clock that paces the window's repaints while lines are logged (the
// steady clock); tests put their own in its place to step through frames.
extern std::chrono::steady_clock::time_point (*g_logClock)();

class KalvorinFrm : public wxFrame {
public:
    KalvorinFrm(wxWindow* parent, wxWindowID id = ID_KALVORINFRM,
                const wxString& title = wxT("ZindelboxII Kalvorin"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = kKalvorinFrameStyle);
    ~KalvorinFrm() override;

    // Layout
    void CreateGUIControls();
    void EnableControls(bool on);
    void SetTextLimits();

    // Link
    int SendCommand(const char* text);
    void QueryFirmwareVersion();
    void ShowLinkError();
    void SetConnectionStatus(int state);
    void Connect();

    // Settings
    void ReadSettings();

    // Transmitter table and page view
    void RefreshTransmitterPage();
    void StoreEditsToTable();

    // Event handlers, in the order of the event table.
    void OnClose(wxCloseEvent& event);
    void OnPollTimer(wxTimerEvent& event);
    void OnReconnectTimer(wxTimerEvent& event);
    void OnLearnTimer(wxTimerEvent& event);
    void OnBootloaderClick(wxCommandEvent& event);
    void OnPage4Select(wxCommandEvent& event);
    void OnPage3Select(wxCommandEvent& event);
    void OnPage2Select(wxCommandEvent& event);
    void OnPage1Select(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnLearnClick(wxCommandEvent& event);
    void OnSaveFileClick(wxCommandEvent& event);
    void OnOpenFileClick(wxCommandEvent& event);
    void OnPcToPagerClick(wxCommandEvent& event);
    void OnPagerToPcClick(wxCommandEvent& event);
    void OnLanguageSelect(wxCommandEvent& event);
    void OnBuzzerSelect(wxCommandEvent& event);
    void OnStayOnAfterChargingClick(wxCommandEvent& event);
    void OnReceiveWhileChargingClick(wxCommandEvent& event);
    void OnLedsClick(wxCommandEvent& event);
    void OnVibrationClick(wxCommandEvent& event);
    void OnBatteryVoltageClick(wxCommandEvent& event);

    // True once the user has closed the window: the device is closed, the
    // timers are stopped, and a handler still running winds down quietly.
    bool IsClosing() const { return m_closing; }

    // Controls. Public so the tests can drive and inspect the real window.
    wxStaticText* WxStaticText23 = nullptr;
    wxPanel* connectionPanel = nullptr;
    wxRadioButton* WxRadioButtonVerbindung = nullptr;
    wxStaticText* WxStaticText3 = nullptr;
    wxPanel* settingsPanel = nullptr;
    wxStaticText* WxStaticText1 = nullptr;
    wxTextCtrl* WxEditPagername = nullptr;
    wxCheckBox* WxCheckBoxBatteriespannung = nullptr;
    wxChoice* WxChoiceSummer = nullptr;
    wxCheckBox* WxCheckBoxVibrationsmotor = nullptr;
    wxCheckBox* WxCheckBoxLEDS = nullptr;
    wxCheckBox* WxCheckBoxLadeEmpfang = nullptr;
    wxCheckBox* WxCheckBoxAnbleiben = nullptr;
    wxStaticText* WxStaticTextSprache = nullptr;
    wxChoice* WxChoiceSprache = nullptr;
    wxStaticText* WxStaticText4 = nullptr;
    wxPanel* dataHandlingPanel = nullptr;
    wxGauge* WxGaugeDaten = nullptr;
    wxButton* WxButtonPagerPc = nullptr;
    wxButton* WxButtonPcPager = nullptr;
    wxButton* WxButtonOeffnen = nullptr;
    wxButton* WxButtonSpeichern = nullptr;
    wxButton* WxButtonBootloader = nullptr;
    wxStaticText* WxStaticText24 = nullptr;
    wxPanel* transmitterPanel = nullptr;
    wxRichTextCtrl* WxRichTextTX = nullptr;
    wxRichTextCtrl* WxRichTextRX = nullptr;

    // The transmitter panel. Row r (1..16) is index r - 1; the window names
    // are those of the layout: WxStaticText5..20, WxEditT1..16, WxEditID1..16,
    // WxButtonL1..16, WxButtonE1..16.
    wxStaticText* WxStaticTextRow[kRowCount] = {};
    wxTextCtrl* WxEditT[kRowCount] = {};
    wxTextCtrl* WxEditID[kRowCount] = {};
    wxButton* WxButtonL[kRowCount] = {};
    wxButton* WxButtonE[kRowCount] = {};
    wxStaticText* WxStaticText21 = nullptr;
    wxStaticText* WxStaticText22 = nullptr;
    wxStaticText* WxStaticTextZeit = nullptr;
    wxStaticText* WxStaticTextLernen = nullptr;
    wxRadioButton* WxRadioButton1B16 = nullptr;
    wxRadioButton* WxRadioButton17B32 = nullptr;
    wxRadioButton* WxRadioButton33B48 = nullptr;
    wxRadioButton* WxRadioButton49B64 = nullptr;

    wxFileDialog* dlgSave = nullptr;
    wxFileDialog* dlgOpen = nullptr;
    wxTimer* tmrLearn = nullptr;
    wxTimer* tmrReconnect = nullptr;
    wxTimer* tmrPoll = nullptr;

protected:
    // Every handler that may yield or show a box holds one of these for its
    // whole run. A close during the run only hides the window; the last scope
    // to end destroys it, so no handler ever resumes on a deleted window.
    class RunScope {
    public:
        explicit RunScope(KalvorinFrm& frame);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        KalvorinFrm& m_frame;
    };

    // Held by a run that works through many steps with yields or boxes
    // between them: the connect sequence with its settings read, both
    // transfers, reading a file. While one is held, reconnect ticks and
    // transfer clicks do nothing, so no such run starts inside another.
    class ExclusiveRun {
    public:
        // A load fills the table while the rows still show the old one,
        // until its closing refresh.
        enum Kind { kKeepsTable, kLoadsTable };
        explicit ExclusiveRun(KalvorinFrm& frame, Kind kind = kKeepsTable);
        ~ExclusiveRun();
        ExclusiveRun(const ExclusiveRun&) = delete;
        ExclusiveRun& operator=(const ExclusiveRun&) = delete;

    private:
        KalvorinFrm& m_frame;
        Kind m_kind;
    };
    bool ExclusiveRunActive() const { return m_exclusiveRuns > 0; }

    // Taken by a transfer before anything that can move the focus (its
    // question box, disabling the controls): GTK drops the focus of a
    // control as it is disabled. Return, once the controls are enabled
    // again, gives the focus back to the control that had it, so Space or
    // Enter on a transfer button starts the next run.
    class FocusKeeper {
    public:
        explicit FocusKeeper(KalvorinFrm& frame);
        FocusKeeper(const FocusKeeper&) = delete;
        FocusKeeper& operator=(const FocusKeeper&) = delete;
        // Nothing when the window is closing, or when that control has gone,
        // is hidden or disabled: the focus then stays as GTK left it.
        void Return();

    private:
        KalvorinFrm& m_frame;
        wxWeakRef<wxWindow> m_focus;
    };

private:
    // Link helpers.
    bool TryOpenPager();
    void RunConnectSequence();
    int FailExchange();
    void SwitchControlsForLoss(bool inExchange);
    void StopAllTimers();

public:
    // A modal box with the window as parent and an OK button; text and
    // caption go through the translation lookup. Shows nothing once the
    // window is closing.
    void ShowMessageBox(const wxString& text, const wxString& caption);
    // Appends to a log (the window's own) in constant time, as AppendText
    // would leave it. Every line of both logs goes through here. The window
    // is brought up to date at once (Now), at most once a frame for a run
    // of lines that never waits (Paced), or not at all (None).
    enum class LogRefresh { Now, Paced, None };
    static void AppendToLog(wxRichTextCtrl* log, const wxString& text,
                            LogRefresh refresh = LogRefresh::Now);
    // Starts the keep-alive (1000 ms), unless the window is closing.
    void StartPollTimer();
    // g_addressText into the pager-name edit, whatever its length.
    void ShowPagerName();
    // Settings read from the pager or a file, shown in their controls.
    void ShowChargingBits(int konfiguration);
    void ShowEVibrationBits();

private:

    // Page view helpers.
    void StoreMessageEdits();
    void SwitchPage(int page2, int page3, int page4);
    void TakePagerName(const wxString& name);

    wxRadioButton* m_connectionOff = nullptr;  // see CreateGUIControls
    bool m_closing = false;
    int m_runDepth = 0;
    int m_exclusiveRuns = 0;
    int m_loadRuns = 0;
    // A pager name came in that the pager-name edit does not show yet.
    bool m_pagerNameWaiting = false;

    wxDECLARE_EVENT_TABLE();
};
