#include "engine/core/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* g_app = nullptr;
std::function<std::unique_ptr<Application>()>& factory() {
    static std::function<std::unique_ptr<Application>()> f;
    return f;
}
}  // namespace

Application::Application() = default;
Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

void Application::setFactory(std::function<std::unique_ptr<Application>()> f) { factory() = std::move(f); }

Application* Application::createInstance() {
    destroyInstance();
    if (!factory()) {
        log("Application: no application factory registered");
        return nullptr;
    }
    g_app = factory()().release();
    return g_app;
}

void Application::destroyInstance() {
    Application* app = g_app;
    g_app = nullptr;
    delete app;
}

}  // namespace engine
