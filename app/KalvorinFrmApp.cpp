#include "app/KalvorinFrmApp.h"

#include <csignal>

#include "data/State.h"
#include "ui/KalvorinFrm.h"

bool IsBootloaderOption(const wxString& firstArgument)
{
    return firstArgument == wxT("-b");
}

bool KalvorinFrmApp::OnInit()
{
    // Under a file-size limit (ulimit -f, a service's LimitFSIZE) a write
    // past it raises this signal, which would end the program and take the
    // window and all unsaved typing with it. Ignored, the write fails with
    // EFBIG and the save reports it as any failed write.
    std::signal(SIGXFSZ, SIG_IGN);

    const wxString first = argc > 1 ? wxString(argv[1]) : wxString();
    if (IsBootloaderOption(first))
        g_showBootloader = 1;

    KalvorinFrm* frame = new KalvorinFrm(nullptr);
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

int KalvorinFrmApp::OnExit()
{
    return 0;
}
