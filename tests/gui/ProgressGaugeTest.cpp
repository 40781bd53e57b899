// The progress gauge as GTK draws it while the transfers run: its fill
// follows the run and is gone when the run has ended.
#include "tests/support/GuiTest.h"

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/gauge.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/State.h"

namespace {

// The gauge as GTK draws it, one RGB value per pixel. GTK draws a bar at the
// size it last laid out, so the window must have been repainted since the
// gauge last changed.
std::vector<uint32_t> DrawnGauge(wxGauge* gauge)
{
    auto* widget = static_cast<GtkWidget*>(gauge->GetHandle());
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width], data + static_cast<size_t>(y) * stride,
                    sizeof(uint32_t) * width);
    cairo_surface_destroy(surface);
    return pixels;
}

// The pixels in which a drawn bar differs from the empty bar.
int FilledPixels(const std::vector<uint32_t>& bar, const std::vector<uint32_t>& empty)
{
    if (bar.size() != empty.size()) return -1;
    int filled = 0;
    for (size_t i = 0; i < bar.size(); ++i) filled += bar[i] != empty[i];
    return filled;
}

struct Sample {
    std::string command;
    int value;   // the gauge's value when the command went out
    int filled;  // what GTK drew of it
};

class ProgressGaugeTest : public GuiTest {
protected:
    void TearDown() override
    {
        sim::SetOnCommand(nullptr);
        GuiTest::TearDown();
    }

    // Looks at the drawn gauge each time one of `commands` goes out.
    void SampleAt(const std::vector<std::string>& commands)
    {
        samples.clear();
        sim::SetOnCommand([this, commands](const std::string& command) {
            for (const std::string& prefix : commands) {
                if (command.rfind(prefix, 0) != 0) continue;
                Repaint();
                samples.push_back({prefix, frame->WxGaugeDaten->GetValue(),
                                   FilledPixels(DrawnGauge(frame->WxGaugeDaten), empty)});
            }
        });
    }

    // Each sample shows more fill than the one before, as much of the bar
    // as the gauge's value is of its range.
    void ExpectFillFollowsTheRun(const char* run)
    {
        SCOPED_TRACE(run);
        ASSERT_EQ(4u, samples.size()) << "the run did not go through";
        int before = 0;
        for (const Sample& sample : samples) {
            SCOPED_TRACE(sample.command + " at " + std::to_string(sample.value));
            EXPECT_GT(sample.filled, before) << "the fill did not grow";
            EXPECT_NEAR(static_cast<double>(sample.value) / 68, static_cast<double>(sample.filled) / full, 0.1);
            before = sample.filled;
        }
    }

    std::vector<uint32_t> empty;
    int full = 0;
    std::vector<Sample> samples;
};

TEST_F(ProgressGaugeTest, FillGrowsThroughBothTransfersAndIsGoneAtTheirEnd)
{
    MakeConnectedFrame();
    ShowOnScreen();
    empty = DrawnGauge(frame->WxGaugeDaten);
    frame->WxGaugeDaten->SetValue(68);
    Repaint();
    full = FilledPixels(DrawnGauge(frame->WxGaugeDaten), empty);
    ASSERT_GT(full, 0) << "a full bar looks empty";
    frame->WxGaugeDaten->SetValue(0);
    Repaint();

    // The gauge moves once a slot's text has been read, so the address
    // command of slot n finds n + 1; the settings' E_Vibration comes last.
    SampleAt({">LeseA:15", ">LeseA:40", ">LeseA:63", ">List E_Vibration"});
    Click(frame->WxButtonPagerPc);
    ExpectFillFollowsTheRun("Pager -> PC");
    Repaint();
    EXPECT_EQ(0, FilledPixels(DrawnGauge(frame->WxGaugeDaten), empty)) << "Pager -> PC left the bar filled";

    // The gauge moves before each slot is written, and stands at 68 for the
    // pager name.
    SampleAt({">SetzeA:15 ", ">SetzeA:40 ", ">SetzeA:63 ", ">Setze Adresstext:"});
    wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(wxT("Data transfer successful."), wxT("Success")));
    ExpectFillFollowsTheRun("PC -> Pager");
    Repaint();
    EXPECT_EQ(0, FilledPixels(DrawnGauge(frame->WxGaugeDaten), empty)) << "PC -> Pager left the bar filled";
}

}  // namespace
