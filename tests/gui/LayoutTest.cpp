// The window as it stands after construction with no pager plugged in:
// places, names, labels, states, Tab order, the icon and the two switches.
#include "tests/support/GuiTest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/State.h"
#include "ui/KalvorinIcon.h"

namespace {

// Sentinel for the size fields of ControlCase: where size or grown equals it, ExpectControl leaves
// that dimension unchecked or falls back to the other field.
const wxSize kDefault = wxDefaultSize;

// One expected control, found under the frame by id. ExpectControl checks every field against the
// live window, and the row test reuses the type with names and labels filled in per row.
struct ControlCase {
    // Searched with FindWindow from the frame, so it may sit in any panel below it.
    int id;
    // Compared with GetName(), not with the member variable's name; the members are matched to ids
    // separately.
    const char* name;
    int parentId;  // 1 is the window itself
    wxPoint pos;
    wxSize size;        // as laid out; wxDefaultSize: follows the font, not checked
    const char* label;  // label, or value of an edit; nullptr: not checked
    // Checked with IsShown(), the window's own flag, so a control counts as shown even before the
    // frame is on screen.
    bool shown;
    // Checked with IsThisEnabled(), the control's own state, so a control inside a disabled panel
    // still counts as enabled if it was not disabled itself.
    bool enabled;
    wxSize grown = wxDefaultSize;  // where GTK's default theme needs more than `size`
};

// Everything but the 16 rows, which follow a rule of their own.
const ControlCase kControls[] = {
    {1625, "WxStaticText23", 1, {8, 11}, kDefault, "Connection", true, true},
    {1624, "panel", 1, {8, 28}, {185, 35}, nullptr, true, true},
    {1628, "WxRadioButtonVerbindung", 1624, {13, 12}, {160, 15}, "not connected", true, false, {160, 20}},
    {1013, "WxStaticText3", 1, {8, 70}, kDefault, "Settings", true, true},
    {1005, "panel", 1, {8, 87}, {185, 242}, nullptr, true, true},
    {1007, "WxStaticText1", 1005, {7, 19}, kDefault, "Pager name", true, true},
    {1006, "WxEditPagername", 1005, {6, 42}, {147, 19}, "  Zindelbox  ", true, false},
    {1008, "WxCheckBoxBatteriespannung", 1005, {10, 65}, {145, 17}, "Battery voltage", true, false, {145, 19}},
    {1632, "WxChoiceSummer", 1005, {8, 84}, {145, 21}, nullptr, true, false, {145, 24}},
    {1613, "WxCheckBoxVibrationsmotor", 1005, {10, 108}, {97, 18}, "Vibrations", true, false, {97, 20}},
    {1614, "WxCheckBoxLEDS", 1005, {10, 130}, {97, 17}, "LED's", true, false, {97, 20}},
    {1615, "WxCheckBoxLadeEmpfang", 1005, {10, 152}, {169, 16}, "Receive while charging", true, false, {169, 20}},
    {1616, "WxCheckBoxAnbleiben", 1005, {10, 173}, {161, 17}, "Stay on after charging", false, false, {161, 20}},
    {1634, "WxStaticTextSprache", 1005, {7, 197}, kDefault, "Pager-Language", true, true},
    {1635, "WxChoiceSprache", 1005, {7, 213}, {145, 21}, nullptr, true, false, {145, 24}},
    {1020, "WxStaticText4", 1, {8, 411}, kDefault, "Data handling", true, true},
    {1014, "panel", 1, {8, 428}, {185, 121}, nullptr, true, true},
    // Takes no input; disabled, GTK would draw it without its fill.
    {1015, "WxGaugeDaten", 1014, {8, 24}, {166, 17}, nullptr, true, true},
    {1016, "WxButtonPagerPc", 1014, {8, 48}, {83, 25}, "Pager -> PC", true, false},
    {1017, "WxButtonPcPager", 1014, {96, 48}, {83, 25}, "PC -> Pager", true, false},
    {1018, "WxButtonOeffnen", 1014, {8, 80}, {83, 25}, "Open file", true, false},
    {1019, "WxButtonSpeichern", 1014, {96, 80}, {83, 25}, "Save as", true, false},
    {1611, "WxButtonBootloader", 1, {56, 564}, {75, 25}, "Bootloader", false, true},
    {1247, "WxStaticText24", 1, {200, 11}, kDefault, "Transmitter", true, true},
    {1021, "panel", 1, {200, 28}, {396, 569}, nullptr, true, true},
    {1609, "WxRichTextTX", 1, {629, 15}, {434, 257}, "", true, true},
    {1610, "WxRichTextRX", 1, {630, 278}, {434, 273}, "", true, true},
    {1241, "WxStaticText21", 1021, {24, 16}, kDefault, "Message text", true, true},
    {1242, "WxStaticText22", 1021, {181, 16}, kDefault, "Memory slot", true, true},
    {1244, "WxStaticTextZeit", 1021, {295, 2}, kDefault, "remaining time", false, true},
    {1633, "WxStaticTextLernen", 1021, {289, 15}, kDefault, "10 Sekunden", false, true},
    {1596, "WxRadioButton1B16", 1021, {24, 544}, {49, 17}, "1..16", true, true, {51, 20}},
    {1597, "WxRadioButton17B32", 1021, {80, 544}, {57, 17}, "17..32", true, true, {58, 20}},
    {1630, "WxRadioButton33B48", 1021, {138, 544}, {53, 17}, "33..48", false, true, {58, 20}},
    {1631, "WxRadioButton49B64", 1021, {200, 544}, {53, 17}, "49..64", false, true, {58, 20}},
};

// Converts to std::string so gtest can compare with plain literals and print failures readably.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// CSS syntax yields strings like kWhite below, so colours compare as text and show up legibly in
// failures.
std::string Rgb(const wxColour& colour) { return Utf8(colour.GetAsString(wxC2S_CSS_SYNTAX)); }
const std::string kWhite = "rgb(255, 255, 255)";

// An edit's label is its value.
wxString LabelOf(wxWindow* window)
{
    // Edits and rich-text logs are checked by content, since their label is not what they show;
    // every other control falls through to GetLabel().
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return edit->GetValue();
    if (auto* log = dynamic_cast<wxRichTextCtrl*>(window)) return log->GetValue();
    return window->GetLabel();
}

// SCOPED_TRACE tags every failure with the control's name and id. ASSERT is used where a null
// window would crash the later lookups.
void ExpectControl(wxWindow* frame, const ControlCase& c)
{
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id));
    wxWindow* window = frame->FindWindow(c.id);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(c.name, Utf8(window->GetName()));
    ASSERT_NE(nullptr, window->GetParent());
    EXPECT_EQ(c.parentId, window->GetParent()->GetId());
    EXPECT_EQ(c.pos, window->GetPosition());
    // With grown set, the exact size must be grown, and grown may never be smaller than the
    // laid-out size. For example, WxRadioButtonVerbindung is laid out at 160x15 and must measure
    // 160x20. With only size set, it must match exactly; with neither set, the size is not
    // checked.
    if (c.grown != kDefault) {
        EXPECT_EQ(c.grown, window->GetSize());
        EXPECT_GE(c.grown.x, c.size.x);
        EXPECT_GE(c.grown.y, c.size.y);
    } else if (c.size != kDefault) {
        EXPECT_EQ(c.size, window->GetSize());
    }
    // nullptr skips the check, while "" still demands an empty control, as for the two rich-text
    // logs.
    if (c.label) {
        EXPECT_EQ(c.label, Utf8(LabelOf(window)));
    }
    EXPECT_EQ(c.shown, window->IsShown());
    // IsThisEnabled ignores the parent's state, so this checks what the code set on the control
    // itself.
    EXPECT_EQ(c.enabled, window->IsThisEnabled());
}

// Collects direct children in GetChildren() order, which is what the creation-order test compares.
// Top-level windows parented to this one, such as dialogs, are left out.
std::vector<std::string> ChildNames(wxWindow* parent)
{
    std::vector<std::string> names;
    for (wxWindow* child : parent->GetChildren())
        if (!child->IsTopLevel()) names.push_back(Utf8(child->GetName()));
    return names;
}

// For example, Numbered("WxEditT", 3) gives "WxEditT3".
std::string Numbered(const char* stem, int number) { return stem + std::to_string(number); }

// ---- Texts against the controls that show them ----

// What GTK's default theme keeps around a text inside a control. A choice
// clips its item to the inside of its border (1), padding (4 above and
// below, 8 left and right) and arrow (16, 6 apart); an edit shows its text
// inside border and padding (1 and 8 left and right); a button's label must
// at least stay inside its border, as GTK centres it without clipping it to
// the padding.
const wxSize kChoiceFrame(2 * (1 + 8) + 16 + 6, 2 * (1 + 4));
// kChoiceFrame above works out to 40x10: 2*(1+8) plus 16 plus 6 wide, 2*(1+4) high. This one is
// 18x2: border and padding left and right, but only the border above and below.
const wxSize kEditFrame(2 * (1 + 8), 2);
// One pixel of border on each side, so the label's extent plus 2x2 must fit.
const wxSize kButtonFrame(2, 2);

// Controls of one parent that can be on screen together: all but the hidden
// partner that only carries the connection button's check when it is off.
std::vector<wxWindow*> Siblings(wxWindow* parent)
{
    // The hidden partner is recognised only by its name "connectionOff", so renaming it would
    // bring it into the overlap checks.
    std::vector<wxWindow*> out;
    for (wxWindow* child : parent->GetChildren())
        if (!child->IsTopLevel() && child->GetName() != wxT("connectionOff")) out.push_back(child);
    return out;
}

// How far `control` could reach downwards before it met a sibling below it
// or the bottom of its parent.
int RoomBelow(wxWindow* control)
{
    // A sibling counts as below when its top is lower than the control's top and their horizontal
    // spans overlap, edges included. The nearest such top caps the parent's client height. For
    // example, WxCheckBoxVibrationsmotor at y 108 with WxCheckBoxLEDS at y 130 and the same x has
    // 22 pixels of room.
    const wxRect r = control->GetRect();
    int bottom = control->GetParent()->GetClientSize().y;
    for (wxWindow* other : Siblings(control->GetParent())) {
        const wxRect o = other->GetRect();
        const bool below = o.y > r.y && o.x <= r.GetRight() && r.x <= o.GetRight();
        if (other != control && below) bottom = std::min(bottom, o.y);
    }
    return bottom - r.y;
}

// GTK's own minimum for the control as it stands, measured afresh.
wxSize GtkMinimum(wxWindow* control)
{
    // Drops the cached best size, so a label changed since the last layout, such as the
    // countdown's, is measured as it is now.
    control->InvalidateBestSize();
    return control->GetBestSize();
}

// `text` measured in the control's own font, with what the control draws
// around it, fits the control's rectangle. A check box or radio button must
// show `text` now; it gets GTK's minimum size for it, in height as far as
// its neighbours leave room.
void ExpectTextFits(wxWindow* control, const wxString& text)
{
    // need starts as the bare text extent in the control's font; each branch below adds what that
    // kind of control draws around the text.
    SCOPED_TRACE(Utf8(control->GetName()) + " \"" + Utf8(text) + "\"");
    const wxSize size = control->GetSize();
    wxSize need = control->GetTextExtent(text);
    // The label must already be `text`, because GTK's minimum is measured for the current label.
    // The height demand is capped by RoomBelow: with a minimum of 20 and 22 pixels of room, 20 is
    // needed; with only 17 pixels of room, 17 is.
    if (dynamic_cast<wxCheckBox*>(control) || dynamic_cast<wxRadioButton*>(control)) {
        ASSERT_EQ(text, control->GetLabel());
        const wxSize minimum = GtkMinimum(control);
        need.x = std::max(need.x, minimum.x);
        need.y = std::max(need.y, std::min(minimum.y, RoomBelow(control)));
    } else if (dynamic_cast<wxChoice*>(control)) {
        // For example, an item 90 pixels wide needs 130 pixels of the choice's width, and its text
        // height plus 10.
        need += kChoiceFrame;
    } else if (dynamic_cast<wxTextCtrl*>(control)) {
        need += kEditFrame;
    } else if (dynamic_cast<wxButton*>(control)) {
        need += kButtonFrame;
    }
    // Static texts take none of the branches above, so their rectangle only has to hold the raw
    // extent.
    EXPECT_GE(size.x, need.x);
    EXPECT_GE(size.y, need.y);
}

// Every text that `frame` shows at this moment, every item of its choices
// and both texts of its status edits fit their controls; no two shown
// controls of one parent overlap, and each panel holds its controls whole.
void ExpectEveryTextFitsAndNothingOverlaps(KalvorinFrm* frame, const std::string& state)
{
    // Names the window state in every failure, since this runs once per state of the on-screen
    // test.
    SCOPED_TRACE(state);
    // The frame itself plus the four group panels. Controls are compared only with siblings of the
    // same parent, since positions are relative to it.
    for (wxWindow* panel : {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(frame->connectionPanel),
                            static_cast<wxWindow*>(frame->settingsPanel),
                            static_cast<wxWindow*>(frame->dataHandlingPanel),
                            static_cast<wxWindow*>(frame->transmitterPanel)}) {
        std::vector<wxWindow*> children;
        for (wxWindow* child : Siblings(panel))
            if (child->IsShown()) children.push_back(child);
        for (wxWindow* child : children) {
            // Every item is checked, not only the selected one, because the user can pick any of
            // them.
            if (auto* choice = dynamic_cast<wxChoice*>(child)) {
                for (const wxString& item : choice->GetStrings()) ExpectTextFits(choice, item);
            } else if (auto* edit = dynamic_cast<wxTextCtrl*>(child)) {
                // Only the read-only edits are checked this way, and with both status words, since
                // either can appear in them. Other edits hold the user's text and are not checked.
                if (edit->HasFlag(wxTE_READONLY))
                    for (const wxString& status : {wxString(wxT("free")), wxString(wxT("full"))})
                        ExpectTextFits(edit, status);
            } else if (!dynamic_cast<wxPanel*>(child) && !dynamic_cast<wxRichTextCtrl*>(child) &&
                       !dynamic_cast<wxGauge*>(child)) {
                // Panels, rich-text logs and gauges carry no label text of their own and are
                // skipped above.
                ExpectTextFits(child, child->GetLabel());
            }
        }
        for (size_t i = 0; i < children.size(); ++i) {
            if (panel != frame) {
                // wxRect(size) starts at the origin, in the same coordinates as the child's
                // GetRect(). The frame's own children are exempt from this containment check.
                EXPECT_TRUE(wxRect(panel->GetClientSize()).Contains(children[i]->GetRect()))
                    << Utf8(children[i]->GetName()) << " reaches out of its panel";
            }
            // j starts after i, so each pair of shown siblings is tested once.
            for (size_t j = i + 1; j < children.size(); ++j)
                EXPECT_FALSE(children[i]->GetRect().Intersects(children[j]->GetRect()))
                    << Utf8(children[i]->GetName()) << " overlaps " << Utf8(children[j]->GetName());
        }
    }
}

}  // namespace

using LayoutTest = GuiTest;

TEST_F(LayoutTest, FrameHasFixedSizeTitleAndWhiteBackground)
{
    MakeFrame();
    EXPECT_EQ("QUASK Zindelbox QX418  V1.14", Utf8(frame->GetTitle()));
    EXPECT_EQ(ID_KALVORINFRM, frame->GetId());
    EXPECT_EQ("frame", Utf8(frame->GetName()));
    const long style = frame->GetWindowStyleFlag();
    // No resize border and no maximise box keep the size fixed at 612x634; minimise and close stay
    // available.
    EXPECT_EQ(0, style & wxRESIZE_BORDER);
    EXPECT_EQ(0, style & wxMAXIMIZE_BOX);
    EXPECT_NE(0, style & wxMINIMIZE_BOX);
    EXPECT_NE(0, style & wxCLOSE_BOX);
    EXPECT_EQ(wxSize(612, 634), frame->GetSize());
    EXPECT_EQ(kWhite, Rgb(frame->GetBackgroundColour()));

    // Centred on the screen it starts on.
    const wxRect screen = wxDisplay(frame).GetClientArea();
    const wxRect rect = frame->GetRect();
    // A tolerance of 1 allows for the integer halving of odd widths and heights.
    EXPECT_NEAR(screen.x + screen.width / 2, rect.x + rect.width / 2, 1);
    EXPECT_NEAR(screen.y + screen.height / 2, rect.y + rect.height / 2, 1);

    EXPECT_TRUE(frame->GetIcon().IsOk());
}

TEST_F(LayoutTest, ControlsStandAtTheirPlacesWithTheirNamesLabelsAndStates)
{
    MakeFrame();
    // Checks every control except the sixteen rows, which the row test builds from its grid.
    for (const ControlCase& c : kControls) ExpectControl(frame, c);

    // The members are wired to the controls they are named after.
    const std::pair<wxWindow*, int> members[] = {
        {frame->WxStaticText23, 1625},      {frame->connectionPanel, 1624},
        {frame->WxRadioButtonVerbindung, 1628}, {frame->WxStaticText3, 1013},
        {frame->settingsPanel, 1005},       {frame->WxStaticText1, 1007},
        {frame->WxEditPagername, 1006},     {frame->WxCheckBoxBatteriespannung, 1008},
        {frame->WxChoiceSummer, 1632},      {frame->WxCheckBoxVibrationsmotor, 1613},
        {frame->WxCheckBoxLEDS, 1614},      {frame->WxCheckBoxLadeEmpfang, 1615},
        {frame->WxCheckBoxAnbleiben, 1616}, {frame->WxStaticTextSprache, 1634},
        {frame->WxChoiceSprache, 1635},     {frame->WxStaticText4, 1020},
        {frame->dataHandlingPanel, 1014},   {frame->WxGaugeDaten, 1015},
        {frame->WxButtonPagerPc, 1016},     {frame->WxButtonPcPager, 1017},
        {frame->WxButtonOeffnen, 1018},     {frame->WxButtonSpeichern, 1019},
        {frame->WxButtonBootloader, 1611},  {frame->WxStaticText24, 1247},
        {frame->transmitterPanel, 1021},    {frame->WxRichTextTX, 1609},
        {frame->WxRichTextRX, 1610},        {frame->WxStaticText21, 1241},
        {frame->WxStaticText22, 1242},      {frame->WxStaticTextZeit, 1244},
        {frame->WxStaticTextLernen, 1633},  {frame->WxRadioButton1B16, 1596},
        {frame->WxRadioButton17B32, 1597},  {frame->WxRadioButton33B48, 1630},
        {frame->WxRadioButton49B64, 1631},
    };
    // ASSERT stops before GetId() is called on a member that was never set.
    for (const auto& [member, id] : members) {
        ASSERT_NE(nullptr, member) << id;
        EXPECT_EQ(id, member->GetId());
    }

    // At the start, the first page is selected, all five checkboxes are clear, and the gauge has
    // range 68 and sits at 0.
    EXPECT_TRUE(frame->WxRadioButton1B16->GetValue());
    EXPECT_FALSE(frame->WxRadioButton17B32->GetValue());
    for (wxCheckBox* box : {frame->WxCheckBoxBatteriespannung, frame->WxCheckBoxVibrationsmotor,
                            frame->WxCheckBoxLEDS, frame->WxCheckBoxLadeEmpfang, frame->WxCheckBoxAnbleiben})
        EXPECT_FALSE(box->GetValue()) << Utf8(box->GetName());
    EXPECT_EQ(68, frame->WxGaugeDaten->GetRange());
    EXPECT_EQ(0, frame->WxGaugeDaten->GetValue());

    // Group titles and panels are white; panels have a simple border.
    for (wxWindow* window : {static_cast<wxWindow*>(frame->WxStaticText23), static_cast<wxWindow*>(frame->WxStaticText3),
                             static_cast<wxWindow*>(frame->WxStaticText4), static_cast<wxWindow*>(frame->WxStaticText24),
                             static_cast<wxWindow*>(frame->connectionPanel), static_cast<wxWindow*>(frame->settingsPanel),
                             static_cast<wxWindow*>(frame->dataHandlingPanel),
                             static_cast<wxWindow*>(frame->transmitterPanel)})
        EXPECT_EQ(kWhite, Rgb(window->GetBackgroundColour())) << Utf8(window->GetName());
    // The panels are checked for a simple border; the group titles above are only checked for
    // colour.
    for (wxPanel* panel : {frame->connectionPanel, frame->settingsPanel, frame->dataHandlingPanel, frame->transmitterPanel})
        EXPECT_TRUE(panel->HasFlag(wxBORDER_SIMPLE)) << panel->GetId();

    // The learning countdown's label is set in its own bold font.
    const wxFont font = frame->WxStaticTextLernen->GetFont();
    // Point size 11, bold, upright and not underlined, independent of the frame's default font.
    EXPECT_EQ(11, font.GetPointSize());
    EXPECT_EQ(wxFONTWEIGHT_BOLD, font.GetWeight());
    EXPECT_EQ(wxFONTSTYLE_NORMAL, font.GetStyle());
    EXPECT_FALSE(font.GetUnderlined());
}

TEST_F(LayoutTest, RowsFollowTheirGridAndStartEmptyFreeAndUsable)
{
    MakeFrame();
    for (int row = 0; row < kRowCount; ++row) {
        // Rows are 32 pixels apart: row 0 sits at y 40 and row 15 at y 520.
        const int y = 40 + 32 * row;
        const int r = row + 1;
        const ControlCase cases[] = {
            {kRowLabelIds[row], nullptr, 1021, {8, y}, kDefault, nullptr, true, true},
            {kMessageEditIds[row], nullptr, 1021, {24, y}, {153, 17}, "", true, true},
            {kStatusEditIds[row], nullptr, 1021, {192, y}, {40, 19}, "free", true, true},
            {kLearnButtonIds[row], nullptr, 1021, {240, y}, {67, 17}, "Learn", true, true},
            {kDeleteButtonIds[row], nullptr, 1021, {312, y}, {67, 17}, "Delete", true, true},
        };
        // Names count from 1. The row labels continue the static-text numbering, so row 1's label
        // is WxStaticText5 and row 16's is WxStaticText20.
        const std::string names[] = {Numbered("WxStaticText", r + 4), Numbered("WxEditT", r), Numbered("WxEditID", r),
                                     Numbered("WxButtonL", r), Numbered("WxButtonE", r)};
        const std::string rowLabel = std::to_string(r);
        for (int i = 0; i < 5; ++i) {
            ControlCase c = cases[i];
            // The pointer taken from names[i] stays valid until the end of this iteration, which
            // covers the ExpectControl call.
            c.name = names[i].c_str();
            // A row label shows its 1-based row number, from "1" to "16".
            if (i == 0) c.label = rowLabel.c_str();
            ExpectControl(frame, c);
        }

        // Each of the member arrays must point at the window with the matching id, row by row.
        EXPECT_EQ(frame->WxStaticTextRow[row], frame->FindWindow(kRowLabelIds[row]));
        EXPECT_EQ(frame->WxEditT[row], frame->FindWindow(kMessageEditIds[row]));
        EXPECT_EQ(frame->WxEditID[row], frame->FindWindow(kStatusEditIds[row]));
        EXPECT_EQ(frame->WxButtonL[row], frame->FindWindow(kLearnButtonIds[row]));
        EXPECT_EQ(frame->WxButtonE[row], frame->FindWindow(kDeleteButtonIds[row]));

        wxTextCtrl* status = frame->WxEditID[row];
        EXPECT_TRUE(status->HasFlag(wxTE_READONLY)) << r;
        EXPECT_TRUE(status->HasFlag(wxTE_RIGHT)) << r;
        // Together with "free" in the case above, this is each row's state before any slot is
        // filled.
        EXPECT_EQ("rgb(50, 204, 50)", Rgb(status->GetBackgroundColour())) << r;
    }
}

TEST_F(LayoutTest, ChoicesHoldTheirItemsInOrder)
{
    MakeFrame();
    const char* buzzer[] = {"Buzzer loud", "Buzzer silent", "Buzzer off"};
    ASSERT_EQ(3u, frame->WxChoiceSummer->GetCount());
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(buzzer[i], Utf8(frame->WxChoiceSummer->GetString(i)));
    // Index 2, the last buzzer item, is selected at the start; the language choice starts at index
    // 0.
    EXPECT_EQ(2, frame->WxChoiceSummer->GetSelection());

    const char* language[] = {"Deutsch", "Englisch"};
    ASSERT_EQ(2u, frame->WxChoiceSprache->GetCount());
    for (unsigned i = 0; i < 2; ++i) EXPECT_EQ(language[i], Utf8(frame->WxChoiceSprache->GetString(i)));
    EXPECT_EQ(0, frame->WxChoiceSprache->GetSelection());
}

TEST_F(LayoutTest, ChildrenStandInCreationOrderWithRowsElevenToSixteenMovedIntoPlace)
{
    MakeFrame();

    // Order within the transmitter panel: all sixteen message edits, then the sixteen row labels,
    // then status edits, learn buttons and delete buttons, each in a block of sixteen, then the
    // eight other controls.
    std::vector<std::string> transmitter;
    for (int r = 1; r <= 16; ++r) transmitter.push_back(Numbered("WxEditT", r));
    for (int r = 1; r <= 16; ++r) transmitter.push_back(Numbered("WxStaticText", r + 4));
    for (const char* stem : {"WxEditID", "WxButtonL", "WxButtonE"})
        for (int r = 1; r <= 16; ++r) transmitter.push_back(Numbered(stem, r));
    for (const char* name : {"WxStaticText21", "WxStaticText22", "WxStaticTextZeit", "WxRadioButton1B16",
                             "WxRadioButton17B32", "WxRadioButton33B48", "WxRadioButton49B64", "WxStaticTextLernen"})
        transmitter.push_back(name);
    EXPECT_EQ(transmitter, ChildNames(frame->transmitterPanel));

    const std::vector<std::string> settings = {
        "WxEditPagername",       "WxStaticText1",       "WxCheckBoxBatteriespannung", "WxCheckBoxVibrationsmotor",
        "WxCheckBoxLEDS",        "WxCheckBoxLadeEmpfang", "WxCheckBoxAnbleiben",      "WxChoiceSummer",
        "WxStaticTextSprache",   "WxChoiceSprache"};
    EXPECT_EQ(settings, ChildNames(frame->settingsPanel));

    // The four unnamed panels all report "panel", so only their places in this order tell them
    // apart.
    const std::vector<std::string> window = {"panel",        "WxStaticText3",      "panel",
                                             "WxStaticText4", "panel",             "WxStaticText24",
                                             "WxRichTextTX", "WxRichTextRX",       "WxButtonBootloader",
                                             "panel",        "WxStaticText23"};
    EXPECT_EQ(window, ChildNames(frame));
}

// On screen, through the states that change texts: connected (with the
// Bootloader button), each page, each second of a countdown, and the link
// lost.
TEST_F(LayoutTest, EveryTextShowsWholeAndNoControlCoversAnother)
{
    // Set before the frame is built, so the Bootloader button is shown and takes part in the
    // overlap checks.
    g_showBootloader = 1;
    MakeConnectedFrame();
    ShowOnScreen();
    ExpectEveryTextFitsAndNothingOverlaps(frame, "connected");

    // Visits the other three pages, then returns to the first, so each page's labels are measured
    // and the first page is shown again at the end.
    for (wxRadioButton* page : {frame->WxRadioButton17B32, frame->WxRadioButton33B48, frame->WxRadioButton49B64,
                                frame->WxRadioButton1B16}) {
        Click(page);
        Repaint();
        ExpectEveryTextFitsAndNothingOverlaps(frame, "page " + Utf8(page->GetLabel()));
    }

    // Learning on row 0 starts tmrLearn. HoldTimer then keeps it from firing on its own, so only
    // the Tick calls below advance the countdown.
    Click(frame->WxButtonL[0]);
    ASSERT_TRUE(frame->tmrLearn->IsRunning());
    HoldTimer(frame->tmrLearn);
    Repaint();
    ExpectEveryTextFitsAndNothingOverlaps(frame, "countdown at 10 seconds");
    // At most 99 ticks. The checks run only when the label changed, so each distinct countdown
    // text is measured once, however many ticks it lasts.
    for (int tick = 1; tick <= 99; ++tick) {
        const wxString before = frame->WxStaticTextLernen->GetLabel();
        Tick(frame->tmrLearn);
        if (frame->WxStaticTextLernen->GetLabel() == before) continue;
        Repaint();
        const std::string label = Utf8(frame->WxStaticTextLernen->GetLabel());
        ExpectEveryTextFitsAndNothingOverlaps(frame, "countdown at " + label);
    }
    const uint8_t address[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // A queued learn report lets the next tick end learning, and the ASSERT confirms the timer
    // stopped before the link is cut.
    sim::QueueReport(sim::LearnReport(address, '1'));
    Tick(frame->tmrLearn);
    ASSERT_FALSE(frame->tmrLearn->IsRunning());

    // After unplugging, the next poll tick has to notice the loss; the ASSERT makes sure the "not
    // connected" label is what gets measured.
    sim::Unplug();
    Tick(frame->tmrPoll);
    Repaint();
    ASSERT_EQ(wxT("not connected"), frame->WxRadioButtonVerbindung->GetLabel());
    ExpectEveryTextFitsAndNothingOverlaps(frame, "link lost");
}

TEST_F(LayoutTest, EditsTakeNoMoreThanTheirLimit)
{
    MakeFrame();
    // 26 characters must be kept whole, while a 27th may not be added. EXPECT_LE accepts any
    // handling that keeps no more than 26.
    const wxString text26(wxT('m'), 26);
    for (int row = 0; row < kRowCount; ++row) {
        wxTextCtrl* edit = frame->WxEditT[row];
        edit->SetValue(wxEmptyString);
        edit->WriteText(text26 + wxT("x"));
        EXPECT_LE(edit->GetValue().length(), 26u) << "row " << row + 1;
        edit->SetValue(wxEmptyString);
        edit->WriteText(text26);
        EXPECT_EQ(text26, edit->GetValue()) << "row " << row + 1;
    }

    // The pager name works the same way with a limit of 14.
    const wxString name14(wxT('n'), 14);
    frame->WxEditPagername->SetValue(wxEmptyString);
    frame->WxEditPagername->WriteText(name14 + wxT("x"));
    EXPECT_LE(frame->WxEditPagername->GetValue().length(), 14u);
    frame->WxEditPagername->SetValue(wxEmptyString);
    frame->WxEditPagername->WriteText(name14);
    EXPECT_EQ(name14, frame->WxEditPagername->GetValue());
}

TEST_F(LayoutTest, SetTextLimitsPutsTheLimitBackOnEveryMessageEdit)
{
    MakeFrame();
    // A maximum length of 0 lifts the limit, so any limit found afterwards comes from
    // SetTextLimits. Thirty characters must leave at most 26.
    for (wxTextCtrl* edit : frame->WxEditT) edit->SetMaxLength(0);
    frame->SetTextLimits();
    for (int row = 0; row < kRowCount; ++row) {
        wxTextCtrl* edit = frame->WxEditT[row];
        edit->SetValue(wxEmptyString);
        edit->WriteText(wxString(wxT('m'), 30));
        EXPECT_LE(edit->GetValue().length(), 26u) << "row " << row + 1;
    }
}

TEST_F(LayoutTest, EnableControlsSwitchesTheWorkingControlsAndOnlyThem)
{
    MakeFrame();
    // The controls EnableControls must switch: settings, file and transfer buttons, the four page
    // buttons, and each row's learn button, delete button and message edit.
    std::vector<wxWindow*> listed = {frame->WxCheckBoxBatteriespannung, frame->WxChoiceSummer,
                                     frame->WxCheckBoxVibrationsmotor,  frame->WxCheckBoxLEDS,
                                     frame->WxCheckBoxLadeEmpfang,      frame->WxCheckBoxAnbleiben,
                                     frame->WxEditPagername,            frame->WxButtonOeffnen,
                                     frame->WxButtonSpeichern,          frame->WxButtonPagerPc,
                                     frame->WxButtonPcPager,            frame->WxChoiceSprache,
                                     frame->WxRadioButton1B16,
                                     frame->WxRadioButton17B32,         frame->WxRadioButton33B48,
                                     frame->WxRadioButton49B64};
    for (int row = 0; row < kRowCount; ++row) {
        listed.push_back(frame->WxButtonL[row]);
        listed.push_back(frame->WxButtonE[row]);
        listed.push_back(frame->WxEditT[row]);
    }
    // Left alone: their states must come through both calls unchanged.
    std::vector<wxWindow*> untouched = {frame->WxRadioButtonVerbindung, frame->WxButtonBootloader,
                                        frame->WxStaticText1,           frame->WxStaticTextSprache,
                                        frame->WxStaticTextZeit,        frame->WxStaticTextLernen,
                                        frame->WxRichTextTX,            frame->WxRichTextRX};
    for (int row = 0; row < kRowCount; ++row) {
        untouched.push_back(frame->WxEditID[row]);
        untouched.push_back(frame->WxStaticTextRow[row]);
    }
    // Disabling one untouched control first means a call that wrongly enabled it would be caught,
    // not only one that disabled it.
    frame->WxStaticTextLernen->Enable(false);
    std::vector<std::pair<bool, bool>> before;
    for (wxWindow* window : untouched) before.push_back({window->IsShown(), window->IsThisEnabled()});
    std::vector<bool> shownBefore;
    // Shown states are recorded so that enabling is not allowed to reveal or hide anything except
    // WxChoiceSummer.
    for (wxWindow* window : listed) shownBefore.push_back(window->IsShown());

    // Disabling also hides WxChoiceSummer, and enabling shows it again; the gauge is not in either
    // list.
    frame->EnableControls(false);
    for (wxWindow* window : listed) EXPECT_FALSE(window->IsThisEnabled()) << Utf8(window->GetName());
    EXPECT_FALSE(frame->WxChoiceSummer->IsShown());
    // The gauge shows the run, so it stays enabled.
    EXPECT_TRUE(frame->WxGaugeDaten->IsThisEnabled());

    frame->EnableControls(true);
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_TRUE(listed[i]->IsThisEnabled()) << Utf8(listed[i]->GetName());
        if (listed[i] != frame->WxChoiceSummer) {
            EXPECT_EQ(shownBefore[i], listed[i]->IsShown()) << Utf8(listed[i]->GetName());
        }
    }
    EXPECT_TRUE(frame->WxChoiceSummer->IsShown());
    // Enabled, yet still out of sight.
    EXPECT_FALSE(frame->WxCheckBoxAnbleiben->IsShown());
    EXPECT_FALSE(frame->WxRadioButton33B48->IsShown());
    EXPECT_FALSE(frame->WxRadioButton49B64->IsShown());

    // Both the shown and the enabled state of every untouched control must survive the disable and
    // enable calls unchanged.
    for (size_t i = 0; i < untouched.size(); ++i) {
        EXPECT_EQ(before[i].first, untouched[i]->IsShown()) << Utf8(untouched[i]->GetName());
        EXPECT_EQ(before[i].second, untouched[i]->IsThisEnabled()) << Utf8(untouched[i]->GetName());
    }
}

// Every pixel of the icon against the picture's description: colour runs
// per group of rows, everything else transparent.
TEST(KalvorinIcon, EveryPixelMatchesThePicture)
{
    // Columns x0 to x1 inclusive, in one colour, for each listed row.
    struct Run {
        std::vector<int> rows;
        int x0, x1;
        unsigned long rgb;
    };
    // Expands inclusive spans, so {{6, 8}, {14, 16}} gives rows 6, 7, 8, 14, 15 and 16. A braced
    // pair written without rows(), such as {4, 20}, names just those two rows.
    auto rows = [](std::initializer_list<std::pair<int, int>> spans) {
        std::vector<int> out;
        for (auto [a, b] : spans)
            for (int y = a; y <= b; ++y) out.push_back(y);
        return out;
    };
    const unsigned long black = 0x000000, grey = 0x808080, green = 0x008000, silver = 0xC0C0C0;
    const std::vector<int> sides = rows({{6, 8}, {14, 16}});
    const std::vector<Run> runs = {
        {rows({{0, 3}, {21, 31}}), 13, 19, black},
        {{4, 20}, 4, 27, black},
        {{5, 19}, 4, 4, black},           {{5, 19}, 27, 27, black},  {{5, 19}, 5, 26, grey},
        {sides, 3, 3, black},             {sides, 28, 28, black},    {sides, 4, 27, grey},
        {rows({{9, 13}}), 3, 3, black},   {rows({{9, 13}}), 28, 28, black},
        {rows({{9, 13}}), 4, 6, grey},    {rows({{9, 13}}), 25, 27, grey},
        {rows({{9, 13}}), 7, 24, green},
        {{17, 18}, 3, 3, black},          {{17, 18}, 28, 28, black},
        {{17, 18}, 4, 5, grey},           {{17, 18}, 16, 17, grey},  {{17, 18}, 27, 27, grey},
        {{17, 18}, 6, 15, silver},        {{17, 18}, 18, 26, silver},
    };
    // -1 marks a pixel that no run covers, which must be transparent. A long holds both this mark
    // and every colour.
    long expected[32][32];
    for (auto& line : expected)
        for (long& pixel : line) pixel = -1;
    for (const Run& run : runs)
        for (int y : run.rows)
            for (int x = run.x0; x <= run.x1; ++x) {
                // Two runs claiming one pixel would make the description ambiguous, so that stops
                // the test.
                ASSERT_EQ(-1, expected[y][x]) << "description overlaps at " << x << "," << y;
                expected[y][x] = static_cast<long>(run.rgb);
            }

    // The icon is loaded from its XPM data and must be 32x32.
    wxImage image(kKalvorinIcon_xpm);
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(32, image.GetWidth());
    ASSERT_EQ(32, image.GetHeight());
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (expected[y][x] < 0) {
                EXPECT_TRUE(image.IsTransparent(x, y)) << x << "," << y;
                ++transparent;
                continue;
            }
            ASSERT_FALSE(image.IsTransparent(x, y)) << x << "," << y;
            // Packs the pixel into 0xRRGGBB, the form the runs use.
            const unsigned long rgb = (static_cast<unsigned long>(image.GetRed(x, y)) << 16) |
                                      (static_cast<unsigned long>(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
            EXPECT_EQ(static_cast<unsigned long>(expected[y][x]), rgb) << x << "," << y;
        }
    // At least one pixel must be transparent, so the test fails if the icon has no transparency.
    EXPECT_GT(transparent, 0);
}
