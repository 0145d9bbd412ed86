package com.qbrt.vantor;

import android.app.Activity;
import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.content.IntentFilter;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.os.PowerManager;
import android.provider.Settings;
import android.view.Choreographer;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.View;

import com.qbrt.hostbridge.PlatformHandler;

import java.util.Locale;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The game's one activity: a GLES 2 surface view drawn only when the game asks
 * (RENDERMODE_WHEN_DIRTY). A Choreographer tick on the UI thread hands the game's frame step to the
 * GL thread whenever a step is due; a step that changed what the screen shows requests a render.
 * Touches and keys go to the GL thread with queueEvent, as do pause and resume.
 */
public class VantorActivity extends Activity implements Choreographer.FrameCallback {
    private static VantorActivity current;

    private GLSurfaceView view;
    private final AtomicBoolean tickQueued = new AtomicBoolean(false);
    private boolean resumed;
    /** The battery saver turned on or off while the game is on screen. */
    private final BroadcastReceiver powerSaveChanged = new BroadcastReceiver() {
        @Override
        public void onReceive(Context context, Intent intent) {
            sendDeviceSettings();
        }
    };
    private int touchPointer = -1;

    /** Runs work on the game's thread (the GL thread); false when no game view exists now. */
    public static boolean runOnGameThread(Runnable work) {
        VantorActivity activity = current;
        if (activity == null || activity.view == null) {
            return false;
        }
        activity.view.queueEvent(work);
        return true;
    }

    /** The activity on screen, for the host's views (the exit dialog); null when there is none. */
    public static Activity currentActivity() {
        return current;
    }

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        current = this;
        VantorAudio.attach(this);
        VantorNative.start(getAssets(), getFilesDir().getAbsolutePath(), Locale.getDefault().toLanguageTag(),
                reduceMotion(), powerSave());
        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setEGLConfigChooser(8, 8, 8, 8, 24, 8);
        view.setPreserveEGLContextOnPause(false);
        view.setRenderer(new VantorRenderer());
        view.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
        view.setSystemUiVisibility(View.SYSTEM_UI_FLAG_LAYOUT_STABLE | View.SYSTEM_UI_FLAG_FULLSCREEN);
        setContentView(view);
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                VantorNative.resume();
            }
        });
        // What changed while the game was away (the settings are changed outside it), then the
        // battery saver as it changes.
        sendDeviceSettings();
        registerReceiver(powerSaveChanged, new IntentFilter(PowerManager.ACTION_POWER_SAVE_MODE_CHANGED));
        VantorAudio.resumeAll();
        resumed = true;
        Choreographer.getInstance().postFrameCallback(this);
    }

    @Override
    protected void onPause() {
        resumed = false;
        unregisterReceiver(powerSaveChanged);
        Choreographer.getInstance().removeFrameCallback(this);
        // Queued before the view pauses, so the game goes to the background (and stores) while
        // its GL thread still runs.
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                VantorNative.pause();
            }
        });
        view.onPause();
        VantorAudio.pauseAll();
        super.onPause();
    }

    @Override
    public void onAttachedToWindow() {
        super.onAttachedToWindow();
        PlatformHandler.readScreen(this);
    }

    @Override
    protected void onDestroy() {
        if (current == this) {
            current = null;
        }
        super.onDestroy();
    }

    /** Every vsync while resumed: a due step goes to the GL thread, one at a time. */
    @Override
    public void doFrame(long frameTimeNanos) {
        if (!resumed) {
            return;
        }
        Choreographer.getInstance().postFrameCallback(this);
        if (System.nanoTime() < VantorNative.nextFrameDueNanos() || !tickQueued.compareAndSet(false, true)) {
            return;
        }
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                tickQueued.set(false);
                if (VantorNative.tick(System.nanoTime())) {
                    view.requestRender();
                }
            }
        });
    }

    /** The first finger down holds the one touch until it is lifted; other fingers are not seen. */
    @Override
    public boolean onTouchEvent(MotionEvent event) {
        int index = event.getActionIndex();
        int id = event.getPointerId(index);
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                if (touchPointer == -1) {
                    touchPointer = id;
                    sendTouch(0, event.getX(index), event.getY(index));
                }
                return true;
            case MotionEvent.ACTION_MOVE:
                int at = event.findPointerIndex(touchPointer);
                if (at >= 0) {
                    sendTouch(1, event.getX(at), event.getY(at));
                }
                return true;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                if (id == touchPointer) {
                    touchPointer = -1;
                    sendTouch(2, event.getX(index), event.getY(index));
                }
                return true;
            case MotionEvent.ACTION_CANCEL:
                if (touchPointer != -1) {
                    touchPointer = -1;
                    sendTouch(3, event.getX(index), event.getY(index));
                }
                return true;
            default:
                return super.onTouchEvent(event);
        }
    }

    private void sendTouch(final int action, final float x, final float y) {
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                VantorNative.touch(action, x, y);
            }
        });
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (!isGameKey(keyCode)) {
            return super.onKeyDown(keyCode, event);
        }
        if (event.getRepeatCount() == 0) {
            sendKey(keyCode, true);
        }
        return true;
    }

    @Override
    public boolean onKeyUp(int keyCode, KeyEvent event) {
        if (!isGameKey(keyCode)) {
            return super.onKeyUp(keyCode, event);
        }
        sendKey(keyCode, false);
        return true;
    }

    /** Back (the game answers it, on the menu with the host's exit view) and the keys of keyboard play. */
    private static boolean isGameKey(int keyCode) {
        switch (keyCode) {
            case KeyEvent.KEYCODE_BACK:
            case KeyEvent.KEYCODE_ESCAPE:
            case KeyEvent.KEYCODE_DPAD_LEFT:
            case KeyEvent.KEYCODE_DPAD_RIGHT:
            case KeyEvent.KEYCODE_DPAD_UP:
            case KeyEvent.KEYCODE_DPAD_DOWN:
            case KeyEvent.KEYCODE_SPACE:
            case KeyEvent.KEYCODE_P:
                return true;
            default:
                return false;
        }
    }

    private void sendKey(final int keyCode, final boolean pressed) {
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                VantorNative.key(keyCode, pressed);
            }
        });
    }

    private void sendDeviceSettings() {
        final boolean reduceMotion = reduceMotion();
        final boolean powerSave = powerSave();
        view.queueEvent(new Runnable() {
            @Override
            public void run() {
                VantorNative.deviceSettings(reduceMotion, powerSave);
            }
        });
    }

    /** The system's animations switched off (animator duration scale 0) is the game's reduce motion. */
    private boolean reduceMotion() {
        float scale = Settings.Global.getFloat(getContentResolver(), Settings.Global.ANIMATOR_DURATION_SCALE, 1f);
        return scale == 0f;
    }

    private boolean powerSave() {
        PowerManager power = (PowerManager) getSystemService(Context.POWER_SERVICE);
        return power != null && power.isPowerSaveMode();
    }
}
