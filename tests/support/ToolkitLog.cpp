/*
 * Turns GLib, GTK, GDK, GObject, GIO and Pango warnings, criticals and errors into test failures.
 * It does this through one structured-log writer that sees both g_log and structured messages. The
 * writer adds the failure and still hands every message on to GLib's default writer.
 */
#include "tests/support/ToolkitLog.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <cstring>
#include <string>

namespace {

// GLib allows g_log_set_writer_func to be called only once per process, so this flag keeps a
// second install from happening.
bool g_installed = false;

// GTK's g_warning goes through GLib's structured logging, which passes by
// the handlers of g_log_set_handler; a writer sees both kinds.
const char* const kToolkitDomains[] = {"Gtk", "Gdk", "GLib", "GLib-GObject", "GLib-GIO", "Pango"};

bool IsToolkitDomain(const std::string& domain)
{
    for (const char* name : kToolkitDomains)
        if (domain == name) return true;
    return false;
}

std::string FieldText(const GLogField& field)
{
    if (!field.value) return std::string();
    const char* text = static_cast<const char*>(field.value);
    // A length of -1 marks a NUL-terminated value; any other length gives the exact byte count.
    return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

GLogWriterOutput FailOnToolkitWarning(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    // Messages, info and debug output pass without failing.
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        std::string domain;
        std::string message;
        for (gsize i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = FieldText(fields[i]);
            if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = FieldText(fields[i]);
        }
        // Messages from any other domain, such as the program's own, only go on to the default
        // writer; anything that is not a warning is labelled CRITICAL, errors included.
        if (IsToolkitDomain(domain))
            ADD_FAILURE() << domain << ((level & G_LOG_LEVEL_WARNING) ? "-WARNING: " : "-CRITICAL: ") << message;
    }
    // Forwarding keeps the usual console output, and GLib's handling of fatal levels stays with
    // the default writer.
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

namespace toolkit_log {

void FailTestsOnToolkitWarnings()
{
    if (g_installed) return;
    g_log_set_writer_func(FailOnToolkitWarning, nullptr, nullptr);
    g_installed = true;
}

bool Installed() { return g_installed; }

}  // namespace toolkit_log
