// The window's controls at their fixed places, and the two switches that
// change many of them at once.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/font.h>
#include <wx/gauge.h>
#include <wx/icon.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cstring>
#include <memory>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

#include "data/Cp1252.h"
#include "data/EditText.h"
#include "data/State.h"
#include "ui/KalvorinFrm.h"
#include "ui/KalvorinIcon.h"

namespace {

constexpr int kMessageLimit = 26;
constexpr int kPagerNameLimit = 14;
constexpr int kGaugeRange = 68;

// The classic "LIME GREEN"; the toolkit's colour table now gives a green of
// 205 for that name.
wxColour LimeGreen() { return wxColour(50, 204, 50); }

// Static texts are sized from their own font. wx would ask GTK, which measures
// with the style it last computed: that lags behind a font set since and
// never catches up while the label is hidden, so "10 seconds" in its bold
// font came out too narrow and wrapped out of sight.
class FittedLabel : public wxStaticText {
public:
    FittedLabel(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, long style,
                const wxString& name)
    {
        Create(parent, id, label, pos, wxDefaultSize, style, name);
    }

protected:
    // One pixel more, as wx allows itself, so that GTK never wraps the text.
    wxSize DoGetBestSize() const override { return GetTextExtent(GetLabel()) + wxSize(1, 0); }
};

#ifdef __WXGTK3__
// GTK lets Tab into a group of radio buttons only at its checked button and
// leaves the others to the arrow keys; here Tab stops at each of them.
gboolean TakeFocusOnTab(GtkWidget* button, GtkDirectionType direction, gpointer)
{
    const bool tab = direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;
    // Arrow keys, and Tab out of the button: GTK's own handling.
    if (!tab || gtk_widget_is_focus(button)) return FALSE;
    gtk_widget_grab_focus(button);
    return TRUE;
}
#endif

// A page button. Its indicator starts at its left edge, as the layout's
// widths assume: GTK's default theme puts a 4-pixel margin there, which
// "17..32" cannot spare beside "33..48". Tab stops at it, checked or not.
class PageRadioButton : public wxRadioButton {
public:
    PageRadioButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size,
                    const wxString& name)
        : wxRadioButton(parent, id, label, pos, size, 0, wxDefaultValidator, name)
    {
#ifdef __WXGTK3__
        GTKApplyCssStyle("radio { margin-left: 0; }");
        g_signal_connect(GetHandle(), "focus", G_CALLBACK(TakeFocusOnTab), nullptr);
#endif
    }
};

// A protocol log. Both lie beyond the window's right edge, so the focus must
// never go there: the user could not see it and typing would vanish into
// the log. Neither Tab nor a click nor the program gives it the focus.
class OffScreenLog : public wxRichTextCtrl {
public:
    OffScreenLog(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, const wxString& name)
        : wxRichTextCtrl(parent, id, wxEmptyString, pos, size, wxVSCROLL, wxDefaultValidator, name)
    {
    }
    bool AcceptsFocus() const override { return false; }
    void SetFocus() override {}
};

// A message edit or the pager-name edit. It holds what the table, a file
// and the pager carry as it is shown (data/EditText): composed letters of
// Windows-1252, no control character but Tab. A typed character without a
// byte is refused as one past the length limit is. Whatever comes another
// way (a middle-click or a drop, an input method) is made so by the text
// handler as soon as it shows, one character for one, so the limit holds.
//
// A paste from the clipboard (Ctrl+V, the context menu) is taken here
// rather than by the toolkit: GTK deletes the selection first, and wx then
// refuses the whole text if it passes the limit, which would leave the
// field empty. Here the selection gives way to as much of the paste as
// fits, already as the edit keeps it.
class Cp1252Edit : public wxTextCtrl {
public:
    Cp1252Edit(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, const wxString& name)
        : wxTextCtrl(parent, id, wxEmptyString, pos, size, 0, wxDefaultValidator, name)
    {
        Bind(wxEVT_CHAR, &Cp1252Edit::OnChar, this);
        Bind(wxEVT_TEXT, &Cp1252Edit::OnText, this);
#ifdef __WXGTK3__
        Bind(wxEVT_TEXT_PASTE, &Cp1252Edit::OnPaste, this);
#endif
    }

    // A value the program sets comes from the table, a file or the pager
    // and must go back as it came, every byte: the rule of OnText is for
    // what the user puts in.
    void SetValue(const wxString& value) override
    {
        m_settingValue = true;
        wxTextCtrl::SetValue(value);
        m_settingValue = false;
    }

private:
#ifdef __WXGTK3__
    // Not skipped, the event stops GTK's own paste. The clipboard's text is
    // asked for as GTK asks for it, and comes later; the edit may be gone
    // by then.
    void OnPaste(wxClipboardTextEvent&)
    {
        GtkClipboard* clipboard =
            gtk_widget_get_clipboard(static_cast<GtkWidget*>(GetHandle()), GDK_SELECTION_CLIPBOARD);
        gtk_clipboard_request_text(clipboard, &Cp1252Edit::OnClipboardText, new wxWeakRef<Cp1252Edit>(this));
    }

    static void OnClipboardText(GtkClipboard*, const gchar* text, gpointer data)
    {
        const std::unique_ptr<wxWeakRef<Cp1252Edit>> edit(static_cast<wxWeakRef<Cp1252Edit>*>(data));
        if (*edit && text) (*edit)->PasteText(wxString::FromUTF8(text));
    }

    // `text` in place of the selection, cut to the room the limit leaves;
    // the caret goes after it. A paste of which nothing fits changes nothing.
    // Only as much of a long paste is prepared as can be kept, and one
    // character more to tell whether the rest is left out.
    void PasteText(const wxString& text)
    {
        long from = 0;
        long to = 0;
        GetSelection(&from, &to);
        const size_t room = RoomFor(GetLastPosition() - (to - from));
        wxString pasted = AsEditKeepsIt(text, room == wxString::npos ? room : room + 1);
        if (pasted.length() > room) {
            wxBell();
            pasted.Truncate(room);
        }
        if (!pasted.empty()) Replace(from, to, pasted);
    }

    // How many characters may join the `kept` ones under the edit's limit
    // as it stands now: the pager-name edit's grows with a longer name.
    size_t RoomFor(long kept) const
    {
        const long limit = gtk_entry_get_max_length(GTK_ENTRY(GetHandle()));
        if (limit <= 0) return wxString::npos;
        return limit > kept ? static_cast<size_t>(limit - kept) : 0;
    }
#endif

    void OnChar(wxKeyEvent& event)
    {
        const wxChar key = event.GetUnicodeKey();
        if (key != WXK_NONE && !HasCp1252Byte(key)) {
            wxBell();
            return;
        }
        event.Skip();
    }

    // Every change the user makes passes here, however it came. Composing
    // may shorten the text before the caret; blanks and '?' stand one for
    // one.
    void OnText(wxCommandEvent& event)
    {
        if (m_settingValue) {
            event.Skip();
            return;
        }
        const wxString value = GetValue();
        long caret = GetInsertionPoint();
        const wxString kept = AsEditKeepsIt(value);
        if (kept.length() < value.length()) caret = static_cast<long>(ComposeLetters(value.Left(caret)).length());
        if (kept != value) {
            ChangeValue(kept);
            SetInsertionPoint(caret);
        }
        event.Skip();
    }

    bool m_settingValue = false;
};

// Rows stand 32 pixels apart, the first at y 40 of the transmitter panel.
int RowY(int row) { return 40 + 32 * row; }

wxPanel* MakePanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    auto* panel = new wxPanel(parent, id, pos, size, wxBORDER_SIMPLE | wxCLIP_CHILDREN, wxT("panel"));
    panel->SetBackgroundColour(wxColour(wxT("WHITE")));
    return panel;
}

// A group title above its panel.
wxStaticText* MakeTitle(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                        long style, const wxString& name)
{
    auto* title = new FittedLabel(parent, id, label, pos, style, name);
    title->SetBackgroundColour(wxColour(wxT("WHITE")));
    return title;
}

wxString Numbered(const wxString& stem, int number)
{
    return stem + wxString::Format(wxT("%d"), number);
}

}  // namespace

void KalvorinFrm::CreateGUIControls()
{
    // The fixed sizes were laid out for an 8-point font; GTK's larger default
    // would cut off labels and values. Every control created below inherits
    // this face at that size.
    //
    // Where GTK's default theme needs more room than the layout gives, a
    // control grows right and down into free space, never onto a neighbour:
    // check boxes and radio buttons are 20 high (their 14-pixel indicator and
    // the padding around it; the battery box 19, as the buzzer choice starts
    // right below it), the choices 24 (their frame clips the text) and the
    // page buttons as wide as indicator and text.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(8);
    SetFont(font);

    // Settings group.
    settingsPanel = MakePanel(this, ID_SETTINGSPANEL, wxPoint(8, 87), wxSize(185, 242));

    WxEditPagername =
        new Cp1252Edit(settingsPanel, ID_WXEDITPAGERNAME, wxPoint(6, 42), wxSize(147, 19), wxT("WxEditPagername"));
    WxEditPagername->SetMaxLength(kPagerNameLimit);
    WxStaticText1 = new FittedLabel(settingsPanel, ID_WXSTATICTEXT1, wxT("Pager-Name:"), wxPoint(7, 19), 0,
                                    wxT("WxStaticText1"));
    WxCheckBoxBatteriespannung =
        new wxCheckBox(settingsPanel, ID_WXCHECKBOXBATTERIESPANNUNG, wxT("Batteriespannung"), wxPoint(10, 65),
                       wxSize(145, 19), 0, wxDefaultValidator, wxT("WxCheckBoxBatteriespannung"));
    WxCheckBoxVibrationsmotor =
        new wxCheckBox(settingsPanel, ID_WXCHECKBOXVIBRATIONSMOTOR, wxT("Vibrationsmotor"), wxPoint(10, 108),
                       wxSize(97, 20), 0, wxDefaultValidator, wxT("WxCheckBoxVibrationsmotor"));
    WxCheckBoxLEDS = new wxCheckBox(settingsPanel, ID_WXCHECKBOXLEDS, wxT("LED's"), wxPoint(10, 130),
                                    wxSize(97, 20), 0, wxDefaultValidator, wxT("WxCheckBoxLEDS"));
    WxCheckBoxLadeEmpfang = new wxCheckBox(settingsPanel, ID_WXCHECKBOXLADEEMPFANG,
                                           wxString::FromUTF8("Empfang während des Ladens"), wxPoint(10, 152),
                                           wxSize(169, 20), 0, wxDefaultValidator, wxT("WxCheckBoxLadeEmpfang"));
    WxCheckBoxAnbleiben =
        new wxCheckBox(settingsPanel, ID_WXCHECKBOXANBLEIBEN, wxT("nach dem Laden an bleiben"), wxPoint(10, 173),
                       wxSize(161, 20), 0, wxDefaultValidator, wxT("WxCheckBoxAnbleiben"));
    WxCheckBoxAnbleiben->Show(false);
    WxCheckBoxAnbleiben->Enable(false);

    wxArrayString buzzerItems;
    buzzerItems.Add(wxT("Summer laut"));
    buzzerItems.Add(wxT("Summer leise"));
    buzzerItems.Add(wxT("Summer aus"));
    WxChoiceSummer = new wxChoice(settingsPanel, ID_WXCHOICESUMMER, wxPoint(8, 84), wxSize(145, 24),
                                  buzzerItems, 0, wxDefaultValidator, wxT("WxChoiceSummer"));
    WxChoiceSummer->Enable(false);
    WxChoiceSummer->SetSelection(2);

    WxStaticTextSprache = new FittedLabel(settingsPanel, ID_WXSTATICTEXTSPRACHE, wxT("Pager-Sprache"),
                                          wxPoint(7, 197), 0, wxT("WxStaticTextSprache"));
    wxArrayString languageItems;
    languageItems.Add(wxT("Deutsch"));
    languageItems.Add(wxT("Englisch"));
    WxChoiceSprache = new wxChoice(settingsPanel, ID_WXCHOICESPRACHE, wxPoint(7, 213), wxSize(145, 24),
                                   languageItems, 0, wxDefaultValidator, wxT("WxChoiceSprache"));
    WxChoiceSprache->SetSelection(0);

    WxStaticText3 = MakeTitle(this, ID_WXSTATICTEXT3, wxT("   Direkteinstellungen  "), wxPoint(8, 70),
                              wxCLIP_CHILDREN, wxT("WxStaticText3"));

    // Data handling group.
    dataHandlingPanel = MakePanel(this, ID_DATAHANDLINGPANEL, wxPoint(8, 428), wxSize(185, 121));
    WxGaugeDaten = new wxGauge(dataHandlingPanel, ID_WXGAUGEDATEN, kGaugeRange, wxPoint(8, 24), wxSize(166, 17),
                               wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, wxT("WxGaugeDaten"));
    WxGaugeDaten->SetRange(kGaugeRange);
    WxGaugeDaten->SetValue(0);
    WxButtonPagerPc = new wxButton(dataHandlingPanel, ID_WXBUTTONPAGERPC, wxT("Pager -> PC"), wxPoint(8, 48),
                                   wxSize(83, 25), 0, wxDefaultValidator, wxT("WxButtonPagerPc"));
    WxButtonPcPager = new wxButton(dataHandlingPanel, ID_WXBUTTONPCPAGER, wxT("PC -> Pager"), wxPoint(96, 48),
                                   wxSize(83, 25), 0, wxDefaultValidator, wxT("WxButtonPcPager"));
    WxButtonOeffnen = new wxButton(dataHandlingPanel, ID_WXBUTTONOEFFNEN, wxString::FromUTF8("Datei öffnen"),
                                   wxPoint(8, 80), wxSize(83, 25), 0, wxDefaultValidator, wxT("WxButtonOeffnen"));
    WxButtonSpeichern = new wxButton(dataHandlingPanel, ID_WXBUTTONSPEICHERN, wxT("Speichern unter"),
                                     wxPoint(96, 80), wxSize(83, 25), 0, wxDefaultValidator, wxT("WxButtonSpeichern"));

    WxStaticText4 = MakeTitle(this, ID_WXSTATICTEXT4, wxT("  Datenhandling  "), wxPoint(8, 411), wxCLIP_CHILDREN,
                              wxT("WxStaticText4"));

    // Transmitter group. The creation order is the Tab order, fixed up for
    // rows 11 to 16 at the end.
    transmitterPanel = MakePanel(this, ID_TRANSMITTERPANEL, wxPoint(200, 28), wxSize(396, 569));
    static const int kEditCreationOrder[kRowCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 14, 13, 12, 11, 10};
    for (int row : kEditCreationOrder) {
        WxEditT[row] = new Cp1252Edit(transmitterPanel, kMessageEditIds[row], wxPoint(24, RowY(row)), wxSize(153, 17),
                                      Numbered(wxT("WxEditT"), row + 1));
        WxEditT[row]->SetMaxLength(kMessageLimit);
    }
    for (int row = 0; row < kRowCount; ++row)
        WxStaticTextRow[row] =
            new FittedLabel(transmitterPanel, kRowLabelIds[row], wxString::Format(wxT("%d"), row + 1),
                            wxPoint(8, RowY(row)), 0, Numbered(wxT("WxStaticText"), row + 5));
    for (int row = 0; row < kRowCount; ++row) {
        WxEditID[row] = new wxTextCtrl(transmitterPanel, kStatusEditIds[row], row == 0 ? wxT("frei") : wxT("00"),
                                       wxPoint(192, RowY(row)), wxSize(40, 19), wxTE_READONLY | wxTE_RIGHT,
                                       wxDefaultValidator, Numbered(wxT("WxEditID"), row + 1));
        if (row == 0) WxEditID[row]->SetBackgroundColour(LimeGreen());
    }
    for (int row = 0; row < kRowCount; ++row)
        WxButtonL[row] = new wxButton(transmitterPanel, kLearnButtonIds[row], wxT("Lernen"), wxPoint(240, RowY(row)),
                                      wxSize(67, 17), 0, wxDefaultValidator, Numbered(wxT("WxButtonL"), row + 1));
    for (int row = 0; row < kRowCount; ++row)
        WxButtonE[row] = new wxButton(transmitterPanel, kDeleteButtonIds[row], wxString::FromUTF8("Löschen"),
                                      wxPoint(312, RowY(row)), wxSize(67, 17), 0, wxDefaultValidator,
                                      Numbered(wxT("WxButtonE"), row + 1));

    WxStaticText21 = new FittedLabel(transmitterPanel, ID_WXSTATICTEXT21, wxT("Meldetext"), wxPoint(24, 16), 0,
                                     wxT("WxStaticText21"));
    WxStaticText22 = new FittedLabel(transmitterPanel, ID_WXSTATICTEXT22, wxT("Speicherplatz"), wxPoint(181, 16), 0,
                                     wxT("WxStaticText22"));
    WxStaticTextZeit = new FittedLabel(transmitterPanel, ID_WXSTATICTEXTZEIT, wxT("verbleibene Zeit:"),
                                       wxPoint(295, 2), 0, wxT("WxStaticTextZeit"));
    WxStaticTextZeit->Show(false);

    WxRadioButton1B16 = new PageRadioButton(transmitterPanel, ID_WXRADIOBUTTON1B16, wxT("1..16"), wxPoint(24, 544),
                                            wxSize(51, 20), wxT("WxRadioButton1B16"));
    WxRadioButton1B16->SetValue(true);
    WxRadioButton17B32 = new PageRadioButton(transmitterPanel, ID_WXRADIOBUTTON17B32, wxT("17..32"),
                                             wxPoint(80, 544), wxSize(58, 20), wxT("WxRadioButton17B32"));
    WxRadioButton33B48 = new PageRadioButton(transmitterPanel, ID_WXRADIOBUTTON33B48, wxT("33..48"),
                                             wxPoint(138, 544), wxSize(58, 20), wxT("WxRadioButton33B48"));
    WxRadioButton33B48->Show(false);
    WxRadioButton49B64 = new PageRadioButton(transmitterPanel, ID_WXRADIOBUTTON49B64, wxT("49..64"),
                                             wxPoint(200, 544), wxSize(58, 20), wxT("WxRadioButton49B64"));
    WxRadioButton49B64->Show(false);

    WxStaticTextLernen = new FittedLabel(transmitterPanel, ID_WXSTATICTEXTLERNEN, wxT("10 Sekunden"),
                                         wxPoint(289, 15), 0, wxT("WxStaticTextLernen"));
    WxStaticTextLernen->Show(false);
    WxStaticTextLernen->SetFont(
        wxFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString));

    WxStaticText24 = MakeTitle(this, ID_WXSTATICTEXT24, wxT("  Sender  "), wxPoint(200, 11), wxCLIP_CHILDREN,
                               wxT("WxStaticText24"));

    // The protocol logs, beyond the window's right edge.
    WxRichTextTX = new OffScreenLog(this, ID_WXRICHTEXTTX, wxPoint(629, 15), wxSize(434, 257), wxT("WxRichTextTX"));
    WxRichTextTX->SetMaxLength(0);
    AppendToLog(WxRichTextTX, wxT("WxRichTextTX"), LogRefresh::None);
    WxRichTextTX->SetFocus();
    WxRichTextTX->SetInsertionPointEnd();
    WxRichTextRX = new OffScreenLog(this, ID_WXRICHTEXTRX, wxPoint(630, 278), wxSize(434, 273), wxT("WxRichTextRX"));
    WxRichTextRX->SetMaxLength(0);
    AppendToLog(WxRichTextRX, wxT("WxRichTextRX"), LogRefresh::None);
    WxRichTextRX->SetFocus();
    WxRichTextRX->SetInsertionPointEnd();

    WxButtonBootloader = new wxButton(this, ID_WXBUTTONBOOTLOADER, wxT("Bootloader"), wxPoint(56, 564),
                                      wxSize(75, 25), 0, wxDefaultValidator, wxT("WxButtonBootloader"));

    // Connection group.
    connectionPanel = MakePanel(this, ID_CONNECTIONPANEL, wxPoint(8, 28), wxSize(185, 35));
    WxRadioButtonVerbindung =
        new wxRadioButton(connectionPanel, ID_WXRADIOBUTTONVERBINDUNG, wxT("nicht verbunden"), wxPoint(13, 12),
                          wxSize(160, 20), 0, wxDefaultValidator, wxT("WxRadioButtonVerbindung"));
    WxRadioButtonVerbindung->Enable(false);
    // GTK cannot uncheck a radio button that is alone in its group; a hidden
    // partner in the same group takes the check when the link is down.
    m_connectionOff = new wxRadioButton(connectionPanel, wxID_ANY, wxEmptyString, wxPoint(0, 0),
                                        wxDefaultSize, 0, wxDefaultValidator,
                                        wxT("connectionOff"));
    m_connectionOff->Show(false);
    m_connectionOff->SetValue(true);

    WxStaticText23 = MakeTitle(this, ID_WXSTATICTEXT23, wxT("   Verbindung  "), wxPoint(8, 11), 0,
                               wxT("WxStaticText23"));

    dlgSave = new wxFileDialog(this, wxT("Speichern unter..."), wxEmptyString, wxEmptyString, wxT("*.pag"),
                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                               wxT("filedlg"));
    dlgOpen = new wxFileDialog(this, wxString::FromUTF8("Datei öffnen"), wxEmptyString, wxEmptyString,
                               wxT("*.pag"), wxFD_OPEN, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    // GTK names its file dialogs itself.
    dlgSave->SetName(wxT("filedlg"));
    dlgOpen->SetName(wxT("filedlg"));

    tmrLearn = new wxTimer(this, ID_TMRLEARN);
    tmrReconnect = new wxTimer(this, ID_TMRRECONNECT);
    tmrPoll = new wxTimer(this, ID_TMRPOLL);

    SetTitle(wxT("QUASK Zindelbox QX418  V1.14"));
    SetIcon(wxIcon(kKalvorinIcon_xpm));
    SetSize(8, 8, 612, 634);
    Centre(wxBOTH);
    SetBackgroundColour(wxColour(255, 255, 255));

    WxEditPagername->SetValue(g_addressText);

    // The table starts empty; the text is cleared only as far as a text can
    // reach.
    for (TransmitterRecord& record : g_transmitters) {
        std::memset(record.address, 0, sizeof record.address);
        record.type = 0;
        std::memset(record.text, 0, g_textLength < sizeof record.text ? g_textLength : sizeof record.text);
    }

    // Files and transfers need a pager. The gauge takes no input and stays
    // enabled: GTK draws no fill in a disabled progress bar.
    for (wxWindow* window : {static_cast<wxWindow*>(WxButtonOeffnen), static_cast<wxWindow*>(WxButtonSpeichern),
                             static_cast<wxWindow*>(WxButtonPagerPc), static_cast<wxWindow*>(WxButtonPcPager)})
        window->Enable(false);

    // Rows 11 to 16 were created bottom up; Tab must still go down the rows.
    for (int row = 10; row < kRowCount; ++row) WxEditT[row]->MoveAfterInTabOrder(WxEditT[row - 1]);

    // The labels the user sees.
    WxStaticText23->SetLabel(wxT("Connection"));
    WxStaticText3->SetLabel(wxT("Settings"));
    WxStaticText4->SetLabel(wxT("Data handling"));
    WxStaticText24->SetLabel(wxT("Transmitter"));
    WxRadioButtonVerbindung->SetLabel(wxT("not connected"));
    WxStaticText1->SetLabel(wxT("Pager name"));
    WxCheckBoxBatteriespannung->SetLabel(wxT("Battery voltage"));
    WxChoiceSummer->SetString(2, wxT("Buzzer off"));
    WxChoiceSummer->SetString(1, wxT("Buzzer silent"));
    WxChoiceSummer->SetString(0, wxT("Buzzer loud"));
    WxCheckBoxVibrationsmotor->SetLabel(wxT("Vibrations"));
    WxCheckBoxLadeEmpfang->SetLabel(wxT("Receive while charging"));
    WxCheckBoxAnbleiben->SetLabel(wxT("Stay on after charging"));
    WxStaticTextSprache->SetLabel(wxT("Pager-Language"));
    WxButtonOeffnen->SetLabel(wxT("Open file"));
    WxButtonSpeichern->SetLabel(wxT("Save as"));
    WxStaticText21->SetLabel(wxT("Message text"));
    WxStaticText22->SetLabel(wxT("Memory slot"));
    WxStaticTextZeit->SetLabel(wxT("remaining time"));
    for (int row = 0; row < kRowCount; ++row) {
        WxButtonL[row]->SetLabel(wxT("Learn"));
        WxButtonE[row]->SetLabel(wxT("Delete"));
    }

    for (int row = 0; row < kRowCount; ++row) WxEditID[row]->SetValue(wxT("free"));

    // Emptied before connecting, so the logs hold exactly the start-up
    // exchange.
    WxRichTextTX->Clear();
    WxRichTextTX->SetInsertionPoint(0);
    WxRichTextRX->Clear();
    WxRichTextRX->SetInsertionPoint(0);

    Connect();
    RefreshTransmitterPage();
    WxButtonBootloader->Show(g_showBootloader != 0);

    // The logs asked for the focus as they were made and were refused;
    // typing starts in row 1.
    WxEditT[0]->SetFocus();
}

void KalvorinFrm::EnableControls(bool on)
{
    WxCheckBoxBatteriespannung->Enable(on);
    // The buzzer choice is also out of sight while a transfer runs.
    WxChoiceSummer->Show(on);
    for (wxWindow* window :
         {static_cast<wxWindow*>(WxCheckBoxVibrationsmotor), static_cast<wxWindow*>(WxCheckBoxLEDS),
          static_cast<wxWindow*>(WxCheckBoxLadeEmpfang), static_cast<wxWindow*>(WxCheckBoxAnbleiben),
          static_cast<wxWindow*>(WxEditPagername), static_cast<wxWindow*>(WxButtonOeffnen),
          static_cast<wxWindow*>(WxButtonSpeichern), static_cast<wxWindow*>(WxButtonPagerPc),
          static_cast<wxWindow*>(WxButtonPcPager), static_cast<wxWindow*>(WxChoiceSummer),
          static_cast<wxWindow*>(WxChoiceSprache), static_cast<wxWindow*>(WxRadioButton1B16),
          static_cast<wxWindow*>(WxRadioButton17B32), static_cast<wxWindow*>(WxRadioButton33B48),
          static_cast<wxWindow*>(WxRadioButton49B64)})
        window->Enable(on);
    for (wxButton* button : WxButtonL) button->Enable(on);
    for (wxButton* button : WxButtonE) button->Enable(on);
    for (wxTextCtrl* edit : WxEditT) edit->Enable(on);
}

void KalvorinFrm::SetTextLimits()
{
    for (wxTextCtrl* edit : WxEditT) edit->SetMaxLength(kMessageLimit);
}
