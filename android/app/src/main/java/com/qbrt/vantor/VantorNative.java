package com.qbrt.vantor;

import android.content.res.AssetManager;

/**
 * The game's native library (libvantor.so). {@link #start} runs on the UI thread once the activity
 * exists; every other call is made on the view's GL thread, where the game runs (the native side
 * also takes touch and key from any thread).
 */
final class VantorNative {
    static {
        System.loadLibrary("vantor");
    }

    private VantorNative() {}

    static native void start(AssetManager assets, String filesDir, String language, boolean reduceMotion,
                             boolean powerSave);

    static native void surfaceCreated();

    static native void surfaceChanged(int width, int height);

    /** One step of the game's clock; true when the frame wants drawing. */
    static native boolean tick(long nanoTime);

    static native void drawFrame();

    static native void pause();

    static native void resume();

    /** The system's reduce motion and battery saver now; the game follows a change at once. */
    static native void deviceSettings(boolean reduceMotion, boolean powerSave);

    /** action: 0 down, 1 move, 2 up, 3 cancel; x, y in the surface's pixels from its top-left corner. */
    static native void touch(int action, float x, float y);

    /** An Android key code; false when the game has no use for it. */
    static native boolean key(int keyCode, boolean pressed);

    /** When the next step is wanted, on System.nanoTime's clock; Long.MAX_VALUE for none. */
    static native long nextFrameDueNanos();
}
