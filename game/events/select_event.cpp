/*
 * Shows a ranking on a medal picture, a rank text and a border, with pictures and colours read
 * from Eventresources.
 */
#include "game/events/select_event.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/events/eventresources.h"

#include <string>

void selectEvent::setMedalImage(engine::Image* imgMedal, engine::Text* txtRank, int ranking,
                                engine::Image* imgEventBorder) {
    if (ranking <= 0) {
        if (imgMedal) imgMedal->sceneObject().setActive(false);
        if (txtRank) txtRank->text.clear();
        return;
    }
    // Member pointers name the fields to read, so the table can be constexpr while the values are
    // fetched at each call.
    struct Look {
        Picture Eventresources::*picture;
        engine::Color Eventresources::*color;
    };
    static constexpr Look MEDALS[] = {
        {&Eventresources::imgMedal1, &Eventresources::goldFontColor},
        {&Eventresources::imgMedal2, &Eventresources::silverFontColor},
        {&Eventresources::imgMedal3, &Eventresources::bronzeFontColor},
    };
    if (ranking <= 3) {
        // Rank 1 reads entry 0 and rank 3 entry 2; the early return for 0 or less keeps the index
        // from going negative.
        const Look& look = MEDALS[ranking - 1];
        const engine::Color color = Eventresources::color(look.color);
        if (imgMedal) imgMedal->sprite.path = Eventresources::picture(look.picture);
        if (txtRank) {
            txtRank->text.clear();
            txtRank->color = color;
        }
        if (imgEventBorder) imgEventBorder->color = color;
        return;
    }
    // The text keeps its present colour here; only the border is recoloured.
    if (imgMedal) imgMedal->sprite.path = Eventresources::picture(&Eventresources::imgMedal4);
    if (txtRank) txtRank->text = std::to_string(ranking) + ".";
    if (imgEventBorder) imgEventBorder->color = Eventresources::color(&Eventresources::noMedalFontColor);
}
