// The hero's figure (shape=hero): a small character with a head, a body,
// arms and legs, in the colours and accessory of its form (form=) and the
// posture of its pose (pose=), facing right with its origin at the top
// centre. Frames of an animated pose move the limbs.
#pragma once

#include <string>
#include <vector>

#include "Manifest_Art.h"

// Whether the figure knows the form and the pose words.
bool Art_HeroForm(const std::string& form);
bool Art_HeroPose(const std::string& pose);

std::vector<ArtImage> Art_HeroFrames(const ManifestSprite& sprite);

// The form's skin, hair and shirt (0xAARRGGBB), the big form's for a form
// the figure does not know: what a portrait of the hero is drawn in.
struct ArtHeroLook {
    uint32_t skin, hair, shirt;
};
ArtHeroLook Art_HeroLook(const std::string& form);
