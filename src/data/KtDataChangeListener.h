#pragma once

// Told when a data source changes. The codes: 1 player profile, 2 colour theme, 3 ad state,
// 4 game in progress.
class KtDataChangeListener {
public:
    virtual ~KtDataChangeListener() = default;
    virtual void dataChangedHandle(int code) = 0;
};

enum KtDataCode : int {
    KT_DATA_PROFILE = 1,
    KT_DATA_THEME = 2,
    KT_DATA_AD = 3,
    KT_DATA_LEVEL = 4,
};
