#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

// The age-rating badge of the splash.
extern const char* const img_game_age;

// The first screen when the host asks for it: the age rating, the health advice and the copyright
// notice on white. It gives way to the menu 3.5 s after it enters; touches and keys cannot skip it.
class SplashScene : public engine::Scene {
public:
    static constexpr float SHOW_SECONDS = 3.5f;

    static engine::RefPtr<SplashScene> create();
    ~SplashScene() override;

    bool init() override;
    void onEnter() override;

    // Replaces the running scene with a new menu scene.
    void showEndCallback();

    // The host's age text, or "8+" when it has none.
    static std::string getAgeText();
    // The health advice, four sentences with a blank line between them.
    static std::string getHealthAdvice();
    // The copyright holder and the registration number, each after its caption.
    static std::string getCopyrightNotice();

private:
    void addAgeBadge(float w, float h);
    void addCentredLabel(const std::string& text, double fontSize, double x, double y);

    engine::RefPtr<engine::Node> content;  // the box the badge and the texts are laid out in
};
