#pragma once

// Every modal panel in the running scene carries this node tag; the Back key finds panels by it.
// No other node may carry it.
inline constexpr int PANEL_TAG = 0xFF1234;  // 16716340

// What a panel does when the Back key reaches it.
class KtKeyBackListener {
public:
    virtual ~KtKeyBackListener() = default;
    virtual void onKeyBackHandle() = 0;
};
