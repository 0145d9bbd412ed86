package com.qbrt.hostbridge;

/**
 * A stand-in for the phone's host class, for the native bridge tests. Its answers are static
 * fields the test sets; every call is noted in {@link #calls}. The ad methods call back into the
 * game at once through the three native methods, as the real host does when an ad loads or closes.
 */
public class PlatformHandler {
    public static boolean splash;
    public static boolean notch;
    public static boolean aboutBtn;
    public static boolean moreGameBtn;
    public static boolean rateGameBtn;
    public static String ageStr;
    public static String titleStr;
    public static boolean failSplash;
    /** What showRewardAd reports: 1 earned, -1 not earned, 0 nothing. */
    public static int rewardAnswer;
    public static StringBuilder calls = new StringBuilder();

    private static void note(String call) {
        calls.append(call).append(';');
    }

    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }

    public static boolean isShowSplashScene() {
        note("isShowSplashScene");
        if (failSplash) {
            throw new IllegalStateException("host not ready");
        }
        return splash;
    }

    public static String getGameAgeStr() {
        note("getGameAgeStr");
        return ageStr;
    }

    public static String getGameTitleStr() {
        note("getGameTitleStr");
        return titleStr;
    }

    public static boolean isBangsScreen() {
        note("isBangsScreen");
        return notch;
    }

    /** Declared with another signature than the game asks for: the game must use its default. */
    public static int isCanHoldBanner() {
        note("isCanHoldBanner");
        return 1;
    }

    public static void showExitView() { note("showExitView"); }

    public static boolean isShowAboutBtn() {
        note("isShowAboutBtn");
        return aboutBtn;
    }

    public static void showAbout() { note("showAbout"); }

    public static boolean isShowMoreGameBtn() {
        note("isShowMoreGameBtn");
        return moreGameBtn;
    }

    public static void showMoreGame() { note("showMoreGame"); }

    public static boolean isShowRateGameBtn() {
        note("isShowRateGameBtn");
        return rateGameBtn;
    }

    public static void rateGame() { note("rateGame"); }

    public static void loadInterstitialAd() {
        note("loadInterstitialAd");
        interstitialAdReady(true);
    }

    public static void showInterstitialAd() {
        note("showInterstitialAd");
        interstitialAdReady(false);
    }

    public static void loadRewardAd() {
        note("loadRewardAd");
        rewardAdReady(true);
    }

    public static void showRewardAd() {
        note("showRewardAd");
        if (rewardAnswer != 0) {
            rewardAdReady(false);
            rewardAdHandle(rewardAnswer > 0);
        }
    }

    public static void setBannerAdVisible(boolean visible) { note("setBannerAdVisible " + visible); }

    public static native void rewardAdHandle(boolean earned);
    public static native void interstitialAdReady(boolean ready);
    public static native void rewardAdReady(boolean ready);
}
