#!/usr/bin/python3
"""The Android framework's public API, read from its signature list (api/current.txt of the
framework's source), for building and checking the app's Java side without an SDK.

  framework_api.py stubs CURRENT_TXT OUT_DIR
      Compile-only stubs: a class file for every class of the list outside the packages the JDK
      itself provides (java.*, javax.* but javax.microedition, org.w3c, org.xml), with every
      constructor, method and field the list gives (constants with their values, so they work in a
      switch), bodies that only throw. Erased types: generics are not kept.
  framework_api.py check CURRENT_TXT CLASSES_DIR
      Every framework member the compiled classes refer to (methods, constructors, fields, in any
      package of the list, java.* included) exists in the list, on the class named or one of its
      supertypes; prints what does not and exits 1.
"""

import os
import re
import struct
import sys

# ---------------------------------------------------------------- the signature list

ANNOTATION = re.compile(r"@[\w.]+(\((?:[^()]|\([^()]*\))*\))?\s*")
PRIMITIVES = {"void": "V", "boolean": "Z", "byte": "B", "char": "C", "short": "S", "int": "I",
              "long": "J", "float": "F", "double": "D"}
MODIFIERS = {"public", "protected", "private", "static", "final", "abstract", "default",
             "synchronized", "native", "transient", "volatile", "sealed"}


class Member:
    def __init__(self, kind, name, mods, params=None, ret=None, value=None, typevars=None, throws=None):
        self.kind, self.name, self.mods, self.throws = kind, name, mods, throws or []
        self.params, self.ret, self.value, self.typevars = params or [], ret, value, typevars or {}


class ClassDecl:
    def __init__(self, package, name, kind, mods, typevars, extends, implements):
        self.package, self.name, self.kind, self.mods = package, name, kind, mods
        self.typevars, self.extends, self.implements = typevars, extends, implements
        self.members = []

    @property
    def binary(self):
        return self.package.replace(".", "/") + "/" + self.name.replace(".", "$")


def split_top(text, sep=","):
    """Splits at separators outside <...> and (...)."""
    out, depth, cur = [], 0, ""
    for ch in text:
        if ch in "<(":
            depth += 1
        elif ch in ">)":
            depth -= 1
        if ch == sep and depth == 0:
            out.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        out.append(cur.strip())
    return out


def strip_generics(text):
    out, depth = "", 0
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            out += ch
    return out


def type_params(text):
    """'<T extends android.view.View, K>' -> {'T': 'android.view.View', 'K': 'java.lang.Object'}"""
    result = {}
    for part in split_top(text.strip()[1:-1]):
        words = part.split(None, 2)
        bound = "java.lang.Object"
        if len(words) == 3 and words[1] == "extends":
            bound = strip_generics(words[2].split("&")[0]).strip()
        result[words[0]] = bound
    return result


def take_type_params(text):
    """A leading '<...>' off text: (params text, rest)."""
    text = text.lstrip()
    if not text.startswith("<"):
        return "", text
    depth = 0
    for i, ch in enumerate(text):
        depth += ch == "<"
        depth -= ch == ">"
        if depth == 0:
            return text[:i + 1], text[i + 1:].lstrip()
    raise ValueError("unbalanced type parameters: " + text)


def take_modifiers(words):
    mods = []
    while words and words[0] in MODIFIERS:
        mods.append(words.pop(0))
    return mods


def parse(path):
    with open(path, encoding="utf-8") as f:
        return parse_sample(f.read())


def parse_sample(text):
    """The classes of a signature list's text."""
    classes, package, current = [], None, None
    for raw in text.splitlines():
        line = raw.split("//")[0].strip() if "\"" not in raw else raw.strip()
        if not line:
            continue
        if line.startswith("package ") and line.endswith("{"):
            package = line.split()[1]
        elif line == "}":
            current = None   # a class closes; at the package's brace there is none open
        elif line.endswith("{"):
            current = parse_class(package, ANNOTATION.sub("", line[:-1]).strip())
            classes.append(current)
        elif current is not None:
            member = parse_member(ANNOTATION.sub("", line.rstrip(";")).strip())
            if member:
                current.members.append(member)
    return classes


def parse_class(package, text):
    words = text.split(None)
    mods = take_modifiers(words)
    kind = words.pop(0)
    rest = " ".join(words)
    name_end = min([i for i in (rest.find("<"), rest.find(" ")) if i >= 0] or [len(rest)])
    name, rest = rest[:name_end], rest[name_end:]
    tps, rest = take_type_params(rest)
    typevars = type_params(tps) if tps else {}
    extends, implements = None, []
    tokens = split_top(strip_generics(rest), " ")
    mode = None
    for tok in tokens:
        if tok in ("extends", "implements"):
            mode = tok
        elif mode == "extends" and kind in ("class",) and extends is None:
            extends = tok
        elif mode:
            implements.append(tok)
    return ClassDecl(package, name, kind, mods, typevars, extends, implements)


def parse_member(text):
    kind, _, rest = text.partition(" ")
    if kind not in ("ctor", "method", "field", "enum_constant"):
        return None
    value = None
    if kind in ("field", "enum_constant") and " = " in rest:
        rest, _, value = rest.partition(" = ")
        value = value.split(" // ")[0].strip()
    words = rest.split(" ")
    mods = take_modifiers(words)
    rest = " ".join(words)
    if kind in ("field", "enum_constant"):
        type_text, _, name = rest.rpartition(" ")
        return Member(kind, name, mods, ret=type_text, value=value)
    tps, rest = take_type_params(rest)
    typevars = type_params(tps) if tps else {}
    rest, _, throws = rest.partition(" throws ")
    throws = [t.strip() for t in split_top(throws)] if throws else []
    head, _, params = rest.partition("(")
    params = params.rsplit(")", 1)[0]
    if kind == "ctor":
        name, ret = "<init>", "void"
    else:
        ret, _, name = head.strip().rpartition(" ")
    plist = [p for p in split_top(params)]
    # Signature lists of this format give parameter types only; a trailing word is a name.
    plist = [p if " " not in strip_generics(p).strip() else strip_generics(p).strip().rsplit(" ", 1)[0]
             for p in plist]
    return Member(kind, name, mods, params=plist, ret=ret.strip(), typevars=typevars, throws=throws)


# ---------------------------------------------------------------- names and descriptors

class Api:
    def __init__(self, classes):
        self.classes = {c.binary: c for c in classes}
        self.packages = sorted({c.package for c in classes}, key=len, reverse=True)
        self.by_dotted = {c.package + "." + c.name: c.binary for c in classes}

    def binary_name(self, dotted):
        if dotted in self.by_dotted:
            return self.by_dotted[dotted]
        for pkg in self.packages:
            if dotted.startswith(pkg + "."):
                return pkg.replace(".", "/") + "/" + dotted[len(pkg) + 1:].replace(".", "$")
        return dotted.replace(".", "/")

    def descriptor_of(self, type_text, typevars):
        t = strip_generics(type_text).strip()
        dims = 0
        if t.endswith("..."):
            t, dims = t[:-3], 1
        while t.endswith("[]"):
            t, dims = t[:-2].strip(), dims + 1
        if t in PRIMITIVES:
            base = PRIMITIVES[t]
        else:
            seen = set()
            while t in typevars and t not in seen:
                seen.add(t)
                t = strip_generics(typevars[t]).strip()
            if "." not in t:
                t = "java.lang." + t
            base = "L" + self.binary_name(t) + ";"
        return "[" * dims + base

    def method_descriptor(self, cls, m):
        tv = dict(cls.typevars)
        tv.update(m.typevars)
        args = "".join(self.descriptor_of(p, tv) for p in m.params)
        return "(" + args + ")" + self.descriptor_of(m.ret, tv)

    def supertypes(self, binary):
        cls = self.classes.get(binary)
        if not cls:
            return []
        names = [cls.extends or ("java.lang.Enum" if cls.kind == "enum" else "java.lang.Object")]
        names += cls.implements
        if cls.kind == "@interface":
            names.append("java.lang.annotation.Annotation")
        return [self.binary_name(n) for n in names if n]


# ---------------------------------------------------------------- class files

ACC = {"public": 0x0001, "private": 0x0002, "protected": 0x0004, "static": 0x0008, "final": 0x0010,
       "synchronized": 0x0020, "volatile": 0x0040, "transient": 0x0080, "native": 0x0100,
       "abstract": 0x0400}


class Pool:
    def __init__(self):
        self.entries, self.index, self.count = [], {}, 1

    def _add(self, key, data, slots=1):
        if key not in self.index:
            self.index[key] = self.count
            self.entries.append(data)
            self.count += slots
        return self.index[key]

    def utf8(self, s):
        b = s.encode("utf-8")
        return self._add(("u", s), struct.pack(">BH", 1, len(b)) + b)

    def cls(self, binary):
        return self._add(("c", binary), struct.pack(">BH", 7, self.utf8(binary)))

    def constant(self, desc, value):
        if desc == "Ljava/lang/String;":
            return self._add(("s", value), struct.pack(">BH", 8, self.utf8(value)))
        if desc in "ZBCSI":
            return self._add(("i", value), struct.pack(">Bi", 3, value))
        if desc == "F":
            return self._add(("f", value), struct.pack(">Bf", 4, value))
        if desc == "J":
            return self._add(("j", value), struct.pack(">Bq", 5, value), 2)
        if desc == "D":
            return self._add(("d", value), struct.pack(">Bd", 6, value), 2)
        return None


def java_string(literal):
    body = literal[1:-1]
    return body.encode("latin-1", "backslashreplace").decode("unicode_escape")


def constant_value(desc, text):
    """The value of a constant as the list writes it, or None."""
    if text is None or text == "null":
        return None
    try:
        if desc == "Ljava/lang/String;":
            return java_string(text) if text.startswith('"') else None
        if desc == "Z":
            return 1 if text == "true" else 0
        if desc in "BCSI":
            return int(text)
        if desc == "J":
            return int(text.rstrip("Ll"))
        if desc in "FD":
            return float(text.rstrip("fFdD"))   # also NaN, Infinity and -Infinity
    except ValueError:
        return None
    return None


def arg_slots(desc):
    slots, i = 0, 1
    while desc[i] != ")":
        if desc[i] in "JD":
            slots, i = slots + 2, i + 1
            continue
        while desc[i] == "[":
            i += 1
        if desc[i] == "L":
            i = desc.index(";", i)
        slots, i = slots + 1, i + 1
    return slots


def class_file(api, cls, inner_entries):
    pool = Pool()
    this = pool.cls(cls.binary)
    flags = 0
    for m in cls.mods:
        flags |= ACC.get(m, 0) & (0x0001 | 0x0010 | 0x0400)
    if cls.kind == "interface":
        flags |= 0x0200 | 0x0400
    elif cls.kind == "@interface":
        flags |= 0x2000 | 0x0200 | 0x0400
    elif cls.kind == "enum":
        flags |= 0x4000 | 0x0020
    else:
        flags |= 0x0020
    supers = api.supertypes(cls.binary)
    super_index = pool.cls(supers[0] if cls.kind in ("class", "enum") else "java/lang/Object")
    interfaces = [pool.cls(n) for n in supers[1:]]

    fields, methods = [], []
    code_name = pool.utf8("Code")
    const_name = pool.utf8("ConstantValue")
    for m in cls.members:
        mflags = 0
        for mod in m.mods:
            mflags |= ACC.get(mod, 0)
        if m.kind in ("field", "enum_constant"):
            desc = api.descriptor_of(m.ret, cls.typevars)
            if m.kind == "enum_constant":
                mflags |= 0x4000 | 0x0001 | 0x0008 | 0x0010
            attrs = b""
            value = constant_value(desc, m.value) if "static" in m.mods and "final" in m.mods else None
            index = pool.constant(desc, value) if value is not None else None
            if index:
                attrs = struct.pack(">HIH", const_name, 2, index)
            fields.append(struct.pack(">HHHH", mflags, pool.utf8(m.name), pool.utf8(desc), 1 if attrs else 0) + attrs)
            continue
        desc = api.method_descriptor(cls, m)
        if m.kind == "ctor" and cls.kind == "enum":
            continue
        abstract = "abstract" in m.mods or (cls.kind in ("interface", "@interface")
                                            and "default" not in m.mods and "static" not in m.mods)
        if abstract:
            mflags |= 0x0400
            if cls.kind in ("interface", "@interface"):
                mflags |= 0x0001
            attrs = exceptions_attr(api, pool, cls, m)
            methods.append(struct.pack(">HHHH", mflags, pool.utf8(m.name), pool.utf8(desc), len(attrs)) + b"".join(attrs))
            continue
        if cls.kind in ("interface", "@interface"):
            mflags |= 0x0001
        # aconst_null; athrow: a stub never runs.
        locals_ = arg_slots(desc) + (0 if "static" in m.mods else 1)
        code = struct.pack(">HHI", 1, max(locals_, 1), 2) + b"\x01\xbf" + struct.pack(">HH", 0, 0)
        attrs = [struct.pack(">HI", code_name, len(code)) + code]
        attrs += exceptions_attr(api, pool, cls, m)
        methods.append(struct.pack(">HHHH", mflags, pool.utf8(m.name), pool.utf8(desc), len(attrs)) + b"".join(attrs))

    attrs = b""
    if inner_entries:
        body = struct.pack(">H", len(inner_entries))
        for inner, outer, simple, iflags in inner_entries:
            body += struct.pack(">HHHH", pool.cls(inner), pool.cls(outer), pool.utf8(simple), iflags)
        attrs = struct.pack(">HI", pool.utf8("InnerClasses"), len(body)) + body

    out = struct.pack(">IHH", 0xCAFEBABE, 0, 52)
    out += struct.pack(">H", pool.count) + b"".join(pool.entries)
    out += struct.pack(">HHH", flags, this, super_index)
    out += struct.pack(">H", len(interfaces)) + b"".join(struct.pack(">H", i) for i in interfaces)
    out += struct.pack(">H", len(fields)) + b"".join(fields)
    out += struct.pack(">H", len(methods)) + b"".join(methods)
    out += struct.pack(">H", 1 if attrs else 0) + attrs
    return out


def exceptions_attr(api, pool, cls, m):
    """The checked exceptions a method declares, so that callers must handle them as on a device."""
    if not m.throws:
        return []
    tv = dict(cls.typevars)
    tv.update(m.typevars)
    names = [api.descriptor_of(t, tv)[1:-1] for t in m.throws]
    body = struct.pack(">H", len(names)) + b"".join(struct.pack(">H", pool.cls(n)) for n in names)
    return [struct.pack(">HI", pool.utf8("Exceptions"), len(body)) + body]


def jdk_package(package):
    if package.startswith("javax.microedition."):
        return False
    return package.split(".")[0] == "java" or package.startswith(("javax.", "org.w3c.", "org.xml."))


def inner_flags(cls):
    flags = 0
    for m in cls.mods:
        flags |= ACC.get(m, 0) & (0x0001 | 0x0004 | 0x0008 | 0x0010 | 0x0400)
    if cls.kind in ("interface", "@interface"):
        flags |= 0x0200 | 0x0400 | 0x0008
    if cls.kind == "enum":
        flags |= 0x4000 | 0x0008
    return flags


def write_stubs(api, out_dir):
    nested = {}
    for cls in api.classes.values():
        if "." in cls.name:
            outer = cls.binary.rsplit("$", 1)[0]
            entry = (cls.binary, outer, cls.name.rsplit(".", 1)[1], inner_flags(cls))
            nested.setdefault(outer, []).append(entry)
            nested.setdefault(cls.binary, []).append(entry)
    count = 0
    for cls in api.classes.values():
        if jdk_package(cls.package):
            continue
        path = os.path.join(out_dir, cls.binary + ".class")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(class_file(api, cls, nested.get(cls.binary, [])))
        count += 1
    return count


# ---------------------------------------------------------------- checking compiled classes

def read_refs(path):
    """The class's own name, its super, and the (kind, class, name, descriptor) it refers to."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from(">H", data, 8)[0]
    pool, i, pos = {}, 1, 10
    while i < count:
        tag = data[pos]
        if tag == 1:
            n = struct.unpack_from(">H", data, pos + 1)[0]
            pool[i] = ("utf8", data[pos + 3:pos + 3 + n].decode("utf-8", "replace"))
            pos += 3 + n
        elif tag in (7, 8, 16, 19, 20):
            pool[i] = (tag, struct.unpack_from(">H", data, pos + 1)[0])
            pos += 3
        elif tag in (3, 4):
            pos += 5
        elif tag in (5, 6):
            pos += 9
            i += 1
        elif tag in (9, 10, 11, 12, 17, 18):
            pool[i] = (tag,) + struct.unpack_from(">HH", data, pos + 1)
            pos += 5
        elif tag == 15:
            pool[i] = (tag,)
            pos += 4
        else:
            raise ValueError("%s: constant tag %d" % (path, tag))
        i += 1

    def utf(k):
        return pool[k][1]

    def cls(k):
        return utf(pool[k][1])

    this = cls(struct.unpack_from(">H", data, pos + 2)[0])
    refs = []
    for k, e in pool.items():
        if e[0] in (9, 10, 11):
            nat = pool[e[2]]
            kind = {9: "field", 10: "method", 11: "method"}[e[0]]
            refs.append((kind, cls(e[1]), utf(nat[1]), utf(nat[2])))
    return this, refs


def member_index(api):
    index = {}
    for cls in api.classes.values():
        names = set()
        for m in cls.members:
            if m.kind in ("field", "enum_constant"):
                names.add(("field", m.name, api.descriptor_of(m.ret, cls.typevars)))
            else:
                names.add(("method", m.name, api.method_descriptor(cls, m)))
        if cls.kind == "enum":
            names.add(("method", "values", "()[L%s;" % cls.binary))
            names.add(("method", "valueOf", "(Ljava/lang/String;)L%s;" % cls.binary))
            names.add(("method", "ordinal", "()I"))
        index[cls.binary] = names
    return index


def found(api, index, cls, key, seen=None):
    seen = seen or set()
    if cls in seen:
        return False
    seen.add(cls)
    if key in index.get(cls, ()):
        return True
    if key[0] == "method" and key[1] == "<init>":
        return False   # constructors are not inherited
    return any(found(api, index, s, key, seen) for s in api.supertypes(cls))


def check(api, classes_dir):
    index = member_index(api)
    problems, checked = [], 0
    files = []
    for root, _, names in os.walk(classes_dir):
        files += [os.path.join(root, n) for n in names if n.endswith(".class")]
    parsed = [read_refs(f) for f in sorted(files)]
    ours = {this for this, _ in parsed}
    for this, refs in parsed:
        for kind, owner, name, desc in refs:
            if owner in ours or owner.startswith("["):
                continue
            if owner not in api.classes:
                problems.append("%s: %s is not in the framework's API" % (this, owner.replace("/", ".")))
                continue
            checked += 1
            if not found(api, index, owner, (kind, name, desc)):
                problems.append("%s: %s.%s%s is not in the framework's API at this level"
                                % (this, owner.replace("/", "."), name, desc))
    return checked, sorted(set(problems))


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("stubs", "check"):
        sys.exit(__doc__)
    api = Api(parse(sys.argv[2]))
    if sys.argv[1] == "stubs":
        n = write_stubs(api, sys.argv[3])
        print("framework_api: %d stub classes in %s" % (n, sys.argv[3]))
        return
    checked, problems = check(api, sys.argv[3])
    for p in problems:
        print("framework_api: " + p)
    print("framework_api: %d framework references checked, %d not found" % (checked, len(problems)))
    sys.exit(1 if problems or checked == 0 else 0)


if __name__ == "__main__":
    main()
