package com.qbrt.vantor;

import android.content.Context;
import android.content.res.AssetFileDescriptor;
import android.content.res.AssetManager;
import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;
import android.util.SparseIntArray;

import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The game's sound through the platform's players: effects on a SoundPool, the music on a
 * MediaPlayer, both read from the APK's assets by the package's names (the build stores sounds
 * uncompressed, so they open as file descriptors). The native side calls the static methods below
 * from the GL thread; SoundPool reports loads on the UI thread, hence the locking.
 */
public final class VantorAudio {
    private static final String TAG = "vantor";
    private static final int MAX_STREAMS = 8;

    private static AssetManager assets;
    private static SoundPool pool;
    private static MediaPlayer music;
    private static boolean musicPausedByLifecycle;
    private static float musicVolume = 1f;
    private static int nextEffect = 1;
    private static final Map<String, Integer> sounds = new HashMap<String, Integer>();
    private static final Set<Integer> ready = new HashSet<Integer>();
    private static final Map<Integer, List<Effect>> waiting = new HashMap<Integer, List<Effect>>();
    private static final SparseIntArray streams = new SparseIntArray();

    /** An effect asked for before its sound had loaded: it starts when the load completes. */
    private static final class Effect {
        final int id;
        final boolean loop;
        final float pitch;
        final float pan;
        final float gain;

        Effect(int id, boolean loop, float pitch, float pan, float gain) {
            this.id = id;
            this.loop = loop;
            this.pitch = pitch;
            this.pan = pan;
            this.gain = gain;
        }
    }

    private VantorAudio() {}

    static synchronized void attach(Context context) {
        assets = context.getAssets();
        if (pool != null) {
            return;
        }
        AudioAttributes attributes = new AudioAttributes.Builder()
                .setUsage(AudioAttributes.USAGE_GAME)
                .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                .build();
        pool = new SoundPool.Builder().setMaxStreams(MAX_STREAMS).setAudioAttributes(attributes).build();
        pool.setOnLoadCompleteListener(new SoundPool.OnLoadCompleteListener() {
            @Override
            public void onLoadComplete(SoundPool soundPool, int sound, int status) {
                loaded(sound, status == 0);
            }
        });
    }

    public static synchronized boolean playMusic(String name, boolean loop) {
        stopMusic();
        AssetFileDescriptor file = null;
        try {
            file = assets.openFd(name);
            MediaPlayer player = new MediaPlayer();
            player.setDataSource(file.getFileDescriptor(), file.getStartOffset(), file.getLength());
            player.setLooping(loop);
            player.setVolume(musicVolume, musicVolume);
            player.prepare();
            player.start();
            music = player;
            return true;
        } catch (IOException e) {
            Log.w(TAG, "music " + name + " cannot be played: " + e.getMessage());
            return false;
        } finally {
            close(file);
        }
    }

    public static synchronized void stopMusic() {
        if (music != null) {
            music.release();
            music = null;
        }
        musicPausedByLifecycle = false;
    }

    public static synchronized boolean isMusicPlaying() {
        return music != null && (music.isPlaying() || musicPausedByLifecycle);
    }

    public static synchronized void setMusicVolume(float volume) {
        musicVolume = Math.max(0f, Math.min(1f, volume));
        if (music != null) {
            music.setVolume(musicVolume, musicVolume);
        }
    }

    /** The game's id for the effect (more than 0), or 0 when it cannot be played. */
    public static synchronized int playEffect(String name, boolean loop, float pitch, float pan, float gain) {
        Integer sound = sounds.get(name);
        if (sound == null) {
            sound = load(name);
            if (sound == null) {
                return 0;
            }
        }
        Effect effect = new Effect(nextEffect++, loop, pitch, pan, gain);
        if (ready.contains(sound)) {
            start(sound, effect);
        } else {
            waiting.get(sound).add(effect);
        }
        return effect.id;
    }

    public static synchronized void pauseEffect(int id) {
        int stream = streams.get(id);
        if (stream != 0) {
            pool.pause(stream);
        }
    }

    public static synchronized void resumeEffect(int id) {
        int stream = streams.get(id);
        if (stream != 0) {
            pool.resume(stream);
        }
    }

    public static synchronized void stopEffect(int id) {
        int stream = streams.get(id);
        if (stream != 0) {
            pool.stop(stream);
        }
        streams.delete(id);
    }

    public static synchronized void stopAllEffects() {
        for (int i = 0; i < streams.size(); i++) {
            pool.stop(streams.valueAt(i));
        }
        streams.clear();
        for (List<Effect> list : waiting.values()) {
            list.clear();
        }
    }

    /** The activity pauses: nothing sounds while the game is away. */
    static synchronized void pauseAll() {
        if (pool != null) {
            pool.autoPause();
        }
        if (music != null && music.isPlaying()) {
            music.pause();
            musicPausedByLifecycle = true;
        }
    }

    static synchronized void resumeAll() {
        if (pool != null) {
            pool.autoResume();
        }
        if (music != null && musicPausedByLifecycle) {
            music.start();
            musicPausedByLifecycle = false;
        }
    }

    private static Integer load(String name) {
        AssetFileDescriptor file = null;
        try {
            file = assets.openFd(name);
            int sound = pool.load(file, 1);
            sounds.put(name, sound);
            waiting.put(sound, new ArrayList<Effect>());
            return sound;
        } catch (IOException e) {
            Log.w(TAG, "effect " + name + " cannot be loaded: " + e.getMessage());
            return null;
        } finally {
            close(file);
        }
    }

    private static synchronized void loaded(int sound, boolean ok) {
        List<Effect> pending = waiting.remove(sound);
        if (!ok) {
            Log.w(TAG, "an effect could not be decoded");
            return;
        }
        ready.add(sound);
        if (pending != null) {
            for (Effect effect : pending) {
                start(sound, effect);
            }
        }
    }

    private static void start(int sound, Effect effect) {
        float pan = Math.max(-1f, Math.min(1f, effect.pan));
        float left = effect.gain * Math.min(1f, 1f - pan);
        float right = effect.gain * Math.min(1f, 1f + pan);
        float rate = Math.max(0.5f, Math.min(2f, effect.pitch));
        int stream = pool.play(sound, left, right, 1, effect.loop ? -1 : 0, rate);
        if (stream != 0) {
            streams.put(effect.id, stream);
        }
    }

    private static void close(AssetFileDescriptor file) {
        if (file == null) {
            return;
        }
        try {
            file.close();
        } catch (IOException ignored) {
            // nothing was written through it
        }
    }
}
