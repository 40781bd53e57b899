// A real modal message box, shown by GTK and dismissed as its user would,
// for the questions whose safe answer must hold whatever way the user
// leaves them. Everywhere else the harness answers boxes without showing
// them and fails the test on any box it did not expect.
#pragma once

#include <string>

// How the user leaves the box.
enum class Dismissal {
    kEscapeKey,  // a press of Escape on the box
    kCloseBox,   // the close box of the box's window (its delete event)
};

// While one lives, the next modal message box is shown for real instead of
// failing the test; a second one fails as before. Once GTK has the box on
// the screen, it is dismissed as `how` says, from a GLib timeout that the
// box's own loop runs. A box that stays up long after that is answered No
// and fails the test, so nothing waits forever.
class RealMessageBox {
public:
    explicit RealMessageBox(Dismissal how);
    ~RealMessageBox();
    RealMessageBox(const RealMessageBox&) = delete;
    RealMessageBox& operator=(const RealMessageBox&) = delete;

    // What the box showed, as GTK had it (UTF-8); empty until it came up.
    bool Shown() const;
    std::string Text() const;
    std::string Title() const;
    // The box went away after the dismissal, not on the fallback answer.
    bool Dismissed() const;

    struct State;

private:
    State* m_state;
};

// How many modal dialogs the harness's guard against unexpected boxes lets
// pass to the screen from now on, and how many of those are left (used by
// RealMessageBox).
void LetModalDialogsThrough(int count);
int ModalDialogsStillLetThrough();
