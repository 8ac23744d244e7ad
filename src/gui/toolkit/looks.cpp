/*
 * Supplies the stock button looks. The disabled one starts from the virtual active(), so a sheet
 * that overrides active() gets a matching version with halved opacity and no shadow offset.
 */
#include "gui/toolkit/looks.hpp"

namespace toolkit::button {

Look StyleSheet::active() const {
    Look look;
    look.shadow_offset = {0.0F, 1.0F};
    look.background = Color{0.87F, 0.87F, 0.87F, 1.0F};
    look.border_radius = 2.0F;
    look.border_width = 1.0F;
    look.border_color = {0.7F, 0.7F, 0.7F, 1.0F};
    return look;
}

Look StyleSheet::disabled() const {
    Look look = active();
    look.shadow_offset = {};
    if (look.background) {
        look.background->a *= 0.5F;
    }
    look.text_color.a *= 0.5F;
    return look;
}

} // namespace toolkit::button
