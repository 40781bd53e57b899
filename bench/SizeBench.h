// The app of the benchmarks that time one thing at several sizes in the
// real window: the sizes and --check read (SizeOptions), the window shown
// against the simulated pager, the timing run once the event loop runs,
// and the goal said at the end.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>

#include "app/KalvorinFrmApp.h"
#include "bench/SizeOptions.h"
#include "tests/sim/SimPager.h"
#include "ui/KalvorinFrm.h"

// Outlives the application object, which the toolkit deletes on exit.
inline int g_benchStatus = 0;

class SizeBenchApp : public KalvorinFrmApp {
public:
    SizeBenchApp(int smallest, std::vector<int> defaults, const wxString& sizeOption = wxT("--lines"))
        : m_smallest(smallest), m_defaults(std::move(defaults)), m_sizeOption(sizeOption)
    {
    }

    bool OnInit() override
    {
        const SizeOptions options = ReadSizeOptions(argc, argv, m_smallest, m_defaults, m_sizeOption);
        m_sizes = options.sizes;
        m_check = options.check;
        sim::Reset();
        sim::Plug();
        m_frame = new KalvorinFrm(nullptr);
        SetTopWindow(m_frame);
        m_frame->Show(true);
        CallAfter(&SizeBenchApp::Run);
        return true;
    }

protected:
    // Times each of m_sizes, then calls Finish.
    virtual void Run() = 0;

    // Says whether `goal` was met (nothing once the run itself has failed:
    // there is no figure), fails the exit status on a missed one under
    // --check, and ends the program.
    void Finish(const std::string& goal, bool met)
    {
        if (g_benchStatus == 0) {
            std::printf("goal (%s): %s\n", goal.c_str(), met ? "met" : "missed");
            if (m_check && !met) g_benchStatus = 1;
        }
        m_frame->Close(true);
        ExitMainLoop();
    }

    std::vector<int> m_sizes;
    KalvorinFrm* m_frame = nullptr;

private:
    int m_smallest;
    std::vector<int> m_defaults;
    wxString m_sizeOption;
    bool m_check = false;
};

// The body of main(): the benchmark's exit status, or the toolkit's when
// that failed.
template <typename App>
int RunSizeBench(int argc, char** argv)
{
    wxApp::SetInstance(new App);
    const int result = wxEntry(argc, argv);
    return result != 0 ? result : g_benchStatus;
}
