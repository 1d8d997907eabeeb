// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#include "aktivierung.hpp"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace frischblatt {

namespace {

// Hands a launch's activation token or startup id to the window system: through the environment on
// Wayland, through xcb requests on Qt's own connection on X11. ausUmgebung() reads the value,
// startmeldungBeenden() tells the launcher that the start is over, aktivierungUebernehmen() asks
// for the window to be activated, and fokusOhneFensterverwaltung() sets the focus itself where no
// window manager runs. x11Verbindung() returns null on other platforms, which turns the X11 steps
// into no-ops.
xcb_connection_t* x11Verbindung() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* verbindung, std::string_view name) {
    // Waits for the server's answer. The 0 asks it to create an atom that does not exist yet, so
    // XCB_ATOM_NONE comes back only when the request fails.
    const auto anfrage =
        xcb_intern_atom(verbindung, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* antwort = xcb_intern_atom_reply(verbindung, anfrage, nullptr);
    xcb_atom_t ergebnis = XCB_ATOM_NONE;
    if (antwort != nullptr) {
        ergebnis = antwort->atom;
    }
    std::free(antwort);
    return ergebnis;
}

xcb_window_t wurzel(xcb_connection_t* verbindung) {
    // Takes the root window of the first screen.
    return xcb_setup_roots_iterator(xcb_get_setup(verbindung)).data->root;
}

// The launch's time stamp, which launchers write at the end of the id as "_TIME<n>".
uint32_t zeitstempel(const QByteArray& startId) {
    // Searches from the end because the id may contain the same letters earlier. In
    // "editor-7_TIME4711" the marker's five characters are skipped and 4711 is left.
    const qsizetype stelle = startId.lastIndexOf("_TIME");
    if (stelle < 0) {
        return XCB_CURRENT_TIME;
    }
    bool ok = false;
    const uint32_t zeit = startId.mid(stelle + 5).toUInt(&ok);
    // Digits that are missing, mixed with other characters or too large for 32 bits give the
    // current time instead.
    return ok ? zeit : XCB_CURRENT_TIME;
}

// A value of the startup-notification protocol: quoted, with '"' and '\' escaped.
QByteArray zitiert(const QByteArray& wert) {
    QByteArray ergebnis = "\"";
    for (const char c : wert) {
        if (c == '"' || c == '\\') {
            ergebnis += '\\';
        }
        ergebnis += c;
    }
    ergebnis += '"';
    return ergebnis;
}

// Broadcasts one message of the startup-notification protocol: the text with its NUL, in
// client messages of 20 bytes, the first of type _NET_STARTUP_INFO_BEGIN, from a window of
// this client's own.
void startnachricht(xcb_connection_t* verbindung, const QByteArray& text) {
    const xcb_atom_t anfang = atom(verbindung, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t weiter = atom(verbindung, "_NET_STARTUP_INFO");
    if (anfang == XCB_ATOM_NONE || weiter == XCB_ATOM_NONE) {
        return;
    }
    const xcb_window_t root = wurzel(verbindung);
    const xcb_window_t absender = xcb_generate_id(verbindung);
    // This window is never mapped. Its id marks the pieces as belonging together, so that
    // receivers can keep messages from several senders apart.
    xcb_create_window(verbindung, XCB_COPY_FROM_PARENT, absender, root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray mitNull = text + '\0';
    // A text of 45 bytes with its NUL goes out as 20, 20 and 5 bytes. Each event starts zeroed, so
    // the rest of the last one is filled with zeros.
    for (qsizetype stelle = 0; stelle < mitNull.size(); stelle += 20) {
        xcb_client_message_event_t nachricht{};
        nachricht.response_type = XCB_CLIENT_MESSAGE;
        nachricht.format = 8;
        nachricht.window = absender;
        nachricht.type = stelle == 0 ? anfang : weiter;
        const auto laenge = std::min<qsizetype>(20, mitNull.size() - stelle);
        std::memcpy(nachricht.data.data8, mitNull.constData() + stelle,
                    static_cast<std::size_t>(laenge));
        xcb_send_event(verbindung, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&nachricht));
    }
    xcb_destroy_window(verbindung, absender);
    // xcb buffers requests; without the flush the message could wait until something else is sent.
    xcb_flush(verbindung);
}

}  // namespace

Aktivierung Aktivierung::ausUmgebung() {
    if (QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); !token.isEmpty()) {
        return {std::move(token), false};
    }
    // With neither variable set the token is empty, and the functions below that pass it on then
    // do nothing.
    return {qgetenv("DESKTOP_STARTUP_ID"), true};
}

void startmeldungBeenden(const Aktivierung& aktivierung) {
    // The "remove" message belongs to X11 startup ids; a Wayland token has no such message.
    if (!aktivierung.startId || aktivierung.token.isEmpty()) {
        return;
    }
    if (xcb_connection_t* verbindung = x11Verbindung()) {
        startnachricht(verbindung, "remove: ID=" + zitiert(aktivierung.token));
    }
}

void aktivierungUebernehmen(QWidget& fenster, const QByteArray& token) {
    if (token.isEmpty()) {
        return;
    }
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's Wayland plugin takes the token from the environment when it activates a window, so
        // this has to come before the activation.
        qputenv("XDG_ACTIVATION_TOKEN", token);
        return;
    }
    xcb_connection_t* verbindung = x11Verbindung();
    if (verbindung == nullptr) {
        return;
    }
    // The window manager deals with top-level windows, hence window(); winId() creates the native
    // window if there is none yet.
    const auto fensterId = static_cast<xcb_window_t>(fenster.window()->winId());
    const xcb_atom_t startId = atom(verbindung, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = atom(verbindung, "UTF8_STRING");
    const xcb_atom_t aktiv = atom(verbindung, "_NET_ACTIVE_WINDOW");
    if (startId != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
        // Set before the activation request, so the window manager can already find the id on the
        // window when that arrives.
        xcb_change_property(verbindung, XCB_PROP_MODE_REPLACE, fensterId, startId, utf8, 8,
                            static_cast<uint32_t>(token.size()), token.constData());
    }
    if (aktiv != XCB_ATOM_NONE) {
        xcb_client_message_event_t nachricht{};
        nachricht.response_type = XCB_CLIENT_MESSAGE;
        nachricht.format = 32;
        nachricht.window = fensterId;
        nachricht.type = aktiv;
        nachricht.data.data32[0] = 1;  // from an application
        // The launch's time lets the window manager weigh this request against later input by the
        // user.
        nachricht.data.data32[1] = zeitstempel(token);
        // Sent to the root window with the masks a window manager listens for, so it receives the
        // request in the window's place.
        xcb_send_event(verbindung, 0, wurzel(verbindung),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&nachricht));
    }
    xcb_flush(verbindung);
}

namespace {

// Whether a window manager that follows the freedesktop conventions runs: it names its
// check window on the root window.
bool fensterverwaltungLaeuft(xcb_connection_t* verbindung) {
    const xcb_atom_t pruefung = atom(verbindung, "_NET_SUPPORTING_WM_CHECK");
    if (pruefung == XCB_ATOM_NONE) {
        return false;
    }
    const auto anfrage =
        xcb_get_property(verbindung, 0, wurzel(verbindung), pruefung, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* antwort = xcb_get_property_reply(verbindung, anfrage, nullptr);
    // One 32-bit window id is 4 bytes long; a property that is not set has length 0.
    const bool laeuft = antwort != nullptr && xcb_get_property_value_length(antwort) == 4;
    std::free(antwort);
    return laeuft;
}

}  // namespace

void fokusOhneFensterverwaltung(QWidget& fenster, const QByteArray& token) {
    xcb_connection_t* verbindung = x11Verbindung();
    // Where a window manager runs, the focus is its to give, so nothing is done here.
    if (verbindung == nullptr || !fenster.isVisible() || fensterverwaltungLaeuft(verbindung)) {
        return;
    }
    const auto fensterId = static_cast<xcb_window_t>(fenster.window()->winId());
    // The checked form hands an error to xcb_request_check() below instead of leaving it in the
    // event queue that Qt reads.
    const xcb_void_cookie_t anfrage = xcb_set_input_focus_checked(
        verbindung, XCB_INPUT_FOCUS_PARENT, fensterId, zeitstempel(token));
    // A window the server has not mapped yet refuses the focus; that is all it costs.
    std::free(xcb_request_check(verbindung, anfrage));
}

}  // namespace frischblatt
