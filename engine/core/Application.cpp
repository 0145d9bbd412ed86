/*
 * Holds the registered app description and the one running Application, which the registered
 * factory makes. Registration must come before createInstance(), which destroys any running
 * instance first and returns null when there is no factory.
 */
#include "engine/core/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* g_app = nullptr;
// The registration lasts for the process, across every start and stop of a port.
AppInfo& registered() {
    static AppInfo info;
    return info;
}
}  // namespace

std::string AppInfo::folderName() const {
    std::string folder;
    for (char c : name) {
        // Works byte by byte: "My Game 2" becomes "my-game-2", and a two-byte UTF-8 letter becomes
        // two dashes.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        folder += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '-';
    }
    return folder.empty() ? "app" : folder;
}

Application::Application() = default;
Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

void Application::registerApp(AppInfo info) { registered() = std::move(info); }
const AppInfo& Application::appInfo() { return registered(); }
// Replaces only the factory, whereas registerApp() overwrites the whole description, factory
// included.
void Application::setFactory(std::function<std::unique_ptr<Application>()> f) { registered().create = std::move(f); }

Application* Application::getInstance() { return g_app; }

Application* Application::createInstance() {
    destroyInstance();
    if (!registered().create) {
        log("Application: no application registered");
        return nullptr;
    }
    // g_app now owns the object until destroyInstance(); while the factory runs, getInstance()
    // still gives null.
    g_app = registered().create().release();
    return g_app;
}

void Application::destroyInstance() {
    Application* app = g_app;
    // Cleared before the delete, so code run by the destructor sees no current application.
    g_app = nullptr;
    delete app;
}

}  // namespace engine
