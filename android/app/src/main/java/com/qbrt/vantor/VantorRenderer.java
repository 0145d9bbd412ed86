package com.qbrt.vantor;

import android.opengl.GLSurfaceView;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/** The view's GL-thread call-backs, handed to the game as they come. */
final class VantorRenderer implements GLSurfaceView.Renderer {
    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        VantorNative.surfaceCreated();
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        VantorNative.surfaceChanged(width, height);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        VantorNative.drawFrame();
    }
}
