#include "app/KalvorinFrmApp.h"

#include "data/State.h"
#include "ui/KalvorinFrm.h"

bool IsBootloaderOption(const wxString& firstArgument)
{
    return firstArgument == wxT("-b");
}

bool KalvorinFrmApp::OnInit()
{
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
