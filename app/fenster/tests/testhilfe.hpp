// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

#include "frischblatt/fenster/hauptansicht.hpp"

// Shared by the window tests: the application object, a clean home per test, and small
// helpers to look into the window.
namespace frischblatt::fenster::test {

// The test's private home folder (FRISCHBLATT_TEST_HOME).
std::filesystem::path testHeim();
// Removes everything the app keeps in the test home (settings, own templates, registry) and
// the templates kept for the file managers.
void heimLeeren();
// Templates kept for the file managers, for the import offer: two in the XDG templates
// folder, one behind a KDE descriptor. heimLeeren() removes them.
void vorhandeneAnlegen();
// Writes a file with `inhalt` and returns its location.
std::filesystem::path schreiben(const std::filesystem::path& ort, const std::string& inhalt = {});
// Sets the extension's enabled state in the registry, as the tool would.
void erweiterungSetzen(bool an);
// Runs the event loop until `bedingung` holds or `ms` have passed.
bool warten(const std::function<bool()>& bedingung, int ms = 5000);
// Lets queued calls run (the window redraws on the next turn of the event loop).
void ereignisse();
// Runs the event loop until the model's look for the import offer, which ends on a worker
// thread after the window is shown, has answered, and the window has redrawn from it.
void angebotAbwarten(Hauptansicht& a);
QString L(const char* schluessel);

template <typename T>
T* kind(const QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace frischblatt::fenster::test

// Creates the QApplication and points the main bundle at the build tree's app bundle.
int testMain(int argc, char** argv);
