// Presents every room's view 0, drawn into a surface, through the active
// full-screen shader, and feeds the film shader its clock and parameters.
#include "Game.h"

namespace {

constexpr double kFilm = 2;

} // namespace

KIT_EVENT(obj_shadermanager, Create, 0) {
    KG(activeshader) = -1;
    KS(move) = 0;
}

KIT_EVENT(obj_shadermanager, Draw, 64) {
    // A surface lost with the device (or not made yet) is made again; the
    // view shows from the next step on.
    if (!Kit_True(KB(surface_exists, KV_AT(view_surface_id, 0)))) {
        KV_AT(view_surface_id, 0) = KB(surface_create, KV_AT(view_wview, 0), KV_AT(view_hview, 0));
        return;
    }
    const bool shaded = Kit_Ne(KG(activeshader), -1);
    if (shaded) {
        KB(shader_set, KG(activeshader));
        if (Kit_Eq(KG(activeshader), kFilm)) {
            KS(move) += 0.04;
            KB(shader_set_uniform_f, KB(shader_get_uniform, KR(sha_film), "g_Time"), KS(move));
            KB(shader_set_uniform_f, KB(shader_get_uniform, KR(sha_film), "m_FilterColor"), 0.9, 0.8, 0.7, 0);
            KB(shader_set_uniform_f, KB(shader_get_uniform, KR(sha_film), "m_ColorDensity"), 0.6);
            KB(shader_set_uniform_f, KB(shader_get_uniform, KR(sha_film), "m_RandomValue"), KB(random, 1));
            KB(shader_set_uniform_f, KB(shader_get_uniform, KR(sha_film), "m_NoiseDensity"), 0.2);
            KB(shader_set_uniform_f, KB(shader_get_uniform, KR(sha_film), "m_ScratchDensity"), 0.6);
        }
    }
    // The view replaces whatever the GUI layer holds beneath it.
    KB(draw_enable_alphablend, 0);
    KB(draw_surface, KV_AT(view_surface_id, 0), 0, 0);
    KB(draw_enable_alphablend, 1);
    if (shaded) KB(shader_reset);
}
