/*
 * The current context's state sits in two file-level variables; each activation raises the
 * generation, and deactivation leaves it alone.
 */
#include "engine/render/RenderContext.h"

namespace engine {

namespace {
bool g_active = false;
uint32_t g_generation = 0;
}  // namespace

bool RenderContext::isActive() { return g_active; }
uint32_t RenderContext::generation() { return g_generation; }
void RenderContext::activate() {
    g_active = true;
    ++g_generation;
}
void RenderContext::deactivate() { g_active = false; }

}  // namespace engine
