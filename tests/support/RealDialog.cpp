#include "tests/support/RealDialog.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

struct RealMessageBox::State {
    Dismissal how;
    guint source = 0;
    GtkWidget* box = nullptr;  // weak: NULL once GTK has finalized it
    bool shown = false;
    bool acted = false;
    bool answeredNo = false;  // the fallback for a box that stayed up
    gint64 actedAt = 0;
    std::string text;
    std::string title;
};

namespace {

constexpr guint kWatchMs = 10;
// For a box that ignores its dismissal, not for a slow machine.
constexpr gint64 kGiveUpMicros = 60 * G_USEC_PER_SEC;

bool Gone(const RealMessageBox::State& s) { return !s.box || !gtk_widget_get_mapped(s.box); }

// The message box that GTK has on the screen, if any.
GtkWidget* MappedMessageBox()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = windows; item && !found; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_mapped(window)) found = window;
    }
    g_list_free(windows);
    return found;
}

// Put on GDK's queue, so it takes the road of the windowing system's own
// events: GTK's main loop dispatches it to the box's window.
void PutEvent(GdkEvent* event)
{
    gdk_event_put(event);
    gdk_event_free(event);
}

// A key press or release on the box, with the key code that the keyboard
// map gives the key, as the X server would deliver it.
void PutKey(GtkWidget* box, GdkEventType type, guint keyval)
{
    GdkWindow* window = gtk_widget_get_window(box);
    GdkDisplay* display = gdk_window_get_display(window);
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) &&
        count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    PutEvent(event);
}

// What the window manager's close box sends, as GDK hands it on.
void PutDelete(GtkWidget* box)
{
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(box)));
    PutEvent(event);
}

void Dismiss(RealMessageBox::State& s)
{
    if (s.how == Dismissal::kEscapeKey) {
        PutKey(s.box, GDK_KEY_PRESS, GDK_KEY_Escape);
        PutKey(s.box, GDK_KEY_RELEASE, GDK_KEY_Escape);
    } else {
        PutDelete(s.box);
    }
}

void Note(RealMessageBox::State& s)
{
    gchar* text = nullptr;
    g_object_get(s.box, "text", &text, nullptr);
    s.text = text ? text : "";
    g_free(text);
    const gchar* title = gtk_window_get_title(GTK_WINDOW(s.box));
    s.title = title ? title : "";
}

gboolean Watch(gpointer data)
{
    auto& s = *static_cast<RealMessageBox::State*>(data);
    if (!s.acted) {
        GtkWidget* box = MappedMessageBox();
        if (!box) return G_SOURCE_CONTINUE;
        s.box = box;
        g_object_add_weak_pointer(G_OBJECT(box), reinterpret_cast<gpointer*>(&s.box));
        s.shown = true;
        Note(s);
        Dismiss(s);
        s.acted = true;
        s.actedAt = g_get_monotonic_time();
        return G_SOURCE_CONTINUE;
    }
    if (Gone(s)) {
        s.source = 0;
        return G_SOURCE_REMOVE;
    }
    if (g_get_monotonic_time() - s.actedAt > kGiveUpMicros) {
        ADD_FAILURE() << "the message box stayed up after it was dismissed; answered No";
        s.answeredNo = true;
        gtk_dialog_response(GTK_DIALOG(s.box), GTK_RESPONSE_NO);
        s.source = 0;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

RealMessageBox::RealMessageBox(Dismissal how) : m_state(new State)
{
    m_state->how = how;
    LetModalDialogsThrough(1);
    m_state->source = g_timeout_add(kWatchMs, Watch, m_state);
}

RealMessageBox::~RealMessageBox()
{
    if (m_state->source) g_source_remove(m_state->source);
    if (m_state->box)
        g_object_remove_weak_pointer(G_OBJECT(m_state->box), reinterpret_cast<gpointer*>(&m_state->box));
    if (ModalDialogsStillLetThrough() > 0) ADD_FAILURE() << "no modal dialog came up";
    LetModalDialogsThrough(0);
    delete m_state;
}

bool RealMessageBox::Shown() const { return m_state->shown; }
std::string RealMessageBox::Text() const { return m_state->text; }
std::string RealMessageBox::Title() const { return m_state->title; }
bool RealMessageBox::Dismissed() const { return m_state->acted && !m_state->answeredNo && Gone(*m_state); }
