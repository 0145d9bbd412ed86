#!/usr/bin/python3
"""The two sides of the app's JNI seam, compared without a device.

  check_jni.py natives DEXDUMP_TXT NM_TXT
      Every native method the dexed classes declare is exported by the native code under its JNI
      name, and every Java_ function the native code exports belongs to a declared native method.
  check_jni.py calls DEXDUMP_TXT BRIDGE_CPP AUDIO_CPP
      Every static method the native code calls by name and signature (the host bridge's calls,
      the sound's table) exists in the dexed class it names, static, with that exact signature.
Exits 1 with a line for each mismatch.
"""

import re
import sys


def dex_methods(path):
    """{(class, name, signature): access text} of the dexed classes (dexdump's plain output)."""
    methods, cls, name, sig = {}, None, None, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"\s*Class descriptor\s*: 'L(.+);'", line)
            if m:
                cls = m.group(1)
                continue
            m = re.match(r"\s*name\s*: '(.+)'", line)
            if m:
                name = m.group(1)
                continue
            m = re.match(r"\s*type\s*: '(.+)'", line)
            if m:
                sig = m.group(1)
                continue
            m = re.match(r"\s*access\s*: 0x[0-9a-f]+ \((.*)\)", line)
            if m and cls and name and sig and sig.startswith("("):
                methods[(cls, name, sig)] = m.group(1).split()
                name = sig = None
    return methods


def mangle(text):
    out = ""
    for ch in text:
        if ch == "/":
            out += "_"
        elif ch == "_":
            out += "_1"
        elif ch == ";":
            out += "_2"
        elif ch == "[":
            out += "_3"
        elif ch.isalnum() and ord(ch) < 128:
            out += ch
        else:
            out += "_0%04x" % ord(ch)
    return out


def jni_name(cls, method):
    return "Java_" + mangle(cls) + "_" + mangle(method)


def check_natives(dexdump, nm):
    declared = {jni_name(c, n): "%s.%s%s" % (c, n, s)
                for (c, n, s), access in dex_methods(dexdump).items() if "NATIVE" in access}
    exported = set()
    with open(nm, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[1] in ("T", "W") and parts[2].startswith("Java_"):
                exported.add(parts[2])
    problems = ["native method %s has no exported %s" % (declared[n], n) for n in sorted(set(declared) - exported)]
    problems += ["%s is exported but no Java class declares its native method" % n for n in sorted(exported - set(declared))]
    return len(declared), problems


BRIDGE_CALLS = {"callBool": "()Z", "callString": "()Ljava/lang/String;", "callVoid": "()V",
                "callVoidWithBool": "(Z)V"}


def bridge_calls(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    host = re.search(r'JniHostBridge::JniHostBridge\(std::string className\)', text)
    if not host:
        raise SystemExit("check_jni: %s: the bridge's constructor is not where it was" % path)
    calls = re.findall(r'\b(callBool|callString|callVoid|callVoidWithBool)\("(\w+)"', text)
    return [("com/qbrt/hostbridge/PlatformHandler", name, BRIDGE_CALLS[kind]) for kind, name in calls]


def audio_calls(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    cls = re.search(r'kAudioClass = "([\w/]+)"', text).group(1)
    table = text[text.index("kMethods[9] = {"):]
    table = table[:table.index("};")]
    return [(cls, name, sig) for name, sig in re.findall(r'\{"(\w+)", "([^"]+)"\}', table)]


def check_calls(dexdump, bridge_cpp, audio_cpp):
    methods = dex_methods(dexdump)
    wanted = bridge_calls(bridge_cpp) + audio_calls(audio_cpp)
    problems = []
    for cls, name, sig in wanted:
        access = methods.get((cls, name, sig))
        if access is None:
            problems.append("%s.%s%s is called by the native code but not in the dexed classes" % (cls, name, sig))
        elif "STATIC" not in access:
            problems.append("%s.%s%s is not static" % (cls, name, sig))
    return len(wanted), problems


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "natives" and len(sys.argv) == 4:
        count, problems = check_natives(sys.argv[2], sys.argv[3])
        what = "native methods matched with their exports"
    elif len(sys.argv) >= 2 and sys.argv[1] == "calls" and len(sys.argv) == 5:
        count, problems = check_calls(sys.argv[2], sys.argv[3], sys.argv[4])
        what = "calls from the native code found in the dexed classes"
    else:
        sys.exit(__doc__)
    for p in problems:
        print("check_jni: " + p)
    print("check_jni: %d %s, %d problems" % (count, what, len(problems)))
    sys.exit(1 if problems or count == 0 else 0)


if __name__ == "__main__":
    main()
