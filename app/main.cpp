// The program's entry point; everything else lives in the core library.
#include "app/KalvorinFrmApp.h"

wxIMPLEMENT_APP(KalvorinFrmApp);
