#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "data/KtDataChangeListener.h"
#include "engine/base/RefPtr.h"
#include "engine/testing/Headless.h"
#include "host/KtAdManager.h"

namespace hosttest {

// A screen that offers a rewarded ad under `tag`: it notes every notification and acts on an
// answer only when the tag is its own, as the game's features do.
class RewardListener : public engine::Ref, public KtDataChangeListener {
public:
    int tag = 0;
    std::vector<int> codes;
    int granted = 0;
    int failed = 0;

    static engine::RefPtr<RewardListener> create(int tag) {
        auto l = engine::makeRef<RewardListener>();
        if (l) l->tag = tag;
        return l;
    }
    void dataChangedHandle(int code) override {
        codes.push_back(code);
        KtAdManager* ads = KtAdManager::getInstance();
        if (ads->getRewardTag() != tag || ads->getRewardResult() == 0) return;
        if (ads->getRewardResult() == 1) {
            ++granted;
        } else {
            ++failed;
        }
        ads->rewardRecieved();
    }
};

// A fresh headless engine for each test of the ad state.
class AdStateTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
    KtAdManager* ads() { return KtAdManager::getInstance(); }
};

}  // namespace hosttest
