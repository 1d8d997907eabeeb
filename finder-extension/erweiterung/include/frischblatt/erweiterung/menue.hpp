// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The menu the extension answers with: a plain model that every file-manager host turns
// into its own menu objects. It mirrors the platform menu it stands in for, so its
// members keep that menu's names.
namespace frischblatt {

using Tag = long;

// The tag of the entry that brings the companion app forward.
inline constexpr Tag kVerwaltenTag = 9999;

enum class Aktion {
    keine,
    anlegen,  // the extension's create action, given the entry's tag
};

struct Menue;

struct MenueEintrag {
    enum class Art { eintrag, trenner };

    Art art = Art::eintrag;
    std::string title;
    Aktion action = Aktion::keine;
    std::string keyEquivalent;
    Tag tag = 0;
    std::string id;        // the id of the template a create entry stands for; else empty
    std::string iconName;  // an icon-theme name; empty for none
    std::shared_ptr<const Menue> submenu;

    static MenueEintrag separatorItem();
    bool isSeparatorItem() const { return art == Art::trenner; }

    // Compares the submenus by content.
    friend bool operator==(const MenueEintrag& a, const MenueEintrag& b);
};

struct Menue {
    std::string title;
    std::vector<MenueEintrag> items;

    friend bool operator==(const Menue&, const Menue&) = default;
};

// `titel` for a host that reads `zeichen` as the mark of a mnemonic ("_" in GTK, "&" in
// Qt): every `zeichen` doubled, so the host shows the title as it is.
std::string ohneKuerzel(std::string_view titel, char zeichen);

// An image by icon-theme name, with the text that describes it to assistive technology.
struct Bild {
    std::string iconName;
    std::string beschreibung;
};

}  // namespace frischblatt
