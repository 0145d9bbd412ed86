"""The Android checks catch the faults they are there for: a framework call that does not exist at
the app's API level, a native method without its export (or the other way round), a Java method
the native code calls with another signature."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "android", "tools"))
import check_jni  # noqa: E402
import framework_api  # noqa: E402

BUILD = os.environ.get("VANTOR_ANDROID_BUILD", "")
API_LIST = os.path.join(BUILD, "api", "current.txt")


def dexdump_of(methods):
    """dexdump's plain text for [(class, name, signature, access)]."""
    out = []
    for cls, name, sig, access in methods:
        out.append("  Class descriptor  : 'L%s;'" % cls)
        out.append("      name          : '%s'" % name)
        out.append("      type          : '%s'" % sig)
        out.append("      access        : 0x0108 (%s)" % access)
    return "\n".join(out) + "\n"


class FrameworkCalls(unittest.TestCase):
    @unittest.skipUnless(os.path.exists(API_LIST), "the API list is fetched by the AndroidApk test")
    def test_a_call_the_api_level_lacks_is_found(self):
        api = framework_api.Api(framework_api.parse(API_LIST))
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, "Probe.java")
            with open(src, "w") as f:
                f.write(textwrap.dedent("""\
                    import java.util.List;
                    public class Probe {
                        static Object newer() { return "x".isBlank() ? List.of() : null; }
                        static Object present() { android.util.SparseIntArray a = null; a.put(1, 2); return "x".trim(); }
                    }"""))
            stubs = os.path.join(BUILD, "stubs")
            subprocess.run(["javac", "-source", "8", "-target", "8", "-Xlint:-options", "-cp", stubs, "-d", d, src],
                           check=True, capture_output=True)
            checked, problems = framework_api.check(api, d)
        self.assertGreaterEqual(checked, 4)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(any("String.isBlank" in p for p in problems))
        self.assertTrue(any("List.of" in p for p in problems))

    def test_erased_descriptors(self):
        api = framework_api.Api(framework_api.parse_sample(textwrap.dedent("""\
            // Signature format: 2.0
            package android.sample {
              public class Box<T extends android.sample.Item> {
                method public <V> V map(java.util.List<T>, String...);
                method public T get(int[][]);
              }
              public static interface Box.Listener {
                method public void on(android.sample.Box.Listener, long);
              }
              public class Item {
              }
            }
            """)))
        box = api.classes["android/sample/Box"]
        descs = [api.method_descriptor(box, m) for m in box.members]
        self.assertEqual(descs, ["(Ljava/util/List;[Ljava/lang/String;)Ljava/lang/Object;",
                                 "([[I)Landroid/sample/Item;"])
        listener = api.classes["android/sample/Box$Listener"]
        self.assertEqual(api.method_descriptor(listener, listener.members[0]), "(Landroid/sample/Box$Listener;J)V")


class JniSeam(unittest.TestCase):
    def run_natives(self, methods, exports):
        with tempfile.TemporaryDirectory() as d:
            dex, nm = os.path.join(d, "dex.txt"), os.path.join(d, "nm.txt")
            with open(dex, "w") as f:
                f.write(dexdump_of(methods))
            with open(nm, "w") as f:
                f.write("".join("0000000000000000 T %s\n" % e for e in exports))
            return check_jni.check_natives(dex, nm)

    def test_natives_and_exports_are_matched_both_ways(self):
        natives = [("com/qbrt/vantor/VantorNative", "next_due", "()J", "STATIC NATIVE"),
                   ("com/qbrt/vantor/VantorNative", "tick", "(J)Z", "STATIC NATIVE"),
                   ("com/qbrt/vantor/VantorNative", "helper", "()V", "STATIC")]
        exports = ["Java_com_qbrt_vantor_VantorNative_next_1due", "Java_com_qbrt_vantor_VantorNative_tick"]
        self.assertEqual(self.run_natives(natives, exports), (2, []))
        count, problems = self.run_natives(natives, exports[:1] + ["Java_com_qbrt_vantor_VantorNative_gone"])
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("has no exported Java_com_qbrt_vantor_VantorNative_tick", problems[0])
        self.assertIn("Java_com_qbrt_vantor_VantorNative_gone is exported", problems[1])

    def test_a_call_with_another_signature_is_found(self):
        with tempfile.TemporaryDirectory() as d:
            bridge, audio, dex = (os.path.join(d, n) for n in ("bridge.cpp", "audio.cpp", "dex.txt"))
            with open(bridge, "w") as f:
                f.write('JniHostBridge::JniHostBridge(std::string className) {}\n'
                        'bool a() { return callBool("isShowSplashScene"); }\nvoid b() { callVoidWithBool("setBannerAdVisible", true); }\n')
            with open(audio, "w") as f:
                f.write('const char* kAudioClass = "com/qbrt/vantor/VantorAudio";\n'
                        'const Method kMethods[9] = {\n    {"stopMusic", "()V"},\n};\n')
            host = "com/qbrt/hostbridge/PlatformHandler"
            with open(dex, "w") as f:
                f.write(dexdump_of([(host, "isShowSplashScene", "()Z", "PUBLIC STATIC"),
                                    (host, "setBannerAdVisible", "(I)V", "PUBLIC STATIC"),
                                    ("com/qbrt/vantor/VantorAudio", "stopMusic", "()V", "PUBLIC")]))
            count, problems = check_jni.check_calls(dex, bridge, audio)
        self.assertEqual(count, 3)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("setBannerAdVisible(Z)V is called by the native code but not in the dexed classes", problems[0])
        self.assertIn("stopMusic()V is not static", problems[1])


if __name__ == "__main__":
    unittest.main()
