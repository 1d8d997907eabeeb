#include "menue_anbieter.hpp"

#include <nautilus-extension.h>

#include "gastgeber.hpp"

struct FrischblattMenueAnbieter {
    GObject parent;
};
struct FrischblattMenueAnbieterClass {
    GObjectClass parent;
};

namespace {

GList* dateiEintraege(NautilusMenuProvider* anbieter, GList* dateien) {
    return frischblatt::nautilus::Gastgeber::auswahlEintraege(anbieter, dateien);
}

GList* hintergrundEintraege(NautilusMenuProvider* anbieter, NautilusFileInfo* ordner) {
    return frischblatt::nautilus::Gastgeber::ordnerEintraege(anbieter, ordner);
}

void frischblatt_menue_anbieter_menu_provider_init(NautilusMenuProviderInterface* schnittstelle) {
    schnittstelle->get_file_items = dateiEintraege;
    schnittstelle->get_background_items = hintergrundEintraege;
}

}  // namespace

G_DEFINE_DYNAMIC_TYPE_EXTENDED(
    FrischblattMenueAnbieter, frischblatt_menue_anbieter, G_TYPE_OBJECT, 0,
    G_IMPLEMENT_INTERFACE_DYNAMIC(NAUTILUS_TYPE_MENU_PROVIDER,
                                  frischblatt_menue_anbieter_menu_provider_init))

static void frischblatt_menue_anbieter_init(FrischblattMenueAnbieter*) {}
static void frischblatt_menue_anbieter_class_init(FrischblattMenueAnbieterClass*) {}
static void frischblatt_menue_anbieter_class_finalize(FrischblattMenueAnbieterClass*) {}

void frischblatt_menue_anbieter_registrieren(GTypeModule* modul) {
    frischblatt_menue_anbieter_register_type(modul);
}
