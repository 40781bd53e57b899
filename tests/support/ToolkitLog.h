// Warnings and criticals of the toolkit's own libraries (GTK, GDK, GLib,
// Pango), caught on their way to the terminal so that a test fails on them.
#pragma once

namespace toolkit_log {

// Routes every GLib log message through a writer that fails the running test
// on a warning or critical from those libraries, then prints it as before.
// Once per process, before the toolkit starts: GLib takes one writer only,
// so nothing else (wx's own filter included) may set one afterwards.
void FailTestsOnToolkitWarnings();

// Whether the writer above is in place.
bool Installed();

}  // namespace toolkit_log
