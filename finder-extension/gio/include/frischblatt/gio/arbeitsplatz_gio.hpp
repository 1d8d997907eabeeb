#pragma once

#include <functional>

#include "frischblatt/extension/anschluesse.hpp"

namespace frischblatt {

// The desktop's workspace services through GIO and the session bus. Every call returns
// at once; what the desktop does with a request is not awaited or reported.
class ArbeitsplatzGio final : public Arbeitsplatz {
  public:
    // `piepen` makes the alert sound; the host adapter knows how, or whether, it can.
    // Without `symbole` no icon is looked up: for hosts that show none.
    explicit ArbeitsplatzGio(std::function<void()> piepen, bool symbole = true);

    // The first icon-theme name for the file's type, guessed from its name alone; empty
    // without `symbole`.
    std::string iconForFile(const std::filesystem::path& datei) override;
    // The default application for the file's type.
    void openURL(const std::filesystem::path& datei) override;
    // org.freedesktop.FileManager1.ShowItems on the session bus, without waiting.
    void activateFileViewerSelectingURLs(
        const std::vector<std::filesystem::path>& dateien) override;
    // Starts <app>/Contents/MacOS/Frischblatt detached: the host never has to reap it.
    void openApplicationAtURL(const std::filesystem::path& app) override;
    void beep() override;
    // org.freedesktop.Notifications.Notify on the session bus, without waiting.
    void melden(std::string_view titel, std::string_view text) override;
    // syslog(3), facility user, level notice.
    void log(std::string_view zeile) override;

  private:
    std::function<void()> piepen_;
    bool symbole_;
};

}  // namespace frischblatt
