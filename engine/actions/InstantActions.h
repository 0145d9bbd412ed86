#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Takes the target out of its parent (and stops its actions).
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();
    void update(double t) override;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(double t) override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(double t) override;
};

}  // namespace engine
