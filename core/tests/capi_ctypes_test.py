#!/usr/bin/env python3
"""Calls the built library the way a foreign host does: through ctypes."""
import ctypes
import json
import sys
import threading

lib = ctypes.CDLL(sys.argv[1])
VERSION = sys.argv[2]
lib.oc_call.restype = ctypes.c_void_p
lib.oc_call.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
lib.oc_free.argtypes = [ctypes.c_void_p]
lib.oc_free.restype = None


class CoreBuffer(ctypes.Structure):
    _fields_ = [("capacity", ctypes.c_uint64), ("len", ctypes.c_uint64),
                ("data", ctypes.POINTER(ctypes.c_uint8))]


class CallStatus(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int8), ("error_buf", CoreBuffer)]


lib.olmaris_code_fn_func_core_version.restype = CoreBuffer
lib.olmaris_code_fn_func_core_version.argtypes = [ctypes.POINTER(CallStatus)]
lib.olmaris_code_buffer_free.argtypes = [CoreBuffer, ctypes.POINTER(CallStatus)]
lib.olmaris_code_buffer_free.restype = None


def call(method, args):
    p = lib.oc_call(method, args)
    assert p, "oc_call returned null"
    text = ctypes.string_at(p).decode("utf-8")
    lib.oc_free(p)
    return text


def envelope(text):
    value = json.loads(text)
    assert isinstance(value, dict) and len(value) == 1 and next(iter(value)) in ("ok", "err"), text
    return value


CASES = [
    ("core_version with null arguments", b"core_version", None, '{"ok":"%s"}' % VERSION),
    ("core_version with broken JSON", b"core_version", b"{not json", '{"ok":"%s"}' % VERSION),
    ("null method", None, None, '{"err":"unknown method ``"}'),
    ("invalid UTF-8 method", b"core_\xffversion", b"{}", '{"err":"unknown method ``"}'),
    ("invalid UTF-8 arguments", b"core_version", b"{\"a\":\"\xc3\"}", '{"ok":"%s"}' % VERSION),
    ("case matters", b"Core_Version", None, '{"err":"unknown method `Core_Version`"}'),
    ("raw-bytes operation is not offered", b"encode_text", b"{}",
     '{"err":"unknown method `encode_text`"}'),
]

passed = failed = 0


def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print(f"FAIL {name} {detail}")


for name, method, args, want in CASES:
    got = call(method, args)
    envelope(got)
    check(name, got == want, f"got {got!r}, want {want!r}")

lib.oc_free(None)
check("oc_free of null", True)

# The typed table: the version through its entry, buffer released by the core.
status = CallStatus()
buf = lib.olmaris_code_fn_func_core_version(ctypes.byref(status))
text = ctypes.string_at(buf.data, buf.len).decode()
lib.olmaris_code_buffer_free(buf, ctypes.byref(status))
check("table core_version", status.code == 0 and text == VERSION, f"{status.code} {text!r}")

# Eight threads at once, each with its own mix of good and bad calls.
errors = []


def worker(k):
    try:
        for i in range(500):
            if (i + k) % 3 == 0:
                got = call(b"core_version", None)
                assert got == '{"ok":"%s"}' % VERSION, got
            elif (i + k) % 3 == 1:
                got = call(b"no_such_method", b"[1,2")
                assert got == '{"err":"unknown method `no_such_method`"}', got
            else:
                envelope(call(b"core_version", b"\xff\xfe"))
    except Exception as e:  # noqa: BLE001 - reported below
        errors.append(repr(e))


threads = [threading.Thread(target=worker, args=(k,)) for k in range(8)]
for t in threads:
    t.start()
for t in threads:
    t.join()
check("eight threads", not errors, "; ".join(errors[:3]))

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
