/*
 * Opacity fades that share one interpolation; the in and out forms differ only in the end value
 * their create() sets.
 */
#pragma once
#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(double duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    void setFade(double duration, uint8_t opacity);
    // from_ is overwritten at each start, so a repeated fade begins at the opacity it finds.
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(double duration);
};

class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(double duration);
};

}  // namespace engine
