#pragma once

#include <wx/app.h>

class KalvorinFrmApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

// True when the first argument after the program name asks for the
// Bootloader button: exactly "-b".
bool IsBootloaderOption(const wxString& firstArgument);
