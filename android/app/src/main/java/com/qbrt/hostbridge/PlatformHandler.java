package com.qbrt.hostbridge;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.DialogInterface;
import android.os.Build;
import android.util.Log;
import android.view.View;
import android.view.WindowInsets;

import com.qbrt.vantor.R;
import com.qbrt.vantor.VantorActivity;

/**
 * The host the game asks through its JNI bridge: every static method the native side looks up, by
 * the name and signature it uses. This host has no ad network: no ad is ever ready, and a rewarded
 * ad asked for anyway is answered "not earned" at once. An ad network plugs in through
 * {@link #deliverReward}, {@link #deliverInterstitialReady} and {@link #deliverRewardReady}, which
 * hand the answers to the game on its own thread (the GL thread), as the game requires.
 */
public final class PlatformHandler {
    private static final String TAG = "vantor";
    private static volatile boolean notch;

    private PlatformHandler() {}

    /** The activity's window knows its cutout once attached (API 28 and later). */
    public static void readScreen(Activity activity) {
        if (Build.VERSION.SDK_INT < 28) {
            return;
        }
        View decor = activity.getWindow().getDecorView();
        WindowInsets insets = decor.getRootWindowInsets();
        notch = insets != null && insets.getDisplayCutout() != null;
    }

    public static boolean isShowSplashScene() {
        return true;
    }

    public static String getGameAgeStr() {
        return "3+";
    }

    public static String getGameTitleStr() {
        return "Vantor";
    }

    public static boolean isBangsScreen() {
        return notch;
    }

    public static boolean isCanHoldBanner() {
        return false;
    }

    /** Back on the main menu: the player is asked before the game closes. */
    public static void showExitView() {
        final Activity activity = VantorActivity.currentActivity();
        if (activity == null) {
            return;
        }
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                new AlertDialog.Builder(activity)
                        .setMessage(R.string.exit_question)
                        .setPositiveButton(R.string.exit_yes, new DialogInterface.OnClickListener() {
                            @Override
                            public void onClick(DialogInterface dialog, int which) {
                                activity.finish();
                            }
                        })
                        .setNegativeButton(R.string.exit_no, null)
                        .show();
            }
        });
    }

    public static boolean isShowAboutBtn() {
        return false;
    }

    public static void showAbout() {
        Log.i(TAG, "host: no about view");
    }

    public static boolean isShowMoreGameBtn() {
        return false;
    }

    public static void showMoreGame() {
        Log.i(TAG, "host: no more-games view");
    }

    public static boolean isShowRateGameBtn() {
        return false;
    }

    public static void rateGame() {
        Log.i(TAG, "host: no rating view");
    }

    public static void loadInterstitialAd() {}

    public static void showInterstitialAd() {}

    public static void loadRewardAd() {}

    public static void showRewardAd() {
        deliverReward(false);
    }

    public static void setBannerAdVisible(boolean visible) {}

    // ---- answers from an ad network, on whatever thread it calls back ----

    public static void deliverReward(final boolean earned) {
        VantorActivity.runOnGameThread(new Runnable() {
            @Override
            public void run() {
                rewardAdHandle(earned);
            }
        });
    }

    public static void deliverInterstitialReady(final boolean ready) {
        VantorActivity.runOnGameThread(new Runnable() {
            @Override
            public void run() {
                interstitialAdReady(ready);
            }
        });
    }

    public static void deliverRewardReady(final boolean ready) {
        VantorActivity.runOnGameThread(new Runnable() {
            @Override
            public void run() {
                rewardAdReady(ready);
            }
        });
    }

    public static native void rewardAdHandle(boolean earned);

    public static native void interstitialAdReady(boolean ready);

    public static native void rewardAdReady(boolean ready);
}
